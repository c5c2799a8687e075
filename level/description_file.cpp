// Reading the tile description file: its 28 header numbers, the metatile table and the brush mask.
#include "level/files.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>

const char* const tileDescriptionFieldNames[tileDescriptionFieldCount] = {
    "viewColumns",       "viewRows",          "pixelScaleX",     "pixelScaleY",       "zoomNumerator",
    "zoomDenominator",   "mapWidth",          "mapHeight",       "rightStepColumns",  "downStepColumns",
    "rightStepRows",     "downStepRows",      "sourceOriginX",   "sourceOriginY",     "pieceWidth",
    "pieceHeight",       "sourceColumnStepX", "sourceRowStepX",  "sourceColumnStepY", "sourceRowStepY",
    "sourceColumns",     "reserved",          "metatileColumns", "metatileRows",      "screenColumnStepX",
    "screenColumnStepY", "screenRowStepX",    "screenRowStepY",
};

namespace {

// The next character, counting the line feeds.
int readCharacter(TilReader& reader) {
    const int character = std::fgetc(reader.file);
    if (character == '\n') {
        ++reader.line;
    }
    reader.lineStart = character == '\n';
    return character;
}

bool isDigit(int character) {
    return character >= '0' && character <= '9';
}

bool isBlank(int character) {
    return character == ' ' || character == '\t' || character == '\r';
}

// What a number without digits was, from where it began and the character that ended its text.
TilText textWithoutDigits(bool lineStart, int first, bool onlyBlanks) {
    if (!lineStart || first == ',') {
        return TilText::empty;
    }
    return onlyBlanks ? TilText::blankLine : TilText::commentLine;
}

} // namespace

int32_t readTilNumber(TilReader& reader) {
    reader.moreNumbers = false;
    if (reader.endOfFile) {
        reader.text = TilText::end;
        return 0;
    }
    reader.numberLine = reader.line;
    const bool lineStart = reader.lineStart;
    int character = readCharacter(reader);
    if (!reader.begun) {
        reader.begun = true;
        // Some editors start a UTF-8 file with a byte-order mark: skip it. Any other byte 0xEF begins a
        // comment line as always, and the bytes read to tell the two apart are part of that comment.
        if (character == 0xEF) {
            reader.text = TilText::commentLine;
            character = readCharacter(reader);
            if (character == 0xBB) {
                character = readCharacter(reader);
                if (character == 0xBF) {
                    character = readCharacter(reader);
                } else if (character == '\n' || character == EOF) {
                    return 0;
                } else {
                    character = 'x';
                }
            } else if (character == '\n' || character == EOF) {
                return 0;
            } else {
                character = 'x';
            }
        }
    }
    if (character == EOF) {
        reader.endOfFile = true;
        reader.numberLine = 0;
        reader.text = TilText::end;
        return 0;
    }
    // Digits accumulate modulo 2^32: that is the only way to write a negative number.
    uint32_t value = 0;
    bool digits = false;
    while (isDigit(character)) {
        value = value * 10u + static_cast<uint32_t>(character - '0');
        digits = true;
        character = readCharacter(reader);
    }
    const int first = character; // what ended the digits, or the first character of a line without any
    bool onlyBlanks = true;
    // Anything but a comma, a line feed or end of file starts a comment up to the end of the line. End of
    // file met here leaves the flag clear: the next call meets it again.
    if (character != ',' && character != '\n') {
        // Digits after the number and some spaces are a number the reader will never see.
        const bool separated = digits && (character == ' ' || character == '\t');
        while (isBlank(character)) {
            character = readCharacter(reader);
        }
        reader.moreNumbers = separated && isDigit(character);
        onlyBlanks = character == '\n' || character == EOF;
        while (character != '\n' && character != EOF) {
            character = readCharacter(reader);
        }
    }
    reader.text = digits ? TilText::digits : textWithoutDigits(lineStart, first, onlyBlanks);
    return static_cast<int32_t>(value);
}

namespace {

TileDescription descriptionFromHeader(const int32_t (&h)[tileDescriptionFieldCount]) {
    return TileDescription{h[0],  h[1],  h[2],  h[3],  h[4],  h[5],  h[6],  h[7],  h[8],  h[9],
                           h[10], h[11], h[12], h[13], h[14], h[15], h[16], h[17], h[18], h[19],
                           h[20], h[21], h[22], h[23], h[24], h[25], h[26], h[27]};
}

// "path line 7" or, for a number read at the end of the file, "path, past its last line".
std::string placeInFile(const std::string& path, int32_t line) {
    return line > 0 ? path + " line " + std::to_string(line) : path + ", past its last line";
}

static_assert(sizeof(TileDescription) == tileDescriptionFieldCount * sizeof(int32_t));

// Places of the fields in the header, for their lines.
enum HeaderField : int32_t {
    fieldViewColumns = 0,
    fieldViewRows = 1,
    fieldZoomDenominator = 5,
    fieldMapWidth = 6,
    fieldMapHeight = 7,
    fieldSourceColumns = 20,
    fieldMetatileColumns = 22,
    fieldMetatileRows = 23,
};

// A slip met while reading: the first place it was met and how many times in all. Gaps (numbers without
// digits) in the table only count once a number follows them: settled is the count up to that number.
struct SlipNote {
    int32_t count = 0;
    int32_t settled = 0;
    int32_t firstLine = 0;
    int32_t firstSettledLine = 0;
    TilText firstText = TilText::digits;
    TilText firstSettledText = TilText::digits;
    int32_t firstValue = 0;

    void note(bool met, int32_t line, TilText text, int32_t value) {
        if (!met) {
            return;
        }
        if (count++ == 0) {
            firstLine = line;
            firstText = text;
            firstValue = value;
        }
    }
    void noteGap(const TilReader& reader) {
        const bool gap = reader.text != TilText::digits && reader.text != TilText::end;
        note(gap, reader.numberLine, reader.text, 0);
    }
    void settle() {
        if (settled == 0 && count > 0) {
            firstSettledLine = firstLine;
            firstSettledText = firstText;
        }
        settled = count;
    }
};

// "line 7 is blank", "line 7 is a comment", "line 7 holds an empty number".
std::string gapText(const std::string& path, int32_t line, TilText text) {
    const std::string place = placeInFile(path, line);
    switch (text) {
    case TilText::blankLine:
        return place + " is blank";
    case TilText::commentLine:
        return place + " is a comment";
    default:
        return place + " holds an empty number (a comma at the line's start or end, or two in a row)";
    }
}

// "; 2 other lines do too", or nothing.
std::string othersText(int32_t others, const char* one, const char* several) {
    return others > 0 ? "; " + std::to_string(others) + " other " + (others == 1 ? one : several) + " too"
                      : std::string();
}

std::string gapWarning(const std::string& path, const SlipNote& gap, const char* where) {
    const bool settledOnly = gap.settled > 0;
    const int32_t line = settledOnly ? gap.firstSettledLine : gap.firstLine;
    const TilText text = settledOnly ? gap.firstSettledText : gap.firstText;
    const int32_t count = settledOnly ? gap.settled : gap.count;
    return "warning: " + gapText(path, line, text) + " and counts as 0 in " + where +
           othersText(count - 1, "blank, comment or empty number does", "blank, comment or empty numbers do");
}

} // namespace

bool loadTileDescription(Level& level, const std::string& path, std::string& error) {
    TilReader reader;
    reader.file = std::fopen(path.c_str(), "r");
    if (reader.file == nullptr) {
        error =
            "error: cannot open " + path + "!\n" + fileErrorReason(fileError(FileAction::open, path, errno));
        return false;
    }
    TileDescriptionLines lines{};
    SlipNote spaced;    // numbers separated by spaces, only the first read
    SlipNote headerGap; // blank, comment or empty numbers in the header, each shifting the fields after it
    SlipNote tableGap;  // the same in the table, shifting the metatiles after it
    int32_t header[tileDescriptionFieldCount];
    for (int32_t i = 0; i < tileDescriptionFieldCount; ++i) {
        header[i] = readTilNumber(reader);
        lines.header[i] = reader.numberLine;
        lines.headerText[i] = reader.text;
        spaced.note(reader.moreNumbers, reader.numberLine, TilText::digits, header[i]);
        headerGap.noteGap(reader);
    }
    const TileDescription description = descriptionFromHeader(header);
    lines.lastNumberLine = lines.header[tileDescriptionFieldCount - 1];

    // The table is read until end of file; the read that meets it stores the trailing zero.
    uint8_t table[pieceTableSize] = {};
    int32_t entry = 0;
    int32_t written = 0; // entries up to the last one on a line of numbers
    int32_t column = 0;
    int32_t row = 0;
    int32_t metatileCount = 0;
    bool tooLong = false;
    while (!reader.endOfFile) {
        if (entry == pieceTableSize) {
            tooLong = true;
            break;
        }
        const int32_t number = readTilNumber(reader);
        table[entry] = static_cast<uint8_t>(static_cast<uint32_t>(number));
        lines.table[entry++] = reader.numberLine;
        spaced.note(reader.moreNumbers, reader.numberLine, TilText::digits, number);
        if (reader.text == TilText::digits || reader.text == TilText::empty) {
            written = entry;
            lines.lastNumberLine = reader.numberLine;
        }
        // A gap counts once a number follows it: blank lines at the end of the file shift nothing.
        if (reader.text == TilText::digits) {
            tableGap.settle();
        }
        tableGap.noteGap(reader);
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
    lines.tableLength = entry;
    lines.tableTrailing = std::max(entry - 1 - written, 0);
    const bool readFailed = std::ferror(reader.file) != 0;
    const int readError = errno;
    std::fclose(reader.file);
    if (readFailed) {
        error = "error: cannot open " + path + "!\n" +
                fileErrorReason(fileError(FileAction::read, path, readError));
        return false;
    }
    if (tooLong) {
        error = "error: " + placeInFile(path, reader.line) + ": the metatile table holds more than " +
                std::to_string(pieceTableSize - 1) + " numbers (blank and comment lines count as one each)!";
        return false;
    }

    int32_t power = 1;
    if (metatileCount > 1) {
        while (power < metatileCount) {
            power *= 2;
        }
    }
    level.description = description;
    std::copy(std::begin(table), std::end(table), std::begin(level.pieceTable));
    level.brushMask = power - 1;
    level.descriptionLines = lines;

    if (headerGap.count > 0) {
        level.warnings.push_back(
            gapWarning(path, headerGap, "the header, which shifts every field after it"));
    }
    if (tableGap.settled > 0) {
        level.warnings.push_back(
            gapWarning(path, tableGap, "the metatile table, which shifts every metatile after it"));
    }
    if (spaced.count > 0) {
        std::string text = "warning: " + placeInFile(path, spaced.firstLine) +
                           " holds numbers separated by spaces: only the first, " +
                           std::to_string(spaced.firstValue) + ", counts (separate numbers with commas)";
        level.warnings.push_back(text + othersText(spaced.count - 1, "line does", "lines do"));
    }

    // The numbers the file gives, without the trailing zero: a last metatile left short is easy to miss.
    // Blank and comment lines that end the file, fewer than a metatile's pieces, make no metatile.
    const int64_t pieces = int64_t{description.metatileColumns} * description.metatileRows;
    const int32_t numbers = entry - 1 - (lines.tableTrailing < pieces ? lines.tableTrailing : 0);
    if (pieces > 1 && pieces <= pieceTableSize && numbers > 0 && numbers % pieces != 0) {
        const int32_t lastStart = numbers - static_cast<int32_t>(numbers % pieces);
        level.warnings.push_back("warning: " + placeInFile(path, lines.table[lastStart]) +
                                 ": the metatile table holds " + std::to_string(numbers) +
                                 " numbers, not a whole number of metatiles of " + std::to_string(pieces) +
                                 " pieces (blank and comment lines count as one each)");
    }
    return true;
}

bool checkTileDescription(const TileDescription& d, const std::string& path, std::string& error,
                          const TileDescriptionLines* lines) {
    const auto fail = [&](int32_t field, const std::string& what) {
        std::string place = lines == nullptr ? path : placeInFile(path, lines->header[field]);
        // A field read from a line without a number is the likelier slip: say so first.
        if (lines != nullptr && lines->headerText[field] != TilText::digits &&
            lines->headerText[field] != TilText::end) {
            place = gapText(path, lines->header[field], lines->headerText[field]) + " and counts as 0";
        }
        error = "error: " + place + ": " + what + "!";
        return false;
    };
    // The line of the other field a message compares with, when lines are known.
    const auto alsoOn = [&](int32_t field) {
        if (lines == nullptr) {
            return std::string();
        }
        const int32_t line = lines->header[field];
        return line > 0 ? " (line " + std::to_string(line) + ")" : std::string(" (past the last line)");
    };
    for (const int32_t field :
         {fieldViewColumns, fieldViewRows, fieldZoomDenominator, fieldMapWidth, fieldMapHeight,
          fieldSourceColumns, fieldMetatileColumns, fieldMetatileRows}) {
        int32_t value = 0;
        std::memcpy(&value, reinterpret_cast<const char*>(&d) + field * sizeof(int32_t), sizeof value);
        if (value < 1) {
            return fail(field, std::string(tileDescriptionFieldNames[field]) + " is " +
                                   std::to_string(value) + ", at least 1");
        }
    }
    const int64_t cells = int64_t{d.mapWidth} * d.mapHeight;
    if (cells > mapCellCapacity) {
        return fail(fieldMapWidth, "mapWidth x mapHeight is " + std::to_string(cells) + " cells, at most " +
                                       std::to_string(mapCellCapacity));
    }
    if (d.viewColumns > d.mapWidth) {
        return fail(fieldViewColumns, "viewColumns is " + std::to_string(d.viewColumns) +
                                          ", more than mapWidth " + std::to_string(d.mapWidth) +
                                          alsoOn(fieldMapWidth));
    }
    if (d.viewRows > d.mapHeight) {
        return fail(fieldViewRows, "viewRows is " + std::to_string(d.viewRows) + ", more than mapHeight " +
                                       std::to_string(d.mapHeight) + alsoOn(fieldMapHeight));
    }
    // A metatile of more pieces than the table holds could never be described.
    const int64_t pieces = int64_t{d.metatileColumns} * d.metatileRows;
    if (pieces > pieceTableSize) {
        return fail(fieldMetatileColumns, "metatileColumns x metatileRows is " + std::to_string(pieces) +
                                              " pieces, at most " + std::to_string(pieceTableSize));
    }
    return true;
}

void warnAboutPiecesOutsideTheSheet(Level& level, int32_t sheetWidth, int32_t sheetHeight) {
    const TileDescription& d = level.description;
    if (d.sourceColumns < 1 || d.pieceWidth < 1 || d.pieceHeight < 1) {
        return;
    }
    // Each piece number once, the first use in the table named, the others counted.
    bool seen[256] = {};
    int32_t firstEntry = -1;
    int64_t firstX = 0;
    int64_t firstY = 0;
    int32_t others = 0;
    for (int32_t entry = 0; entry < level.descriptionLines.tableLength; ++entry) {
        const int32_t piece = level.pieceTable[entry];
        if (seen[piece]) {
            continue;
        }
        seen[piece] = true;
        // The corner as the map view computes it, in sheet pixels.
        const LayoutPoint corner = pieceInSheet(d, piece);
        const int64_t x = corner.x;
        const int64_t y = corner.y;
        if (x >= 0 && y >= 0 && x + d.pieceWidth <= sheetWidth && y + d.pieceHeight <= sheetHeight) {
            continue;
        }
        if (firstEntry < 0) {
            firstEntry = entry;
            firstX = x;
            firstY = y;
        } else {
            ++others;
        }
    }
    if (firstEntry < 0) {
        return;
    }
    const bool wholly = firstX >= sheetWidth || firstY >= sheetHeight || firstX + d.pieceWidth <= 0 ||
                        firstY + d.pieceHeight <= 0;
    std::string text =
        "warning: " + placeInFile(level.descriptionPath, level.descriptionLines.table[firstEntry]) +
        ": piece " + std::to_string(level.pieceTable[firstEntry]) + " at " + std::to_string(firstX) + "," +
        std::to_string(firstY) + " (" + std::to_string(d.pieceWidth) + " x " + std::to_string(d.pieceHeight) +
        ") lies " + (wholly ? "" : "partly ") + "outside the " + std::to_string(sheetWidth) + " x " +
        std::to_string(sheetHeight) + " sheet and is drawn black there";
    if (others > 0) {
        text +=
            "; " + std::to_string(others) + (others == 1 ? " other piece does" : " other pieces do") + " too";
    }
    level.warnings.push_back(text);
}
