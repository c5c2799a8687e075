; gfxcut: source.bmp in mode 0, MULX 2, MULY 2, each array a ZX0 stream

tiles_WIDTH: equ 4 ; screen bytes a line of a block
tiles_HEIGHT: equ 8 ; lines a block
tiles_BYTES: equ 32 ; bytes a block
tiles_COUNT: equ 32 ; blocks
tiles_OFFSET: equ 0 ; of the first block in the output
tiles_ZX0_BYTES: equ 259 ; bytes of the blocks' ZX0 stream
tiles_ZX0_DELTA: equ 2 ; the stream's end lies this far past the output's to decompress in place
tiles:
    db 095h, 000h, 069h, 0C3h, 056h, 09Ah, 0FBh, 0F7h, 079h, 0F0h, 05Bh, 03Fh, 0AEh, 0FEh, 02Ah, 073h
    db 0E1h, 015h, 0F8h, 07Eh, 0C8h, 088h, 028h, 08Eh, 014h, 014h, 0F3h, 0BBh, 028h, 0ECh, 0FFh, 0F3h
    db 0F8h, 0E8h, 0FFh, 0D8h, 0E4h, 08Fh, 0E6h, 0CCh, 0FFh, 0DBh, 0F8h, 0F3h, 0BFh, 0FEh, 0ECh, 0DFh
    db 0F8h, 0E0h, 0BEh, 000h, 0FEh, 0A3h, 00Ch, 000h, 004h, 0A4h, 0F9h, 008h, 03Fh, 0D8h, 0E9h, 0FEh
    db 0CFh, 05Ah, 0C0h, 056h, 095h, 000h, 069h, 033h, 056h, 09Ah, 0C8h, 0C4h, 079h, 0F0h, 05Dh, 0DFh
    db 0CBh, 0E6h, 078h, 0C3h, 0F8h, 05Fh, 0C8h, 0A2h, 082h, 023h, 041h, 041h, 0AEh, 0F3h, 082h, 0ECh
    db 0FFh, 0E4h, 0DDh, 0FFh, 0E8h, 0D8h, 0E3h, 0C8h, 094h, 03Ch, 0F7h, 0FFh, 0F8h, 07Fh, 0A0h, 0E4h
    db 07Fh, 0D4h, 060h, 080h, 08Ah, 0F0h, 0F0h, 0E9h, 050h, 0F9h, 0A0h, 00Fh, 0D8h, 0FAh, 0FEh, 03Fh
    db 056h, 095h, 030h, 0A5h, 000h, 05Ah, 0FFh, 055h, 0A6h, 038h, 09Eh, 034h, 0F0h, 057h, 077h, 0F3h
    db 0E6h, 0DEh, 0C3h, 0F8h, 017h, 0E8h, 0C8h, 022h, 088h, 011h, 011h, 0EBh, 0F3h, 022h, 0BFh, 0ECh
    db 0F3h, 0F8h, 0FFh, 0E8h, 0D8h, 0FBh, 0C8h, 061h, 04Bh, 02Ah, 0DDh, 0F8h, 0FFh, 08Ah, 0E4h, 0DDh
    db 0F8h, 082h, 080h, 02Bh, 003h, 003h, 001h, 0A4h, 0F9h, 002h, 03Fh, 0D8h, 0E9h, 0FEh, 00Ch, 05Ah
    db 0FCh, 056h, 095h, 000h, 069h, 0CCh, 056h, 09Ah, 0D6h, 0E9h, 079h, 0F0h, 05Dh, 0DFh, 0CBh, 0E6h
    db 078h, 0C3h, 0F8h, 05Fh, 0C8h, 0A2h, 0AAh, 023h, 055h, 055h, 0AEh, 0F3h, 0AAh, 0ECh, 0FFh, 0F3h
    db 0F8h, 0FFh, 0E8h, 0D8h, 0EDh, 0C8h, 0B9h, 02Fh, 02Ch, 0F8h, 077h, 09Ah, 0FFh, 0E4h, 0F8h, 076h
    db 080h, 008h, 0AEh, 0CFh, 0CFh, 045h, 0F9h, 090h, 08Ah, 0FFh, 0D8h, 0FEh, 0A5h, 0F0h, 069h, 00Fh
    db 05Dh, 055h, 056h

ball_WIDTH: equ 4 ; screen bytes a line of a block
ball_HEIGHT: equ 8 ; lines a block
ball_BYTES: equ 32 ; bytes a block
ball_COUNT: equ 1 ; blocks
ball_OFFSET: equ 1024 ; of the first block in the output
ball_ZX0_BYTES: equ 17 ; bytes of the blocks' ZX0 stream
ball_ZX0_DELTA: equ 3 ; the stream's end lies this far past the output's to decompress in place
ball:
    db 082h, 000h, 0A3h, 00Ch, 000h, 004h, 0A0h, 0F9h, 008h, 0FFh, 0E8h, 0FEh, 0F7h, 0E0h, 055h, 055h
    db 080h

; end of gfxcut output, bytes so far: 1056
