; mapexport: forest.map with forest.til, 24 x 16 cells, rooms of 12 x 8, column by column, 4 bits a cell

forest_WIDTH: equ 24 ; cells across the map
forest_HEIGHT: equ 16 ; cells down the map
forest_BYTES: equ 192 ; bytes of the map
forest_ROOM_WIDTH: equ 12 ; cells across a room
forest_ROOM_HEIGHT: equ 8 ; cells down a room
forest_ROOMS_ACROSS: equ 2 ; rooms across the map
forest_ROOMS_DOWN: equ 2 ; rooms down the map
forest_ROOM_BYTES: equ 48 ; bytes a room: room k starts at k x forest_ROOM_BYTES
forest:
    db 011h, 011h, 011h, 041h, 011h, 011h, 011h, 046h, 012h, 012h, 011h, 041h, 012h, 011h, 011h, 041h
    db 011h, 021h, 011h, 041h, 011h, 011h, 051h, 041h, 011h, 021h, 011h, 041h, 011h, 011h, 071h, 041h
    db 012h, 011h, 011h, 041h, 011h, 012h, 011h, 041h, 011h, 011h, 011h, 041h, 011h, 051h, 011h, 041h
    db 011h, 011h, 071h, 041h, 011h, 011h, 011h, 041h, 011h, 011h, 011h, 041h, 033h, 031h, 011h, 041h
    db 033h, 033h, 033h, 041h, 011h, 013h, 033h, 033h, 011h, 011h, 011h, 033h, 011h, 011h, 011h, 041h
    db 011h, 021h, 011h, 041h, 011h, 011h, 021h, 041h, 012h, 011h, 011h, 041h, 011h, 011h, 011h, 047h
    db 011h, 011h, 011h, 011h, 011h, 011h, 011h, 021h, 061h, 011h, 011h, 011h, 012h, 011h, 016h, 011h
    db 011h, 011h, 011h, 011h, 011h, 012h, 011h, 011h, 017h, 011h, 011h, 011h, 011h, 021h, 011h, 011h
    db 011h, 011h, 011h, 051h, 061h, 011h, 011h, 011h, 016h, 011h, 012h, 011h, 011h, 011h, 011h, 011h
    db 012h, 011h, 011h, 011h, 011h, 015h, 011h, 011h, 011h, 011h, 011h, 011h, 013h, 033h, 011h, 011h
    db 013h, 033h, 033h, 031h, 031h, 011h, 033h, 033h, 031h, 011h, 011h, 013h, 051h, 011h, 017h, 011h
    db 011h, 021h, 011h, 011h, 011h, 011h, 011h, 061h, 011h, 011h, 021h, 011h, 011h, 011h, 011h, 011h

forest_METATILE_COUNT: equ 8 ; metatiles
forest_METATILE_PIECES: equ 4 ; pieces a metatile, row by row
forest_METATILES:
    db 000h, 001h, 002h, 003h, 004h, 005h, 006h, 007h, 008h, 009h, 00Ah, 00Bh, 00Ch, 00Dh, 00Eh, 00Fh
    db 010h, 011h, 012h, 013h, 014h, 015h, 016h, 017h, 018h, 019h, 01Ah, 01Bh, 01Ch, 01Dh, 01Eh, 01Fh

forest_FLAG_SOLID: equ 1 ; flag 0: solid
forest_FLAG_LADDER: equ 2 ; flag 1: ladder
forest_FLAGS:
    db 000h, 000h, 001h, 001h, 000h, 001h, 000h, 002h

forest_OBJECT_COUNT: equ 5 ; objects on the map
forest_OBJECT_BYTES: equ 7 ; bytes a record: x, y, type, then four numbers
forest_TYPE_HERO: equ 0 ; object type hero
forest_TYPE_BAT: equ 1 ; object type bat
forest_TYPE_KEY: equ 2 ; object type key
forest_TYPE_DOOR: equ 3 ; object type door
forest_ROOM_OBJECTS_BYTES: equ 4 ; bytes a room's entry: its first record and its count, each a little-endian word
forest_OBJECTS:
    db 009h, 004h, 001h, 001h, 000h, 000h, 000h
    db 009h, 002h, 002h, 001h, 000h, 000h, 000h
    db 005h, 006h, 001h, 000h, 002h, 000h, 000h
    db 002h, 005h, 000h, 000h, 000h, 000h, 000h
    db 00Ah, 005h, 003h, 001h, 000h, 000h, 000h
forest_ROOM_OBJECTS:
    db 000h, 000h, 001h, 000h
    db 001h, 000h, 002h, 000h
    db 003h, 000h, 001h, 000h
    db 004h, 000h, 001h, 000h
