/* gfxcut: source.bmp in mode 1, MULX 1, MULY 1 */

#define sprite_WIDTH 4 /* screen bytes a line of a block */
#define sprite_HEIGHT 8 /* lines a block */
#define sprite_BYTES 32 /* bytes a block */
#define sprite_COUNT 1 /* blocks */
#define sprite_OFFSET 0 /* of the first block in the output */
const unsigned char sprite[sprite_COUNT][sprite_BYTES] = {
    {
        0x00, 0x00, 0x00, 0x00, 0x10, 0xA6, 0xD3, 0x40, 0x30, 0x5C, 0xA6, 0xC0, 0x21, 0xB8, 0x5C, 0x84,
        0x13, 0x61, 0xB8, 0x4C, 0x22, 0xD3, 0x61, 0x88, 0x10, 0xA6, 0xD3, 0x40, 0x30, 0x5C, 0xA6, 0xC0,
    },
};

#define halves_WIDTH 2 /* screen bytes a line of a block */
#define halves_HEIGHT 8 /* lines a block */
#define halves_BYTES 16 /* bytes a block */
#define halves_COUNT 2 /* blocks */
#define halves_OFFSET 32 /* of the first block in the output */
const unsigned char halves[halves_COUNT][halves_BYTES] = {
    {
        0x00, 0x00, 0x10, 0xA6, 0x30, 0x5C, 0x21, 0xB8, 0x13, 0x61, 0x22, 0xD3, 0x10, 0xA6, 0x30, 0x5C,
    },
    {
        0x00, 0x00, 0xD3, 0x40, 0xA6, 0xC0, 0x5C, 0x84, 0xB8, 0x4C, 0x61, 0x88, 0xD3, 0x40, 0xA6, 0xC0,
    },
};

#define sprite_4_WIDTH 1 /* screen bytes a line of a block */
#define sprite_4_HEIGHT 1 /* lines a block */
#define sprite_4_BYTES 1 /* bytes a block */
#define sprite_4_COUNT 1 /* blocks */
#define sprite_4_OFFSET 64 /* of the first block in the output */
const unsigned char sprite_4[sprite_4_COUNT][sprite_4_BYTES] = {
    {
        0x00,
    },
};

/* the pens' firmware colours, pen 0 first */
const unsigned char sprite_firmware[4] = {
    0x01, 0x18, 0x14, 0x06,
};

/* the pens' gate array colours */
const unsigned char sprite_hardware[4] = {
    0x44, 0x4A, 0x53, 0x4C,
};

/* end of gfxcut output, bytes so far: 65 */
