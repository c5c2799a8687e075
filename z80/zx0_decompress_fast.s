; ZX0 (format version 2, forward) decompressor for the Z80, the fast one, for SDCC's assembler (sdasz80).
;
; C: void zx0_decompress_fast(const void *source, void *destination), declared in zx0_decompress_fast.h
; with __sdcccall(1), SDCC's calling convention since 4.2: source in HL, destination in DE, nothing on
; the stack, nothing returned. Assembler callers load HL and DE and call _zx0_decompress_fast.
; On return HL points just past the stream's last byte and DE just past the output's last byte.
; Registers: AF, BC, DE, HL change (SDCC lets a function change them); IX, IY, the alternate set and
; interrupts are left alone. Stack: 4 bytes below the return address. No memory is written but the
; output (and that stack). Size: 185 bytes, in the area _CODE. Speed: see docs/performance.md.
; The same routine as zx0_decompress_fast.asm, which tells how it differs from the small one.

        .module zx0_decompress_fast
        .globl  _zx0_decompress_fast
        .area   _CODE

_zx0_decompress_fast::
        ld      bc, #0xffff             ; the last offset starts at 1: -1 on the stack
        push    bc
        ld      a, #0x80                ; the bit buffer: empty but for its end marker
zx0f_literals:
        add     a, a                    ; a control bit of 1: a single literal byte
        jp      nz, zx0f_bit1
        ld      a, (hl)
        inc     hl
        rla
zx0f_bit1:
        jr      nc, zx0f_literal_run
        ldi
zx0f_after_literals:
        add     a, a                    ; after literals: 0 repeats the last offset, 1 a new one
        jp      nz, zx0f_bit2
        ld      a, (hl)
        inc     hl
        rla
zx0f_bit2:
        jr      c, zx0f_new_after_literals
        ld      bc, #1                  ; BC = length of the copy at the last offset
        add     a, a
        jp      nz, zx0f_bit3
        ld      a, (hl)
        inc     hl
        rla
zx0f_bit3:
        call    nc, zx0f_gamma_data
zx0f_copy:
        ex      (sp), hl                ; HL = -offset; the stream pointer waits on the stack
        add     hl, de                  ; the copy's source
        ldir
; After every copy: HL = the source's end, the stream pointer on the stack.
zx0f_copied:
        add     a, a                    ; 0 literals, 1 a new offset
        jr      z, zx0f_fetch_copied
zx0f_bit4:
        jr      nc, zx0f_keep_offset
        pop     hl                      ; the stream pointer back
zx0f_new_offset:
        add     a, a                    ; the high part's first control bit: 1 is the high part 1
        jr      z, zx0f_fetch_new
zx0f_bit5:
        jr      nc, zx0f_high_part
        ld      c, (hl)                 ; L: offset = 128 - (L >> 1)
        inc     hl
        rr      c                       ; C = 0x80 + (L >> 1), carry = the length's first control bit
        jr      nc, zx0f_near_length
        push    hl                      ; length 2: two LDIs, the stream pointer on the stack
        ld      h, #0xff
        ld      l, c
        add     hl, de
        ldi
        ldi
        jp      zx0f_copied
zx0f_near_length:
        ld      b, #0xff                ; BC = -offset
zx0f_length:
        push    bc                      ; the new last offset
        ld      bc, #1                  ; the length, less one, from its first data bit on
        call    zx0f_gamma_data
        inc     bc
        jp      zx0f_copy
zx0f_keep_offset:
        sbc     hl, de                  ; carry is 0: HL = source - destination = -offset
        ex      (sp), hl                ; kept on the stack for a repeat; the stream pointer back
        jp      zx0f_literals
zx0f_new_after_literals:
        pop     bc                      ; the last offset is done with
        jp      zx0f_new_offset
zx0f_literal_run:
        ld      bc, #1                  ; BC = how many literal bytes
        call    zx0f_gamma_data
        ldir
        jr      zx0f_after_literals
zx0f_high_part:
        ld      c, #0xfe                ; the data bits come inverted: from -2 (not 1)
        call    zx0f_gamma_data         ; the code builds C = 255 - H (B is not used)
        inc     c                       ; C = 256 - H, so zero means H = 256: the end
        ret     z
        ld      b, c                    ; carry is 1 from the control bit
        ld      c, (hl)                 ; L
        inc     hl
        rr      b                       ; BC = 0x8000 + (256 - H) * 128 + (L >> 1) = -offset
        rr      c                       ; and carry = L's lowest bit, the length's first control bit
        jr      nc, zx0f_length
        push    hl                      ; length 2
        ld      h, b
        ld      l, c
        add     hl, de
        ldi
        ldi
        jp      zx0f_copied

; The rest of an interlaced Elias gamma code whose value so far is BC (1, or C = $fe for the inverted
; high part), its next bit a data bit: the first step in C alone, then in BC.
zx0f_gamma_data:
        add     a, a
        jr      z, zx0f_fetch_bit6
zx0f_bit6:
        rl      c
        add     a, a
        jp      nz, zx0f_bit7
        ld      a, (hl)
        inc     hl
        rla
zx0f_bit7:
        ret     c
zx0f_gamma_loop:
        add     a, a
        jr      z, zx0f_fetch_data
zx0f_data_read:
        rl      c
        rl      b
        add     a, a
        jr      z, zx0f_fetch_control
zx0f_control_read:
        jr      nc, zx0f_gamma_loop
        ret
zx0f_fetch_copied:
        ex      (sp), hl                ; the stream pointer is on the stack after a copy
        ld      a, (hl)
        inc     hl
        ex      (sp), hl
        rla
        jr      zx0f_bit4
zx0f_fetch_new:
        ld      a, (hl)
        inc     hl
        rla
        jr      zx0f_bit5
zx0f_fetch_bit6:
        ld      a, (hl)
        inc     hl
        rla
        jr      zx0f_bit6
zx0f_fetch_data:
        ld      a, (hl)
        inc     hl
        rla
        jr      zx0f_data_read
zx0f_fetch_control:
        ld      a, (hl)
        inc     hl
        rla
        jr      zx0f_control_read
