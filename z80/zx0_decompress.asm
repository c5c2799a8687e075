; ZX0 (format version 2, forward) decompressor for the Z80, the small one, in the syntax pasmo and z80asm
; both take.
;
; Call zx0_decompress with HL = the first byte of the compressed stream and DE = where the output goes.
; On return HL points just past the stream's last byte and DE just past the output's last byte.
; Registers: AF, BC, DE, HL change; IX, IY, the alternate set and interrupts are left alone.
; Stack: 4 bytes below the return address. No memory is written but the output (and that stack), so the
; routine runs from ROM too.
; Size: 111 bytes. Speed: see docs/performance.md (T-states per output byte, measured on an emulated Z80);
; zx0_decompress_fast.asm is faster and larger.
; In place: the output may overlap the stream when the stream's end lies at least the compressor's
; delta beyond the output's end.
;
; The stream: bits are read from the most significant down, a new byte fetched whenever the last bit
; is used; literal bytes and offset bytes come from the stream at the point they are needed. Lengths
; are interlaced Elias gamma codes: start at 1, then while a control bit is 0 shift one data bit in.
; The first block is literals. After literals a 0 bit repeats the last offset, a 1 bit brings a new
; one; after any copy a 0 bit is literals, a 1 bit a new offset. A new offset is a gamma code with its
; data bits inverted (the high part H, 256 marks the end), then a byte L: offset = H * 128 - (L >> 1),
; and L's lowest bit is the first control bit of the copy's length (a gamma code, plus one).
;
; The bit buffer is A: the bits not yet used at its top, then a 1 that marks their end. ADD A,A takes
; the next bit into carry and leaves zero when only the marker went out; then the next stream byte is
; loaded and RLA takes its top bit out and shifts the marker in below.
; Between blocks the last offset is kept negated on the stack. A copy swaps it with the stream
; pointer, copies, and reads the flag after it with the stream pointer still on the stack (the rare
; fresh byte through EX (SP),HL): a new offset only takes the stream pointer back; literals first put
; -offset back, which is the copy's source end less its destination end.

zx0_decompress:
        ld      bc, $ffff               ; the last offset starts at 1: -1 on the stack
        push    bc
        inc     bc                      ; BC = 0, as every LDIR leaves it
        ld      a, $80                  ; the bit buffer: empty but for its end marker
        jr      zx0_literals
zx0_keep_offset:
        sbc     hl, de                  ; carry is 0: HL = source - destination = -offset
        ex      (sp), hl                ; kept for a repeat; the stream pointer back
zx0_literals:
        inc     c                       ; BC = how many literal bytes: its first control bit in line
        add     a, a
        call    z, zx0_refill
        call    nc, zx0_gamma_data
        ldir
        add     a, a                    ; after literals: 0 repeats the last offset, 1 a new one
        call    z, zx0_refill
        jr      c, zx0_new_after_literals
        call    zx0_gamma               ; BC = length of the copy at the last offset
zx0_copy:
        ex      (sp), hl                ; HL = -offset; the stream pointer waits on the stack
        add     hl, de                  ; the copy's source
        ldir
        add     a, a                    ; after a copy: 0 literals, 1 a new offset
        jr      z, zx0_copy_refill
zx0_copy_flag:
        jr      nc, zx0_keep_offset
        pop     hl                      ; the stream pointer back; this offset is done with
zx0_new_offset:
        ld      c, $fe                  ; the high part's data bits come inverted: from -2 (not 1)
        add     a, a                    ; its first control bit in line: 1 is the high part 1
        call    z, zx0_refill
        call    nc, zx0_gamma_data      ; the code builds C = 255 - H
        inc     c                       ; C = 256 - H, so zero means H = 256: the end
        ret     z
        ld      b, c                    ; carry is 1 from the control bit
        ld      c, (hl)                 ; L
        inc     hl
        rr      b                       ; BC = 0x8000 + (256 - H) * 128 + (L >> 1) = -offset
        rr      c                       ; and carry = L's lowest bit, the length's first control bit
        push    bc
        ld      bc, 1
        call    nc, zx0_gamma_data      ; a 0 control bit: the length goes on
        inc     bc                      ; new offsets copy at least two bytes
        jr      zx0_copy
zx0_copy_refill:
        ex      (sp), hl                ; the stream pointer is on the stack during a copy
        ld      a, (hl)
        inc     hl
        ex      (sp), hl
        rla
        jr      zx0_copy_flag
zx0_new_after_literals:
        pop     bc                      ; the last offset is done with
        jr      zx0_new_offset

; BC = an interlaced Elias gamma code read from the bit buffer A; entered at zx0_gamma with BC = 0, at
; zx0_gamma_data with the value so far in BC and a data bit next. A fresh byte is fetched out of line
; (zx0_fetch_*), so a bit that needs none costs ADD A,A and an untaken JR.
zx0_gamma:
        inc     c
        add     a, a
        jr      z, zx0_fetch_control
zx0_control_read:
        ret     c                       ; control bit 1: the code ends
zx0_gamma_data:
        add     a, a
        jr      z, zx0_fetch_data
zx0_data_read:
        rl      c
        rl      b
        add     a, a
        jr      z, zx0_fetch_control
        jr      nc, zx0_gamma_data
        ret
zx0_fetch_control:
        ld      a, (hl)
        inc     hl
        rla
        jr      zx0_control_read
zx0_fetch_data:
        ld      a, (hl)
        inc     hl
        rla
        jr      zx0_data_read

; The bit buffer ran out: the next stream byte, its top bit in carry, the end marker shifted in below.
zx0_refill:
        ld      a, (hl)
        inc     hl
        rla
        ret
