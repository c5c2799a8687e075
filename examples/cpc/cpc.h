/* The CPC's hardware as the example drives it: the Gate Array's mode and inks, screen lines, drawing. */
#ifndef CPC_H
#define CPC_H

/* Sets the screen mode (0, 1, 2) and the inks of pens 0 to count - 1 (Gate Array colour numbers, as
 * gfxcut's NAME_HARDWARE gives them), the border in pen 0's colour. Interrupts are disabled first: the
 * firmware's frame flyback would set its own inks again. Both ROMs are switched off, so that &C000 to
 * &FFFF reads the screen's RAM (the decompressor reads back what it wrote there). */
void cpc_set_screen(unsigned char mode, const unsigned char* inks, unsigned char count);

/* The address of screen byte x (0-79) of line y (0-199). */
unsigned char* cpc_screen_address(unsigned char x, unsigned char y);

/* Copies a block of height lines of width bytes each, line by line, to byte x of line y. */
void cpc_draw(const unsigned char* bytes, unsigned char x, unsigned char y, unsigned char width,
              unsigned char height);

/* The same for a masked block as gfxcut -t writes it, each screen byte after its mask byte: the screen
 * keeps the bits the mask sets (the transparent pen's pixels) and takes the block's byte in the others. */
void cpc_draw_masked(const unsigned char* pairs, unsigned char x, unsigned char y, unsigned char width,
                     unsigned char height);

#endif
