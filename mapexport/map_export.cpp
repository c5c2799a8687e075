// mapexport's run without printing: the inputs loaded as mapedit loads them, the C and assembler text of
// the target and the manifest (one function per line shape), and every output built in memory in the
// order it is written.
#include "map_export.h"

#include "export_cells.h"
#include "level/files.h"
#include "level/layout.h"
#include "level/tmx.h"
#include "objects_export.h"
#include "output_files.h"
#include "picture.h"
#include "source_names.h"
#include "source_text.h"
#include "zx0.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

namespace {

// Only the last path component is kept, so comments and summaries name inputs and outputs without
// their directories: "maps/forest.map" gives "forest.map".
std::string fileName(const std::string& path) {
    return std::filesystem::path(path).filename().string();
}

// ---- Text of the outputs: one function per line shape, each in every language ----

// Everything the outputs say about the map, worked out once.
struct MapShape {
    // The identifier that every array and constant starts with; buildFiles checks that it is a C
    // identifier and no reserved word before any text is made.
    std::string name;
    int32_t width = 0;
    int32_t height = 0;
    // Whether -r was given; buildFiles fills the room fields either way, so without rooms they
    // describe a single room of whatever size roomSize returned.
    bool rooms = false;
    int32_t roomColumns = 0;
    int32_t roomRows = 0;
    int32_t roomsAcross = 0;
    int32_t roomsDown = 0;
    // Bytes of one room after packing, each room rounded up to whole bytes; bytes is this times
    // the number of rooms, so rounding counts once a room: rooms of 3 x 1 at 1 bit take 1 byte
    // each, two of them 2 bytes, though their 6 bits would fit in one.
    int64_t roomBytes = 0;
    int64_t bytes = 0;
    bool metatiles = false;
    bool flags = false; // the flags file names flags: the flags table and a constant per flag
    // Whole metatiles in the table: its length divided by the pieces one metatile takes, any
    // remainder dropped.
    int32_t metatileCount = 0;
    int32_t metatilePieces = 0;
    // With -c zx0: the map's stream, or one a room; the margin every one of them needs in place.
    bool compressed = false;
    // Filled only when compressed: one entry for the whole map or bin target, or else one a room
    // in room order; streamConstants and writeSourceText index it by room number.
    std::vector<Zx0Stream> streams;
    // The largest delta of all the streams, so that one margin is enough for every room.
    size_t largestDelta = 0;
};

// Writes the size constants that the source and the manifest share; the room constants appear only
// with -r, so code that uses them must be built with rooms.
void mapConstants(std::string& text, SourceSyntax syntax, const MapShape& shape) {
    const std::string& n = shape.name;
    constantLine(text, syntax, n + "_WIDTH", shape.width, "cells across the map");
    constantLine(text, syntax, n + "_HEIGHT", shape.height, "cells down the map");
    // bytes counts the packed cells before compression, so with zx0 it is the size to decompress
    // into, not the size of the stream.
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
    // Without rooms, streams holds the one stream built for the map (or for the whole bin target),
    // read as streams[0].
    if (!shape.rooms) {
        constantLine(text, syntax, n + "_ZX0_BYTES", static_cast<int64_t>(shape.streams[0].bytes.size()),
                     "bytes of its ZX0 stream");
        constantLine(text, syntax, n + "_ZX0_DELTA", static_cast<int64_t>(shape.streams[0].delta),
                     "the stream's end lies this far past the output's to decompress in place");
        return;
    }
    // One shared margin, the largest of the rooms', is written before the pairs for each room, so
    // one buffer layout fits any room.
    constantLine(text, syntax, n + "_ZX0_DELTA", static_cast<int64_t>(shape.largestDelta),
                 "every room decompresses in place with its stream's end this far past the room's");
    for (size_t room = 0; room < shape.streams.size(); ++room) {
        // Room numbers follow the order of streams, which is the order in which the rooms lie in
        // the packed cells.
        const std::string roomName = n + "_ROOM_" + std::to_string(room);
        constantLine(text, syntax, roomName + "_ZX0_BYTES",
                     static_cast<int64_t>(shape.streams[room].bytes.size()),
                     "bytes of room " + std::to_string(room) + "'s ZX0 stream");
        constantLine(text, syntax, roomName + "_ZX0_DELTA", static_cast<int64_t>(shape.streams[room].delta),
                     "its in-place margin");
    }
}

void metatileConstants(std::string& text, SourceSyntax syntax, const MapShape& shape) {
    // These two constants are the sizes the metatile table's declarator names, so they come before
    // the table in the text.
    constantLine(text, syntax, shape.name + "_METATILE_COUNT", shape.metatileCount, "metatiles");
    constantLine(text, syntax, shape.name + "_METATILE_PIECES", shape.metatilePieces,
                 "pieces a metatile, row by row");
}

// The C declarators of the arrays.
std::string mapDeclarator(const MapShape& shape) {
    // The sizes inside the brackets are constant names, not numbers, so the array relies on the
    // constants written above it or in the header: for name forest with uncompressed rooms this
    // gives forest[forest_ROOMS_ACROSS * forest_ROOMS_DOWN][forest_ROOM_BYTES].
    const std::string& n = shape.name;
    // Compressed rooms are one pointer a room, hence one dimension; a compressed map without rooms
    // is the bytes of its one stream.
    if (shape.compressed) {
        return shape.rooms ? n + "[" + n + "_ROOMS_ACROSS * " + n + "_ROOMS_DOWN]"
                           : n + "[" + n + "_ZX0_BYTES]";
    }
    return shape.rooms ? n + "[" + n + "_ROOMS_ACROSS * " + n + "_ROOMS_DOWN][" + n + "_ROOM_BYTES]"
                       : n + "[" + n + "_BYTES]";
}
// The flags table: one byte a metatile of the table, bit k flag k.
std::string flagsDeclarator(const MapShape& shape) {
    // The size is a number here, not a constant, because the metatile count constant is written
    // only with -t, while the flags table is written without it.
    return shape.name + "_FLAGS[" + std::to_string(shape.metatileCount) + "]";
}

// A constant per flag, its bit: NAME_FLAG_SOLID.
void flagConstants(std::string& text, SourceSyntax syntax, const Level& level, const MapShape& shape) {
    // Bit k of a flags byte is flag k, so the constant is 1 shifted left by k: the fourth name, k
    // = 3, gives 8.
    for (size_t k = 0; k < level.flags.names.size(); ++k) {
        constantLine(text, syntax, shape.name + "_FLAG_" + flagConstantName(level.flags.names[k]),
                     int64_t{1} << k, "flag " + std::to_string(k) + ": " + level.flags.names[k]);
    }
}

// The flags table's bytes, as many as the metatile table holds metatiles.
const uint8_t* flagBytes(const Level& level) {
    // No length comes with the pointer; callers read shape.metatileCount bytes from it, and
    // buildFiles has checked that this count is at least one.
    return level.flags.bits;
}

std::string metatileDeclarator(const MapShape& shape) {
    // Both sizes are the constants that metatileConstants writes.
    return shape.name + "_METATILES[" + shape.name + "_METATILE_COUNT][" + shape.name + "_METATILE_PIECES]";
}
// With each room a stream of its own: the table of their lengths beside the table of their addresses,
// so that room k is found and decompressed by its number.
std::string lengthsName(const MapShape& shape) {
    // This serves both as the array's name and, through its length, to cut the name off the front
    // of the declarator.
    return shape.name + "_ROOM_ZX0_BYTES";
}
std::string lengthsDeclarator(const MapShape& shape) {
    return lengthsName(shape) + "[" + shape.name + "_ROOMS_ACROSS * " + shape.name + "_ROOMS_DOWN]";
}
constexpr const char* lengthsType = "const unsigned short";

// The C type of the map array: bytes, or the rooms' addresses when each room is a stream of its own.
std::string mapType(const MapShape& shape) {
    // A pointer array only where each room is a stream of its own; every other case is plain
    // bytes.
    return shape.compressed && shape.rooms ? "const unsigned char* const" : "const unsigned char";
}

// What the first comment line says about the map.
std::string mapSummary(const Level& level, const MapShape& shape, const ExportSettings& settings) {
    // Only settings that differ from the defaults are named, so row order and 8 bits add nothing:
    // a 64 x 48 map in rooms of 32 x 24 at 2 bits reads "forest.map with forest.til, 64 x 48
    // cells, rooms of 32 x 24, 2 bits a cell".
    std::string text = fileName(level.mapPath) + " with " + fileName(level.descriptionPath) + ", " +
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

void writeSourceText(const Level& level, const ExportSettings& settings, const MapShape& shape,
                     const std::vector<uint8_t>& cells, std::string& text) {
    // Only c, asm and sdas targets reach this function; any format other than asm or sdas is
    // written as C.
    const SourceSyntax syntax = settings.format == ExportFormat::asm_   ? SourceSyntax::asm_
                                : settings.format == ExportFormat::sdas ? SourceSyntax::sdas
                                                                        : SourceSyntax::c;
    const std::string& n = shape.name;
    commentLine(text, syntax, "mapexport: " + mapSummary(level, shape, settings));
    text += '\n';
    // SDCC's assembler needs the module line and a global line for every array defined below, so
    // each global here follows the same condition as the array it names.
    if (syntax == SourceSyntax::sdas) {
        sdasModuleLine(text, n);
        sdasGlobalLine(text, n);
        if (shape.compressed && shape.rooms) {
            sdasGlobalLine(text, lengthsName(shape));
        }
        if (shape.metatiles) {
            sdasGlobalLine(text, n + "_METATILES");
        }
        if (shape.flags) {
            sdasGlobalLine(text, n + "_FLAGS");
        }
        sdasCodeAreaLines(text);
    }
    // Constants come before the arrays because the C declarators use them as sizes.
    mapConstants(text, syntax, shape);
    if (shape.compressed) {
        streamConstants(text, syntax, shape);
    }
    // The room streams are defined first so that the address table under the map's name can refer
    // to them by label; the lengths table then gives each stream's size through its constant.
    if (shape.compressed && shape.rooms) {
        // Each room a stream of its own, then the rooms' addresses under the map's name.
        for (size_t room = 0; room < shape.streams.size(); ++room) {
            const std::string roomName = n + "_ROOM_" + std::to_string(room);
            // static keeps the arrays of single rooms inside this source; only the address table
            // and the lengths table are visible outside it.
            arrayStartLine(text, syntax, roomName, "static const unsigned char",
                           "[" + roomName + "_ZX0_BYTES]");
            byteLines(text, syntax, shape.streams[room].bytes.data(), shape.streams[room].bytes.size(),
                      "    ");
            arrayEndLine(text, syntax);
        }
        // arrayStartLine takes the name and the bracketed sizes apart, so the name's own
        // characters are cut off the front of the declarator.
        arrayStartLine(text, syntax, n, mapType(shape), mapDeclarator(shape).substr(n.size()));
        for (size_t room = 0; room < shape.streams.size(); ++room) {
            addressLine(text, syntax, n + "_ROOM_" + std::to_string(room));
        }
        arrayEndLine(text, syntax);
        // The same cut as for the map, using the lengths table's name.
        arrayStartLine(text, syntax, lengthsName(shape), lengthsType,
                       lengthsDeclarator(shape).substr(lengthsName(shape).size()));
        for (size_t room = 0; room < shape.streams.size(); ++room) {
            wordLine(text, syntax, n + "_ROOM_" + std::to_string(room) + "_ZX0_BYTES");
        }
        arrayEndLine(text, syntax);
    } else if (shape.compressed) {
        arrayStartLine(text, syntax, n, mapType(shape), mapDeclarator(shape).substr(n.size()));
        byteLines(text, syntax, shape.streams[0].bytes.data(), shape.streams[0].bytes.size(), "    ");
        arrayEndLine(text, syntax);
    } else {
        arrayStartLine(text, syntax, n, mapType(shape), mapDeclarator(shape).substr(n.size()));
        // In C each room gets a brace block of its own to match the two-dimensional declarator;
        // assembler has no such nesting and takes the cells as one run.
        if (shape.rooms && syntax == SourceSyntax::c) {
            // Steps through the cells one room at a time: with rooms of 192 bytes, room 2 starts
            // at byte 384, and the loop stops once the next start reaches the end of the cells.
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
        // The piece table is read metatile by metatile: metatile m starts at m x pieces, so with 4
        // pieces metatile 3 starts at piece 12.
        const size_t pieces = static_cast<size_t>(shape.metatilePieces);
        // The declarator starts with the name and "_METATILES", 10 characters, which are cut off
        // to leave only the brackets.
        arrayStartLine(text, syntax, n + "_METATILES", "const unsigned char",
                       metatileDeclarator(shape).substr(n.size() + 10));
        // The loop writes only for C, where each metatile is a brace block; for assembler the
        // whole table is written as one run below.
        for (int32_t m = 0; m < shape.metatileCount; ++m) {
            if (syntax == SourceSyntax::c) {
                blockStartLine(text, syntax);
                byteLines(text, syntax, level.pieceTable + m * pieces, pieces, "        ");
                blockEndLine(text, syntax);
            }
        }
        if (syntax != SourceSyntax::c) {
            // All metatileCount x pieces bytes in one run, with no indent.
            byteLines(text, syntax, level.pieceTable, shape.metatileCount * pieces, "");
        }
        arrayEndLine(text, syntax);
    }
    if (shape.flags) { // a binary target leaves the table to -F
        text += '\n';
        flagConstants(text, syntax, level, shape);
        // The name and "_FLAGS", 6 characters, are cut off, which leaves the bracketed count.
        arrayStartLine(text, syntax, n + "_FLAGS", "const unsigned char",
                       flagsDeclarator(shape).substr(n.size() + 6));
        // One byte a metatile; the count comes from the metatile table, not from the flags file.
        byteLines(text, syntax, flagBytes(level), static_cast<size_t>(shape.metatileCount), "    ");
        arrayEndLine(text, syntax);
    }
}

// The guard of a C header: its file's base name as an identifier, in upper case, and _H.
std::string headerGuard(const std::string& path) {
    std::string guard = identifierFromPath(path, "H_");
    for (char& character : guard) {
        // Only ASCII lowercase letters are raised, while digits and underscores stay, so if
        // identifierFromPath yields forest the guard is FOREST_H.
        if (character >= 'a' && character <= 'z') {
            character = static_cast<char>(character - 'a' + 'A');
        }
    }
    return guard + "_H";
}

void writeManifestText(const Level& level, const ExportSettings& settings, const MapShape& shape,
                       const ObjectTable* objects, std::string& text) {
    // The manifest's language follows the listing's extension, not the target's format, so a bin
    // target can have a C header and a C target can have an assembler include.
    const SourceSyntax syntax =
        listingIsAssembler(settings.listingPath) ? SourceSyntax::asm_ : SourceSyntax::c;
    commentLine(text, syntax,
                fileName(settings.targetPath) + ", made by mapexport from " +
                    mapSummary(level, shape, settings));
    const std::string guard = headerGuard(settings.listingPath);
    // Only C gets an include guard; an assembler include has none.
    if (syntax == SourceSyntax::c) {
        guardStartLines(text, guard);
    }
    text += '\n';
    // The manifest repeats the source's constants, so code that loads a bin target or includes the
    // header sees the same names.
    mapConstants(text, syntax, shape);
    if (shape.compressed) {
        streamConstants(text, syntax, shape);
    }
    if (shape.metatiles) {
        // Only a bin target holds the metatile table right after the cells, so only there is an
        // offset given; the offset is shape.bytes and matches the table's place as long as
        // exportCells returns exactly that many bytes.
        if (settings.format == ExportFormat::bin) {
            constantLine(text, syntax, shape.name + "_METATILES_OFFSET", shape.bytes,
                         "of the metatile table in " + fileName(settings.targetPath) +
                             (shape.compressed ? ", decompressed" : ""));
        }
        metatileConstants(text, syntax, shape);
    }
    if (shape.flags) {
        flagConstants(text, syntax, level, shape);
    }
    if (objects != nullptr) {
        objectConstants(text, syntax, level, *objects);
        // The room table's offset in the objects binary is given as the number of object records.
        if (settings.format == ExportFormat::bin && objects->rooms) {
            constantLine(text, syntax, shape.name + "_ROOM_OBJECTS_OFFSET",
                         static_cast<int64_t>(objects->records.size()),
                         "of the room table in " + fileName(objectBinaryPath(settings.targetPath)));
        }
    }
    if (syntax == SourceSyntax::c) {
        // SDCC's assembler output defines the arrays under the names C gives them, as a C target does.
        if (settings.format == ExportFormat::c || settings.format == ExportFormat::sdas) {
            text += '\n';
            if (shape.compressed && shape.rooms) {
                // The declarations of the compressed rooms are spelled out with mapType and
                // lengthsType, because neither array is plain bytes.
                text += "extern " + mapType(shape) + " " + mapDeclarator(shape) + ";\n";
                text += "extern " + std::string(lengthsType) + " " + lengthsDeclarator(shape) + ";\n";
            } else {
                externLine(text, mapDeclarator(shape));
            }
            if (shape.metatiles) {
                externLine(text, metatileDeclarator(shape));
            }
            if (shape.flags) {
                externLine(text, flagsDeclarator(shape));
            }
            if (objects != nullptr) {
                objectDeclarations(text, *objects);
            }
        }
        text += '\n';
        // Closes the guard opened above.
        guardEndLine(text, "");
    }
}

// The Tiled map and, beside it, the picture of its metatiles.
bool writeTiledMap(const Level& level, const ExportInputs& inputs, const MapShape& shape,
                   const ExportSettings& settings, std::vector<ExportFile>& files, std::string& error) {
    ExportFile pictureFile;
    const std::filesystem::path target(settings.targetPath);
    // The picture goes beside the target with "-metatiles.png" added to its stem, so
    // out/forest.tmx gives out/forest-metatiles.png; the map refers to it by file name alone.
    pictureFile.path = (target.parent_path() / (target.stem().string() + "-metatiles.png")).string();
    pictureFile.isPicture = true;
    std::string text;
    // writeTmxMap fills both the text and the picture; on failure nothing has been added to files.
    if (!writeTmxMap(level, inputs.sheet, shape.name, mapSummary(level, shape, settings),
                     fileName(pictureFile.path), text, pictureFile.picture, error)) {
        return false;
    }
    // The map is added before the picture, so the outputs keep that order.
    ExportFile& map = files.emplace_back();
    map.path = settings.targetPath;
    map.bytes = std::move(text);
    files.push_back(std::move(pictureFile));
    return true;
}

} // namespace

bool loadExportInputs(Level& level, const ExportSettings& settings, ExportInputs& inputs,
                      std::string& error) {
    level.descriptionPath = settings.descriptionArgument;
    level.mapPath =
        settings.mapArgument == "-" ? replaceExtension(level.descriptionPath, ".map") : settings.mapArgument;
    // Only tmx and the cut script need the sheet's pixels.
    const bool needSheet = settings.format == ExportFormat::tmx || !settings.scriptPath.empty();
    if (settings.sheetArgument != "-") {
        level.sheetPath = settings.sheetArgument;
    } else if (!deriveSheetPath(level.descriptionPath, level.sheetPath, error) && needSheet) {
        return false;
    }
    // The sheet first, as mapedit reads it; only where an output needs it.
    if (needSheet) {
        std::string reason;
        if (!loadPicture(level.sheetPath, inputs.sheet, reason)) {
            std::error_code code;
            // A file that does not exist gets the usual open failure reason, and anything else
            // gets loadPicture's own reason; a failed existence check (code set) counts as not
            // missing.
            const bool missing = !std::filesystem::exists(level.sheetPath, code) && !code;
            error =
                "error: cannot open " + level.sheetPath + "!\n" +
                (missing ? fileErrorReason(fileError(FileAction::open, level.sheetPath, ENOENT)) : reason);
            return false;
        }
        inputs.sheetRead = true;
        // Whether the sheet's pixels are palette indices: the first bytes say.
        uint8_t head[512] = {};
        size_t headSize = 0;
        if (std::FILE* file = std::fopen(level.sheetPath.c_str(), "rb")) {
            headSize = std::fread(head, 1, sizeof head, file);
            std::fclose(file);
        }
        PictureHeader header;
        inputs.sheetIndexed = readPictureHeader(head, headSize, header, reason) && header.indexed;
        if (inputs.sheetIndexed) {
            // Its palette, for the cut script's line on the pens.
            std::string bytes;
            // The whole file is read and decoded again to get the palette; any failure leaves the
            // palette empty but does not fail the load.
            const auto picture = std::make_unique<Picture>();
            if (!readWholeFile(level.sheetPath, bytes).failed() &&
                decodePicture(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), *picture,
                              reason)) {
                for (int32_t i = 0; i < picture->paletteSize; ++i) {
                    // Only the low 24 bits of each palette entry are kept.
                    inputs.sheetPalette.push_back(picture->palette[i] & 0xFFFFFFu);
                }
            }
        }
    }
    // Each step needs the ones before it, and the chain stops at the first step that fails,
    // leaving that step's error.
    if (!loadTileDescription(level, level.descriptionPath, error) ||
        !checkTileDescription(level.description, level.descriptionPath, error, &level.descriptionLines) ||
        !loadMetatileFlags(level, error) || !checkMapIsNoOtherInput(level, error) ||
        !readMapFile(level, error) || !readLevelObjects(level, error)) {
        return false;
    }
    if (needSheet) {
        // Pieces can be checked against the sheet's size only when the sheet was loaded.
        warnAboutPiecesOutsideTheSheet(level, inputs.sheet.width, inputs.sheet.height);
    }
    return true;
}

namespace {

bool buildFiles(const Level& level, const ExportInputs& inputs, const ExportSettings& settings,
                std::vector<ExportFile>& files, std::string& error) {
    const TileDescription& d = level.description;
    MapShape shape;
    shape.width = d.mapWidth;
    shape.height = d.mapHeight;

    // The name, refused where gfxcut would refuse it in the languages written.
    const bool asmWords = settings.format == ExportFormat::asm_ ||
                          (!settings.listingPath.empty() && listingIsAssembler(settings.listingPath));
    // SDCC's assembler names the arrays as C sees them.
    const bool cWords = settings.format == ExportFormat::c || settings.format == ExportFormat::sdas ||
                        (!settings.listingPath.empty() && !listingIsAssembler(settings.listingPath));
    // Without -n the name is built from the map file with the "map_" prefix argument; given then
    // tells the user where the name came from.
    shape.name = settings.name.empty() ? identifierFromPath(level.mapPath, "map_") : settings.name;
    const std::string given =
        settings.name.empty() ? " (from " + fileName(level.mapPath) + "; give one with -n)" : "";
    // The C identifier rule holds even when the output is only assembler.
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
    // roomSize runs whether or not -r was given; when the room size equals the map's size, the
    // tiling check passes and there is exactly one room.
    shape.rooms = settings.rooms;
    // Every room must be whole: a 64 x 48 map takes rooms of 32 x 24 but not 30 x 24.
    if (d.mapWidth % shape.roomColumns != 0 || d.mapHeight % shape.roomRows != 0) {
        error = "error: rooms of " + std::to_string(shape.roomColumns) + " x " +
                std::to_string(shape.roomRows) + " cells do not tile the " + std::to_string(d.mapWidth) +
                " x " + std::to_string(d.mapHeight) + " map of " + level.descriptionPath + "!";
        return false;
    }
    shape.roomsAcross = d.mapWidth / shape.roomColumns;
    shape.roomsDown = d.mapHeight / shape.roomRows;
    // Rounded up to whole bytes: rooms of 32 x 24 at 2 bits are 1536 bits, and (1536 + 7) / 8 =
    // 192 bytes; rooms of 5 x 3 at 1 bit are 15 bits, and (15 + 7) / 8 = 2 bytes.
    shape.roomBytes = (int64_t{shape.roomColumns} * shape.roomRows * settings.bits + 7) / 8;
    shape.bytes = shape.roomBytes * shape.roomsAcross * shape.roomsDown;

    // Every cell must fit the bits it is packed into.
    for (int32_t row = 0; row < d.mapHeight && settings.bits < 8; ++row) {
        for (int32_t column = 0; column < d.mapWidth; ++column) {
            const int32_t value = level.mapCells[mapCellIndex(d, column, row)];
            // A value fits when shifting it right by the bit count leaves nothing: 5 at 2 bits
            // leaves 1, so it does not fit.
            if (value >> settings.bits != 0) {
                int32_t needed = 0;
                // Counts the bits the value takes: 5 shifts to 2, then 1, then 0, so needed ends
                // at 3.
                while (value >> needed != 0) {
                    ++needed;
                }
                error = "error: " + level.mapPath + ": cell (" + std::to_string(column) + "," +
                        std::to_string(row) + ") holds " + std::to_string(value) + ", which needs " +
                        std::to_string(needed) + " bits (-b " + std::to_string(settings.bits) + ")!";
                return false;
            }
        }
    }

    shape.metatiles = settings.metatiles;
    shape.metatilePieces = d.metatileColumns * d.metatileRows;
    // Any part of the table short of a whole metatile is dropped: 102 pieces with 2 x 2 metatiles
    // make 25.
    shape.metatileCount = level.descriptionLines.tableLength / shape.metatilePieces;
    // A Tiled map carries no flags table, so tmx turns flags off.
    shape.flags = !level.flags.names.empty() && settings.format != ExportFormat::tmx;
    // -t, the flags table and -F all need whole metatiles, since all three are sized by
    // metatileCount.
    if ((shape.metatiles || shape.flags || !settings.flagsPath.empty()) && shape.metatileCount < 1) {
        error = "error: " + level.descriptionPath + ": the metatile table holds no whole metatile of " +
                std::to_string(shape.metatilePieces) + " pieces (-t)!";
        return false;
    }

    // The objects, sorted and packed; a position beyond a byte is refused.
    ObjectTable objects;
    // Objects are left out of a Tiled map; the table is built here so that its errors stop the run
    // before any output is made.
    const bool withObjects = hasObjects(level) && settings.format != ExportFormat::tmx;
    if (withObjects && !buildObjectTable(level, shape.name, shape.rooms, shape.roomColumns, shape.roomRows,
                                         objects, error)) {
        return false;
    }

    // The cut script is checked before anything is built: its faults are the description's.
    std::string script;
    // The script is made into a string now but added to files only at the end, after the target
    // and the files that go with it.
    if (!settings.scriptPath.empty() && !writeCutScript(level, inputs, settings, script, error)) {
        return false;
    }

    if (settings.format == ExportFormat::tmx) {
        if (!writeTiledMap(level, inputs, shape, settings, files, error)) {
            return false;
        }
    } else {
        // The packed, ordered cells are made once and serve the bin bytes, the streams and the
        // source text.
        const std::vector<uint8_t> cells =
            exportCells(level, shape.roomColumns, shape.roomRows, settings.order, settings.bits);
        ExportFile& target = files.emplace_back();
        target.path = settings.targetPath;
        if (settings.format == ExportFormat::bin) {
            // A bin target is the cells followed, with -t, by the metatile table; zx0 compresses
            // this joined run as one stream.
            target.bytes.assign(cells.begin(), cells.end());
            if (shape.metatiles) {
                target.bytes.append(reinterpret_cast<const char*>(level.pieceTable),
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
                // The cells are cut into room-sized pieces at roomBytes steps; without rooms the
                // loop stops after the first piece, which starts at byte 0 and is roomBytes long.
                for (size_t at = 0; at < cells.size(); at += static_cast<size_t>(shape.roomBytes)) {
                    shape.streams.push_back(
                        compressZx0(cells.data() + at, static_cast<size_t>(shape.roomBytes)));
                    // Keeps the largest margin seen so far for the shared constant.
                    shape.largestDelta = std::max(shape.largestDelta, shape.streams.back().delta);
                    if (!shape.rooms) {
                        break;
                    }
                }
            }
            // Written after compression, so the text sees compressed set and the streams filled.
            writeSourceText(level, settings, shape, cells, target.bytes);
            if (withObjects) {
                // The objects follow the map in the same source, in the target's language.
                objectSource(target.bytes,
                             settings.format == ExportFormat::asm_   ? SourceSyntax::asm_
                             : settings.format == ExportFormat::sdas ? SourceSyntax::sdas
                                                                     : SourceSyntax::c,
                             level, objects);
            }
        }
        if (withObjects && settings.format == ExportFormat::bin) {
            // The objects in a file of their own beside the map's: its layout stays as it was.
            ExportFile& objectsFile = files.emplace_back();
            // The path of the objects file comes from the target's path through objectBinaryPath.
            objectsFile.path = objectBinaryPath(settings.targetPath);
            objectsFile.bytes = objectBinary(objects);
        }
        if (!settings.flagsPath.empty()) {
            // -F: the flags table alone, one byte a metatile, beside a binary target.
            ExportFile& flagsFile = files.emplace_back();
            flagsFile.path = settings.flagsPath;
            // Copies metatileCount bytes from the flags table, the same count the source's flags
            // array uses.
            flagsFile.bytes.assign(reinterpret_cast<const char*>(flagBytes(level)),
                                   static_cast<size_t>(shape.metatileCount));
        }
        if (!settings.listingPath.empty()) {
            ExportFile& listing = files.emplace_back();
            listing.path = settings.listingPath;
            // The manifest gets the object table only when objects were built, and it comes after
            // every other output made from the cells.
            writeManifestText(level, settings, shape, withObjects ? &objects : nullptr, listing.bytes);
        }
    }
    // The cut script is added whatever the format, as the last output before the clash check.
    if (!settings.scriptPath.empty()) {
        ExportFile& scriptFile = files.emplace_back();
        scriptFile.path = settings.scriptPath;
        scriptFile.bytes = script;
    }

    // Nothing is written over an input, and no two outputs share a file, also under two spellings.
    const char* const inputNames[] = {"tile sheet", "tile description", "map", "flags file", "objects file"};
    std::vector<std::string> outputPaths;
    outputPaths.reserve(files.size());
    for (const ExportFile& file : files) {
        // Only the output paths are compared here; the handling of two spellings of one file lies
        // in findOutputClash.
        outputPaths.push_back(file.path);
    }
    const OutputClash clash =
        findOutputClash(outputPaths, {level.sheetPath, level.descriptionPath, level.mapPath, level.flagsPath,
                                      level.objectsPath});
    // A negative output means no clash; a clash with no input means two outputs share one path.
    if (clash.output >= 0) {
        const std::string& path = outputPaths[static_cast<size_t>(clash.output)];
        error = clash.input >= 0
                    ? "error: " + path + " is the " + inputNames[clash.input] + ": not written over!"
                    : "error: " + path + " is named for two outputs!";
        return false;
    }
    return true;
}

} // namespace

bool buildExport(const Level& level, const ExportInputs& inputs, const ExportSettings& settings,
                 std::vector<ExportFile>& files, std::string& error) {
    // The outputs are built into a local vector and moved in only on success, so after a failure
    // files stays empty rather than holding part of a run.
    std::vector<ExportFile> built;
    files.clear();
    if (!buildFiles(level, inputs, settings, built, error)) {
        return false;
    }
    files = std::move(built);
    return true;
}
