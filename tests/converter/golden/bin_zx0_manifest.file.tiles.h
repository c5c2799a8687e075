/* target.bin, made by gfxcut: where its blocks lie */

#ifndef GFXCUT_TILES_H
#define GFXCUT_TILES_H

#define target_BYTES 1056 /* bytes of the output, uncompressed */
#define target_ZX0_BYTES 265 /* bytes of its ZX0 stream */
#define target_ZX0_DELTA 2 /* the stream's end lies this far past the output's to decompress in place */

#define tiles_WIDTH 4 /* screen bytes a line of a block */
#define tiles_HEIGHT 8 /* lines a block */
#define tiles_BYTES 32 /* bytes a block */
#define tiles_COUNT 32 /* blocks */
#define tiles_OFFSET 0 /* of the first block in the output */

#define ball_WIDTH 4 /* screen bytes a line of a block */
#define ball_HEIGHT 8 /* lines a block */
#define ball_BYTES 32 /* bytes a block */
#define ball_COUNT 1 /* blocks */
#define ball_OFFSET 1024 /* of the first block in the output */

#endif /* GFXCUT_TILES_H */
