; tiny.c, made by mapexport from tiny.map with tiny.til, 4 x 3 cells

tiny_WIDTH: equ 4 ; cells across the map
tiny_HEIGHT: equ 3 ; cells down the map
tiny_BYTES: equ 12 ; bytes of the map
