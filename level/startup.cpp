// Reading a level: derived paths, the sheet, the description and the map, the sheet scaled, and the
// checks that keep the map from being written over another input.
#include "level/files.h"
#include "output_files.h"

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
bool checkMapIsNoOtherInput(const Level& level, std::string& error) {
    const char* const inputNames[] = {"tile sheet", "tile description"};
    const OutputClash clash = findOutputClash({level.mapPath}, {level.sheetPath, level.descriptionPath});
    if (clash.output >= 0) {
        error = "error: " + level.mapPath + " is the " + inputNames[clash.input] + ", not a map!";
        return false;
    }
    return true;
}

// Read the map from the start of the file. A short file leaves the rest 0; the bytes of a long one past
// the map are kept in mapTail, to be written back after it. Either one leaves a warning. Only an ordinary
// file has a size: a device or a pipe is read up to the map's size, as it always was.
bool readMapFile(Level& level, std::string& error) {
    std::error_code code;
    const bool regular = std::filesystem::is_regular_file(level.mapPath, code);
    const std::uintmax_t fileSize = regular ? std::filesystem::file_size(level.mapPath, code) : 0;
    std::FILE* file = std::fopen(level.mapPath.c_str(), "rb");
    if (file == nullptr) {
        error = mapFailure(level.mapPath, errno);
        return false;
    }
    const auto cells = static_cast<size_t>(mapCellCount(level.description));
    if (regular && !code && fileSize > cells + static_cast<std::uintmax_t>(mapTailLimit)) {
        std::fclose(file);
        error = "error: " + level.mapPath + " holds " + std::to_string(fileSize) + " bytes, the map " +
                std::to_string(cells) + ": at most " + std::to_string(mapTailLimit) +
                " bytes past the map can be kept!";
        return false;
    }
    errno = 0;
    std::fread(level.mapCells, 1, cells, file);
    if (regular && !code && fileSize > cells) {
        level.mapTail.resize(static_cast<size_t>(fileSize - cells));
        // The file may have shrunk since its size was taken: keep what is really there.
        level.mapTail.resize(std::fread(level.mapTail.data(), 1, level.mapTail.size(), file));
    }
    const bool readFailed = std::ferror(file) != 0; // a folder opens but cannot be read
    const int readError = errno;
    std::fclose(file);
    if (readFailed) {
        error = mapFailure(level.mapPath, readError != 0 ? readError : EIO);
        return false;
    }
    // The map's first bytes as the file holds them: the cells, then the tail of a map shorter than them.
    uint8_t head[18] = {};
    size_t headLength = 0;
    const size_t readCells =
        regular && !code ? static_cast<size_t>(std::min<std::uintmax_t>(fileSize, cells)) : cells;
    for (; headLength < sizeof head && headLength < readCells; ++headLength) {
        head[headLength] = level.mapCells[headLength];
    }
    for (size_t i = 0; headLength < sizeof head && i < level.mapTail.size(); ++i) {
        head[headLength++] = level.mapTail[i];
    }
    if (const char* kind =
            pictureKind(head, headLength, regular && !code ? static_cast<int64_t>(fileSize) : -1)) {
        error = "error: " + level.mapPath + " holds " + kind + ", not a map!";
        return false;
    }
    if (regular && !code && fileSize != cells) {
        level.warnings.push_back("warning: " + level.mapPath + " holds " + std::to_string(fileSize) +
                                 " bytes, the map " + std::to_string(cells) +
                                 (fileSize > cells ? ": the bytes past the map are kept"
                                                   : ": the missing cells start as metatile 0"));
    }
    return true;
}

bool scaledSheetFits(const TileDescription& d, int32_t width, int32_t height, std::string& reason) {
    const int32_t sheetWidth = scaleX(d, width);
    const int32_t sheetHeight = scaleY(d, height);
    if (!fitsAllocation(sheetWidth, sheetHeight)) {
        reason = "the scaled tile sheet would be " + sizeText(sheetWidth, sheetHeight) + ", " + limitText();
        return false;
    }
    return true;
}

bool scaleSheet(const TileDescription& d, const Bitmap& loaded, Bitmap& scaled, std::string& reason) {
    // A size of 0 or less leaves the sheet empty (it then draws black).
    const int32_t sheetWidth = scaleX(d, loaded.width);
    const int32_t sheetHeight = scaleY(d, loaded.height);
    if (!scaledSheetFits(d, loaded.width, loaded.height, reason)) {
        return false;
    }
    scaled = scalePicture(loaded, sheetWidth, sheetHeight);
    return true;
}

bool loadLevel(Level& level, const LevelPaths& paths, Bitmap& loaded, std::string& error) {
    level.descriptionPath = paths.description;
    // Both derived names come from the description path, never from each other.
    const std::string& sheetArgument = paths.sheet;
    level.sheetPath = sheetArgument == "-" ? replaceExtension(level.descriptionPath, ".dib") : sheetArgument;
    level.mapPath = paths.map == "-" ? replaceExtension(level.descriptionPath, ".map") : paths.map;

    // A derived sheet may also be a BMP or PNG of the description's name, tried in that order.
    if (sheetArgument == "-" && !deriveSheetPath(level.descriptionPath, level.sheetPath, error)) {
        return false;
    }
    loaded = Bitmap{};
    std::string reason;
    level.sheetStamp = sheetFileStamp(level.sheetPath);
    // The line says all there is about a file that does not exist; for any other the reason follows.
    const auto sheetFailure = [&]() {
        std::error_code code;
        const bool missing = !std::filesystem::exists(level.sheetPath, code) && !code;
        error = "error: cannot open " + level.sheetPath + "!\n" +
                (missing ? fileErrorReason(fileError(FileAction::open, level.sheetPath, ENOENT)) : reason);
        return false;
    };
    // The sheet's header first: a file that is no picture, or one too large once scaled, is refused
    // before its pixels are read.
    int32_t sheetWidth = 0;
    int32_t sheetHeight = 0;
    if (!readPictureSize(level.sheetPath, sheetWidth, sheetHeight, reason)) {
        return sheetFailure();
    }
    if (!loadTileDescription(level, level.descriptionPath, error) ||
        !checkTileDescription(level.description, level.descriptionPath, error, &level.descriptionLines) ||
        !loadMetatileFlags(level, error) || !checkMapIsNoOtherInput(level, error) ||
        !readMapFile(level, error) || !readLevelObjects(level, error)) {
        return false;
    }
    // Stamped as read: a save compares the files with these before it writes over them.
    stampLevelFiles(level);
    const TileDescription& d = level.description;
    if (!scaledSheetFits(d, sheetWidth, sheetHeight, reason)) {
        error = "error: " + level.descriptionPath + ": " + reason + "!";
        return false;
    }
    if (!loadPicture(level.sheetPath, loaded, reason)) {
        return sheetFailure();
    }
    warnAboutPiecesOutsideTheSheet(level, loaded.width, loaded.height);

    if (!scaleSheet(d, loaded, level.sheet, reason)) {
        error = "error: " + level.descriptionPath + ": " + reason + "!";
        return false;
    }

    // The level is read as mapedit would show it: a window it could not open refuses it everywhere.
    int32_t clientWidth = 0;
    int32_t clientHeight = 0;
    windowClientSize(d, clientWidth, clientHeight);
    if (clientWidth < 1 || clientHeight < 1 || !fitsAllocation(clientWidth, clientHeight)) {
        error = "error: " + level.descriptionPath + ": the window would be " +
                sizeText(clientWidth, clientHeight) + ", at least 1 and " + limitText() + "!";
        return false;
    }
    return true;
}
