; target.bin, made by gfxcut: a loading screen for &C000

; the pens' firmware colours, pen 0 first
target_firmware:
    db 000h, 01Ah, 006h, 012h

; the pens' gate array colours
target_hardware:
    db 054h, 04Bh, 04Ch, 052h

target_WIDTH: equ 80 ; screen bytes a line
target_HEIGHT: equ 200 ; lines
target_BYTES: equ 16384 ; bytes of the screen, from &C000
target_ZX0_BYTES: equ 269 ; bytes of its ZX0 stream
target_ZX0_DELTA: equ 2 ; the stream's end lies this far past the output's to decompress in place

