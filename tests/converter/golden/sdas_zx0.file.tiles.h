/* target.bin, made by gfxcut: where its blocks lie */

#ifndef GFXCUT_TILES_H
#define GFXCUT_TILES_H

#define tiles_WIDTH 4 /* screen bytes a line of a block */
#define tiles_HEIGHT 8 /* lines a block */
#define tiles_BYTES 32 /* bytes a block */
#define tiles_COUNT 32 /* blocks */
#define tiles_OFFSET 0 /* of the first block in the output */
#define tiles_ZX0_BYTES 259 /* bytes of the blocks' ZX0 stream */
#define tiles_ZX0_DELTA 3 /* the stream's end lies this far past the output's to decompress in place */
extern const unsigned char tiles[tiles_ZX0_BYTES];

#define ball_WIDTH 4 /* screen bytes a line of a block */
#define ball_HEIGHT 8 /* lines a block */
#define ball_BYTES 32 /* bytes a block */
#define ball_COUNT 1 /* blocks */
#define ball_OFFSET 1024 /* of the first block in the output */
#define ball_ZX0_BYTES 17 /* bytes of the blocks' ZX0 stream */
#define ball_ZX0_DELTA 3 /* the stream's end lies this far past the output's to decompress in place */
extern const unsigned char ball[ball_ZX0_BYTES];

#endif /* GFXCUT_TILES_H */
