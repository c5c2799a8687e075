// mapedit's speed: painting a large window against copying as many framebuffer bytes, the whole-map key
// commands against a plain pass over the map, and start-up to the first frame.
#include "bench_support.h"
#include "editor_files.h"
#include "platform/headless/headless.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <random>
#include <string>
#include <vector>

extern char** environ;

namespace {

// 40 x 25 cells of 2 x 2 metatiles of 8 x 8 pieces, pixel scale 2 and zoom 2/1 (pieces of 32 x 32
// screen pixels), on a 128 x 128 map; slanted moves every piece row one piece to the right.
std::unique_ptr<Editor> largeEditor(bool slanted) {
    auto editor = std::make_unique<Editor>();
    TileDescription& d = editor->level.description;
    d.viewColumns = 40;
    d.viewRows = 25;
    d.pixelScaleX = 2;
    d.pixelScaleY = 2;
    d.zoomNumerator = 2;
    d.zoomDenominator = 1;
    d.mapWidth = 128;
    d.mapHeight = 128;
    d.rightStepColumns = 1;
    d.downStepRows = 1;
    d.pieceWidth = 8;
    d.pieceHeight = 8;
    d.sourceColumnStepX = 8;
    d.sourceRowStepY = 8;
    d.sourceColumns = 16;
    d.metatileColumns = 2;
    d.metatileRows = 2;
    d.screenColumnStepX = 1;
    d.screenRowStepX = slanted ? 1 : 0;
    d.screenRowStepY = 1;
    std::mt19937 random(11);
    for (uint8_t& entry : editor->level.pieceTable) {
        entry = static_cast<uint8_t>(random());
    }
    editor->level.brushMask = 255;
    for (uint8_t& cell : editor->level.mapCells) {
        cell = static_cast<uint8_t>(random());
    }
    // A 128 x 128 sheet of 16 x 16 pieces, scaled once as start-up does.
    Bitmap sheet;
    sheet.width = 128;
    sheet.height = 128;
    sheet.pixels.resize(128 * 128);
    for (uint32_t& pixel : sheet.pixels) {
        pixel = static_cast<uint32_t>(random()) & 0x00FFFFFFu;
    }
    editor->level.sheet = scalePicture(sheet, scaleX(d, 128), scaleY(d, 128));
    windowClientSize(d, editor->clientWidth, editor->clientHeight);
    // Some of the view selected, so inverted copies are part of the paint.
    editor->state.cursorColumn = 12;
    editor->state.cursorRow = 9;
    editor->state.anchorColumn = 4;
    editor->state.anchorRow = 3;
    return editor;
}

void paintLargeWindow(benchmark::State& state) {
    const bool slanted = state.range(0) != 0;
    const auto editor = largeEditor(slanted);
    Bitmap canvas;
    canvas.width = editor->clientWidth;
    canvas.height = editor->clientHeight;
    canvas.pixels.assign(static_cast<size_t>(canvas.width) * static_cast<size_t>(canvas.height), 0u);
    const TileDescription& d = editor->level.description;
    // The floor: the bytes the pieces cover, copied once with memcpy.
    const size_t pieces =
        static_cast<size_t>((d.viewColumns + 2) * d.viewRows * d.metatileColumns * d.metatileRows);
    const size_t bytes = pieces * static_cast<size_t>(scaleX(d, d.pieceWidth) * scaleY(d, d.pieceHeight)) * 4;
    std::vector<uint8_t> from(bytes, 1);
    std::vector<uint8_t> to(bytes);
    measureAgainst(
        state,
        [&] {
            std::memcpy(to.data(), from.data(), bytes);
            benchmark::DoNotOptimize(to.data());
        },
        [&] {
            paintMapView(*editor, canvas);
            benchmark::DoNotOptimize(canvas.pixels.data());
        });
    state.SetLabel(std::string(slanted ? "slanted" : "plain") + ", " + std::to_string(editor->clientWidth) +
                   " x " + std::to_string(editor->clientHeight) + " window");
    state.counters["frames_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
}

enum class WholeMap { fill, replace, swap };

// Fill of the whole map (Shift+Space over a selection from corner to corner), Replace (Ctrl+H) and Swap
// (Ctrl+Shift+H) of the value under the cursor, against one plain pass over the 16384 cells.
void wholeMapCommand(benchmark::State& state) {
    const auto command = static_cast<WholeMap>(state.range(0));
    auto editor = largeEditor(false);
    EditorState& s = editor->state;
    const int32_t cells = editor->level.description.mapWidth * editor->level.description.mapHeight;
    std::vector<uint8_t> plain(editor->level.mapCells, editor->level.mapCells + cells);
    int32_t round = 0;
    measureAgainst(
        state,
        [&] {
            // A pass that reads and writes every cell: what each of the commands must at least do.
            const uint8_t a = static_cast<uint8_t>(round);
            const uint8_t b = static_cast<uint8_t>(round + 1);
            for (uint8_t& cell : plain) {
                cell = cell == a ? b : cell == b ? a : cell;
            }
            benchmark::DoNotOptimize(plain.data());
        },
        [&] {
            ++round;
            if (command == WholeMap::fill) {
                s.anchorColumn = 0;
                s.anchorRow = 0;
                s.cursorColumn = 127;
                s.cursorRow = 127;
                s.brush = round & 255;
                handleKeyDown(*editor, KeyEvent{Key::space, false, true});
            } else {
                // The brush and the cell under the cursor differ every round, so each command changes cells.
                s.brush = round & 255;
                editor->level.mapCells[0] = static_cast<uint8_t>(round + 1);
                s.cursorColumn = 0;
                s.cursorRow = 0;
                handleKeyDown(*editor, KeyEvent{letterKey('H'), true, command == WholeMap::swap});
            }
            benchmark::DoNotOptimize(editor->level.mapCells);
        });
    static const char* const names[] = {"Fill", "Replace", "Swap"};
    state.SetLabel(std::string(names[state.range(0)]) + " of a 128 x 128 map");
    state.counters["commands_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * cells);
}

// Start-up to the first frame in the process: sheet, description, map, scaling, window, first paint;
// against reading the three files' bytes.
void startupInProcess(benchmark::State& state) {
    const std::string folder = EXAMPLES_DIR;
    const std::string sheet = folder + "/forest.dib";
    const std::string description = folder + "/forest.til";
    const std::string map = folder + "/forest.map";
    const EditorPaths paths{sheet.c_str(), description.c_str(), map.c_str()};
    std::vector<char> buffer(1 << 16);
    const auto startupEditor = std::make_unique<Editor>();
    measureAgainst(
        state,
        [&] {
            for (const std::string* path : {&sheet, &description, &map}) {
                std::FILE* file = std::fopen(path->c_str(), "rb");
                benchmark::DoNotOptimize(std::fread(buffer.data(), 1, buffer.size(), file));
                std::fclose(file);
            }
        },
        [&] {
            Editor& editor = *startupEditor;
            editor = Editor{};
            std::string error;
            Bitmap loadedSheet;
            if (!startEditor(editor, paths, loadedSheet, error)) {
                state.SkipWithError(error.c_str());
                return;
            }
            const EditorWindow window(
                createEditorWindow(editor.level.mapPath, editor.clientWidth, editor.clientHeight));
            paintMapView(editor, windowCanvas(window.get()));
            showEditorWindow(window.get());
            benchmark::DoNotOptimize(headlessCanvas(window.get()).pixels.data());
        });
    state.SetLabel("forest example");
}

// The whole batch program, from exec to exit (start-up, first frame, close without a change), against
// starting and ending /bin/true.
int runProgram(const char* path, const char* const* argv) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    int status = -1;
    if (posix_spawn(&child, path, &actions, nullptr, const_cast<char* const*>(argv), environ) == 0) {
        waitpid(child, &status, 0);
    }
    posix_spawn_file_actions_destroy(&actions);
    return status;
}

void startupProcess(benchmark::State& state) {
    const std::string folder = EXAMPLES_DIR;
    const std::string description = folder + "/forest.til";
    const char* program[] = {MAPEDIT_HEADLESS, "-", description.c_str(), "-", nullptr};
    const char* floor[] = {"/bin/true", nullptr};
    measureAgainst(
        state, [&] { runProgram(floor[0], floor); },
        [&] {
            if (runProgram(program[0], program) != 0) {
                state.SkipWithError("mapedit-headless failed");
            }
        });
    state.SetLabel("mapedit-headless on the forest example, no keys");
}

} // namespace

BENCHMARK(paintLargeWindow)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(wholeMapCommand)->Arg(0)->Arg(1)->Arg(2)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(startupInProcess)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(startupProcess)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
