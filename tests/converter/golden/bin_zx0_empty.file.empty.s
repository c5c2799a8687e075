; target.bin, made by gfxcut: where its blocks lie

target_BYTES: equ 0 ; bytes of the output, uncompressed
target_ZX0_BYTES: equ 0 ; bytes of its ZX0 stream
target_ZX0_DELTA: equ 0 ; the stream's end lies this far past the output's to decompress in place

