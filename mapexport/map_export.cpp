// mapexport's work without printing: arguments, inputs loaded as mapedit loads them, and every output
// built in memory (raw cells, C, assembler, the manifest, gfxcut's cut script, the Tiled map).
#include "map_export.h"

#include "command_line.h"
#include "level/files.h"
#include "level/layout.h"

#include "picture.h"
#include "source_names.h"
#include "source_text.h"
#include "zx0.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

namespace {

// A whole number of 1 to 65535 written in decimal digits only, up to the end of text or to stop.
bool readWholeNumber(const char* text, const char* stop, int32_t& value) {
    int64_t number = 0;
    const char* p = text;
    for (; p != stop && *p != '\0'; ++p) {
        if (*p < '0' || *p > '9') {
            return false;
        }
        number = number * 10 + (*p - '0');
        if (number > 65535) {
            return false;
        }
    }
    value = static_cast<int32_t>(number);
    return p != text && number >= 1;
}

bool readRoomSize(const std::string& text, ExportSettings& settings) {
    if (text == "view") {
        settings.roomsFromView = true;
        return true;
    }
    const std::string::size_type cross = text.find('x');
    settings.roomsFromView = false;
    return cross != std::string::npos &&
           readWholeNumber(text.c_str(), text.c_str() + cross, settings.roomColumns) &&
           readWholeNumber(text.c_str() + cross + 1, nullptr, settings.roomRows);
}

std::string fileName(const std::string& path) {
    return std::filesystem::path(path).filename().string();
}

// The sizes of the rooms, the map's own when there are none.
void roomSize(const TileDescription& d, const ExportSettings& settings, int32_t& columns, int32_t& rows) {
    if (!settings.rooms) {
        columns = d.mapWidth;
        rows = d.mapHeight;
    } else if (settings.roomsFromView) {
        columns = d.viewColumns;
        rows = d.viewRows;
    } else {
        columns = settings.roomColumns;
        rows = settings.roomRows;
    }
}

// ---- Text of the outputs: one function per line shape, each in every language ----

// Everything the outputs say about the map, worked out once.
struct MapShape {
    std::string name;
    int32_t width = 0;
    int32_t height = 0;
    bool rooms = false;
    int32_t roomColumns = 0;
    int32_t roomRows = 0;
    int32_t roomsAcross = 0;
    int32_t roomsDown = 0;
    int64_t roomBytes = 0;
    int64_t bytes = 0;
    bool metatiles = false;
    int32_t metatileCount = 0;
    int32_t metatilePieces = 0;
    // With -c zx0: the map's stream, or one a room; the margin every one of them needs in place.
    bool compressed = false;
    std::vector<Zx0Stream> streams;
    size_t largestDelta = 0;
};

void mapConstants(std::string& text, SourceSyntax syntax, const MapShape& shape) {
    const std::string& n = shape.name;
    constantLine(text, syntax, n + "_WIDTH", shape.width, "cells across the map");
    constantLine(text, syntax, n + "_HEIGHT", shape.height, "cells down the map");
    constantLine(text, syntax, n + "_BYTES", shape.bytes,
                 shape.compressed ? "bytes of the map, decompressed" : "bytes of the map");
    if (shape.rooms) {
        constantLine(text, syntax, n + "_ROOM_WIDTH", shape.roomColumns, "cells across a room");
        constantLine(text, syntax, n + "_ROOM_HEIGHT", shape.roomRows, "cells down a room");
        constantLine(text, syntax, n + "_ROOMS_ACROSS", shape.roomsAcross, "rooms across the map");
        constantLine(text, syntax, n + "_ROOMS_DOWN", shape.roomsDown, "rooms down the map");
        constantLine(text, syntax, n + "_ROOM_BYTES", shape.roomBytes,
                     shape.compressed ? "bytes a room, decompressed"
                                      : "bytes a room: room k starts at k x " + n + "_ROOM_BYTES");
    }
}

// The compressed stream's sizes: of the map's one stream, or each room's and the largest margin.
void streamConstants(std::string& text, SourceSyntax syntax, const MapShape& shape) {
    const std::string& n = shape.name;
    if (!shape.rooms) {
        constantLine(text, syntax, n + "_ZX0_BYTES", static_cast<int64_t>(shape.streams[0].bytes.size()),
                     "bytes of its ZX0 stream");
        constantLine(text, syntax, n + "_ZX0_DELTA", static_cast<int64_t>(shape.streams[0].delta),
                     "the stream's end lies this far past the output's to decompress in place");
        return;
    }
    constantLine(text, syntax, n + "_ZX0_DELTA", static_cast<int64_t>(shape.largestDelta),
                 "every room decompresses in place with its stream's end this far past the room's");
    for (size_t room = 0; room < shape.streams.size(); ++room) {
        const std::string roomName = n + "_ROOM_" + std::to_string(room);
        constantLine(text, syntax, roomName + "_ZX0_BYTES",
                     static_cast<int64_t>(shape.streams[room].bytes.size()),
                     "bytes of room " + std::to_string(room) + "'s ZX0 stream");
        constantLine(text, syntax, roomName + "_ZX0_DELTA", static_cast<int64_t>(shape.streams[room].delta),
                     "its in-place margin");
    }
}

void metatileConstants(std::string& text, SourceSyntax syntax, const MapShape& shape) {
    constantLine(text, syntax, shape.name + "_METATILE_COUNT", shape.metatileCount, "metatiles");
    constantLine(text, syntax, shape.name + "_METATILE_PIECES", shape.metatilePieces,
                 "pieces a metatile, row by row");
}

// The C declarators of the arrays.
std::string mapDeclarator(const MapShape& shape) {
    const std::string& n = shape.name;
    if (shape.compressed) {
        return shape.rooms ? n + "[" + n + "_ROOMS_ACROSS * " + n + "_ROOMS_DOWN]"
                           : n + "[" + n + "_ZX0_BYTES]";
    }
    return shape.rooms ? n + "[" + n + "_ROOMS_ACROSS * " + n + "_ROOMS_DOWN][" + n + "_ROOM_BYTES]"
                       : n + "[" + n + "_BYTES]";
}
std::string metatileDeclarator(const MapShape& shape) {
    return shape.name + "_METATILES[" + shape.name + "_METATILE_COUNT][" + shape.name + "_METATILE_PIECES]";
}
// The C type of the map array: bytes, or the rooms' addresses when each room is a stream of its own.
std::string mapType(const MapShape& shape) {
    return shape.compressed && shape.rooms ? "const unsigned char* const" : "const unsigned char";
}

// What the first comment line says about the map.
std::string mapSummary(const Editor& editor, const MapShape& shape, const ExportSettings& settings) {
    std::string text = fileName(editor.mapPath) + " with " + fileName(editor.descriptionPath) + ", " +
                       std::to_string(shape.width) + " x " + std::to_string(shape.height) + " cells";
    if (shape.rooms) {
        text += ", rooms of " + std::to_string(shape.roomColumns) + " x " + std::to_string(shape.roomRows);
    }
    if (settings.order == CellOrder::columns) {
        text += ", column by column";
    }
    if (settings.bits != 8) {
        text += ", " + std::to_string(settings.bits) + (settings.bits == 1 ? " bit" : " bits") + " a cell";
    }
    if (shape.compressed) {
        text += shape.rooms ? ", each room a ZX0 stream" : ", a ZX0 stream";
    }
    return text;
}

void writeSourceText(const Editor& editor, const ExportSettings& settings, const MapShape& shape,
                     const std::vector<uint8_t>& cells, std::string& text) {
    const SourceSyntax syntax = settings.format == ExportFormat::asm_   ? SourceSyntax::asm_
                                : settings.format == ExportFormat::sdas ? SourceSyntax::sdas
                                                                        : SourceSyntax::c;
    const std::string& n = shape.name;
    commentLine(text, syntax, "mapexport: " + mapSummary(editor, shape, settings));
    text += '\n';
    if (syntax == SourceSyntax::sdas) {
        sdasModuleLine(text, n);
        sdasGlobalLine(text, n);
        if (shape.metatiles) {
            sdasGlobalLine(text, n + "_METATILES");
        }
        sdasCodeAreaLines(text);
    }
    mapConstants(text, syntax, shape);
    if (shape.compressed) {
        streamConstants(text, syntax, shape);
    }
    if (shape.compressed && shape.rooms) {
        // Each room a stream of its own, then the rooms' addresses under the map's name.
        for (size_t room = 0; room < shape.streams.size(); ++room) {
            const std::string roomName = n + "_ROOM_" + std::to_string(room);
            arrayStartLine(text, syntax, roomName, "static const unsigned char",
                           "[" + roomName + "_ZX0_BYTES]");
            byteLines(text, syntax, shape.streams[room].bytes.data(), shape.streams[room].bytes.size(),
                      "    ");
            arrayEndLine(text, syntax);
        }
        arrayStartLine(text, syntax, n, mapType(shape), mapDeclarator(shape).substr(n.size()));
        for (size_t room = 0; room < shape.streams.size(); ++room) {
            addressLine(text, syntax, n + "_ROOM_" + std::to_string(room));
        }
        arrayEndLine(text, syntax);
    } else if (shape.compressed) {
        arrayStartLine(text, syntax, n, mapType(shape), mapDeclarator(shape).substr(n.size()));
        byteLines(text, syntax, shape.streams[0].bytes.data(), shape.streams[0].bytes.size(), "    ");
        arrayEndLine(text, syntax);
    } else {
        arrayStartLine(text, syntax, n, mapType(shape), mapDeclarator(shape).substr(n.size()));
        if (shape.rooms && syntax == SourceSyntax::c) {
            for (size_t room = 0; room * shape.roomBytes < cells.size(); ++room) {
                blockStartLine(text, syntax);
                byteLines(text, syntax, cells.data() + room * shape.roomBytes,
                          static_cast<size_t>(shape.roomBytes), "        ");
                blockEndLine(text, syntax);
            }
        } else {
            byteLines(text, syntax, cells.data(), cells.size(), "    ");
        }
        arrayEndLine(text, syntax);
    }
    if (shape.metatiles) {
        // The table stays uncompressed: the game reads it as it draws.
        text += '\n';
        metatileConstants(text, syntax, shape);
        const size_t pieces = static_cast<size_t>(shape.metatilePieces);
        arrayStartLine(text, syntax, n + "_METATILES", "const unsigned char",
                       metatileDeclarator(shape).substr(n.size() + 10));
        for (int32_t m = 0; m < shape.metatileCount; ++m) {
            if (syntax == SourceSyntax::c) {
                blockStartLine(text, syntax);
                byteLines(text, syntax, editor.pieceTable + m * pieces, pieces, "        ");
                blockEndLine(text, syntax);
            }
        }
        if (syntax != SourceSyntax::c) {
            byteLines(text, syntax, editor.pieceTable, shape.metatileCount * pieces, "");
        }
        arrayEndLine(text, syntax);
    }
}

// The guard of a C header: its file's base name as an identifier, in upper case, and _H.
std::string headerGuard(const std::string& path) {
    std::string guard = identifierFromPath(path, "H_");
    for (char& character : guard) {
        if (character >= 'a' && character <= 'z') {
            character = static_cast<char>(character - 'a' + 'A');
        }
    }
    return guard + "_H";
}

void writeManifestText(const Editor& editor, const ExportSettings& settings, const MapShape& shape,
                       std::string& text) {
    const SourceSyntax syntax =
        listingIsAssembler(settings.listingPath) ? SourceSyntax::asm_ : SourceSyntax::c;
    commentLine(text, syntax,
                fileName(settings.targetPath) + ", made by mapexport from " +
                    mapSummary(editor, shape, settings));
    const std::string guard = headerGuard(settings.listingPath);
    if (syntax == SourceSyntax::c) {
        guardStartLines(text, guard);
    }
    text += '\n';
    mapConstants(text, syntax, shape);
    if (shape.compressed) {
        streamConstants(text, syntax, shape);
    }
    if (shape.metatiles) {
        if (settings.format == ExportFormat::bin) {
            constantLine(text, syntax, shape.name + "_METATILES_OFFSET", shape.bytes,
                         "of the metatile table in " + fileName(settings.targetPath) +
                             (shape.compressed ? ", decompressed" : ""));
        }
        metatileConstants(text, syntax, shape);
    }
    if (syntax == SourceSyntax::c) {
        // SDCC's assembler output defines the arrays under the names C gives them, as a C target does.
        if (settings.format == ExportFormat::c || settings.format == ExportFormat::sdas) {
            text += '\n';
            if (shape.compressed && shape.rooms) {
                text += "extern " + mapType(shape) + " " + mapDeclarator(shape) + ";\n";
            } else {
                externLine(text, mapDeclarator(shape));
            }
            if (shape.metatiles) {
                externLine(text, metatileDeclarator(shape));
            }
        }
        text += '\n';
        guardEndLine(text, "");
    }
}

// ---- The cut script ----

// Why piece p cannot be cut in the mode, or empty when it can.
std::string whyNotCut(const TileDescription& d, int32_t piece, int32_t pixelsPerByte, int32_t mode,
                      const Bitmap& sheet) {
    const LayoutPoint corner = pieceInSheet(d, piece);
    const int64_t x = corner.x;
    const int64_t y = corner.y;
    const std::string where = "piece " + std::to_string(piece) + " at " + std::to_string(x) + "," +
                              std::to_string(y) + " (" + std::to_string(d.pieceWidth) + " x " +
                              std::to_string(d.pieceHeight) + " pixels)";
    const std::string boundary =
        "a byte boundary of mode " + std::to_string(mode) + " (" + std::to_string(pixelsPerByte) + " pixels)";
    if (x < 0 || y < 0 || x + d.pieceWidth > sheet.width || y + d.pieceHeight > sheet.height) {
        return where + " does not lie inside the " + std::to_string(sheet.width) + " x " +
               std::to_string(sheet.height) + " sheet";
    }
    if (x % pixelsPerByte != 0) {
        return where + " does not start on " + boundary;
    }
    if ((x + d.pieceWidth) % pixelsPerByte != 0) {
        return where + " does not end on " + boundary;
    }
    return {};
}

bool writeCutScript(const Editor& editor, const ExportInputs& inputs, const ExportSettings& settings,
                    std::string& text, std::string& error) {
    const TileDescription& d = editor.description;
    const int32_t pixelsPerByte = 2 << settings.mode;
    if (d.pieceWidth < 1 || d.pieceHeight < 1) {
        error = "error: " + editor.descriptionPath + ": pieces of " + std::to_string(d.pieceWidth) + " x " +
                std::to_string(d.pieceHeight) + " pixels cannot be cut!";
        return false;
    }
    // The pieces the table uses, its stored trailing zero aside.
    bool used[256] = {};
    int32_t highest = -1;
    for (int32_t entry = 0; entry + 1 < editor.descriptionLines.tableLength; ++entry) {
        used[editor.pieceTable[entry]] = true;
        highest = std::max<int32_t>(highest, editor.pieceTable[entry]);
    }
    bool allCut = true;
    for (int32_t piece = 0; piece <= highest; ++piece) {
        const std::string why = whyNotCut(d, piece, pixelsPerByte, settings.mode, inputs.sheet);
        if (!why.empty() && used[piece]) {
            error = "error: " + editor.descriptionPath + ": " + why + "!";
            return false;
        }
        allCut = allCut && why.empty();
    }
    const int32_t blockWidth = d.pieceWidth / pixelsPerByte;
    const std::string size = std::to_string(blockWidth) + " " + std::to_string(d.pieceHeight);
    text += "# gfxcut -m " + std::to_string(settings.mode) + " -x 1 -y 1 " +
            (inputs.sheetIndexed ? "" : "-p PENS ") + editor.sheetPath + " tiles.bin < " +
            settings.scriptPath + "\n";
    if (!inputs.sheetIndexed) {
        text += "# " + fileName(editor.sheetPath) +
                " has no palette: give gfxcut the pens' firmware colours with -p, pen 0 first\n";
    }
    text +=
        "# made by mapexport from " + fileName(editor.descriptionPath) + ": block n of the output is piece n";
    text += highest < 0 ? ", and the table uses no piece\n"
                        : ", for n from 0 to " + std::to_string(highest) + "\n";
    if (highest < 0) {
        return true;
    }
    const bool grid = allCut && d.sourceColumnStepX == d.pieceWidth && d.sourceColumnStepY == 0 &&
                      d.sourceRowStepX == 0 && d.sourceRowStepY == d.pieceHeight;
    if (grid) {
        // Edge to edge: whole rows of the piece grid in one line, a last short row in another.
        const int32_t pieces = highest + 1;
        const int32_t wholeRows = pieces / d.sourceColumns;
        const int32_t rest = pieces % d.sourceColumns;
        const int64_t left = d.sourceOriginX / pixelsPerByte;
        if (wholeRows > 0) {
            text += std::to_string(left) + " " + std::to_string(d.sourceOriginY) + " " + size + " " +
                    std::to_string(d.sourceColumns) + " " + std::to_string(wholeRows) + "\n";
        }
        if (rest > 0) {
            const int64_t top =
                static_cast<int64_t>(d.sourceOriginY) + static_cast<int64_t>(wholeRows) * d.pieceHeight;
            text += std::to_string(left) + " " + std::to_string(top) + " " + size + " " +
                    std::to_string(rest) + " 1\n";
        }
        return true;
    }
    for (int32_t piece = 0; piece <= highest; ++piece) {
        if (!whyNotCut(d, piece, pixelsPerByte, settings.mode, inputs.sheet).empty()) {
            // Not used, and not to be cut where it lies: a block of its size keeps the numbering.
            text += "# piece " + std::to_string(piece) +
                    " is not used and cannot be cut where it lies: a block of its size from 0,0\n";
            text += "0 0 " + size + " 1 1\n";
            continue;
        }
        const LayoutPoint corner = pieceInSheet(d, piece);
        text +=
            std::to_string(corner.x / pixelsPerByte) + " " + std::to_string(corner.y) + " " + size + " 1 1\n";
    }
    return true;
}

// ---- The Tiled map ----

std::string xmlText(const std::string& text) {
    std::string escaped;
    for (const char character : text) {
        switch (character) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        default:
            escaped += character;
        }
    }
    return escaped;
}

// The picture of the metatiles: tilesAcross to a row, metatile m in cell (m mod across, m div across),
// each drawn as maprender -s 1 draws a cell.
constexpr int32_t tilesAcross = 16;

bool drawMetatilePicture(const Editor& editor, const Bitmap& sheet, int32_t tileCount, Bitmap& picture,
                         std::string& error) {
    auto tiles = std::make_unique<Editor>();
    tiles->description = editor.description;
    std::copy(std::begin(editor.pieceTable), std::end(editor.pieceTable), std::begin(tiles->pieceTable));
    tiles->descriptionPath = editor.descriptionPath;
    TileDescription& d = tiles->description;
    d.mapWidth = std::min(tileCount, tilesAcross);
    d.mapHeight = (tileCount + tilesAcross - 1) / tilesAcross;
    for (int32_t m = 0; m < d.mapWidth * d.mapHeight; ++m) {
        tiles->mapCells[m] = static_cast<uint8_t>(m < tileCount ? m : 0);
    }
    MapPictureSettings settings;
    settings.scale = 1;
    return renderMapPicture(*tiles, settings, sheet, picture, error);
}

bool writeTiledMap(const Editor& editor, const ExportInputs& inputs, const MapShape& shape,
                   const ExportSettings& settings, std::vector<ExportFile>& files, std::string& error) {
    const TileDescription& d = editor.description;
    if (d.screenColumnStepX != 1 || d.screenColumnStepY != 0 || d.screenRowStepX != 0 ||
        d.screenRowStepY != 1) {
        error = "error: " + editor.descriptionPath + ": the layout is no plain grid (screen steps " +
                std::to_string(d.screenColumnStepX) + "," + std::to_string(d.screenColumnStepY) + " and " +
                std::to_string(d.screenRowStepX) + "," + std::to_string(d.screenRowStepY) +
                ", not 1,0 and 0,1): a Tiled map cannot show it!";
        return false;
    }
    int32_t tileCount = editor.descriptionLines.tableLength / (d.metatileColumns * d.metatileRows);
    const int32_t cells = d.mapWidth * d.mapHeight;
    for (int32_t cell = 0; cell < cells; ++cell) {
        tileCount = std::max(tileCount, editor.mapCells[cell] + 1);
    }
    tileCount = std::max(tileCount, 1);
    ExportFile pictureFile;
    const std::filesystem::path target(settings.targetPath);
    pictureFile.path = (target.parent_path() / (target.stem().string() + "-metatiles.png")).string();
    pictureFile.isPicture = true;
    if (!drawMetatilePicture(editor, inputs.sheet, tileCount, pictureFile.picture, error)) {
        return false;
    }
    const int32_t tileWidth = d.metatileColumns * d.pieceWidth;
    const int32_t tileHeight = d.metatileRows * d.pieceHeight;
    std::string& text = files.emplace_back().bytes;
    files.back().path = settings.targetPath;
    const std::string name = xmlText(shape.name);
    text += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    text += "<!-- made by mapexport from " + xmlText(mapSummary(editor, shape, settings)) + " -->\n";
    text += "<map version=\"1.8\" orientation=\"orthogonal\" renderorder=\"right-down\" width=\"" +
            std::to_string(d.mapWidth) + "\" height=\"" + std::to_string(d.mapHeight) + "\" tilewidth=\"" +
            std::to_string(tileWidth) + "\" tileheight=\"" + std::to_string(tileHeight) +
            "\" infinite=\"0\" nextlayerid=\"2\" nextobjectid=\"1\">\n";
    text += " <tileset firstgid=\"1\" name=\"" + name + "\" tilewidth=\"" + std::to_string(tileWidth) +
            "\" tileheight=\"" + std::to_string(tileHeight) + "\" tilecount=\"" + std::to_string(tileCount) +
            "\" columns=\"" + std::to_string(std::min(tileCount, tilesAcross)) + "\">\n";
    text += "  <image source=\"" + xmlText(fileName(pictureFile.path)) + "\" width=\"" +
            std::to_string(pictureFile.picture.width) + "\" height=\"" +
            std::to_string(pictureFile.picture.height) + "\"/>\n";
    text += " </tileset>\n";
    text += " <layer id=\"1\" name=\"" + name + "\" width=\"" + std::to_string(d.mapWidth) + "\" height=\"" +
            std::to_string(d.mapHeight) + "\">\n";
    text += "  <data encoding=\"csv\">\n";
    // Tile id = metatile number; the global id counts from the tileset's first, 1.
    for (int32_t row = 0; row < d.mapHeight; ++row) {
        for (int32_t column = 0; column < d.mapWidth; ++column) {
            text += std::to_string(editor.mapCells[mapCellIndex(d, column, row)] + 1);
            if (row + 1 < d.mapHeight || column + 1 < d.mapWidth) {
                text += ',';
            }
        }
        text += '\n';
    }
    text += "</data>\n </layer>\n</map>\n";
    files.push_back(std::move(pictureFile));
    return true;
}

} // namespace

std::string exportUsage() {
    return std::string("usage: mapexport") +
           " [-f bin|c|asm|sdas|tmx] [-c zx0] [-n NAME] [-r COLUMNSxROWS|view] [-o rows|columns] [-b "
           "1|2|4|8] [-t] [-l FILE]"
           " [-s FILE.cut -m MODE] <tilemap.dib|-> tilemap.til <tilemap.map|-> target";
}

bool scanExportArguments(int argc, const char* const* argv, ExportSettings& settings, std::string& error,
                         std::string& usageProblem) {
    error.clear();
    usageProblem.clear();
    std::vector<std::string> paths;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        const bool takesValue = argument == "-f" || argument == "-n" || argument == "-r" ||
                                argument == "-o" || argument == "-b" || argument == "-l" ||
                                argument == "-s" || argument == "-m" || argument == "-c";
        if (takesValue && i + 1 == argc) {
            usageProblem = argument + " needs a value";
            return false;
        }
        const std::string value = takesValue ? argv[++i] : std::string();
        if (argument == "-f") {
            const std::pair<const char*, ExportFormat> formats[] = {{"bin", ExportFormat::bin},
                                                                    {"c", ExportFormat::c},
                                                                    {"asm", ExportFormat::asm_},
                                                                    {"sdas", ExportFormat::sdas},
                                                                    {"tmx", ExportFormat::tmx}};
            const auto* found = std::find_if(std::begin(formats), std::end(formats),
                                             [&](const auto& format) { return value == format.first; });
            if (found == std::end(formats)) {
                error = "error: invalid format " + value + " (-f takes bin, c, asm, sdas or tmx)!";
                return false;
            }
            settings.format = found->second;
        } else if (argument == "-n") {
            settings.name = value;
        } else if (argument == "-r") {
            settings.rooms = true;
            if (!readRoomSize(value, settings)) {
                error = "error: invalid room size " + value +
                        " (-r takes COLUMNSxROWS, each from 1 to 65535, or view)!";
                return false;
            }
        } else if (argument == "-o") {
            if (value != "rows" && value != "columns") {
                error = "error: invalid order " + value + " (-o takes rows or columns)!";
                return false;
            }
            settings.order = value == "rows" ? CellOrder::rows : CellOrder::columns;
            settings.orderGiven = true;
        } else if (argument == "-b") {
            if (value != "1" && value != "2" && value != "4" && value != "8") {
                error = "error: invalid bits " + value + " (-b takes 1, 2, 4 or 8 bits a cell)!";
                return false;
            }
            settings.bits = value[0] - '0';
            settings.bitsGiven = true;
        } else if (argument == "-l") {
            settings.listingPath = value;
        } else if (argument == "-s") {
            settings.scriptPath = value;
        } else if (argument == "-m") {
            if (value != "0" && value != "1" && value != "2") {
                error = "error: invalid mode " + value + " (-m takes 0, 1 or 2)!";
                return false;
            }
            settings.mode = value[0] - '0';
        } else if (argument == "-c") {
            if (value != "zx0") {
                error = "error: invalid compression " + value + " (-c takes zx0)!";
                return false;
            }
            settings.zx0 = true;
        } else if (argument == "-t") {
            settings.metatiles = true;
        } else if (argument.size() > 1 && argument[0] == '-') {
            usageProblem = "unknown option " + argument;
            return false;
        } else {
            paths.push_back(argument);
        }
    }
    usageProblem = pathCountProblem(paths, {"tile sheet", "tile description", "map", "target"});
    if (usageProblem.empty()) {
        usageProblem = descriptionPathProblem(paths[1]);
    }
    if (!usageProblem.empty()) {
        return false;
    }
    settings.sheetArgument = paths[0];
    settings.descriptionArgument = paths[1];
    settings.mapArgument = paths[2];
    settings.targetPath = paths[3];

    // Options that do not go together.
    if (settings.scriptPath.empty() != (settings.mode < 0)) {
        error = settings.mode < 0 ? "error: -s needs -m MODE, the screen mode gfxcut cuts the sheet in!"
                                  : "error: -m goes with -s FILE.cut, the cut script it is for!";
        return false;
    }
    if (settings.format == ExportFormat::tmx) {
        const std::pair<bool, const char*> notForTiled[] = {{settings.rooms, "-r"},
                                                            {settings.bitsGiven, "-b"},
                                                            {settings.orderGiven, "-o"},
                                                            {settings.metatiles, "-t"},
                                                            {!settings.listingPath.empty(), "-l"},
                                                            {settings.zx0, "-c"}};
        for (const auto& [given, option] : notForTiled) {
            if (given) {
                error = std::string("error: ") + option +
                        " does not apply to -f tmx (a Tiled map holds one cell a tile, row by row)!";
                return false;
            }
        }
    }
    if (!settings.listingPath.empty()) {
        if (settings.format == ExportFormat::asm_) {
            error = "error: -l is for a bin, c or sdas target (an asm target holds its constants itself)!";
            return false;
        }
        const std::string extension =
            lowerCase(std::filesystem::path(settings.listingPath).extension().string());
        if (extension != ".h" && !listingIsAssembler(settings.listingPath)) {
            error = "error: listing " + settings.listingPath +
                    " has none of the extensions .h, .s, .asm, .inc (-l writes a C header or an assembler "
                    "include)!";
            return false;
        }
    }
    return true;
}

bool loadExportInputs(Editor& editor, const ExportSettings& settings, ExportInputs& inputs,
                      std::string& error) {
    editor.descriptionPath = settings.descriptionArgument;
    editor.mapPath =
        settings.mapArgument == "-" ? replaceExtension(editor.descriptionPath, ".map") : settings.mapArgument;
    const bool needSheet = settings.format == ExportFormat::tmx || !settings.scriptPath.empty();
    if (settings.sheetArgument != "-") {
        editor.sheetPath = settings.sheetArgument;
    } else if (!deriveSheetPath(editor.descriptionPath, editor.sheetPath, error) && needSheet) {
        return false;
    }
    // The sheet first, as mapedit reads it; only where an output needs it.
    if (needSheet) {
        std::string reason;
        if (!loadPicture(editor.sheetPath, inputs.sheet, reason)) {
            std::error_code code;
            const bool missing = !std::filesystem::exists(editor.sheetPath, code) && !code;
            error = "error: cannot open " + editor.sheetPath + "!" + (missing ? "" : "\n" + reason);
            return false;
        }
        inputs.sheetRead = true;
        // Whether the sheet's pixels are palette indices: the first bytes say.
        uint8_t head[512] = {};
        size_t headSize = 0;
        if (std::FILE* file = std::fopen(editor.sheetPath.c_str(), "rb")) {
            headSize = std::fread(head, 1, sizeof head, file);
            std::fclose(file);
        }
        PictureHeader header;
        inputs.sheetIndexed = readPictureHeader(head, headSize, header, reason) && header.indexed;
    }
    if (!loadTileDescription(editor, editor.descriptionPath, error) ||
        !checkTileDescription(editor.description, editor.descriptionPath, error, &editor.descriptionLines) ||
        !checkMapIsNoOtherInput(editor, error) || !readMapFile(editor, error)) {
        return false;
    }
    if (needSheet) {
        warnAboutPiecesOutsideTheSheet(editor, inputs.sheet.width, inputs.sheet.height);
    }
    return true;
}

std::vector<uint8_t> exportCells(const Editor& editor, int32_t roomColumns, int32_t roomRows, CellOrder order,
                                 int32_t bits) {
    const TileDescription& d = editor.description;
    const int32_t roomsAcross = d.mapWidth / roomColumns;
    const int32_t roomsDown = d.mapHeight / roomRows;
    const int32_t roomCells = roomColumns * roomRows;
    const size_t roomBytes = (static_cast<size_t>(roomCells) * bits + 7) / 8;
    const int32_t perByte = 8 / bits;
    std::vector<uint8_t> bytes(roomBytes * roomsAcross * roomsDown, 0);
    size_t at = 0;
    for (int32_t roomRow = 0; roomRow < roomsDown; ++roomRow) {
        for (int32_t roomColumn = 0; roomColumn < roomsAcross; ++roomColumn) {
            const int32_t left = roomColumn * roomColumns;
            const int32_t top = roomRow * roomRows;
            for (int32_t k = 0; k < roomCells; ++k) {
                const int32_t column = order == CellOrder::rows ? k % roomColumns : k / roomRows;
                const int32_t row = order == CellOrder::rows ? k / roomColumns : k % roomRows;
                const uint32_t cell = editor.mapCells[mapCellIndex(d, left + column, top + row)];
                // The first cell of a byte in its highest bits.
                const int32_t shift = 8 - bits * (k % perByte + 1);
                bytes[at + k / perByte] |= static_cast<uint8_t>(cell << shift);
            }
            at += roomBytes;
        }
    }
    return bytes;
}

namespace {

bool buildFiles(const Editor& editor, const ExportInputs& inputs, const ExportSettings& settings,
                std::vector<ExportFile>& files, std::string& error) {
    const TileDescription& d = editor.description;
    MapShape shape;
    shape.width = d.mapWidth;
    shape.height = d.mapHeight;

    // The name, refused where gfxcut would refuse it in the languages written.
    const bool asmWords = settings.format == ExportFormat::asm_ ||
                          (!settings.listingPath.empty() && listingIsAssembler(settings.listingPath));
    // SDCC's assembler names the arrays as C sees them.
    const bool cWords = settings.format == ExportFormat::c || settings.format == ExportFormat::sdas ||
                        (!settings.listingPath.empty() && !listingIsAssembler(settings.listingPath));
    shape.name = settings.name.empty() ? identifierFromPath(editor.mapPath, "map_") : settings.name;
    const std::string given =
        settings.name.empty() ? " (from " + fileName(editor.mapPath) + "; give one with -n)" : "";
    if (!isIdentifier(shape.name)) {
        error = "error: name \"" + shape.name + "\" is not a C identifier!";
        return false;
    }
    if (isReservedWord(shape.name, cWords, asmWords)) {
        error = "error: name \"" + shape.name + "\" is a reserved word" + given + "!";
        return false;
    }

    // Rooms that tile the map exactly.
    roomSize(d, settings, shape.roomColumns, shape.roomRows);
    shape.rooms = settings.rooms;
    if (d.mapWidth % shape.roomColumns != 0 || d.mapHeight % shape.roomRows != 0) {
        error = "error: rooms of " + std::to_string(shape.roomColumns) + " x " +
                std::to_string(shape.roomRows) + " cells do not tile the " + std::to_string(d.mapWidth) +
                " x " + std::to_string(d.mapHeight) + " map of " + editor.descriptionPath + "!";
        return false;
    }
    shape.roomsAcross = d.mapWidth / shape.roomColumns;
    shape.roomsDown = d.mapHeight / shape.roomRows;
    shape.roomBytes = (int64_t{shape.roomColumns} * shape.roomRows * settings.bits + 7) / 8;
    shape.bytes = shape.roomBytes * shape.roomsAcross * shape.roomsDown;

    // Every cell must fit the bits it is packed into.
    for (int32_t row = 0; row < d.mapHeight && settings.bits < 8; ++row) {
        for (int32_t column = 0; column < d.mapWidth; ++column) {
            const int32_t value = editor.mapCells[mapCellIndex(d, column, row)];
            if (value >> settings.bits != 0) {
                int32_t needed = 0;
                while (value >> needed != 0) {
                    ++needed;
                }
                error = "error: " + editor.mapPath + ": cell (" + std::to_string(column) + "," +
                        std::to_string(row) + ") holds " + std::to_string(value) + ", which needs " +
                        std::to_string(needed) + " bits (-b " + std::to_string(settings.bits) + ")!";
                return false;
            }
        }
    }

    shape.metatiles = settings.metatiles;
    shape.metatilePieces = d.metatileColumns * d.metatileRows;
    shape.metatileCount = editor.descriptionLines.tableLength / shape.metatilePieces;
    if (shape.metatiles && shape.metatileCount < 1) {
        error = "error: " + editor.descriptionPath + ": the metatile table holds no whole metatile of " +
                std::to_string(shape.metatilePieces) + " pieces (-t)!";
        return false;
    }

    // The cut script is checked before anything is built: its faults are the description's.
    std::string script;
    if (!settings.scriptPath.empty() && !writeCutScript(editor, inputs, settings, script, error)) {
        return false;
    }

    if (settings.format == ExportFormat::tmx) {
        if (!writeTiledMap(editor, inputs, shape, settings, files, error)) {
            return false;
        }
    } else {
        const std::vector<uint8_t> cells =
            exportCells(editor, shape.roomColumns, shape.roomRows, settings.order, settings.bits);
        ExportFile& target = files.emplace_back();
        target.path = settings.targetPath;
        if (settings.format == ExportFormat::bin) {
            target.bytes.assign(cells.begin(), cells.end());
            if (shape.metatiles) {
                target.bytes.append(reinterpret_cast<const char*>(editor.pieceTable),
                                    static_cast<size_t>(shape.metatileCount) * shape.metatilePieces);
            }
            if (settings.zx0) {
                // The whole target one stream; an empty one would stay empty (no stream holds nothing).
                shape.compressed = true;
                shape.streams.push_back(compressZx0(
                    reinterpret_cast<const unsigned char*>(target.bytes.data()), target.bytes.size()));
                shape.largestDelta = shape.streams[0].delta;
                target.bytes.assign(shape.streams[0].bytes.begin(), shape.streams[0].bytes.end());
            }
        } else {
            if (settings.zx0) {
                // The map one stream, or each room one, so that a game decompresses the room it enters.
                shape.compressed = true;
                for (size_t at = 0; at < cells.size(); at += static_cast<size_t>(shape.roomBytes)) {
                    shape.streams.push_back(
                        compressZx0(cells.data() + at, static_cast<size_t>(shape.roomBytes)));
                    shape.largestDelta = std::max(shape.largestDelta, shape.streams.back().delta);
                    if (!shape.rooms) {
                        break;
                    }
                }
            }
            writeSourceText(editor, settings, shape, cells, target.bytes);
        }
        if (!settings.listingPath.empty()) {
            ExportFile& listing = files.emplace_back();
            listing.path = settings.listingPath;
            writeManifestText(editor, settings, shape, listing.bytes);
        }
    }
    if (!settings.scriptPath.empty()) {
        ExportFile& scriptFile = files.emplace_back();
        scriptFile.path = settings.scriptPath;
        scriptFile.bytes = script;
    }

    // Nothing is written over an input, and no two outputs share a file.
    const struct {
        const std::string& path;
        const char* what;
    } inputFiles[] = {{editor.sheetPath, "tile sheet"},
                      {editor.descriptionPath, "tile description"},
                      {editor.mapPath, "map"}};
    for (size_t i = 0; i < files.size(); ++i) {
        std::error_code code;
        for (const auto& input : inputFiles) {
            if (!input.path.empty() && std::filesystem::equivalent(files[i].path, input.path, code)) {
                error = "error: " + files[i].path + " is the " + input.what + ": not written over!";
                return false;
            }
        }
        for (size_t j = 0; j < i; ++j) {
            if (files[i].path == files[j].path ||
                std::filesystem::equivalent(files[i].path, files[j].path, code)) {
                error = "error: " + files[i].path + " is named for two outputs!";
                return false;
            }
        }
    }
    return true;
}

} // namespace

bool buildExport(const Editor& editor, const ExportInputs& inputs, const ExportSettings& settings,
                 std::vector<ExportFile>& files, std::string& error) {
    std::vector<ExportFile> built;
    files.clear();
    if (!buildFiles(editor, inputs, settings, built, error)) {
        return false;
    }
    files = std::move(built);
    return true;
}
