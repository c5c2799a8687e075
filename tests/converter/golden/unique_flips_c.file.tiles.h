/* target.bin, made by gfxcut: where its blocks lie */

#ifndef GFXCUT_TILES_H
#define GFXCUT_TILES_H

#define tiles_WIDTH 2 /* screen bytes a line of a block */
#define tiles_HEIGHT 2 /* lines a block */
#define tiles_BYTES 4 /* bytes a block */
#define tiles_COUNT 2 /* blocks */
#define tiles_OFFSET 0 /* of the first block in the output */
#define tiles_STRIDE 8 /* bytes from one block and its copies to the next */
#define tiles_MIRROR 4 /* where a block's mirror starts in its stride */
#define tiles_FIRST 0 /* the number of the array's first block */
#define tiles_BLOCKS 6 /* blocks cut, each an entry of the index */
extern const unsigned char tiles[tiles_COUNT][tiles_STRIDE];
extern const unsigned char tiles_index[tiles_BLOCKS];

#endif /* GFXCUT_TILES_H */
