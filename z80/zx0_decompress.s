; ZX0 (format version 2, forward) decompressor for the Z80, the small one, for SDCC's assembler (sdasz80).
;
; C: void zx0_decompress(const void *source, void *destination), declared in zx0_decompress.h with
; __sdcccall(1), SDCC's calling convention since 4.2: source in HL, destination in DE, nothing on the
; stack, nothing returned. Assembler callers load HL and DE and call _zx0_decompress.
; On return HL points just past the stream's last byte and DE just past the output's last byte.
; Registers: AF, BC, DE, HL change (SDCC lets a function change them); IX, IY, the alternate set and
; interrupts are left alone. Stack: 6 bytes below the return address. No memory is written but the
; output (and that stack). Size: 80 bytes, in the area _CODE. Speed: see docs/performance.md.
; The same routine as zx0_decompress.asm, which describes the stream.

        .module zx0_decompress
        .globl  _zx0_decompress
        .area   _CODE

_zx0_decompress::
        push    de                      ; the destination as the source end, less the carry: -1
        scf
        ld      a, #0x80                ; the bit buffer: empty but for its end marker
zx0_keep_offset:
        ex      (sp), hl                ; HL = the source end; the stream pointer on the stack
        sbc     hl, de                  ; carry is 0 after a copy: HL = -offset (-1 at the start)
        ex      (sp), hl                ; kept for a repeat; the stream pointer back
zx0_literals:
        call    zx0_gamma               ; BC = how many literal bytes
        ldir
        add     a, a                    ; after literals: 0 repeats the last offset, 1 a new one
        call    z, zx0_refill
        jr      c, zx0_new_offset
        call    zx0_gamma               ; BC = length of the copy at the last offset
zx0_copy:
        ex      (sp), hl                ; HL = -offset; the stream pointer waits on the stack
        add     hl, de                  ; the copy's source
        ldir
        ex      (sp), hl                ; the stream pointer back, the source end on the stack
        add     a, a                    ; after a copy: 0 literals, 1 a new offset
        call    z, zx0_refill
        jr      nc, zx0_keep_offset
zx0_new_offset:
        pop     bc                      ; the last offset (or the source end) is done with
        ld      c, #0xfe                ; the high part's data bits come inverted: from -2 (not 1)
        call    zx0_gamma_control       ; the code builds C = 255 - H
        inc     c                       ; C = 256 - H, so zero means H = 256: the end
        ret     z
        ld      b, c                    ; carry is 1 from the control bit
        ld      c, (hl)                 ; L
        inc     hl
        rr      b                       ; BC = 0x8000 + (256 - H) * 128 + (L >> 1) = -offset
        rr      c                       ; and carry = L's lowest bit, the length's first control bit
        push    bc
        ld      bc, #1
        call    nc, zx0_gamma_data      ; a 0 control bit: the length goes on
        inc     bc                      ; new offsets copy at least two bytes
        jr      zx0_copy

; BC = an interlaced Elias gamma code read from the bit buffer A; entered at zx0_gamma_control with the
; value so far in BC and a control bit next, at zx0_gamma_data with a data bit next.
zx0_gamma:
        ld      bc, #1
zx0_gamma_control:
        add     a, a
        call    z, zx0_refill
        ret     c                       ; control bit 1: the code ends
zx0_gamma_data:
        add     a, a
        call    z, zx0_refill
        rl      c
        rl      b
        jr      zx0_gamma_control

; The bit buffer ran out: the next stream byte, its top bit in carry, the end marker shifted in below.
zx0_refill:
        ld      a, (hl)
        inc     hl
        rla
        ret
