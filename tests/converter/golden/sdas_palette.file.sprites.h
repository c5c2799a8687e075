/* target.bin, made by gfxcut: where its blocks lie */

#ifndef GFXCUT_SPRITES_H
#define GFXCUT_SPRITES_H

#define sprite_WIDTH 4 /* screen bytes a line of a block */
#define sprite_HEIGHT 8 /* lines a block */
#define sprite_BYTES 32 /* bytes a block */
#define sprite_COUNT 1 /* blocks */
#define sprite_OFFSET 0 /* of the first block in the output */
extern const unsigned char sprite[sprite_COUNT][sprite_BYTES];

#define halves_WIDTH 2 /* screen bytes a line of a block */
#define halves_HEIGHT 8 /* lines a block */
#define halves_BYTES 16 /* bytes a block */
#define halves_COUNT 2 /* blocks */
#define halves_OFFSET 32 /* of the first block in the output */
extern const unsigned char halves[halves_COUNT][halves_BYTES];

/* the pens' firmware colours, pen 0 first */
extern const unsigned char target_firmware[4];
/* the pens' gate array colours */
extern const unsigned char target_hardware[4];

#endif /* GFXCUT_SPRITES_H */
