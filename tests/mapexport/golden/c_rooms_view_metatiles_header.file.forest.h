/* forest.c, made by mapexport from forest.map with forest.til, 24 x 16 cells, rooms of 12 x 8 */
#ifndef FOREST_H
#define FOREST_H

#define forest_WIDTH 24 /* cells across the map */
#define forest_HEIGHT 16 /* cells down the map */
#define forest_BYTES 384 /* bytes of the map */
#define forest_ROOM_WIDTH 12 /* cells across a room */
#define forest_ROOM_HEIGHT 8 /* cells down a room */
#define forest_ROOMS_ACROSS 2 /* rooms across the map */
#define forest_ROOMS_DOWN 2 /* rooms down the map */
#define forest_ROOM_BYTES 96 /* bytes a room: room k starts at k x forest_ROOM_BYTES */
#define forest_METATILE_COUNT 8 /* metatiles */
#define forest_METATILE_PIECES 4 /* pieces a metatile, row by row */
#define forest_FLAG_SOLID 1 /* flag 0: solid */
#define forest_FLAG_LADDER 2 /* flag 1: ladder */

extern const unsigned char forest[forest_ROOMS_ACROSS * forest_ROOMS_DOWN][forest_ROOM_BYTES];
extern const unsigned char forest_METATILES[forest_METATILE_COUNT][forest_METATILE_PIECES];
extern const unsigned char forest_FLAGS[8];

#endif
