/* target.bin, made by gfxcut: a loading screen for &C000 */

#ifndef GFXCUT_SCREEN_H
#define GFXCUT_SCREEN_H

#define target_WIDTH 80 /* screen bytes a line */
#define target_HEIGHT 200 /* lines */
#define target_BYTES 16384 /* bytes of the screen, from &C000 */
#define target_ZX0_BYTES 281 /* bytes of its ZX0 stream */
#define target_ZX0_DELTA 3 /* the stream's end lies this far past the output's to decompress in place */

extern const unsigned char target[target_ZX0_BYTES];

#endif /* GFXCUT_SCREEN_H */
