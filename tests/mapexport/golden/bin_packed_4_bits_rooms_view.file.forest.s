; target.bin, made by mapexport from forest.map with forest.til, 24 x 16 cells, rooms of 12 x 8, 4 bits a cell

forest_WIDTH: equ 24 ; cells across the map
forest_HEIGHT: equ 16 ; cells down the map
forest_BYTES: equ 192 ; bytes of the map
forest_ROOM_WIDTH: equ 12 ; cells across a room
forest_ROOM_HEIGHT: equ 8 ; cells down a room
forest_ROOMS_ACROSS: equ 2 ; rooms across the map
forest_ROOMS_DOWN: equ 2 ; rooms down the map
forest_ROOM_BYTES: equ 48 ; bytes a room: room k starts at k x forest_ROOM_BYTES
forest_METATILES_OFFSET: equ 192 ; of the metatile table in target.bin
forest_METATILE_COUNT: equ 8 ; metatiles
forest_METATILE_PIECES: equ 4 ; pieces a metatile, row by row
forest_FLAG_SOLID: equ 1 ; flag 0: solid
forest_FLAG_LADDER: equ 2 ; flag 1: ladder
forest_OBJECT_COUNT: equ 5 ; objects on the map
forest_OBJECT_BYTES: equ 7 ; bytes a record: x, y, type, then four numbers
forest_TYPE_HERO: equ 0 ; object type hero
forest_TYPE_BAT: equ 1 ; object type bat
forest_TYPE_KEY: equ 2 ; object type key
forest_TYPE_DOOR: equ 3 ; object type door
forest_ROOM_OBJECTS_BYTES: equ 4 ; bytes a room's entry: its first record and its count, each a little-endian word
forest_ROOM_OBJECTS_OFFSET: equ 35 ; of the room table in target-objects.bin
