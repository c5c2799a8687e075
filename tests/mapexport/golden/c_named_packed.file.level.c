/* mapexport: tiny.map with tiny.til, 4 x 3 cells, 2 bits a cell */

#define level_1_WIDTH 4 /* cells across the map */
#define level_1_HEIGHT 3 /* cells down the map */
#define level_1_BYTES 3 /* bytes of the map */
const unsigned char level_1[level_1_BYTES] = {
    0x1B, 0xE4, 0x5A,
};
