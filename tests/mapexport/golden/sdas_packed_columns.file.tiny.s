; mapexport: tiny.map with tiny.til, 4 x 3 cells, column by column, 2 bits a cell

        .module tiny
        .globl _tiny
        .area _CODE

tiny_WIDTH = 4 ; cells across the map
tiny_HEIGHT = 3 ; cells down the map
tiny_BYTES = 3 ; bytes of the map
_tiny::
    .db 0x35, 0x99, 0xB2
