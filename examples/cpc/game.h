/* Where the example draws: which room of the forest, where on the screen, and where the hero stands. */
#ifndef GAME_H
#define GAME_H

#define GAME_ROOM 3    /* the bottom right room of the forest map (rooms are numbered row by row) */
#define GAME_ROOM_X 16 /* screen bytes from the left: 32 mode 0 pixels */
#define GAME_ROOM_Y 48 /* lines from the top */
#define GAME_HERO_X (GAME_ROOM_X + 21) /* the hero's left edge, in screen bytes */
#define GAME_HERO_Y (GAME_ROOM_Y + 61) /* the hero's top line */

#endif
