// Reading the tile description file: its 28 header numbers, the metatile table and the brush mask.
#include "core/editor.h"

#include <algorithm>
#include <iterator>

// Listed in the header's order, the same positions descriptionFromHeader reads from h.
const char* const tileDescriptionFieldNames[tileDescriptionFieldCount] = {
    "viewColumns",       "viewRows",          "pixelScaleX",     "pixelScaleY",       "zoomNumerator",
    "zoomDenominator",   "mapWidth",          "mapHeight",       "rightStepColumns",  "downStepColumns",
    "rightStepRows",     "downStepRows",      "sourceOriginX",   "sourceOriginY",     "pieceWidth",
    "pieceHeight",       "sourceColumnStepX", "sourceRowStepX",  "sourceColumnStepY", "sourceRowStepY",
    "sourceColumns",     "reserved",          "metatileColumns", "metatileRows",      "screenColumnStepX",
    "screenColumnStepY", "screenRowStepX",    "screenRowStepY",
};

// Returns one number and consumes its terminator. A blank or comment line yields 0, as does every
// call once end of file is flagged. Wrapping makes "4294967295" read as -1.
int32_t readTilNumber(TilReader& reader) {
    if (reader.endOfFile) {
        return 0;
    }
    int character = std::fgetc(reader.file);
    if (character == EOF) {
        reader.endOfFile = true;
        return 0;
    }
    // Digits accumulate modulo 2^32: that is the only way to write a negative number.
    uint32_t value = 0;
    while (character >= '0' && character <= '9') {
        value = value * 10u + static_cast<uint32_t>(character - '0');
        character = std::fgetc(reader.file);
    }
    // Anything but a comma, a line feed or end of file starts a comment up to the end of the line. End of
    // file met here leaves the flag clear: the next call meets it again.
    if (character != ',' && character != '\n') {
        while (character != '\n' && character != EOF) {
            character = std::fgetc(reader.file);
        }
    }
    return static_cast<int32_t>(value);
}

namespace {

// Positional: h[i] must be TileDescription's i-th member; reordering either one silently swaps
// fields.
TileDescription descriptionFromHeader(const int32_t (&h)[tileDescriptionFieldCount]) {
    return TileDescription{h[0],  h[1],  h[2],  h[3],  h[4],  h[5],  h[6],  h[7],  h[8],  h[9],
                           h[10], h[11], h[12], h[13], h[14], h[15], h[16], h[17], h[18], h[19],
                           h[20], h[21], h[22], h[23], h[24], h[25], h[26], h[27]};
}

} // namespace

// Header numbers missing from the file read as 0; the description is not checked here. The editor
// is assigned only after every failure case has returned, so a failed load leaves it as it was.
bool loadTileDescription(Editor& editor, const std::string& path, std::string& error) {
    TilReader reader;
    reader.file = std::fopen(path.c_str(), "r");
    if (reader.file == nullptr) {
        error = "error: cannot open " + path + "!";
        return false;
    }
    int32_t header[tileDescriptionFieldCount];
    for (int32_t& field : header) {
        field = readTilNumber(reader);
    }
    const TileDescription description = descriptionFromHeader(header);

    // The table is read until end of file; the read that meets it stores the trailing zero.
    uint8_t table[pieceTableSize] = {};
    int32_t entry = 0;
    int32_t column = 0;
    int32_t row = 0;
    int32_t metatileCount = 0;
    bool tooLong = false;
    // column counts entries within a row, and row counts rows within a metatile. A completed
    // metatileColumns x metatileRows block adds one metatile. With 2 x 2 metatiles, 9 entries (the
    // trailing zero included) give 2, and the partial third is not counted.
    while (!reader.endOfFile) {
        // Checked before storing, so at most pieceTableSize entries fit. Because end of file
        // stores one more zero, the file itself may hold pieceTableSize - 1 numbers.
        if (entry == pieceTableSize) {
            tooLong = true;
            break;
        }
        // Only the low 8 bits are kept: 300 is stored as 44 and -1 as 255.
        table[entry++] = static_cast<uint8_t>(static_cast<uint32_t>(readTilNumber(reader)));
        if (++column < description.metatileColumns) {
            continue;
        }
        column = 0;
        if (++row < description.metatileRows) {
            continue;
        }
        row = 0;
        ++metatileCount;
    }
    // A read error also ends the loop, since fgetc returns EOF. The error flag must be read before
    // fclose releases the stream.
    const bool readFailed = std::ferror(reader.file) != 0;
    std::fclose(reader.file);
    if (readFailed) {
        error = "error: cannot open " + path + "!";
        return false;
    }
    if (tooLong) {
        error = "error: " + path + ": the metatile table holds more than " +
                std::to_string(pieceTableSize - 1) + " numbers (blank and comment lines count as one each)!";
        return false;
    }

    // brushMask is one less than the smallest power of two not below metatileCount. For example, 5
    // metatiles give mask 7, 8 give 7, and 0 or 1 give 0.
    int32_t power = 1;
    if (metatileCount > 1) {
        while (power < metatileCount) {
            power *= 2;
        }
    }
    editor.description = description;
    // The whole table is copied, zeros past the last entry included, so no entries from an earlier
    // description remain.
    std::copy(std::begin(table), std::end(table), std::begin(editor.pieceTable));
    editor.brushMask = power - 1;
    return true;
}

bool checkTileDescription(const TileDescription& d, const std::string& path, std::string& error) {
    const auto fail = [&](const std::string& what) {
        error = "error: " + path + ": " + what + "!";
        return false;
    };
    const auto atLeastOne = [&](const char* name, int32_t value) {
        return value >= 1 ? true : fail(std::string(name) + " is " + std::to_string(value) + ", at least 1");
    };
    // The || chain stops at the first value below 1, so error names only that one.
    if (!atLeastOne("viewColumns", d.viewColumns) || !atLeastOne("viewRows", d.viewRows) ||
        !atLeastOne("zoomDenominator", d.zoomDenominator) || !atLeastOne("mapWidth", d.mapWidth) ||
        !atLeastOne("mapHeight", d.mapHeight) || !atLeastOne("sourceColumns", d.sourceColumns) ||
        !atLeastOne("metatileColumns", d.metatileColumns) || !atLeastOne("metatileRows", d.metatileRows)) {
        return false;
    }
    // Multiplied in 64 bits so that a size such as 70000 x 70000 cannot wrap before the
    // comparison.
    const int64_t cells = int64_t{d.mapWidth} * d.mapHeight;
    if (cells > mapCellCapacity) {
        return fail("mapWidth x mapHeight is " + std::to_string(cells) + " cells, at most " +
                    std::to_string(mapCellCapacity));
    }
    if (d.viewColumns > d.mapWidth) {
        return fail("viewColumns is " + std::to_string(d.viewColumns) + ", more than mapWidth " +
                    std::to_string(d.mapWidth));
    }
    if (d.viewRows > d.mapHeight) {
        return fail("viewRows is " + std::to_string(d.viewRows) + ", more than mapHeight " +
                    std::to_string(d.mapHeight));
    }
    // A metatile of more pieces than the table holds could never be described.
    const int64_t pieces = int64_t{d.metatileColumns} * d.metatileRows;
    if (pieces > pieceTableSize) {
        return fail("metatileColumns x metatileRows is " + std::to_string(pieces) + " pieces, at most " +
                    std::to_string(pieceTableSize));
    }
    return true;
}
