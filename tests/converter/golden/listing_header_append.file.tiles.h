/* target.bin, made by gfxcut: where its blocks lie */

#ifndef GFXCUT_TILES_H
#define GFXCUT_TILES_H

#define target_FIRMWARE 0x00, 0x1A /* the pens' firmware colours, pen 0 first */
#define target_HARDWARE 0x54, 0x4B /* the pens' gate array colours */

#define tiles_WIDTH 1 /* screen bytes a line of a block */
#define tiles_HEIGHT 4 /* lines a block */
#define tiles_BYTES 4 /* bytes a block */
#define tiles_COUNT 4 /* blocks */
#define tiles_OFFSET 5 /* of the first block in the output */

#define target_2_WIDTH 2 /* screen bytes a line of a block */
#define target_2_HEIGHT 8 /* lines a block */
#define target_2_BYTES 16 /* bytes a block */
#define target_2_COUNT 1 /* blocks */
#define target_2_OFFSET 21 /* of the first block in the output */

#endif /* GFXCUT_TILES_H */
