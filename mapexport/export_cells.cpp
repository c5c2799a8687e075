// The map's cells as a game takes them: rooms, order and packing.
#include "export_cells.h"

void roomSize(const TileDescription& d, const ExportSettings& settings, int32_t& columns, int32_t& rows) {
    // Without -r the whole map is one room, so the export below walks it as a single block.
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

std::vector<uint8_t> exportCells(const Level& level, int32_t roomColumns, int32_t roomRows, CellOrder order,
                                 int32_t bits) {
    const TileDescription& d = level.description;
    // Integer division drops partial rooms: a 40-column map cut into 16-column rooms gives 2 rooms
    // across, and columns 32 to 39 are not exported.
    const int32_t roomsAcross = d.mapWidth / roomColumns;
    const int32_t roomsDown = d.mapHeight / roomRows;
    const int32_t roomCells = roomColumns * roomRows;
    // Each room is padded to whole bytes: 15 cells at 4 bits make 60 bits, so 8 bytes.
    const size_t roomBytes = (static_cast<size_t>(roomCells) * bits + 7) / 8;
    const int32_t perByte = 8 / bits;
    std::vector<uint8_t> bytes(roomBytes * roomsAcross * roomsDown, 0);
    size_t at = 0;
    for (int32_t roomRow = 0; roomRow < roomsDown; ++roomRow) {
        for (int32_t roomColumn = 0; roomColumn < roomsAcross; ++roomColumn) {
            const int32_t left = roomColumn * roomColumns;
            const int32_t top = roomRow * roomRows;
            for (int32_t k = 0; k < roomCells; ++k) {
                // In column order k walks down a column first: with 3 rows, k = 4 is column 1, row
                // 1.
                const int32_t column = order == CellOrder::rows ? k % roomColumns : k / roomRows;
                const int32_t row = order == CellOrder::rows ? k / roomColumns : k % roomRows;
                const uint32_t cell = level.mapCells[mapCellIndex(d, left + column, top + row)];
                // The first cell of a byte in its highest bits.
                const int32_t shift = 8 - bits * (k % perByte + 1);
                // With 2 bits a cell, k mod 4 = 0 shifts by 6 and k mod 4 = 3 by 0, so the four
                // cells fill the byte from its top.
                bytes[at + k / perByte] |= static_cast<uint8_t>(cell << shift);
            }
            // The next room starts on a fresh byte, after this room's padding.
            at += roomBytes;
        }
    }
    return bytes;
}
