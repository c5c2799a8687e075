/* screen.c, made by gfxcut: a loading screen for &C000 */

#ifndef GFXCUT_SCREEN_H
#define GFXCUT_SCREEN_H

#define screen_WIDTH 80 /* screen bytes a line */
#define screen_HEIGHT 200 /* lines */
#define screen_BYTES 16384 /* bytes of the screen, from &C000 */
#define screen_ZX0_BYTES 269 /* bytes of its ZX0 stream */
#define screen_ZX0_DELTA 2 /* the stream's end lies this far past the output's to decompress in place */

extern const unsigned char screen[screen_ZX0_BYTES];

/* the pens' firmware colours, pen 0 first */
extern const unsigned char screen_firmware[4];
/* the pens' gate array colours */
extern const unsigned char screen_hardware[4];

#endif /* GFXCUT_SCREEN_H */
