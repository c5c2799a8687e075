/* forest.s, made by mapexport from forest.map with forest.til, 24 x 16 cells, rooms of 12 x 8, each room a ZX0 stream */
#ifndef FOREST_H
#define FOREST_H

#define forest_WIDTH 24 /* cells across the map */
#define forest_HEIGHT 16 /* cells down the map */
#define forest_BYTES 384 /* bytes of the map, decompressed */
#define forest_ROOM_WIDTH 12 /* cells across a room */
#define forest_ROOM_HEIGHT 8 /* cells down a room */
#define forest_ROOMS_ACROSS 2 /* rooms across the map */
#define forest_ROOMS_DOWN 2 /* rooms down the map */
#define forest_ROOM_BYTES 96 /* bytes a room, decompressed */
#define forest_ZX0_DELTA 3 /* every room decompresses in place with its stream's end this far past the room's */
#define forest_ROOM_0_ZX0_BYTES 28 /* bytes of room 0's ZX0 stream */
#define forest_ROOM_0_ZX0_DELTA 2 /* its in-place margin */
#define forest_ROOM_1_ZX0_BYTES 30 /* bytes of room 1's ZX0 stream */
#define forest_ROOM_1_ZX0_DELTA 3 /* its in-place margin */
#define forest_ROOM_2_ZX0_BYTES 26 /* bytes of room 2's ZX0 stream */
#define forest_ROOM_2_ZX0_DELTA 2 /* its in-place margin */
#define forest_ROOM_3_ZX0_BYTES 32 /* bytes of room 3's ZX0 stream */
#define forest_ROOM_3_ZX0_DELTA 2 /* its in-place margin */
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

extern const unsigned char* const forest[forest_ROOMS_ACROSS * forest_ROOMS_DOWN];
extern const unsigned short forest_ROOM_ZX0_BYTES[forest_ROOMS_ACROSS * forest_ROOMS_DOWN];
extern const unsigned char forest_METATILES[forest_METATILE_COUNT][forest_METATILE_PIECES];
extern const unsigned char forest_FLAGS[8];
extern const unsigned char forest_OBJECTS[forest_OBJECT_COUNT][forest_OBJECT_BYTES];
extern const unsigned char forest_ROOM_OBJECTS[forest_ROOMS_ACROSS * forest_ROOMS_DOWN][forest_ROOM_OBJECTS_BYTES];

#endif
