; ZX0 (format version 2, forward) decompressor for the Z80, the small one, in the syntax pasmo and z80asm
; both take.
;
; Call zx0_decompress with HL = the first byte of the compressed stream and DE = where the output goes.
; On return HL points just past the stream's last byte and DE just past the output's last byte.
; Registers: AF, BC, DE, HL change; IX, IY, the alternate set and interrupts are left alone.
; Stack: 6 bytes below the return address. No memory is written but the output (and that stack), so the
; routine runs from ROM too.
; Size: 80 bytes. Speed: see docs/performance.md (T-states per output byte, measured on an emulated Z80);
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
; the next bit into carry and leaves zero when only the marker went out; then CALL Z fetches the next
; stream byte, whose RLA takes its top bit out and shifts the marker in below.
; Between blocks the last offset is kept negated on the stack. A copy swaps it with the stream pointer
; and swaps back, leaving the copy's source end on the stack: a new offset drops it, literals first
; turn it into -offset again (source end - destination end). The start goes through that same step
; with the destination as the source end and the carry set, which makes the first offset 1.

zx0_decompress:
        push    de                      ; the destination as the source end, less the carry: -1
        scf
        ld      a, $80                  ; the bit buffer: empty but for its end marker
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
        ld      c, $fe                  ; the high part's data bits come inverted: from -2 (not 1)
        call    zx0_gamma_control       ; the code builds C = 255 - H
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

; BC = an interlaced Elias gamma code read from the bit buffer A; entered at zx0_gamma_control with the
; value so far in BC and a control bit next, at zx0_gamma_data with a data bit next.
zx0_gamma:
        ld      bc, 1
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
