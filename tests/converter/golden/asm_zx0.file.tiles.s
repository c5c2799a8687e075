; gfxcut: source.bmp in mode 0, MULX 2, MULY 2, each array a ZX0 stream

tiles_WIDTH: equ 4 ; screen bytes a line of a block
tiles_HEIGHT: equ 8 ; lines a block
tiles_BYTES: equ 32 ; bytes a block
tiles_COUNT: equ 32 ; blocks
tiles_OFFSET: equ 0 ; of the first block in the output
tiles_ZX0_BYTES: equ 279 ; bytes of the blocks' ZX0 stream
tiles_ZX0_DELTA: equ 2 ; the stream's end lies this far past the output's to decompress in place
tiles:
    db 095h, 000h, 069h, 0C3h, 056h, 09Ah, 0FBh, 0F7h, 079h, 0F0h, 05Bh, 03Fh, 0AEh, 0FEh, 02Ah, 073h
    db 0E1h, 015h, 0F8h, 07Eh, 0C8h, 0E3h, 028h, 0F1h, 014h, 014h, 0EEh, 0F9h, 0F3h, 028h, 0F4h, 0BFh
    db 014h, 0E4h, 0BBh, 0F8h, 0E8h, 0FEh, 0D8h, 0E4h, 03Fh, 0E6h, 0CCh, 0FFh, 0F8h, 06Eh, 0F3h, 0FEh
    db 0E1h, 0E4h, 0FFh, 0F9h, 0E0h, 062h, 0B6h, 00Eh, 00Ch, 00Ch, 000h, 004h, 0F9h, 090h, 008h, 0FFh
    db 0D8h, 0FEh, 0A5h, 0CFh, 069h, 0C0h, 05Dh, 0D5h, 000h, 0BDh, 033h, 0FEh, 04Ah, 0C8h, 069h, 0C4h
    db 0E5h, 0F0h, 077h, 0F3h, 07Dh, 0E6h, 0E1h, 0C3h, 0F8h, 07Eh, 0C8h, 0E3h, 082h, 0F1h, 041h, 041h
    db 0EEh, 0F9h, 0F3h, 082h, 0F4h, 0BFh, 041h, 0E4h, 0BBh, 0F8h, 0E8h, 0FEh, 0D8h, 0E4h, 03Fh, 094h
    db 03Ch, 0FFh, 0F8h, 077h, 0A0h, 0E1h, 0E4h, 0F6h, 0F9h, 080h, 008h, 03Ah, 0F0h, 0F0h, 000h, 050h
    db 0F9h, 0A0h, 043h, 0FFh, 0D8h, 0FEh, 03Eh, 038h, 0FEh, 05Ah, 030h, 057h, 075h, 000h, 06Fh, 0FFh
    db 0FEh, 052h, 09Ah, 038h, 034h, 079h, 0F0h, 05Dh, 0DFh, 0F3h, 0E6h, 078h, 0C3h, 0F8h, 05Fh, 0C8h
    db 0B8h, 022h, 0F1h, 0FBh, 011h, 011h, 0F9h, 0F3h, 022h, 0AFh, 0F4h, 011h, 0E4h, 0EEh, 0F8h, 0E8h
    db 0FFh, 0D8h, 0E4h, 0B4h, 061h, 0BDh, 038h, 0F8h, 0DFh, 0A0h, 087h, 0E4h, 0D8h, 0F9h, 080h, 020h
    db 0E9h, 003h, 003h, 000h, 001h, 0F9h, 002h, 00Fh, 0D8h, 0D2h, 0CAh, 07Ch, 0FEh, 069h, 0FCh, 05Dh
    db 0D5h, 000h, 0D2h, 02Eh, 0F4h, 0FEh, 029h, 0D6h, 0A7h, 0E9h, 095h, 0F0h, 0DDh, 0F3h, 0F7h, 0E6h
    db 0C3h, 085h, 0F8h, 0FBh, 0C8h, 0AAh, 08Fh, 0F1h, 055h, 055h, 0F9h, 0BAh, 0F3h, 0AAh, 0F4h, 0FEh
    db 055h, 0E4h, 0F8h, 0EFh, 0E8h, 0D8h, 0FBh, 0E4h, 0B9h, 04Bh, 038h, 0DDh, 0F8h, 0F8h, 0A0h, 0E4h
    db 07Dh, 0F9h, 082h, 080h, 00Eh, 0CFh, 0CFh, 000h, 045h, 0F9h, 090h, 08Ah, 0FDh, 0D8h, 027h, 0CAh
    db 0C6h, 0FEh, 095h, 00Fh, 0D5h, 055h, 060h

ball_WIDTH: equ 4 ; screen bytes a line of a block
ball_HEIGHT: equ 8 ; lines a block
ball_BYTES: equ 32 ; bytes a block
ball_COUNT: equ 1 ; blocks
ball_OFFSET: equ 1024 ; of the first block in the output
ball_ZX0_BYTES: equ 17 ; bytes of the blocks' ZX0 stream
ball_ZX0_DELTA: equ 2 ; the stream's end lies this far past the output's to decompress in place
ball:
    db 082h, 000h, 00Eh, 00Ch, 00Ch, 000h, 004h, 0F9h, 083h, 008h, 0FFh, 0E8h, 0FEh, 0DDh, 0E0h, 055h
    db 056h

; end of gfxcut output, bytes so far: 1056
