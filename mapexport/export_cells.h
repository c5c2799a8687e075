// The map's cells as a game takes them: cut into rooms, in row or column order, packed a few bits a cell.
#pragma once

#include "export_arguments.h"
#include "level/level.h"

#include <cstdint>
#include <vector>

// The sizes of the rooms (-r), the map's own when there are none.
void roomSize(const TileDescription& d, const ExportSettings& settings, int32_t& columns, int32_t& rows);

// The cells of the map as the target holds them: room by room (row by row of rooms), each room's cells
// row by row or column by column, packed bits to a byte with the first cell highest, each room's last
// byte filled with zeros. Without rooms the map is one room.
std::vector<uint8_t> exportCells(const Level& level, int32_t roomColumns, int32_t roomRows, CellOrder order,
                                 int32_t bits);
