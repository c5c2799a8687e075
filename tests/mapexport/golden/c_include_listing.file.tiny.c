/* mapexport: tiny.map with tiny.til, 4 x 3 cells */

#define tiny_WIDTH 4 /* cells across the map */
#define tiny_HEIGHT 3 /* cells down the map */
#define tiny_BYTES 12 /* bytes of the map */
const unsigned char tiny[tiny_BYTES] = {
    0x00, 0x01, 0x02, 0x03, 0x03, 0x02, 0x01, 0x00, 0x01, 0x01, 0x02, 0x02,
};
