; gfxcut: source.bmp in mode 1, MULX 1, MULY 1, masked

sprite_WIDTH: equ 4 ; screen bytes a line of a block
sprite_HEIGHT: equ 8 ; lines a block
sprite_BYTES: equ 64 ; bytes a block
sprite_COUNT: equ 1 ; blocks
sprite_OFFSET: equ 0 ; of the first block in the output
sprite:
    db 0FFh, 000h, 0FFh, 000h, 0FFh, 000h, 0FFh, 000h, 0EEh, 010h, 011h, 0A6h, 000h, 0D3h, 0BBh, 040h
    db 0CCh, 030h, 022h, 05Ch, 011h, 0A6h, 033h, 0C0h, 0CCh, 021h, 044h, 0B8h, 022h, 05Ch, 033h, 084h
    db 0CCh, 013h, 088h, 061h, 044h, 0B8h, 033h, 04Ch, 0DDh, 022h, 000h, 0D3h, 088h, 061h, 077h, 088h
    db 0EEh, 010h, 011h, 0A6h, 000h, 0D3h, 0BBh, 040h, 0CCh, 030h, 022h, 05Ch, 011h, 0A6h, 033h, 0C0h

halves_WIDTH: equ 2 ; screen bytes a line of a block
halves_HEIGHT: equ 8 ; lines a block
halves_BYTES: equ 32 ; bytes a block
halves_COUNT: equ 2 ; blocks
halves_OFFSET: equ 64 ; of the first block in the output
halves:
    db 0FFh, 000h, 0FFh, 000h, 0EEh, 010h, 011h, 0A6h, 0CCh, 030h, 022h, 05Ch, 0CCh, 021h, 044h, 0B8h
    db 0CCh, 013h, 088h, 061h, 0DDh, 022h, 000h, 0D3h, 0EEh, 010h, 011h, 0A6h, 0CCh, 030h, 022h, 05Ch
    db 0FFh, 000h, 0FFh, 000h, 000h, 0D3h, 0BBh, 040h, 011h, 0A6h, 033h, 0C0h, 022h, 05Ch, 033h, 084h
    db 044h, 0B8h, 033h, 04Ch, 088h, 061h, 077h, 088h, 000h, 0D3h, 0BBh, 040h, 011h, 0A6h, 033h, 0C0h

; the pens' firmware colours, pen 0 first
sprite_firmware:
    db 001h, 018h, 014h, 006h

; the pens' gate array colours
sprite_hardware:
    db 044h, 04Ah, 053h, 04Ch

; end of gfxcut output, bytes so far: 128
