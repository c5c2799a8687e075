// The tile description's numbers: the 28 header fields that lay out the sheet, the screen and the map,
// and the sizes of the tables they fill.
#pragma once

#include <cstdint>

// Fixed storage sizes: the map and the metatile table.
constexpr int32_t mapCellCapacity = 16384;
constexpr int32_t pieceTableSize = 4096;

// The 28 header numbers of a tile description file, in file order.
struct TileDescription {
    int32_t viewColumns;       // map cells shown across the map area
    int32_t viewRows;          // map cells shown down the map area
    int32_t pixelScaleX;       // screen pixels per sheet pixel along x, before the zoom
    int32_t pixelScaleY;       // the same along y
    int32_t zoomNumerator;     // zoom of both axes: numerator
    int32_t zoomDenominator;   // zoom of both axes: denominator
    int32_t mapWidth;          // map columns, the row stride of mapCells
    int32_t mapHeight;         // map rows
    int32_t rightStepColumns;  // columns one Right step adds to the cursor
    int32_t downStepColumns;   // columns one Down step adds to the cursor
    int32_t rightStepRows;     // rows one Right step adds to the cursor
    int32_t downStepRows;      // rows one Down step adds to the cursor
    int32_t sourceOriginX;     // sheet x of piece 0's top-left corner
    int32_t sourceOriginY;     // sheet y of piece 0's top-left corner
    int32_t pieceWidth;        // piece width in sheet pixels
    int32_t pieceHeight;       // piece height in sheet pixels
    int32_t sourceColumnStepX; // sheet x advance per piece grid column
    int32_t sourceRowStepX;    // sheet x advance per piece grid row
    int32_t sourceColumnStepY; // sheet y advance per piece grid column
    int32_t sourceRowStepY;    // sheet y advance per piece grid row
    int32_t sourceColumns;     // pieces per row of the piece grid
    int32_t reserved;          // read and ignored
    int32_t metatileColumns;   // pieces across one metatile
    int32_t metatileRows;      // pieces down one metatile
    int32_t screenColumnStepX; // window x advance per piece column, in piece widths W
    int32_t screenColumnStepY; // window y advance per piece column, in piece heights H
    int32_t screenRowStepX;    // window x advance per piece row, in piece widths W
    int32_t screenRowStepY;    // window y advance per piece row, in piece heights H
};

constexpr int32_t tileDescriptionFieldCount = 28;

// The field names in file order, for messages.
extern const char* const tileDescriptionFieldNames[tileDescriptionFieldCount];

// Where the numbers of the tile description were read, for messages: a line number from 1, or 0 for a
// number read at the end of the file.
// What the text of a number held: digits, or none and why it still counts as a 0.
enum class TilText : uint8_t {
    digits,      // a number written out
    blankLine,   // a whole line of nothing, or only spaces, tabs and a carriage return
    commentLine, // a whole line that starts with anything but a digit or a comma
    empty,       // nothing between two commas, or between a comma and the line's start or end
    end,         // the end of the file
};

struct TileDescriptionLines {
    int32_t header[tileDescriptionFieldCount];     // the line of each header field
    TilText headerText[tileDescriptionFieldCount]; // what the text of each header field held
    int32_t table[pieceTableSize];                 // the line of each stored table entry
    int32_t tableLength;                           // entries stored, the trailing zero included
    // Blank and comment lines that end the file: stored as entries after the table's last number, though
    // fewer of them than a metatile has pieces form no metatile.
    int32_t tableTrailing;
    int32_t lastNumberLine; // the line of the table's last number (the header's last field's when none)
};
