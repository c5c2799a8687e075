/* target.bin, made by mapexport from forest.map with forest.til, 24 x 16 cells, rooms of 12 x 8, column by column */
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
#define forest_METATILES_OFFSET 384 /* of the metatile table in target.bin */
#define forest_METATILE_COUNT 8 /* metatiles */
#define forest_METATILE_PIECES 4 /* pieces a metatile, row by row */
#define forest_FLAG_SOLID 1 /* flag 0: solid */
#define forest_FLAG_LADDER 2 /* flag 1: ladder */
#define forest_OBJECT_COUNT 5 /* objects on the map */
#define forest_OBJECT_BYTES 7 /* bytes a record: x, y, type, then four numbers */
#define forest_TYPE_HERO 0 /* object type hero */
#define forest_TYPE_BAT 1 /* object type bat */
#define forest_TYPE_KEY 2 /* object type key */
#define forest_TYPE_DOOR 3 /* object type door */
#define forest_ROOM_OBJECTS_BYTES 4 /* bytes a room's entry: its first record and its count, each a little-endian word */
#define forest_ROOM_OBJECTS_OFFSET 35 /* of the room table in target-objects.bin */

#endif
