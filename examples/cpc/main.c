/* The CPC example: shows the loading screen, then draws one room of the forest with its metatiles and
 * the hero over it, all from the outputs of gfxcut and mapexport that build.sh makes. */
#include "cpc.h"
#include "forest.h"
#include "game.h"
#include "hero.h"
#include "tiles.h"
#include "title.h"
#include "zx0_decompress.h"

/* The inks of the loading screen's -l manifest, which the tiles and the hero share. */
extern const unsigned char title[]; /* the loading screen's stream */

static const unsigned char inks[] = {title_HARDWARE};

/* The room the hero is in, decompressed: one metatile number a cell, row by row. */
unsigned char room[forest_ROOM_BYTES];

/* A metatile's pieces, row by row, each a block of the tiles. */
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
    cpc_set_screen(0, inks, sizeof inks);
    zx0_decompress(title, (unsigned char*)0xc000);
    zx0_decompress(forest[GAME_ROOM], room);
    for (row = 0; row < forest_ROOM_HEIGHT; ++row) {
        for (column = 0; column < forest_ROOM_WIDTH; ++column) {
            draw_metatile(*cell++, GAME_ROOM_X + column * CELL_WIDTH, GAME_ROOM_Y + row * CELL_HEIGHT);
        }
    }
    cpc_draw_masked(hero[0], GAME_HERO_X, GAME_HERO_Y, hero_WIDTH, hero_HEIGHT);
    return 0;
}
