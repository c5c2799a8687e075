// The editor's file work around its level: start-up, the view fitted to the desktop, saving.
#include "editor_files.h"

#include "command_line.h"
#include "core/history.h"
#include "level/layout.h"

#include <string>
#include <utility>
#include <vector>

namespace {

std::string sizeText(int32_t width, int32_t height) {
    return std::to_string(width) + " x " + std::to_string(height) + " pixels";
}

} // namespace

std::string readEditorPaths(int argc, const char* const* argv, EditorPaths& paths) {
    const std::vector<std::string> given(argv + (argc > 0 ? 1 : 0), argv + (argc > 0 ? argc : 0));
    std::string problem = pathCountProblem(given, {"tile sheet", "tile description", "map"});
    if (problem.empty()) {
        problem = descriptionPathProblem(given[1]);
    }
    if (problem.empty()) {
        paths = EditorPaths{given[0], given[1], given[2]};
    }
    return problem;
}

bool startEditor(Editor& editor, const EditorPaths& paths, Bitmap& loaded, std::string& error) {
    if (!loadLevel(editor.level, paths, loaded, error)) {
        return false;
    }
    windowClientSize(editor.level.description, editor.clientWidth, editor.clientHeight);
    resetHistory(editor);
    return true;
}

bool fitViewToScreen(Editor& editor, const Bitmap& loaded, int32_t maxWidth, int32_t maxHeight,
                     std::string& warning) {
    const TileDescription original = editor.level.description;
    if ((editor.clientWidth <= maxWidth && editor.clientHeight <= maxHeight) || original.zoomNumerator < 1 ||
        original.zoomDenominator < 1) {
        return false;
    }
    // The zooms below the description's, largest first: whole ones, then 1 / k. A zoom whose pieces or
    // window would have no pixels ends the search; the last one that drew is kept when none fits.
    TileDescription fitted = original;
    bool found = false;
    const auto tryZoom = [&](int32_t numerator, int32_t denominator) {
        TileDescription d = original;
        d.zoomNumerator = numerator;
        d.zoomDenominator = denominator;
        int32_t width = 0;
        int32_t height = 0;
        windowClientSize(d, width, height);
        if (width < 1 || height < 1 || scaleX(d, d.pieceWidth) < 1 || scaleY(d, d.pieceHeight) < 1) {
            return false; // nothing smaller draws either
        }
        fitted = d;
        found = width <= maxWidth && height <= maxHeight;
        return !found;
    };
    bool goOn = true;
    for (int32_t whole = (original.zoomNumerator - 1) / original.zoomDenominator; goOn && whole >= 1;
         --whole) {
        goOn = tryZoom(whole, 1);
    }
    for (int32_t k = 2; goOn && k <= 65536; ++k) {
        // Only zooms below the description's: 1 / k < numerator / denominator.
        goOn = int64_t{original.zoomNumerator} * k <= original.zoomDenominator || tryZoom(1, k);
    }
    if (fitted.zoomNumerator == original.zoomNumerator &&
        fitted.zoomDenominator == original.zoomDenominator) {
        return false;
    }
    Bitmap sheet;
    std::string reason;
    if (!scaleSheet(fitted, loaded, sheet, reason)) {
        return false; // a smaller zoom scales to less: cannot happen
    }
    const int32_t wideWidth = editor.clientWidth;
    const int32_t wideHeight = editor.clientHeight;
    editor.level.description = fitted;
    editor.level.sheet = std::move(sheet);
    windowClientSize(fitted, editor.clientWidth, editor.clientHeight);
    warning = "warning: " + editor.level.descriptionPath + ": the window would be " +
              sizeText(wideWidth, wideHeight) + ", more than the " + std::to_string(maxWidth) + " x " +
              std::to_string(maxHeight) + " the desktop has room for: it opens at zoom " +
              std::to_string(fitted.zoomNumerator) + "/" + std::to_string(fitted.zoomDenominator) +
              " instead of " + std::to_string(original.zoomNumerator) + "/" +
              std::to_string(original.zoomDenominator) + (found ? "" : ", the smallest it can draw");
    return true;
}

bool saveMapAtExit(const Editor& editor, std::string& error) {
    return !editor.state.modified || saveLevelMap(editor.level, error);
}

FileError saveMapNow(Editor& editor) {
    if (!editor.state.modified) {
        return {};
    }
    FileError fault = writeLevelMap(editor.level);
    if (!fault.failed()) {
        stampSavedFiles(editor.level); // before the flags and objects count as saved: it asks which were
        editor.level.recoveredTo.clear();
        editor.level.savedObjects = editor.level.objects;
        markHistorySaved(editor);
        markFlagsSaved(editor.level); // the flags file, written with the map when they changed
    }
    return fault;
}

bool saveMapOnRequest(Editor& editor, std::string& message) {
    if (!editor.state.modified) {
        return true;
    }
    const std::vector<std::string> changed = filesChangedOnDisk(editor.level);
    if (!changed.empty()) {
        divertLevelSave(editor.level, changed, message, editor.level.recoveredTo);
        return false;
    }
    if (const FileError fault = saveMapNow(editor); fault.failed()) {
        message = saveFailureLine(fault);
        return false;
    }
    return true;
}
