// Importing a level: loading as mapedit does, matching a picture's cells against the metatiles drawn as
// maprender draws them (hashed, confirmed pixel by pixel), adding what is missing, taking a Tiled layer.
#include "mapimport.h"

#include "file_error.h"
#include "firmware_colours.h"
#include "level/map_picture.h"
#include "picture.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>
#include <unordered_map>

namespace {

// Where a cell's pieces lie in the picture: the plain layout puts piece (c, r) of every cell at
// (c x pieceWidth, r x pieceHeight) of the cell's rectangle.
struct CellGeometry {
    int32_t pieceWidth = 0;  // W: one piece in picture pixels
    int32_t pieceHeight = 0; // H
    int32_t cellWidth = 0;   // metatileColumns x W
    int32_t cellHeight = 0;  // metatileRows x H
};

CellGeometry cellGeometry(const TileDescription& d) {
    CellGeometry g;
    g.pieceWidth = pieceScreenWidth(d);
    g.pieceHeight = pieceScreenHeight(d);
    g.cellWidth = static_cast<int32_t>(
        std::min<int64_t>(int64_t{d.metatileColumns} * g.pieceWidth, pictureSideLimit + 1));
    g.cellHeight = static_cast<int32_t>(
        std::min<int64_t>(int64_t{d.metatileRows} * g.pieceHeight, pictureSideLimit + 1));
    return g;
}

bool plainLayout(const TileDescription& d) {
    return d.screenColumnStepX == 1 && d.screenColumnStepY == 0 && d.screenRowStepX == 0 &&
           d.screenRowStepY == 1;
}

// Pixels become keys before they are compared: their colours, or with -p their nearest pens.
struct PenMatcher {
    const MapImportSettings& settings;
    // Colours met and their pens, one slot for each colour's hash: real pictures hold few colours.
    static constexpr uint32_t cacheSize = 4096;
    std::vector<uint32_t> cachedColour = std::vector<uint32_t>(cacheSize, 0xFFFFFFFFu);
    std::vector<uint32_t> cachedPen = std::vector<uint32_t>(cacheSize, 0);

    uint32_t keyOf(uint32_t colour) {
        colour &= 0xFFFFFFu;
        if (settings.penCount == 0) {
            return colour;
        }
        const uint32_t slot = (colour * 0x9E3779B1u) >> 20;
        if (cachedColour[slot] != colour) {
            cachedColour[slot] = colour;
            cachedPen[slot] =
                static_cast<uint32_t>(nearestFirmwarePen(settings.penColours, settings.penCount, colour));
        }
        return cachedPen[slot];
    }
    // The keys of a whole bitmap; without -p the pixels themselves serve (their top byte is 0).
    const uint32_t* keysOf(const Bitmap& bitmap, std::vector<uint32_t>& storage) {
        if (settings.penCount == 0) {
            return bitmap.pixels.data();
        }
        storage.resize(bitmap.pixels.size());
        for (size_t i = 0; i < bitmap.pixels.size(); ++i) {
            storage[i] = keyOf(bitmap.pixels[i]);
        }
        return storage.data();
    }
};

// A rectangle of keys: its first key and the distance between its rows.
struct KeyBlock {
    const uint32_t* first;
    size_t stride;
};

// A hash of the block's keys, four lanes at a time so the multiplications overlap; equal blocks hash
// equal, and a hit is always confirmed by comparing the keys.
uint64_t hashBlock(KeyBlock block, int32_t width, int32_t height) {
    constexpr uint64_t prime = 0x100000001B3ull;
    uint64_t lanes[4] = {0xCBF29CE484222325ull, 0x84222325CBF29CE4ull, 0x9E3779B97F4A7C15ull,
                         0xC2B2AE3D27D4EB4Full};
    for (int32_t y = 0; y < height; ++y) {
        const uint32_t* row = block.first + static_cast<size_t>(y) * block.stride;
        int32_t x = 0;
        for (; x + 4 <= width; x += 4) {
            for (int lane = 0; lane < 4; ++lane) {
                lanes[lane] = (lanes[lane] ^ row[x + lane]) * prime;
            }
        }
        for (; x < width; ++x) {
            lanes[0] = (lanes[0] ^ row[x]) * prime;
        }
    }
    return lanes[0] ^ (lanes[1] >> 7) ^ (lanes[2] << 11) ^ (lanes[3] >> 3) ^ (lanes[3] << 29);
}

bool sameBlock(KeyBlock a, KeyBlock b, int32_t width, int32_t height) {
    for (int32_t y = 0; y < height; ++y) {
        if (std::memcmp(a.first + static_cast<size_t>(y) * a.stride,
                        b.first + static_cast<size_t>(y) * b.stride,
                        static_cast<size_t>(width) * sizeof(uint32_t)) != 0) {
            return false;
        }
    }
    return true;
}

// The metatiles as drawn into a cell, their keys one cell after another, and which of them look alike.
struct MetatileDrawings {
    int32_t count = 0;
    std::vector<uint32_t> keys;          // count cells of cellWidth x cellHeight keys
    std::vector<int32_t> representative; // the lowest metatile drawn identically to each
    std::unordered_map<uint64_t, std::vector<int32_t>> byHash; // representatives by their drawing's hash
};

KeyBlock drawingBlock(const MetatileDrawings& drawings, const CellGeometry& g, int32_t m) {
    return {drawings.keys.data() + static_cast<size_t>(m) * g.cellWidth * g.cellHeight,
            static_cast<size_t>(g.cellWidth)};
}

void drawMetatiles(const Level& level, int32_t count, const CellGeometry& g, PenMatcher& pens,
                   MetatileDrawings& drawings) {
    const TileDescription& d = level.description;
    drawings.count = count;
    const size_t cellPixels = static_cast<size_t>(g.cellWidth) * g.cellHeight;
    drawings.keys.resize(cellPixels * count);
    drawings.representative.resize(count);
    Bitmap cell;
    cell.width = g.cellWidth;
    cell.height = g.cellHeight;
    // A map cell's pieces start firstMapColumn cells to the right of the window's edge.
    const LayoutPoint origin = pieceOnScreen(d, firstMapColumn, 0, 0, 0);
    std::vector<uint32_t> storage;
    for (int32_t m = 0; m < count; ++m) {
        cell.pixels.assign(cellPixels, 0u);
        drawMetatileAt(level, cell, origin.x, origin.y, firstMapColumn, 0, m, Blit::copy);
        const uint32_t* keys = pens.keysOf(cell, storage);
        std::copy(keys, keys + cellPixels,
                  drawings.keys.begin() + static_cast<std::ptrdiff_t>(cellPixels * m));
        const KeyBlock block = drawingBlock(drawings, g, m);
        std::vector<int32_t>& candidates = drawings.byHash[hashBlock(block, g.cellWidth, g.cellHeight)];
        drawings.representative[m] = m;
        for (const int32_t other : candidates) {
            if (sameBlock(drawingBlock(drawings, g, other), block, g.cellWidth, g.cellHeight)) {
                drawings.representative[m] = other;
                break;
            }
        }
        if (drawings.representative[m] == m) {
            candidates.push_back(m);
        }
    }
}

// Sheet pixels of a cell as picture positions: the first picture pixel each one is drawn to.
std::vector<size_t> sheetPixelOffsets(const TileDescription& d, const CellGeometry& g, size_t stride) {
    std::vector<size_t> offsets;
    for (int32_t pr = 0; pr < d.metatileRows; ++pr) {
        for (int32_t ly = 0; ly < d.pieceHeight; ++ly) {
            const int32_t y = pr * g.pieceHeight + std::min(scaleY(d, ly), g.pieceHeight - 1);
            for (int32_t pc = 0; pc < d.metatileColumns; ++pc) {
                for (int32_t lx = 0; lx < d.pieceWidth; ++lx) {
                    const int32_t x = pc * g.pieceWidth + std::min(scaleX(d, lx), g.pieceWidth - 1);
                    offsets.push_back(static_cast<size_t>(y) * stride + static_cast<size_t>(x));
                }
            }
        }
    }
    return offsets;
}

std::string sizeText(int64_t width, int64_t height) {
    return std::to_string(width) + " x " + std::to_string(height);
}

// The number of metatiles the table defines (a short last one counts), at most 256.
int32_t definedMetatiles(const Level& level) {
    const int64_t pieces = int64_t{level.description.metatileColumns} * level.description.metatileRows;
    if (pieces < 1) {
        return 0;
    }
    return static_cast<int32_t>(std::min<int64_t>(256, (tableNumbers(level) + pieces - 1) / pieces));
}

// Match every cell of the picture's keys against the drawings: the core of matchPicture, run again on the
// grown sheet after -a.
void matchCells(const Level& level, const CellGeometry& g, const MetatileDrawings& drawings,
                const uint32_t* keys, size_t stride, PictureMatch& match) {
    const TileDescription& d = level.description;
    const int32_t cells = d.mapWidth * d.mapHeight;
    match.cells.assign(cells, 0);
    match.unmatched.assign(cells, 0);
    match.unmatchedCount = 0;
    match.listed.clear();
    match.lookAlikes.clear();
    match.metatileCount = drawings.count;
    std::vector<bool> representativeUsed(drawings.count, false);
    for (int32_t r = 0; r < d.mapHeight; ++r) {
        for (int32_t c = 0; c < d.mapWidth; ++c) {
            const KeyBlock block{keys + static_cast<size_t>(r) * g.cellHeight * stride +
                                     static_cast<size_t>(c) * g.cellWidth,
                                 stride};
            const auto found = drawings.byHash.find(hashBlock(block, g.cellWidth, g.cellHeight));
            int32_t metatile = -1;
            if (found != drawings.byHash.end()) {
                for (const int32_t candidate : found->second) {
                    if (sameBlock(drawingBlock(drawings, g, candidate), block, g.cellWidth, g.cellHeight)) {
                        metatile = candidate;
                        break;
                    }
                }
            }
            const int32_t cell = r * d.mapWidth + c;
            if (metatile >= 0) {
                match.cells[cell] = static_cast<uint8_t>(metatile);
                representativeUsed[metatile] = true;
            } else {
                match.unmatched[cell] = 1;
                ++match.unmatchedCount;
            }
        }
    }
    // Look-alikes that made a difference: cells took the lowest of a group drawn identically.
    for (int32_t m = 0; m < drawings.count; ++m) {
        if (drawings.representative[m] != m || !representativeUsed[m]) {
            continue;
        }
        std::vector<int32_t> group;
        for (int32_t other = m; other < drawings.count; ++other) {
            if (drawings.representative[other] == m) {
                group.push_back(other);
            }
        }
        if (group.size() > 1) {
            match.lookAlikes.push_back(group);
        }
    }
}

// The nearest metatile of the first unmatched cells, by differing sheet pixels (pens with -p).
void listUnmatched(const Level& level, const CellGeometry& g, const MetatileDrawings& drawings,
                   const uint32_t* keys, size_t stride, bool colours, PictureMatch& match) {
    const TileDescription& d = level.description;
    const std::vector<size_t> pictureOffsets = sheetPixelOffsets(d, g, stride);
    const std::vector<size_t> drawingOffsets = sheetPixelOffsets(d, g, static_cast<size_t>(g.cellWidth));
    const size_t cellPixels = static_cast<size_t>(g.cellWidth) * g.cellHeight;
    for (int32_t cell = 0; cell < static_cast<int32_t>(match.unmatched.size()); ++cell) {
        if (match.unmatched[cell] == 0) {
            continue;
        }
        if (static_cast<int32_t>(match.listed.size()) == unmatchedCellsListed) {
            break;
        }
        UnmatchedCell listed;
        listed.column = cell % d.mapWidth;
        listed.row = cell / d.mapWidth;
        listed.pixels = static_cast<int64_t>(pictureOffsets.size());
        const uint32_t* first = keys + static_cast<size_t>(listed.row) * g.cellHeight * stride +
                                static_cast<size_t>(listed.column) * g.cellWidth;
        for (int32_t m = 0; m < drawings.count; ++m) {
            if (drawings.representative[m] != m) {
                continue;
            }
            const uint32_t* drawing = drawings.keys.data() + cellPixels * m;
            int64_t differing = 0;
            bool close = colours;
            for (size_t i = 0; i < pictureOffsets.size(); ++i) {
                const uint32_t pixel = first[pictureOffsets[i]];
                const uint32_t drawn = drawing[drawingOffsets[i]];
                differing += pixel != drawn ? 1 : 0;
                // Without -p the keys are the colours: is every one only a little off this metatile's?
                close = close && colourDistance(pixel, drawn) <= slightColourDistance;
            }
            listed.slightlyOff = listed.slightlyOff || close;
            if (listed.nearest < 0 || differing < listed.differing) {
                listed.nearest = m;
                listed.differing = differing;
            }
        }
        match.listed.push_back(listed);
    }
}

// Whether the picture has the map's size; otherwise the reason, with the -s that would fit.
bool checkPictureSize(const MapImport& import, const Bitmap& picture, const MapImportSettings& settings,
                      std::string& error) {
    const TileDescription& d = import.level.description;
    // The picture maprender draws of the map: the box of all its cells' pieces.
    const PictureBox box = mapPictureBox(d);
    const int64_t width = box.width;
    const int64_t height = box.height;
    if (picture.width == width && picture.height == height && width > 0 && height > 0) {
        return true;
    }
    // Sheet pixels across and down the whole map: a scale fits when both sides are that many times them.
    const int64_t across = int64_t{d.mapWidth} * d.metatileColumns * d.pieceWidth;
    const int64_t down = int64_t{d.mapHeight} * d.metatileRows * d.pieceHeight;
    std::string fit = "; no -s fits it";
    if (across > 0 && down > 0 && picture.width % across == 0 && picture.height % down == 0 &&
        picture.width / across == picture.height / down && picture.width / across >= 1) {
        fit = std::string("; -s ") + std::to_string(picture.width / across) + " fits it";
    }
    error = "error: " + import.picturePath + " is " + sizeText(picture.width, picture.height) +
            " pixels, but the map of " + import.level.descriptionPath + " is drawn " +
            sizeText(width, height) +
            (settings.scale > 0 ? std::string(" at -s ") + std::to_string(settings.scale)
                                : std::string(" at its scale and zoom")) +
            fit + "!";
    return false;
}

bool checkLayout(const MapImport& import, std::string& error) {
    const TileDescription& d = import.level.description;
    if (!plainLayout(d)) {
        error = "error: " + import.level.descriptionPath +
                ": only the plain layout can be imported (screen steps " +
                "1, 0, 0, 1: each cell's metatile covers its own rectangle), this one has " +
                std::to_string(d.screenColumnStepX) + ", " + std::to_string(d.screenColumnStepY) + ", " +
                std::to_string(d.screenRowStepX) + ", " + std::to_string(d.screenRowStepY) + "!";
        return false;
    }
    return true;
}

// The whole matching run on a level's metatiles: drawings, cells, and the listing of unmatched ones.
void matchWith(const Level& level, int32_t metatileCount, const Bitmap& picture,
               const MapImportSettings& settings, PictureMatch& match) {
    const CellGeometry g = cellGeometry(level.description);
    PenMatcher pens{settings};
    MetatileDrawings drawings;
    drawMetatiles(level, metatileCount, g, pens, drawings);
    std::vector<uint32_t> storage;
    const uint32_t* keys = pens.keysOf(picture, storage);
    matchCells(level, g, drawings, keys, static_cast<size_t>(picture.width), match);
    listUnmatched(level, g, drawings, keys, static_cast<size_t>(picture.width), settings.penCount == 0,
                  match);
}

bool isPngPath(const std::string& path) {
    std::string extension = std::filesystem::path(path).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
    return extension == ".png";
}

bool readWholeFile(const std::string& path, std::vector<uint8_t>& bytes) {
    bytes.clear();
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return false;
    }
    uint8_t buffer[65536];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        bytes.insert(bytes.end(), buffer, buffer + got);
    }
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    return !failed;
}

// A piece's sheet pixels, row by row: as colours and as keys.
struct PieceImage {
    std::vector<uint32_t> colours;
    std::vector<uint32_t> keys;
};

// The palette and the indices of an indexed picture file, both empty for any other picture.
void readIndexedPicture(const std::string& path, std::vector<uint32_t>& palette,
                        std::vector<uint8_t>& indices) {
    palette.clear();
    indices.clear();
    std::vector<uint8_t> bytes;
    if (!readWholeFile(path, bytes)) {
        return;
    }
    const auto picture = std::make_unique<Picture>();
    std::string reason;
    if (!decodePicture(bytes.data(), bytes.size(), *picture, reason) || !picture->header.indexed) {
        return;
    }
    // Indices past the entries the file holds draw as the reader gives them: black.
    int32_t count = picture->paletteSize;
    for (const uint8_t index : picture->indices) {
        count = std::max<int32_t>(count, index + 1);
    }
    for (int32_t i = 0; i < count; ++i) {
        palette.push_back(picture->palette[i] & 0xFFFFFFu);
    }
    indices = std::move(picture->indices);
}

uint64_t hashKeys(const std::vector<uint32_t>& keys) {
    return hashBlock({keys.data(), keys.size()}, static_cast<int32_t>(keys.size()), 1);
}

} // namespace

int32_t tableNumbers(const Level& level) {
    return std::max(level.descriptionLines.tableLength - 1 - level.descriptionLines.tableTrailing, 0);
}

bool isTmxPath(const std::string& path) {
    std::string extension = std::filesystem::path(path).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
    return extension == ".tmx" || extension == ".tmj";
}

bool startImport(MapImport& import, const std::string& sheetArgument, const std::string& descriptionPath,
                 const std::string& mapArgument, const MapImportSettings& settings, std::string& error) {
    Level& level = import.level;
    level.descriptionPath = descriptionPath;
    level.mapPath = mapArgument == "-" ? replaceExtension(descriptionPath, ".map") : mapArgument;
    level.sheetPath = sheetArgument;
    if (sheetArgument == "-" && !deriveSheetPath(descriptionPath, level.sheetPath, error)) {
        if (!settings.addMissing) {
            return false;
        }
        // A sheet that does not exist yet: -a creates it as PNG.
        level.sheetPath = replaceExtension(descriptionPath, ".png");
    }
    std::error_code code;
    const bool sheetMissing = !std::filesystem::exists(level.sheetPath, code) && !code;
    const bool sheetEmpty = !sheetMissing && std::filesystem::is_regular_file(level.sheetPath, code) &&
                            std::filesystem::file_size(level.sheetPath, code) == 0 && !code;
    import.sheetExists = !(sheetMissing || sheetEmpty);
    std::string reason;
    const bool readSheet = import.sheetExists || !settings.addMissing;
    const auto sheetFailure = [&]() {
        error =
            "error: cannot open " + level.sheetPath + "!\n" +
            (sheetMissing ? fileErrorReason(fileError(FileAction::open, level.sheetPath, ENOENT)) : reason);
        return false;
    };
    // The sheet's header first: a file that is no picture, or one too large once scaled, is refused
    // before its pixels are read.
    int32_t sheetWidth = 0;
    int32_t sheetHeight = 0;
    if (readSheet && !readPictureSize(level.sheetPath, sheetWidth, sheetHeight, reason)) {
        return sheetFailure();
    }
    if (!loadTileDescription(level, descriptionPath, error) ||
        !checkTileDescription(level.description, descriptionPath, error, &level.descriptionLines)) {
        return false;
    }
    // A map file that does not exist yet is created; its cells start as metatile 0.
    const bool mapMissing = !std::filesystem::exists(level.mapPath, code) && !code;
    if (!mapMissing && !readMapFile(level, error)) {
        return false;
    }
    if (readSheet && !scaledSheetFits(level.description, sheetWidth, sheetHeight, reason)) {
        error = "error: " + descriptionPath + ": " + reason + "!";
        return false;
    }
    if (readSheet && !loadPicture(level.sheetPath, import.loadedSheet, reason)) {
        return sheetFailure();
    }
    if (import.sheetExists) {
        warnAboutPiecesOutsideTheSheet(level, import.loadedSheet.width, import.loadedSheet.height);
        if (settings.addMissing) {
            readIndexedPicture(level.sheetPath, import.sheetPalette, import.sheetIndices);
        }
    }
    TileDescription& d = level.description;
    if (!scaleSheet(d, import.loadedSheet, level.sheet, reason)) {
        error = "error: " + descriptionPath + ": " + reason + "!";
        return false;
    }
    if (settings.scale > 0) {
        // Whole sheet pixels: the description's pixel scale and zoom give way to the one scale, as in
        // maprender.
        d.pixelScaleX = d.pixelScaleY = settings.scale;
        d.zoomNumerator = d.zoomDenominator = 1;
        if (!scaleSheet(d, import.loadedSheet, level.sheet, reason)) {
            error = "error: " + descriptionPath + ": at -s " + std::to_string(settings.scale) + " " + reason +
                    "!";
            return false;
        }
    }
    return true;
}

bool checkPictureFits(const MapImport& import, int32_t width, int32_t height,
                      const MapImportSettings& settings, std::string& error) {
    return checkLayout(import, error) && checkPictureSize(import, Bitmap{width, height, {}}, settings, error);
}

bool matchPicture(const MapImport& import, const Bitmap& picture, const MapImportSettings& settings,
                  PictureMatch& match, std::string& error) {
    if (!checkLayout(import, error)) {
        return false;
    }
    if (!checkPictureSize(import, picture, settings, error)) {
        return false;
    }
    matchWith(import.level, definedMetatiles(import.level), picture, settings, match);
    return true;
}

Bitmap overlayPicture(const MapImport& import, const Bitmap& picture, const PictureMatch& match) {
    Bitmap overlay = picture;
    const TileDescription& d = import.level.description;
    const CellGeometry g = cellGeometry(d);
    // Two frames, magenta outside and white inside, show on any colour.
    const auto frame = [&](int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t colour) {
        if (right <= left || bottom <= top) {
            return;
        }
        for (int32_t x = left; x < right; ++x) {
            overlay.pixels[static_cast<size_t>(top) * overlay.width + x] = colour;
            overlay.pixels[static_cast<size_t>(bottom - 1) * overlay.width + x] = colour;
        }
        for (int32_t y = top; y < bottom; ++y) {
            overlay.pixels[static_cast<size_t>(y) * overlay.width + left] = colour;
            overlay.pixels[static_cast<size_t>(y) * overlay.width + right - 1] = colour;
        }
    };
    for (size_t cell = 0; cell < match.unmatched.size(); ++cell) {
        if (match.unmatched[cell] == 0) {
            continue;
        }
        const int32_t left = static_cast<int32_t>(cell % d.mapWidth) * g.cellWidth;
        const int32_t top = static_cast<int32_t>(cell / d.mapWidth) * g.cellHeight;
        frame(left, top, left + g.cellWidth, top + g.cellHeight, 0xFF00FFu);
        frame(left + 1, top + 1, left + g.cellWidth - 1, top + g.cellHeight - 1, 0xFFFFFFu);
    }
    return overlay;
}

std::vector<uint8_t> appendMetatileLines(const std::vector<uint8_t>& file, int32_t numbersBefore,
                                         int32_t lastNumberLine, int32_t piecesPerMetatile,
                                         int32_t startNumber, const std::vector<uint8_t>& entries) {
    // The new lines go right after the line of the table's last number; blank and comment lines that end
    // the file stay at its end.
    size_t at = 0;
    for (int32_t line = 1; line <= lastNumberLine && at < file.size(); ++line) {
        const auto end = std::find(file.begin() + static_cast<std::ptrdiff_t>(at), file.end(), uint8_t{'\n'});
        at = end == file.end() ? file.size() : static_cast<size_t>(end - file.begin()) + 1;
    }
    if (lastNumberLine <= 0) {
        at = file.size();
    }
    std::vector<uint8_t> out(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(at));
    // Lines end as the file's own do.
    const bool crlf =
        std::search(file.begin(), file.end(), std::begin("\r\n"), std::end("\r\n") - 1) != file.end();
    const std::string lineEnd = crlf ? "\r\n" : "\n";
    std::string text;
    // The last line must end first, unless the file ends in a separator: after a comma the next number
    // simply follows, and after a line end a new line starts.
    if (!out.empty() && out.back() != '\n' && out.back() != ',') {
        text += lineEnd;
    }
    const int32_t shortBy = piecesPerMetatile > 0 && numbersBefore % piecesPerMetatile != 0
                                ? piecesPerMetatile - numbersBefore % piecesPerMetatile
                                : 0;
    if (shortBy > 0) {
        for (int32_t i = 0; i < shortBy; ++i) {
            text += i == 0 ? "0" : ",0";
        }
        text += ";the last metatile completed with piece 0" + lineEnd;
    }
    for (size_t i = 0; i < entries.size(); ++i) {
        const size_t within = piecesPerMetatile > 0 ? i % static_cast<size_t>(piecesPerMetatile) : 0;
        if (within != 0) {
            text += ',';
        }
        text += std::to_string(entries[i]);
        if (within + 1 == static_cast<size_t>(piecesPerMetatile) || i + 1 == entries.size()) {
            text += ";metatile " +
                    std::to_string(startNumber + static_cast<int64_t>(i) / std::max(piecesPerMetatile, 1)) +
                    ": added by mapimport" + lineEnd;
        }
    }
    out.insert(out.end(), text.begin(), text.end());
    out.insert(out.end(), file.begin() + static_cast<std::ptrdiff_t>(at), file.end());
    return out;
}

bool addMissingMetatiles(const MapImport& import, const Bitmap& picture, const MapImportSettings& settings,
                         PictureMatch& match, AddedMetatiles& added, std::string& error) {
    const Level& level = import.level;
    const TileDescription& d = level.description;
    const CellGeometry g = cellGeometry(d);
    const std::string& sheetPath = level.sheetPath;
    added = AddedMetatiles{};
    if (match.unmatchedCount == 0) {
        return true;
    }
    // Whole sheet pixels only: each must be a block of picture pixels to become one pixel of the sheet.
    const int64_t wideX = int64_t{d.pixelScaleX} * d.zoomNumerator;
    const int64_t wideY = int64_t{d.pixelScaleY} * d.zoomNumerator;
    if (wideX % d.zoomDenominator != 0 || wideY % d.zoomDenominator != 0 || wideX < d.zoomDenominator ||
        wideY < d.zoomDenominator) {
        error = "error: " + level.descriptionPath + ": -a needs a whole scale, and the pixel scale " +
                std::to_string(d.pixelScaleX) + " x " + std::to_string(d.pixelScaleY) + " at zoom " +
                std::to_string(d.zoomNumerator) + "/" + std::to_string(d.zoomDenominator) +
                " makes sheet pixels of parts of picture pixels: give the scale with -s N!";
        return false;
    }
    const int32_t blockX = static_cast<int32_t>(wideX / d.zoomDenominator);
    const int32_t blockY = static_cast<int32_t>(wideY / d.zoomDenominator);
    if (!isPngPath(sheetPath)) {
        error = "error: " + sheetPath +
                " is not a PNG file: -a writes the grown sheet as PNG (save the sheet as a "
                ".png and name it instead)!";
        return false;
    }
    if (import.sheetExists) {
        std::vector<uint8_t> head;
        std::FILE* file = std::fopen(sheetPath.c_str(), "rb");
        uint8_t bytes[8] = {};
        const size_t got = file != nullptr ? std::fread(bytes, 1, sizeof bytes, file) : 0;
        if (file != nullptr) {
            std::fclose(file);
        }
        if (pictureFormat(bytes, got) != PictureFormat::png) {
            error = "error: " + sheetPath +
                    " is not a PNG file, though it is named so: -a writes the grown sheet as PNG!";
            return false;
        }
    }
    PenMatcher pens{settings};
    std::vector<uint32_t> storage;
    const uint32_t* keys = pens.keysOf(picture, storage);
    const size_t stride = static_cast<size_t>(picture.width);
    const auto cellBlock = [&](int32_t cell) {
        return KeyBlock{keys + static_cast<size_t>(cell / d.mapWidth) * g.cellHeight * stride +
                            static_cast<size_t>(cell % d.mapWidth) * g.cellWidth,
                        stride};
    };
    const auto cellPlace = [&](int32_t cell) {
        return std::string("(") + std::to_string(cell % d.mapWidth) + "," +
               std::to_string(cell / d.mapWidth) + ")";
    };
    // The distinct unmatched cells, in the order met, and the cells of each.
    std::vector<int32_t> distinct;
    std::unordered_map<uint64_t, std::vector<int32_t>> distinctByHash;
    std::vector<int32_t> newOf(match.unmatched.size(), -1);
    for (int32_t cell = 0; cell < static_cast<int32_t>(match.unmatched.size()); ++cell) {
        if (match.unmatched[cell] == 0) {
            continue;
        }
        const KeyBlock block = cellBlock(cell);
        std::vector<int32_t>& candidates = distinctByHash[hashBlock(block, g.cellWidth, g.cellHeight)];
        for (const int32_t other : candidates) {
            if (sameBlock(cellBlock(distinct[other]), block, g.cellWidth, g.cellHeight)) {
                newOf[cell] = other;
                break;
            }
        }
        if (newOf[cell] < 0) {
            newOf[cell] = static_cast<int32_t>(distinct.size());
            candidates.push_back(newOf[cell]);
            distinct.push_back(cell);
        }
    }
    const int32_t piecesPerMetatile = d.metatileColumns * d.metatileRows;
    const int32_t numbers = tableNumbers(level);
    const int32_t firstNew = (numbers + piecesPerMetatile - 1) / piecesPerMetatile;
    const int32_t newCount = static_cast<int32_t>(distinct.size());
    // From nothing, metatile 0 is the level's most frequent cell drawing, its background; the others keep
    // the order they were met in.
    if (firstNew == 0 && newCount > 1) {
        std::vector<int32_t> cellsOf(newCount, 0);
        for (const int32_t n : newOf) {
            if (n >= 0) {
                ++cellsOf[n];
            }
        }
        const auto most =
            static_cast<int32_t>(std::max_element(cellsOf.begin(), cellsOf.end()) - cellsOf.begin());
        if (most > 0) {
            std::rotate(distinct.begin(), distinct.begin() + most, distinct.begin() + most + 1);
            for (int32_t& n : newOf) {
                n = n < 0 ? n : n == most ? 0 : n < most ? n + 1 : n;
            }
        }
    }
    if (firstNew + newCount > 256 || int64_t{firstNew + newCount} * piecesPerMetatile > pieceTableSize - 1) {
        error = "error: " + import.picturePath + ": the level needs " + std::to_string(newCount) +
                " new metatiles, numbers " + std::to_string(firstNew) + " to " +
                std::to_string(firstNew + newCount - 1) +
                ", but metatile numbers stop at 255 and the table at " + std::to_string(pieceTableSize - 1) +
                " numbers!";
        return false;
    }
    const Bitmap& sheet = import.loadedSheet;
    const bool hasSheet = import.sheetExists;
    // The sheet's background: its most frequent colour (pen with -p); a new sheet takes the picture's.
    uint32_t background = 0;
    {
        std::unordered_map<uint32_t, int64_t> counts;
        if (hasSheet) {
            for (const uint32_t colour : sheet.pixels) {
                ++counts[pens.keyOf(colour)];
            }
        } else {
            for (size_t i = 0; i < picture.pixels.size(); ++i) {
                ++counts[keys[i]];
            }
        }
        int64_t best = -1;
        for (const auto& [key, count] : counts) {
            if (count > best || (count == best && key < background)) {
                best = count;
                background = key;
            }
        }
    }
    const uint32_t backgroundColour =
        settings.penCount > 0 ? firmwareColour(settings.penColours[background]) : background;
    // The slots of the sheet's grid: a drawn one (or one this table uses) is shared by equal new pieces and
    // never drawn over, whichever description uses it; an empty one (every pixel the background) takes a
    // new piece, except the lowest, kept as the sheet's plain piece for every description's plain cells.
    // Slots below the sheet are empty: the sheet grows downwards to hold them, never sideways.
    bool usedByTable[256] = {};
    for (int32_t i = 0; i < numbers; ++i) {
        usedByTable[level.pieceTable[i]] = true;
    }
    std::unordered_map<uint64_t, std::vector<int32_t>> piecesByHash;
    std::vector<PieceImage> pieces(256); // by piece number
    std::vector<int32_t> emptySlots;
    int32_t plainSlot = -1;
    const size_t pieceArea = static_cast<size_t>(d.pieceWidth) * d.pieceHeight;
    for (int32_t p = 0; p < 256; ++p) {
        const LayoutPoint corner = pieceInSheet(d, p);
        const int64_t x = corner.x;
        const int64_t y = corner.y;
        if (x < 0 || y < 0 || (hasSheet && x + d.pieceWidth > sheet.width)) {
            continue;
        }
        const bool inside = hasSheet && y + d.pieceHeight <= sheet.height;
        bool empty = true;
        PieceImage image;
        for (int32_t ly = 0; ly < d.pieceHeight && hasSheet; ++ly) {
            for (int32_t lx = 0; lx < d.pieceWidth; ++lx) {
                const int64_t sy = y + ly;
                if (sy >= sheet.height) {
                    continue;
                }
                const uint32_t colour = sheet.pixels[static_cast<size_t>(sy * sheet.width + x + lx)];
                image.colours.push_back(colour);
                image.keys.push_back(pens.keyOf(colour));
                empty = empty && image.keys.back() == background;
            }
        }
        if (empty && !usedByTable[p] && (plainSlot >= 0 || !inside)) {
            emptySlots.push_back(p);
            continue;
        }
        if (empty && plainSlot < 0 && inside) {
            plainSlot = p;
        }
        if (inside) {
            piecesByHash[hashKeys(image.keys)].push_back(p);
            pieces[p] = std::move(image);
        }
    }
    // Each new metatile's pieces from its cell: one sheet pixel from each block of picture pixels.
    std::vector<uint8_t> entries;
    std::vector<int32_t> filled; // the empty slots given a new piece, in the order filled
    for (int32_t n = 0; n < newCount; ++n) {
        const int32_t cell = distinct[n];
        const KeyBlock block = cellBlock(cell);
        const size_t cellX = static_cast<size_t>(cell % d.mapWidth) * g.cellWidth;
        const size_t cellY = static_cast<size_t>(cell / d.mapWidth) * g.cellHeight;
        for (int32_t pr = 0; pr < d.metatileRows; ++pr) {
            for (int32_t pc = 0; pc < d.metatileColumns; ++pc) {
                PieceImage image;
                image.colours.reserve(pieceArea);
                for (int32_t ly = 0; ly < d.pieceHeight; ++ly) {
                    for (int32_t lx = 0; lx < d.pieceWidth; ++lx) {
                        const int32_t px = pc * g.pieceWidth + lx * blockX;
                        const int32_t py = pr * g.pieceHeight + ly * blockY;
                        const uint32_t key = block.first[static_cast<size_t>(py) * stride + px];
                        for (int32_t by = 0; by < blockY; ++by) {
                            for (int32_t bx = 0; bx < blockX; ++bx) {
                                if (block.first[static_cast<size_t>(py + by) * stride + px + bx] != key) {
                                    error = "error: " + import.picturePath + ": cell " + cellPlace(cell) +
                                            " is not made of whole " + sizeText(blockX, blockY) +
                                            " blocks of one colour" +
                                            (settings.penCount > 0 ? " (pen)" : "") +
                                            ", so it cannot become sheet pixels!";
                                    return false;
                                }
                            }
                        }
                        const uint32_t colour =
                            settings.penCount > 0
                                ? firmwareColour(settings.penColours[key])
                                : picture.pixels[(cellY + static_cast<size_t>(py)) * stride + cellX +
                                                 static_cast<size_t>(px)] &
                                      0xFFFFFFu;
                        image.colours.push_back(colour);
                        image.keys.push_back(key);
                    }
                }
                std::vector<int32_t>& candidates = piecesByHash[hashKeys(image.keys)];
                int32_t piece = -1;
                for (const int32_t other : candidates) {
                    if (pieces[other].keys == image.keys) {
                        piece = other;
                        break;
                    }
                }
                if (piece < 0 && filled.size() < emptySlots.size()) {
                    piece = emptySlots[filled.size()];
                    filled.push_back(piece);
                    candidates.push_back(piece);
                    pieces[piece] = std::move(image);
                } else if (piece < 0) {
                    filled.push_back(-1);
                }
                entries.push_back(static_cast<uint8_t>(std::max(piece, 0)));
            }
        }
    }
    added.newPieces = static_cast<int32_t>(filled.size());
    if (filled.size() > emptySlots.size()) {
        error = "error: " + import.picturePath + ": the level needs " + std::to_string(newCount) +
                " new metatiles with " + std::to_string(added.newPieces) + " new pieces, but " + sheetPath +
                " has " + std::to_string(emptySlots.size()) +
                " empty piece slots left in its grid (piece numbers stop at 255, and a sheet grows only "
                "downwards)!";
        return false;
    }
    // The grown sheet: as wide as it was (or as the grid's pieces, for a new one), as high as its rows need;
    // what it gains is background.
    int64_t width = hasSheet ? sheet.width : 0;
    int64_t height = hasSheet ? sheet.height : 0;
    for (const int32_t p : filled) {
        const LayoutPoint corner = pieceInSheet(d, p);
        width = std::max<int64_t>(width, corner.x + d.pieceWidth);
        height = std::max<int64_t>(height, corner.y + d.pieceHeight);
    }
    if (width > pictureSideLimit || height > pictureSideLimit || width * height > picturePixelLimit) {
        error = "error: " + sheetPath + ": the grown sheet would be " + sizeText(width, height) +
                " pixels, at most " + std::to_string(pictureSideLimit) + " a side and " +
                std::to_string(picturePixelLimit) + " in all!";
        return false;
    }
    added.sheet.width = static_cast<int32_t>(width);
    added.sheet.height = static_cast<int32_t>(height);
    added.sheet.pixels.assign(static_cast<size_t>(width * height), backgroundColour);
    for (int32_t y = 0; y < sheet.height && hasSheet; ++y) {
        std::copy(sheet.pixels.begin() + static_cast<std::ptrdiff_t>(y) * sheet.width,
                  sheet.pixels.begin() + static_cast<std::ptrdiff_t>(y + 1) * sheet.width,
                  added.sheet.pixels.begin() + static_cast<std::ptrdiff_t>(y) * added.sheet.width);
    }
    for (const int32_t p : filled) {
        const LayoutPoint corner = pieceInSheet(d, p);
        const int64_t x = corner.x;
        const int64_t y = corner.y;
        const PieceImage& image = pieces[p];
        for (int32_t ly = 0; ly < d.pieceHeight; ++ly) {
            for (int32_t lx = 0; lx < d.pieceWidth; ++lx) {
                added.sheet
                    .pixels[static_cast<size_t>(y + ly) * added.sheet.width + static_cast<size_t>(x + lx)] =
                    image.colours[static_cast<size_t>(ly) * d.pieceWidth + lx];
            }
        }
    }
    // The sheet as a palette picture whose index n is pen n: the pens of -p, or else the palette of the
    // sheet (of the level picture, for a new sheet) when it has one, its indices kept and new colours
    // appended; otherwise the colours as they are.
    if (settings.penCount > 0) {
        for (int32_t i = 0; i < settings.penCount; ++i) {
            added.palette.push_back(firmwareColour(settings.penColours[i]));
        }
        added.indices.resize(added.sheet.pixels.size());
        for (size_t i = 0; i < added.sheet.pixels.size(); ++i) {
            added.indices[i] = static_cast<uint8_t>(pens.keyOf(added.sheet.pixels[i]));
        }
    } else {
        std::vector<uint32_t> palette;
        std::vector<uint8_t> indices;
        if (hasSheet) {
            palette = import.sheetPalette;
            indices = import.sheetIndices;
        } else {
            readIndexedPicture(import.picturePath, palette, indices);
            indices.clear();
        }
        const bool keptIndices = hasSheet && indices.size() == sheet.pixels.size();
        std::unordered_map<uint32_t, uint8_t> indexOf;
        for (size_t i = palette.size(); i-- > 0;) {
            indexOf[palette[i]] = static_cast<uint8_t>(i);
        }
        bool fits = !palette.empty();
        added.indices.resize(fits ? added.sheet.pixels.size() : 0);
        for (int32_t y = 0; y < added.sheet.height && fits; ++y) {
            for (int32_t x = 0; x < added.sheet.width && fits; ++x) {
                const size_t at = static_cast<size_t>(y) * added.sheet.width + x;
                // A pixel the sheet had keeps its index, a new piece's pixel takes its colour's.
                const size_t before = static_cast<size_t>(y) * sheet.width + x;
                if (keptIndices && y < sheet.height && x < sheet.width &&
                    sheet.pixels[before] == added.sheet.pixels[at]) {
                    added.indices[at] = indices[before];
                    continue;
                }
                const uint32_t colour = added.sheet.pixels[at] & 0xFFFFFFu;
                auto found = indexOf.find(colour);
                if (found == indexOf.end()) {
                    fits = palette.size() < 256;
                    found = indexOf.emplace(colour, static_cast<uint8_t>(palette.size())).first;
                    palette.push_back(colour);
                }
                added.indices[at] = found->second;
            }
        }
        if (fits) {
            added.palette = palette;
        } else {
            added.indices.clear();
        }
    }
    // The grown sheet and table must give every cell back: pieces laid over others, a grid whose steps
    // are smaller than its pieces, show here rather than in a broken project.
    auto check = std::make_unique<Level>();
    check->description = d;
    std::copy(std::begin(level.pieceTable), std::end(level.pieceTable), std::begin(check->pieceTable));
    std::fill(check->pieceTable + numbers, check->pieceTable + pieceTableSize, uint8_t{0});
    std::copy(entries.begin(), entries.end(), check->pieceTable + int64_t{firstNew} * piecesPerMetatile);
    std::string reason;
    if (!scaleSheet(d, added.sheet, check->sheet, reason)) {
        error = "error: " + level.descriptionPath + ": " + reason + "!";
        return false;
    }
    PictureMatch again;
    matchWith(*check, firstNew + newCount, picture, settings, again);
    for (size_t cell = 0; cell < match.cells.size(); ++cell) {
        const bool same = match.unmatched[cell] != 0 ? again.cells[cell] == firstNew + newOf[cell]
                                                     : again.cells[cell] == match.cells[cell];
        if (again.unmatched[cell] != 0 || !same) {
            error = "error: " + level.descriptionPath +
                    ": the sheet's grid has no room: the new pieces would cover "
                    "pieces in use or each other, and cell " +
                    cellPlace(static_cast<int32_t>(cell)) + " would no longer be drawn as in " +
                    import.picturePath + "!";
            return false;
        }
    }
    std::vector<uint8_t> file;
    if (!readWholeFile(level.descriptionPath, file)) {
        error = "error: cannot open " + level.descriptionPath + "!";
        return false;
    }
    added.description = appendMetatileLines(file, numbers, level.descriptionLines.lastNumberLine,
                                            piecesPerMetatile, firstNew, entries);
    added.uses.assign(newCount, 0);
    for (size_t cell = 0; cell < match.cells.size(); ++cell) {
        if (match.unmatched[cell] != 0) {
            ++added.uses[newOf[cell]];
        }
    }
    for (int32_t n = 0; n < newCount; ++n) {
        added.numbers.push_back(firstNew + n);
    }
    match.cells = again.cells;
    return true;
}

bool takeTmxLayer(const MapImport& import, const TmxLayer& layer, std::vector<uint8_t>& cells,
                  std::vector<std::string>& warnings, std::string& error) {
    const TileDescription& d = import.level.description;
    if (layer.width != d.mapWidth || layer.height != d.mapHeight) {
        error = "error: " + import.picturePath + ": tile layer \"" + layer.name + "\" is " +
                sizeText(layer.width, layer.height) + " tiles, but the map of " +
                import.level.descriptionPath + " is " + sizeText(d.mapWidth, d.mapHeight) + " cells!";
        return false;
    }
    cells = layer.cells;
    const int32_t defined = definedMetatiles(import.level);
    bool beyond[256] = {};
    std::string listed;
    int32_t count = 0;
    for (const uint8_t id : cells) {
        if (id >= defined && !beyond[id]) {
            beyond[id] = true;
        }
    }
    for (int32_t id = 0; id < 256; ++id) {
        if (beyond[id]) {
            listed += count++ == 0 ? "" : ", ";
            listed += std::to_string(id);
        }
    }
    if (count > 0) {
        warnings.push_back("warning: " + import.picturePath + ": " + (count == 1 ? "tile " : "tiles ") +
                           listed + (count == 1 ? " lies" : " lie") + " beyond the " +
                           std::to_string(defined) + " metatiles " + import.level.descriptionPath +
                           " defines; kept as they are");
    }
    return true;
}
