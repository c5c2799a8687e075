/* The CPC example: shows the loading screen, then draws one room of the forest with its metatiles and
 * the hero over it, all from the outputs of gfxcut and mapexport that build.sh makes. */
#include "cpc.h"
#include "forest.h"
#include "game.h"
#include "hero.h"
#include "tiles.h"
#include "title.h"
#include "zx0_decompress.h"

/* The room the hero is in, one metatile number a cell, row by row. A room is decompressed in place: its
 * stream is copied to the end of the buffer first, which reaches the rooms' largest in-place margin past
 * the room. */
unsigned char room[forest_ROOM_BYTES + forest_ZX0_DELTA];

/* Room k's stream and its length come from mapexport's two tables, indexed by the room's number. */
static void load_room(unsigned char number) {
    const unsigned short length = forest_ROOM_ZX0_BYTES[number];
    const unsigned char* stream = forest[number];
    unsigned char* copy = room + sizeof room - length;
    unsigned short n;
    for (n = 0; n < length; ++n) {
        copy[n] = stream[n];
    }
    zx0_decompress(copy, room);
}

/* A metatile's pieces, row by row (the description's metatileColumns and metatileRows), each a block of
 * the tiles that gfxcut cut with mapexport's script. */
#define PIECE_COLUMNS 2
#define PIECE_ROWS 2
#define CELL_WIDTH (PIECE_COLUMNS * tiles_4_WIDTH)
#define CELL_HEIGHT (PIECE_ROWS * tiles_4_HEIGHT)

static void draw_metatile(unsigned char metatile, unsigned char x, unsigned char y) {
    const unsigned char* pieces = forest_METATILES[metatile];
    unsigned char row, column;
    for (row = 0; row < PIECE_ROWS; ++row) {
        for (column = 0; column < PIECE_COLUMNS; ++column) {
            cpc_draw(tiles_4[*pieces++], x + column * tiles_4_WIDTH, y + row * tiles_4_HEIGHT, tiles_4_WIDTH,
                     tiles_4_HEIGHT);
        }
    }
}

int main(void) {
    unsigned char row, column;
    const unsigned char* cell = room;
    /* The loading screen's inks, which the tiles and the hero share. */
    cpc_set_screen(0, title_hardware, sizeof title_hardware);
    zx0_decompress(title, (unsigned char*)0xc000);
    load_room(GAME_ROOM);
    for (row = 0; row < forest_ROOM_HEIGHT; ++row) {
        for (column = 0; column < forest_ROOM_WIDTH; ++column) {
            draw_metatile(*cell++, GAME_ROOM_X + column * CELL_WIDTH, GAME_ROOM_Y + row * CELL_HEIGHT);
        }
    }
    cpc_draw_masked(hero[0], GAME_HERO_X, GAME_HERO_Y, hero_WIDTH, hero_HEIGHT);
    return 0;
}
