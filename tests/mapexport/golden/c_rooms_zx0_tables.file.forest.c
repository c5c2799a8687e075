/* mapexport: forest.map with forest.til, 24 x 16 cells, rooms of 12 x 8, each room a ZX0 stream */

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
static const unsigned char forest_ROOM_0[forest_ROOM_0_ZX0_BYTES] = {
    0x91, 0x01, 0xAE, 0x02, 0xF4, 0x3D, 0xE4, 0xE6, 0xEC, 0xE3, 0x05, 0xDC, 0x96, 0xCE, 0xAB, 0x05,
    0x07, 0xD2, 0xFE, 0x85, 0x04, 0x8E, 0x01, 0x06, 0xD0, 0x1D, 0x55, 0x56,
};
static const unsigned char forest_ROOM_1[forest_ROOM_1_ZX0_BYTES] = {
    0x8A, 0x01, 0x03, 0xA4, 0x01, 0xE1, 0xE8, 0xA4, 0x02, 0xF7, 0xEC, 0x92, 0xB6, 0xF4, 0x07, 0xCE,
    0xF6, 0xD0, 0xFF, 0x04, 0xFE, 0xE7, 0x8F, 0xF2, 0xCE, 0x7F, 0xA2, 0x55, 0x55, 0x80,
};
static const unsigned char forest_ROOM_2[forest_ROOM_2_ZX0_BYTES] = {
    0xA2, 0x01, 0x06, 0x01, 0x7D, 0xF2, 0xBA, 0x02, 0xE7, 0x07, 0x5F, 0xE0, 0x3C, 0xEC, 0x7D, 0xFE,
    0x7F, 0xAF, 0xB2, 0x69, 0x02, 0x29, 0x05, 0x5D, 0x55, 0x56,
};
static const unsigned char forest_ROOM_3[forest_ROOM_3_ZX0_BYTES] = {
    0x82, 0x01, 0xAF, 0x03, 0x05, 0xF2, 0xBF, 0x02, 0xEC, 0x8F, 0xDE, 0xD4, 0x3F, 0xD8, 0xE8, 0xE8,
    0x05, 0x3C, 0xCE, 0x3D, 0xCC, 0xFA, 0x9E, 0x07, 0x46, 0xE5, 0x06, 0xE6, 0xF5, 0xFF, 0x55, 0x58,
};
const unsigned char* const forest[forest_ROOMS_ACROSS * forest_ROOMS_DOWN] = {
    forest_ROOM_0,
    forest_ROOM_1,
    forest_ROOM_2,
    forest_ROOM_3,
};
const unsigned short forest_ROOM_ZX0_BYTES[forest_ROOMS_ACROSS * forest_ROOMS_DOWN] = {
    forest_ROOM_0_ZX0_BYTES,
    forest_ROOM_1_ZX0_BYTES,
    forest_ROOM_2_ZX0_BYTES,
    forest_ROOM_3_ZX0_BYTES,
};

#define forest_METATILE_COUNT 8 /* metatiles */
#define forest_METATILE_PIECES 4 /* pieces a metatile, row by row */
const unsigned char forest_METATILES[forest_METATILE_COUNT][forest_METATILE_PIECES] = {
    {
        0x00, 0x01, 0x02, 0x03,
    },
    {
        0x04, 0x05, 0x06, 0x07,
    },
    {
        0x08, 0x09, 0x0A, 0x0B,
    },
    {
        0x0C, 0x0D, 0x0E, 0x0F,
    },
    {
        0x10, 0x11, 0x12, 0x13,
    },
    {
        0x14, 0x15, 0x16, 0x17,
    },
    {
        0x18, 0x19, 0x1A, 0x1B,
    },
    {
        0x1C, 0x1D, 0x1E, 0x1F,
    },
};

#define forest_FLAG_SOLID 1 /* flag 0: solid */
#define forest_FLAG_LADDER 2 /* flag 1: ladder */
const unsigned char forest_FLAGS[8] = {
    0x00, 0x00, 0x01, 0x01, 0x00, 0x01, 0x00, 0x02,
};

#define forest_OBJECT_COUNT 5 /* objects on the map */
#define forest_OBJECT_BYTES 7 /* bytes a record: x, y, type, then four numbers */
#define forest_TYPE_HERO 0 /* object type hero */
#define forest_TYPE_BAT 1 /* object type bat */
#define forest_TYPE_KEY 2 /* object type key */
#define forest_TYPE_DOOR 3 /* object type door */
#define forest_ROOM_OBJECTS_BYTES 4 /* bytes a room's entry: its first record and its count, each a little-endian word */
const unsigned char forest_OBJECTS[forest_OBJECT_COUNT][forest_OBJECT_BYTES] = {
    {
        0x09, 0x04, 0x01, 0x01, 0x00, 0x00, 0x00,
    },
    {
        0x09, 0x02, 0x02, 0x01, 0x00, 0x00, 0x00,
    },
    {
        0x05, 0x06, 0x01, 0x00, 0x02, 0x00, 0x00,
    },
    {
        0x02, 0x05, 0x00, 0x00, 0x00, 0x00, 0x00,
    },
    {
        0x0A, 0x05, 0x03, 0x01, 0x00, 0x00, 0x00,
    },
};
const unsigned char forest_ROOM_OBJECTS[forest_ROOMS_ACROSS * forest_ROOMS_DOWN][forest_ROOM_OBJECTS_BYTES] = {
    {
        0x00, 0x00, 0x01, 0x00,
    },
    {
        0x01, 0x00, 0x02, 0x00,
    },
    {
        0x03, 0x00, 0x01, 0x00,
    },
    {
        0x04, 0x00, 0x01, 0x00,
    },
};
