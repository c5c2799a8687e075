; gfxcut: source.bmp in mode 0, MULX 2, MULY 2, each array a ZX0 stream

tiles_WIDTH: equ 4 ; screen bytes a line of a block
tiles_HEIGHT: equ 8 ; lines a block
tiles_BYTES: equ 32 ; bytes a block
tiles_COUNT: equ 32 ; blocks
tiles_OFFSET: equ 0 ; of the first block in the output
tiles_ZX0_BYTES: equ 259 ; bytes of the blocks' ZX0 stream
tiles_ZX0_DELTA: equ 3 ; the stream's end lies this far past the output's to decompress in place
tiles:
    db 095h, 000h, 069h, 0C3h, 056h, 09Ah, 0FBh, 0F7h, 079h, 0F0h, 05Bh, 03Fh, 0AEh, 0FEh, 02Ah, 073h
    db 0E1h, 015h, 0F8h, 07Eh, 0C8h, 088h, 028h, 08Eh, 014h, 014h, 0F3h, 0BBh, 028h, 0ECh, 0FFh, 0F3h
    db 0F8h, 0E8h, 0FFh, 0D8h, 0E4h, 08Fh, 0E6h, 0CCh, 0FFh, 0DBh, 0F8h, 0F3h, 0BEh, 0FEh, 0F5h, 0DCh
    db 01Fh, 0E0h, 0D8h, 0B0h, 08Ah, 00Ch, 00Ch, 0E9h, 004h, 0F9h, 008h, 00Fh, 0D8h, 0FAh, 0FEh, 0CFh
    db 056h, 095h, 0C0h, 0A5h, 000h, 05Ah, 033h, 055h, 0A6h, 0C8h, 09Eh, 0C4h, 0F0h, 057h, 077h, 0F3h
    db 0E6h, 0DEh, 0C3h, 0F8h, 017h, 0E8h, 0C8h, 082h, 088h, 041h, 041h, 0EBh, 0F3h, 082h, 0BFh, 0ECh
    db 0F3h, 0F8h, 0FFh, 0E8h, 0D8h, 0F8h, 0E4h, 0FDh, 094h, 03Ch, 0FFh, 0F8h, 0DFh, 0A0h, 0E1h, 0F5h
    db 0DCh, 0D8h, 080h, 022h, 0F0h, 0F0h, 0BAh, 050h, 0F9h, 0A0h, 043h, 0FEh, 0D8h, 0FEh, 095h, 03Fh
    db 0A5h, 030h, 069h, 000h, 056h, 095h, 0FFh, 069h, 038h, 0A7h, 034h, 095h, 0F0h, 0DDh, 0F3h, 0F7h
    db 0E6h, 0C3h, 085h, 0F8h, 0FAh, 0C8h, 022h, 022h, 011h, 011h, 03Ah, 0F3h, 022h, 0EFh, 0ECh, 0F3h
    db 0FFh, 0F8h, 0E8h, 0FEh, 0D8h, 0E4h, 0D2h, 061h, 038h, 0F7h, 0F8h, 07Fh, 0A0h, 0F5h, 087h, 0DCh
    db 060h, 080h, 08Ah, 003h, 003h, 0E9h, 001h, 0F9h, 002h, 00Fh, 0D8h, 0FAh, 0FEh, 00Ch, 056h, 095h
    db 0FCh, 0A5h, 000h, 05Ah, 0CCh, 055h, 0A6h, 0D6h, 09Eh, 0E9h, 0F0h, 057h, 077h, 0F3h, 0E6h, 0DEh
    db 0C3h, 0F8h, 017h, 0E8h, 0C8h, 0AAh, 088h, 055h, 055h, 0EBh, 0F3h, 0AAh, 0BFh, 0ECh, 0F3h, 0F8h
    db 0FFh, 0E8h, 0D8h, 0FBh, 0E4h, 0B9h, 04Bh, 038h, 0DDh, 0F8h, 0FEh, 0A0h, 0F5h, 0DCh, 01Dh, 082h
    db 080h, 02Bh, 0CFh, 0CFh, 045h, 0A4h, 0F9h, 08Ah, 03Fh, 0D8h, 0E9h, 0FEh, 0F0h, 05Ah, 00Fh, 057h
    db 055h, 055h, 080h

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
