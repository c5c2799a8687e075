// Drawing a level: one metatile into a bitmap, and the picture of the whole map as the map area draws it.
#pragma once

#include "graphics/graphics.h"
#include "level/level.h"

#include <cstdint>
#include <string>

// Draw the pieces of metatile m into screen cell (s, t), plain or inverted. A metatile beyond the table
// draws as piece 0 throughout.
void drawMetatile(const Level& level, Bitmap& context, int32_t s, int32_t t, int32_t m, Blit operation);

// The same, with every piece moved by (-originX, -originY): for pictures that start elsewhere.
void drawMetatileAt(const Level& level, Bitmap& context, int32_t originX, int32_t originY, int32_t s,
                    int32_t t, int32_t m, Blit operation);

// The whole map drawn as the map area draws it, each cell where map area cell (c, r) would be with the
// view at 0, 0, cut to the box of all pieces; black where nothing is drawn. On failure (a picture of no
// pixels or over the window's limits) error names the description and the size.
bool renderMapPicture(const Level& level, Bitmap& picture, std::string& error);

// How maprender draws the picture, beyond what the description says.
struct MapPictureSettings {
    int32_t scale = 0; // -s: each sheet pixel drawn scale x scale; 0 keeps the description's scale and zoom
    bool grid = false; // -g: a one-pixel line between cells
};

// The colour of the grid lines.
constexpr uint32_t mapPictureGridColour = 0x808080u;

// The same with the settings: grid lines drawn over the first row and column of pixels of each cell that
// borders another cell (the picture keeps its size). A scale needs the sheet as loaded: the description
// and the sheet are then drawn at that scale instead (the level is changed). On failure (a scaled sheet
// or a picture over the limits) error names the description and the size.
bool renderMapPicture(Level& level, const MapPictureSettings& settings, const Bitmap& loadedSheet,
                      Bitmap& picture, std::string& error);
