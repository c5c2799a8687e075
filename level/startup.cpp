// Start-up of the editor: arguments, derived paths, loading of the sheet, description and map, the window
// size.
#include "level/files.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <iterator>
#include <string>
#include <system_error>
#include <utility>

std::string replaceExtension(const std::string& path, const char* extension) {
    const std::string::size_type dot = path.rfind('.');
    return (dot == std::string::npos ? path : path.substr(0, dot)) + extension;
}

namespace {

bool fitsAllocation(int32_t width, int32_t height) {
    return width <= pictureSideLimit && height <= pictureSideLimit &&
           int64_t{width} * int64_t{height} <= picturePixelLimit;
}

std::string sizeText(int32_t width, int32_t height) {
    return std::to_string(width) + " x " + std::to_string(height) + " pixels";
}

std::string limitText() {
    return "at most " + std::to_string(pictureSideLimit) + " a side and " +
           std::to_string(picturePixelLimit) + " in all";
}

// Why a map file could not be opened or read, on a line of its own; a missing file is where a new map
// starts, so the line says how to start one.
std::string mapFailure(const std::string& path, int error) {
    std::string reason = std::error_code(error, std::generic_category()).message();
    if (error == ENOENT) {
        reason += ": an empty file of that name starts a new map";
    }
    return "error: cannot open " + path + "!\n" + reason;
}

// Little-endian numbers of a file's first bytes.
uint32_t littleEndian32(const uint8_t* bytes) {
    return uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 | uint32_t{bytes[3]} << 24;
}

// What kind of picture a file's first bytes show, or null when they are no picture: a PNG signature, or
// "BM" with a header that agrees with the file's size (so a map whose first cells hold 66 and 77 is still
// a map). fileSize is negative where the file has no size (a pipe).
const char* pictureKind(const uint8_t* head, size_t length, int64_t fileSize) {
    static const uint8_t pngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (length >= sizeof pngSignature && std::equal(std::begin(pngSignature), std::end(pngSignature), head)) {
        return "a PNG picture";
    }
    if (length < 18 || head[0] != 'B' || head[1] != 'M' || fileSize < 0) {
        return nullptr;
    }
    const uint32_t size = littleEndian32(head + 2);
    const uint32_t dataOffset = littleEndian32(head + 10);
    const uint32_t headerSize = littleEndian32(head + 14);
    const bool knownHeader = headerSize == 12 || headerSize == 16 || headerSize == 40 || headerSize == 52 ||
                             headerSize == 56 || headerSize == 64 || headerSize == 108 || headerSize == 124;
    if (int64_t{size} == fileSize && knownHeader && dataOffset >= 14 + headerSize && dataOffset <= size) {
        return "a BMP picture";
    }
    return nullptr;
}

} // namespace

// Refuse a map that is the sheet or the description (the same file, whatever the spelling), or whose
// bytes are a picture: saving would write over it.
bool checkMapIsNoOtherInput(const Editor& editor, std::string& error) {
    const struct {
        const std::string& path;
        const char* what;
    } inputs[] = {{editor.sheetPath, "tile sheet"}, {editor.descriptionPath, "tile description"}};
    for (const auto& input : inputs) {
        std::error_code code;
        if (std::filesystem::equivalent(editor.mapPath, input.path, code)) {
            error = "error: " + editor.mapPath + " is the " + input.what + ", not a map!";
            return false;
        }
    }
    return true;
}

// Read the map from the start of the file. A short file leaves the rest 0; the bytes of a long one past
// the map are kept in mapTail, to be written back after it. Either one leaves a warning. Only an ordinary
// file has a size: a device or a pipe is read up to the map's size, as it always was.
bool readMapFile(Editor& editor, std::string& error) {
    std::error_code code;
    const bool regular = std::filesystem::is_regular_file(editor.mapPath, code);
    const std::uintmax_t fileSize = regular ? std::filesystem::file_size(editor.mapPath, code) : 0;
    std::FILE* file = std::fopen(editor.mapPath.c_str(), "rb");
    if (file == nullptr) {
        error = mapFailure(editor.mapPath, errno);
        return false;
    }
    const auto cells = static_cast<size_t>(mapCellCount(editor.description));
    if (regular && !code && fileSize > cells + static_cast<std::uintmax_t>(mapTailLimit)) {
        std::fclose(file);
        error = "error: " + editor.mapPath + " holds " + std::to_string(fileSize) + " bytes, the map " +
                std::to_string(cells) + ": at most " + std::to_string(mapTailLimit) +
                " bytes past the map can be kept!";
        return false;
    }
    errno = 0;
    std::fread(editor.mapCells, 1, cells, file);
    if (regular && !code && fileSize > cells) {
        editor.mapTail.resize(static_cast<size_t>(fileSize - cells));
        // The file may have shrunk since its size was taken: keep what is really there.
        editor.mapTail.resize(std::fread(editor.mapTail.data(), 1, editor.mapTail.size(), file));
    }
    const bool readFailed = std::ferror(file) != 0; // a folder opens but cannot be read
    const int readError = errno;
    std::fclose(file);
    if (readFailed) {
        error = mapFailure(editor.mapPath, readError != 0 ? readError : EIO);
        return false;
    }
    // The map's first bytes as the file holds them: the cells, then the tail of a map shorter than them.
    uint8_t head[18] = {};
    size_t headLength = 0;
    const size_t readCells =
        regular && !code ? static_cast<size_t>(std::min<std::uintmax_t>(fileSize, cells)) : cells;
    for (; headLength < sizeof head && headLength < readCells; ++headLength) {
        head[headLength] = editor.mapCells[headLength];
    }
    for (size_t i = 0; headLength < sizeof head && i < editor.mapTail.size(); ++i) {
        head[headLength++] = editor.mapTail[i];
    }
    if (const char* kind =
            pictureKind(head, headLength, regular && !code ? static_cast<int64_t>(fileSize) : -1)) {
        error = "error: " + editor.mapPath + " holds " + kind + ", not a map!";
        return false;
    }
    if (regular && !code && fileSize != cells) {
        editor.warnings.push_back("warning: " + editor.mapPath + " holds " + std::to_string(fileSize) +
                                  " bytes, the map " + std::to_string(cells) +
                                  (fileSize > cells ? ": the bytes past the map are kept"
                                                    : ": the missing cells start as metatile 0"));
    }
    return true;
}

bool scaleSheet(const TileDescription& d, const Bitmap& loaded, Bitmap& scaled, std::string& reason) {
    // A size of 0 or less leaves the sheet empty (it then draws black).
    const int32_t sheetWidth = scaleX(d, loaded.width);
    const int32_t sheetHeight = scaleY(d, loaded.height);
    if (!fitsAllocation(sheetWidth, sheetHeight)) {
        reason = "the scaled tile sheet would be " + sizeText(sheetWidth, sheetHeight) + ", " + limitText();
        return false;
    }
    scaled = scalePicture(loaded, sheetWidth, sheetHeight);
    return true;
}

bool startEditor(Editor& editor, const EditorPaths& paths, Bitmap& loaded, std::string& error) {
    editor.descriptionPath = paths.description;
    // Both derived names come from the description path, never from each other.
    const std::string& sheetArgument = paths.sheet;
    editor.sheetPath =
        sheetArgument == "-" ? replaceExtension(editor.descriptionPath, ".dib") : sheetArgument;
    editor.mapPath = paths.map == "-" ? replaceExtension(editor.descriptionPath, ".map") : paths.map;

    // A derived sheet may also be a BMP or PNG of the description's name, tried in that order.
    if (sheetArgument == "-" && !deriveSheetPath(editor.descriptionPath, editor.sheetPath, error)) {
        return false;
    }
    loaded = Bitmap{};
    std::string reason;
    editor.sheetStamp = sheetFileStamp(editor.sheetPath);
    if (!loadPicture(editor.sheetPath, loaded, reason)) {
        // The line says all there is about a file that does not exist; for any other the reason follows.
        std::error_code code;
        const bool missing = !std::filesystem::exists(editor.sheetPath, code) && !code;
        error = "error: cannot open " + editor.sheetPath + "!" + (missing ? "" : "\n" + reason);
        return false;
    }
    if (!loadTileDescription(editor, editor.descriptionPath, error) ||
        !checkTileDescription(editor.description, editor.descriptionPath, error, &editor.descriptionLines) ||
        !checkMapIsNoOtherInput(editor, error) || !readMapFile(editor, error)) {
        return false;
    }
    warnAboutPiecesOutsideTheSheet(editor, loaded.width, loaded.height);
    const TileDescription& d = editor.description;

    if (!scaleSheet(d, loaded, editor.sheet, reason)) {
        error = "error: " + editor.descriptionPath + ": " + reason + "!";
        return false;
    }

    windowClientSize(d, editor.clientWidth, editor.clientHeight);
    if (editor.clientWidth < 1 || editor.clientHeight < 1 ||
        !fitsAllocation(editor.clientWidth, editor.clientHeight)) {
        error = "error: " + editor.descriptionPath + ": the window would be " +
                sizeText(editor.clientWidth, editor.clientHeight) + ", at least 1 and " + limitText() + "!";
        return false;
    }
    resetHistory(editor);
    return true;
}

bool startEditor(Editor& editor, const EditorPaths& paths, std::string& error) {
    Bitmap loaded;
    return startEditor(editor, paths, loaded, error);
}

bool fitViewToScreen(Editor& editor, const Bitmap& loaded, int32_t maxWidth, int32_t maxHeight,
                     std::string& warning) {
    const TileDescription original = editor.description;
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
    editor.description = fitted;
    editor.sheet = std::move(sheet);
    windowClientSize(fitted, editor.clientWidth, editor.clientHeight);
    warning = "warning: " + editor.descriptionPath + ": the window would be " +
              sizeText(wideWidth, wideHeight) + ", more than the " + std::to_string(maxWidth) + " x " +
              std::to_string(maxHeight) + " the desktop has room for: it opens at zoom " +
              std::to_string(fitted.zoomNumerator) + "/" + std::to_string(fitted.zoomDenominator) +
              " instead of " + std::to_string(original.zoomNumerator) + "/" +
              std::to_string(original.zoomDenominator) + (found ? "" : ", the smallest it can draw");
    return true;
}
