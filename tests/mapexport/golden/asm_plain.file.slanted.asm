; mapexport: slanted.map with slanted.til, 16 x 10 cells

slanted_WIDTH: equ 16 ; cells across the map
slanted_HEIGHT: equ 10 ; cells down the map
slanted_BYTES: equ 160 ; bytes of the map
slanted:
    db 005h, 005h, 005h, 005h, 005h, 005h, 005h, 005h, 005h, 005h, 005h, 005h, 005h, 005h, 005h, 005h
    db 005h, 001h, 001h, 001h, 001h, 001h, 001h, 001h, 001h, 002h, 001h, 001h, 001h, 001h, 001h, 005h
    db 005h, 001h, 001h, 001h, 001h, 001h, 001h, 002h, 001h, 001h, 001h, 001h, 001h, 001h, 001h, 005h
    db 005h, 001h, 001h, 001h, 001h, 002h, 003h, 003h, 003h, 001h, 001h, 001h, 001h, 001h, 001h, 005h
    db 005h, 001h, 001h, 002h, 001h, 001h, 003h, 003h, 003h, 001h, 001h, 001h, 001h, 001h, 002h, 005h
    db 005h, 004h, 004h, 004h, 004h, 004h, 003h, 003h, 003h, 004h, 004h, 004h, 004h, 004h, 004h, 005h
    db 005h, 001h, 001h, 001h, 001h, 001h, 003h, 003h, 003h, 001h, 002h, 001h, 001h, 001h, 001h, 005h
    db 005h, 001h, 001h, 001h, 001h, 001h, 001h, 001h, 002h, 001h, 001h, 001h, 001h, 001h, 001h, 005h
    db 005h, 001h, 001h, 001h, 001h, 001h, 002h, 001h, 001h, 001h, 001h, 001h, 001h, 001h, 001h, 005h
    db 005h, 005h, 005h, 005h, 005h, 005h, 005h, 005h, 005h, 005h, 005h, 005h, 005h, 005h, 005h, 005h
