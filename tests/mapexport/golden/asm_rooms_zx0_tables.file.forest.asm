; mapexport: forest.map with forest.til, 24 x 16 cells, rooms of 6 x 4, each room a ZX0 stream

forest_WIDTH: equ 24 ; cells across the map
forest_HEIGHT: equ 16 ; cells down the map
forest_BYTES: equ 384 ; bytes of the map, decompressed
forest_ROOM_WIDTH: equ 6 ; cells across a room
forest_ROOM_HEIGHT: equ 4 ; cells down a room
forest_ROOMS_ACROSS: equ 4 ; rooms across the map
forest_ROOMS_DOWN: equ 4 ; rooms down the map
forest_ROOM_BYTES: equ 24 ; bytes a room, decompressed
forest_ZX0_DELTA: equ 3 ; every room decompresses in place with its stream's end this far past the room's
forest_ROOM_0_ZX0_BYTES: equ 10 ; bytes of room 0's ZX0 stream
forest_ROOM_0_ZX0_DELTA: equ 3 ; its in-place margin
forest_ROOM_1_ZX0_BYTES: equ 11 ; bytes of room 1's ZX0 stream
forest_ROOM_1_ZX0_DELTA: equ 2 ; its in-place margin
forest_ROOM_2_ZX0_BYTES: equ 11 ; bytes of room 2's ZX0 stream
forest_ROOM_2_ZX0_DELTA: equ 3 ; its in-place margin
forest_ROOM_3_ZX0_BYTES: equ 10 ; bytes of room 3's ZX0 stream
forest_ROOM_3_ZX0_DELTA: equ 3 ; its in-place margin
forest_ROOM_4_ZX0_BYTES: equ 14 ; bytes of room 4's ZX0 stream
forest_ROOM_4_ZX0_DELTA: equ 2 ; its in-place margin
forest_ROOM_5_ZX0_BYTES: equ 11 ; bytes of room 5's ZX0 stream
forest_ROOM_5_ZX0_DELTA: equ 2 ; its in-place margin
forest_ROOM_6_ZX0_BYTES: equ 15 ; bytes of room 6's ZX0 stream
forest_ROOM_6_ZX0_DELTA: equ 2 ; its in-place margin
forest_ROOM_7_ZX0_BYTES: equ 15 ; bytes of room 7's ZX0 stream
forest_ROOM_7_ZX0_DELTA: equ 3 ; its in-place margin
forest_ROOM_8_ZX0_BYTES: equ 12 ; bytes of room 8's ZX0 stream
forest_ROOM_8_ZX0_DELTA: equ 2 ; its in-place margin
forest_ROOM_9_ZX0_BYTES: equ 13 ; bytes of room 9's ZX0 stream
forest_ROOM_9_ZX0_DELTA: equ 2 ; its in-place margin
forest_ROOM_10_ZX0_BYTES: equ 14 ; bytes of room 10's ZX0 stream
forest_ROOM_10_ZX0_DELTA: equ 2 ; its in-place margin
forest_ROOM_11_ZX0_BYTES: equ 10 ; bytes of room 11's ZX0 stream
forest_ROOM_11_ZX0_DELTA: equ 2 ; its in-place margin
forest_ROOM_12_ZX0_BYTES: equ 11 ; bytes of room 12's ZX0 stream
forest_ROOM_12_ZX0_DELTA: equ 2 ; its in-place margin
forest_ROOM_13_ZX0_BYTES: equ 11 ; bytes of room 13's ZX0 stream
forest_ROOM_13_ZX0_DELTA: equ 2 ; its in-place margin
forest_ROOM_14_ZX0_BYTES: equ 9 ; bytes of room 14's ZX0 stream
forest_ROOM_14_ZX0_DELTA: equ 2 ; its in-place margin
forest_ROOM_15_ZX0_BYTES: equ 15 ; bytes of room 15's ZX0 stream
forest_ROOM_15_ZX0_DELTA: equ 3 ; its in-place margin
forest_ROOM_0:
    db 096h, 001h, 0BCh, 002h, 0F0h, 0F3h, 0F8h, 055h, 055h, 080h
forest_ROOM_1:
    db 096h, 001h, 0FFh, 002h, 0F8h, 0EEh, 0A4h, 005h, 0D5h, 055h, 060h
forest_ROOM_2:
    db 08Ah, 001h, 003h, 0BCh, 001h, 0F4h, 07Fh, 0F2h, 055h, 055h, 080h
forest_ROOM_3:
    db 081h, 001h, 0BFh, 002h, 0F8h, 083h, 0E4h, 055h, 055h, 080h
forest_ROOM_4:
    db 082h, 001h, 021h, 005h, 001h, 0A1h, 004h, 08Fh, 001h, 006h, 0E8h, 0D5h, 055h, 060h
forest_ROOM_5:
    db 060h, 001h, 007h, 001h, 068h, 004h, 079h, 0E8h, 0D5h, 055h, 060h
forest_ROOM_6:
    db 022h, 007h, 001h, 0A9h, 003h, 001h, 0AAh, 003h, 004h, 00Fh, 0E9h, 08Dh, 0E6h, 055h, 056h
forest_ROOM_7:
    db 088h, 001h, 096h, 002h, 001h, 020h, 003h, 004h, 0BEh, 003h, 0EAh, 0D5h, 007h, 055h, 060h
forest_ROOM_8:
    db 0A2h, 001h, 006h, 001h, 018h, 085h, 002h, 001h, 0F5h, 0E5h, 055h, 058h
forest_ROOM_9:
    db 08Bh, 001h, 006h, 0B9h, 0FBh, 007h, 0F2h, 0AEh, 002h, 0FEh, 00Dh, 055h, 056h
forest_ROOM_10:
    db 082h, 001h, 03Ah, 003h, 002h, 0F8h, 08Eh, 003h, 0F4h, 068h, 005h, 035h, 055h, 058h
forest_ROOM_11:
    db 061h, 003h, 005h, 001h, 06Eh, 002h, 0ECh, 00Dh, 055h, 056h
forest_ROOM_12:
    db 080h, 001h, 0BAh, 006h, 0F8h, 0B8h, 002h, 0FEh, 035h, 055h, 058h
forest_ROOM_13:
    db 081h, 001h, 0BAh, 002h, 0F8h, 0E0h, 005h, 0E4h, 0D5h, 055h, 060h
forest_ROOM_14:
    db 09Ah, 001h, 003h, 0F5h, 0F4h, 0F5h, 0F3h, 055h, 058h
forest_ROOM_15:
    db 09Bh, 001h, 002h, 0AEh, 0FBh, 007h, 0FEh, 06Eh, 006h, 0EBh, 087h, 003h, 055h, 055h, 080h
forest:
    dw forest_ROOM_0
    dw forest_ROOM_1
    dw forest_ROOM_2
    dw forest_ROOM_3
    dw forest_ROOM_4
    dw forest_ROOM_5
    dw forest_ROOM_6
    dw forest_ROOM_7
    dw forest_ROOM_8
    dw forest_ROOM_9
    dw forest_ROOM_10
    dw forest_ROOM_11
    dw forest_ROOM_12
    dw forest_ROOM_13
    dw forest_ROOM_14
    dw forest_ROOM_15
forest_ROOM_ZX0_BYTES:
    dw forest_ROOM_0_ZX0_BYTES
    dw forest_ROOM_1_ZX0_BYTES
    dw forest_ROOM_2_ZX0_BYTES
    dw forest_ROOM_3_ZX0_BYTES
    dw forest_ROOM_4_ZX0_BYTES
    dw forest_ROOM_5_ZX0_BYTES
    dw forest_ROOM_6_ZX0_BYTES
    dw forest_ROOM_7_ZX0_BYTES
    dw forest_ROOM_8_ZX0_BYTES
    dw forest_ROOM_9_ZX0_BYTES
    dw forest_ROOM_10_ZX0_BYTES
    dw forest_ROOM_11_ZX0_BYTES
    dw forest_ROOM_12_ZX0_BYTES
    dw forest_ROOM_13_ZX0_BYTES
    dw forest_ROOM_14_ZX0_BYTES
    dw forest_ROOM_15_ZX0_BYTES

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
    db 003h, 002h, 002h, 001h, 000h, 000h, 000h
    db 003h, 000h, 001h, 001h, 000h, 000h, 000h
    db 005h, 002h, 001h, 000h, 002h, 000h, 000h
    db 002h, 001h, 000h, 000h, 000h, 000h, 000h
    db 004h, 001h, 003h, 001h, 000h, 000h, 000h
forest_ROOM_OBJECTS:
    db 000h, 000h, 000h, 000h
    db 000h, 000h, 000h, 000h
    db 000h, 000h, 000h, 000h
    db 000h, 000h, 001h, 000h
    db 001h, 000h, 000h, 000h
    db 001h, 000h, 001h, 000h
    db 002h, 000h, 001h, 000h
    db 003h, 000h, 000h, 000h
    db 003h, 000h, 000h, 000h
    db 003h, 000h, 000h, 000h
    db 003h, 000h, 000h, 000h
    db 003h, 000h, 000h, 000h
    db 003h, 000h, 001h, 000h
    db 004h, 000h, 000h, 000h
    db 004h, 000h, 000h, 000h
    db 004h, 000h, 001h, 000h
