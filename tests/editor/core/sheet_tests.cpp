// Tests of the live tile sheet: Ctrl+R and the window's look at the file read a changed sheet again, a
// sheet that cannot be loaded then leaves the editor as it was and says why, and a "-" sheet is found as
// .dib, .bmp or .png.
#include "editor_test_support.h"

#include <stb/stb_image_write.h>

using namespace editortest;

namespace {

// The plain layout's sheet (2 x 2 pieces, 4 to a row, 2 rows), every colour xored with tint, as a PNG.
bool writeSheet(const std::string& path, uint32_t tint) {
    const Bitmap sheet = pieceSheet(2, 2, 4, 2);
    std::vector<unsigned char> rgb;
    for (uint32_t pixel : sheet.pixels) {
        pixel ^= tint;
        rgb.push_back(static_cast<unsigned char>(pixel >> 16));
        rgb.push_back(static_cast<unsigned char>(pixel >> 8));
        rgb.push_back(static_cast<unsigned char>(pixel));
    }
    if (stbi_write_png(path.c_str(), sheet.width, sheet.height, 3, rgb.data(), sheet.width * 3) == 0) {
        return false;
    }
    // Each write a second later than the last, as an artist's saves are: the file system's clock need
    // not tick between two writes of a test, and two sheets may be the same size.
    static int32_t writes = 0;
    std::error_code code;
    std::filesystem::last_write_time(
        path, std::filesystem::file_time_type::clock::now() + std::chrono::seconds(++writes), code);
    return !code;
}

// An editor started on a PNG sheet, the plain layout and a map of every metatile, with the headless
// window ready for keys.
struct SheetRun {
    TemporaryFolder folder;
    std::string sheet = folder.file("level.png");
    std::string description = folder.file("level.til");
    std::string map = folder.file("level.map");
    std::unique_ptr<Editor> editor = std::make_unique<Editor>();
    EditorWindow window; // the last run's

    SheetRun() {
        EXPECT_TRUE(writeSheet(sheet, 0));
        writeFile(description, descriptionText(plainDescription(), "0,1,2,3,4,5,6\n"));
        std::string cells;
        for (int i = 0; i < 48; ++i) {
            cells += static_cast<char>(i % 8);
        }
        writeFile(map, cells);
        printedLines().clear();
        const EditorPaths paths{sheet.c_str(), description.c_str(), map.c_str()};
        std::string error;
        EXPECT_TRUE(startEditor(*editor, paths, error)) << error;
    }
    // The window run on the started editor with these keys; the canvas it painted last.
    Bitmap runWindow(const std::vector<HeadlessKey>& keys) {
        window = windowWithKeys(*editor, keys);
        EXPECT_EQ(runStartedEditor(*editor, window.get(), collectLine), 0);
        return headlessCanvas(window.get());
    }
};

// The canvas a fresh editor paints for the same files as they are now.
Bitmap freshCanvas(const SheetRun& run) {
    SheetRun fresh;
    fresh.editor = std::make_unique<Editor>();
    const EditorPaths paths{run.sheet.c_str(), run.description.c_str(), run.map.c_str()};
    std::string error;
    EXPECT_TRUE(startEditor(*fresh.editor, paths, error)) << error;
    Bitmap canvas = blackCanvas(fresh.editor->clientWidth, fresh.editor->clientHeight);
    paintMapView(*fresh.editor, canvas);
    return canvas;
}

const HeadlessKey ctrlR{letterKey('R'), true};

// The window gaining the focus, as the session takes it: a look at the sheet file.
const WindowEvent focusGained{WindowEventKind::focusGained, {}, {}};

EditorResult lookAtSheet(Editor& editor) {
    std::string message;
    return takeWindowEvent(editor, focusGained, message);
}

TEST(SheetReload, CtrlRShowsTheSheetAsItIsNowOnDisk) {
    SheetRun run;
    const Bitmap before = freshCanvas(run);
    ASSERT_TRUE(writeSheet(run.sheet, 0x00FFFFFFu)); // every colour inverted
    const Bitmap after = freshCanvas(run);
    ASSERT_NE(before.pixels, after.pixels);

    // Right, Ctrl+R, Left: the reload shows the new sheet and changes nothing else.
    const Bitmap canvas = run.runWindow({HeadlessKey{Key::right}, ctrlR, HeadlessKey{Key::left}});
    EXPECT_EQ(canvas.pixels, after.pixels);
    EXPECT_EQ(printedLines(), "");
    EXPECT_EQ(headlessUnhandledKeys(run.window.get()), 0);
    EXPECT_EQ(headlessPaintCount(run.window.get()), 4); // the first paint and one for each key
    EXPECT_EQ(run.editor->state.modified, 0);
}

TEST(SheetReload, ASheetThatCannotBeLoadedKeepsTheOldOneAndSaysWhy) {
    struct Case {
        const char* name;
        void (*spoil)(const std::string& sheet);
        const char* why; // the message after "error: cannot reload <sheet>, the old sheet stays: "
    };
    const Case cases[] = {
        {"half written",
         [](const std::string& sheet) {
             const std::string bytes = readFile(sheet);
             writeFile(sheet, bytes.substr(0, bytes.size() / 2));
         },
         "PNG chunk at byte 33 declares 30 bytes, past the end of the file (43 bytes)"},
        {"not a picture",
         [](const std::string& sheet) { writeFile(sheet, std::string("GIF89a\1\0\1\0", 10)); },
         "not a BMP or PNG file"},
        {"gone", [](const std::string& sheet) { std::filesystem::remove(sheet); }, ""},
        {"too large once scaled",
         [](const std::string& sheet) {
             std::vector<unsigned char> grey(static_cast<size_t>(20000) * 2, 0x80);
             stbi_write_png(sheet.c_str(), 20000, 2, 1, grey.data(), 20000);
         },
         "the scaled tile sheet would be 20000 x 2 pixels, at most 16384 a side"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SheetRun run;
        // A command first, so the history and state have something to keep.
        EXPECT_TRUE(handleKeyDown(*run.editor, KeyEvent{Key::space}).repaint);
        const Editor& editor = *run.editor;
        const std::vector<uint32_t> sheet = editor.level.sheet.pixels;
        const std::vector<uint8_t> cells(editor.level.mapCells, editor.level.mapCells + mapCellCapacity);
        const EditorState state = editor.state;
        const uint64_t position = editor.history.position;
        c.spoil(run.sheet);

        std::string line;
        const EditorResult result = takeKey(*run.editor, KeyEvent{letterKey('R'), true}, line);
        EXPECT_TRUE(result.handled);
        EXPECT_FALSE(result.repaint);
        const std::string start = "error: cannot reload " + run.sheet + ", the old sheet stays: ";
        EXPECT_EQ(line.rfind(start + c.why, 0), 0u) << line;
        EXPECT_EQ(line.find('\n'), std::string::npos) << line;
        EXPECT_EQ(editor.level.sheet.pixels, sheet);
        EXPECT_EQ(std::vector<uint8_t>(editor.level.mapCells, editor.level.mapCells + mapCellCapacity),
                  cells);
        EXPECT_TRUE(editor.state == state);
        EXPECT_EQ(editor.history.position, position);

        // The window's look does not try the same broken file again; once it is mended, it reloads.
        EXPECT_FALSE(lookAtSheet(*run.editor).handled);
        ASSERT_TRUE(writeSheet(run.sheet, 0));
        std::string message;
        const EditorResult mended = takeWindowEvent(*run.editor, focusGained, message);
        EXPECT_TRUE(mended.repaint);
        EXPECT_EQ(message, "");
        EXPECT_EQ(editor.level.sheet.pixels, sheet); // the same picture as before it was spoilt
    }
}

TEST(SheetReload, TheFailedReloadIsShownOnOneLineAndEditingGoesOn) {
    SheetRun run;
    const Bitmap before = freshCanvas(run);
    writeFile(run.sheet, "not a picture");
    // Ctrl+R fails, then Right moves on the old sheet.
    const Bitmap canvas = run.runWindow({ctrlR, HeadlessKey{Key::right}, HeadlessKey{Key::left}});
    EXPECT_EQ(printedLines(),
              "error: cannot reload " + run.sheet + ", the old sheet stays: not a BMP or PNG file\n");
    EXPECT_EQ(canvas.pixels, before.pixels);
    EXPECT_EQ(headlessPaintCount(run.window.get()), 3); // the failed reload asked for no paint
}

TEST(SheetReload, TheWindowsLookReloadsOnlyAChangedFile) {
    SheetRun run;
    EXPECT_FALSE(lookAtSheet(*run.editor).handled); // unchanged since start-up
    const Bitmap before = freshCanvas(run);
    ASSERT_TRUE(writeSheet(run.sheet, 0x00FFFFFFu));
    const EditorResult changed = lookAtSheet(*run.editor);
    EXPECT_TRUE(changed.handled && changed.repaint);
    Bitmap canvas = blackCanvas(run.editor->clientWidth, run.editor->clientHeight);
    paintMapView(*run.editor, canvas);
    EXPECT_EQ(canvas.pixels, freshCanvas(run).pixels);
    EXPECT_NE(canvas.pixels, before.pixels);
    EXPECT_FALSE(lookAtSheet(*run.editor).handled); // and not again
}

TEST(SheetReload, TheHeadlessWindowLooksAtTheSheetWhenItGainsTheFocus) {
    SheetRun run;
    const Bitmap before = freshCanvas(run);
    ASSERT_TRUE(writeSheet(run.sheet, 0x00FFFFFFu));
    run.window = windowWithKeys(*run.editor, {});
    headlessQueueFocus(*run.window);
    printedLines().clear();
    EXPECT_EQ(runStartedEditor(*run.editor, run.window.get(), collectLine), 0);
    EXPECT_EQ(printedLines(), "");
    EXPECT_EQ(headlessPaintCount(run.window.get()), 2); // the first paint and the reloaded sheet's
    const Bitmap shown = headlessCanvas(run.window.get());
    EXPECT_EQ(shown.pixels, freshCanvas(run).pixels);
    EXPECT_NE(shown.pixels, before.pixels);
}

TEST(SheetPath, ADashSheetIsTheDibOrElseTheBmpOrElseThePng) {
    TemporaryFolder folder;
    const std::string description = folder.file("level.til");
    struct Case {
        std::vector<const char*> present;
        const char* found;
    };
    const Case cases[] = {
        {{"level.dib", "level.bmp", "level.png"}, "level.dib"},
        {{"level.bmp", "level.png"}, "level.bmp"},
        {{"level.png"}, "level.png"},
        {{"level.dib", "level.png"}, "level.dib"},
    };
    for (const Case& c : cases) {
        std::filesystem::remove_all(folder.path);
        std::filesystem::create_directory(folder.path);
        for (const char* name : c.present) {
            writeFile(folder.file(name), "x");
        }
        std::string path;
        std::string error;
        EXPECT_TRUE(deriveSheetPath(description, path, error));
        EXPECT_EQ(path, folder.file(c.found));
    }
    std::filesystem::remove_all(folder.path);
    std::filesystem::create_directory(folder.path);
    std::string path;
    std::string error;
    EXPECT_FALSE(deriveSheetPath(description, path, error));
    EXPECT_EQ(path, folder.file("level.dib"));
    EXPECT_EQ(error, "error: cannot open " + folder.file("level.dib") + "!\nnone of " +
                         folder.file("level.dib") + ", " + folder.file("level.bmp") + " and " +
                         folder.file("level.png") + " exists");
}

} // namespace
