/* The CPC's hardware as the example drives it: the Gate Array through its port, screen lines, drawing. */
#include "cpc.h"

/* The Gate Array answers any port whose high byte is &7F: OUT (C),A with B = &7F. */
__sfr __banked __at(0x7f00) gate_array;

#define GATE_ARRAY_PEN 0x00    /* + pen: the pen the next colour is for */
#define GATE_ARRAY_BORDER 0x10 /* the border instead */
#define GATE_ARRAY_COLOUR 0x40 /* + colour number */
#define GATE_ARRAY_MODE 0x80   /* + mode, + 4: lower ROM off, + 8: upper ROM off */
#define ROMS_OFF 0x0c

void cpc_set_screen(unsigned char mode, const unsigned char* inks, unsigned char count) {
    unsigned char pen;
    __asm__("di");
    gate_array = GATE_ARRAY_MODE | ROMS_OFF | mode;
    for (pen = 0; pen < count; ++pen) {
        gate_array = GATE_ARRAY_PEN | pen;
        gate_array = GATE_ARRAY_COLOUR | inks[pen];
    }
    gate_array = GATE_ARRAY_BORDER;
    gate_array = GATE_ARRAY_COLOUR | inks[0];
}

/* Line y of the screen: its character row (y / 8) of 80 bytes, in the 2 KiB block of its line within
 * the row (y mod 8). */
unsigned char* cpc_screen_address(unsigned char x, unsigned char y) {
    return (unsigned char*)(0xc000u + ((unsigned int)(y & 7) << 11) + (unsigned int)(y >> 3) * 80u + x);
}

/* The line below: the next 2 KiB block, or past the last one, back to the first and a row on. */
static unsigned char* next_line(unsigned char* line) {
    unsigned int address = (unsigned int)line + 0x800u;
    if (address < 0xc000u) {
        address += 0xc050u; /* - &4000 + 80, wrapping */
    }
    return (unsigned char*)address;
}

void cpc_draw(const unsigned char* bytes, unsigned char x, unsigned char y, unsigned char width,
              unsigned char height) {
    unsigned char* line = cpc_screen_address(x, y);
    for (; height != 0; --height) {
        unsigned char* screen = line;
        unsigned char n;
        for (n = width; n != 0; --n) {
            *screen++ = *bytes++;
        }
        line = next_line(line);
    }
}

void cpc_draw_masked(const unsigned char* pairs, unsigned char x, unsigned char y, unsigned char width,
                     unsigned char height) {
    unsigned char* line = cpc_screen_address(x, y);
    for (; height != 0; --height) {
        unsigned char* screen = line;
        unsigned char n;
        for (n = width; n != 0; --n) {
            const unsigned char mask = *pairs++;
            *screen = (unsigned char)((*screen & mask) | *pairs++);
            ++screen;
        }
        line = next_line(line);
    }
}
