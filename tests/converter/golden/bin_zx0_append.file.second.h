/* target.bin, made by gfxcut: where its blocks lie */

#ifndef GFXCUT_SECOND_H
#define GFXCUT_SECOND_H

#define target_BYTES 512 /* bytes of the output, uncompressed */
#define target_ZX0_BYTES 133 /* bytes of its ZX0 stream */
#define target_ZX0_DELTA 2 /* the stream's end lies this far past the output's to decompress in place */

#define bottom_WIDTH 4 /* screen bytes a line of a block */
#define bottom_HEIGHT 8 /* lines a block */
#define bottom_BYTES 32 /* bytes a block */
#define bottom_COUNT 16 /* blocks */
#define bottom_OFFSET 0 /* of the first block in the output */

#endif /* GFXCUT_SECOND_H */
