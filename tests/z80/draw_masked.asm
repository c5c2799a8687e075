; Draws a masked sprite as gfxcut writes it with -t (each screen byte after its mask byte, line after
; line) onto a linear screen of 64 bytes a line: screen = screen AND mask OR data. Run from &0100 with the
; sprite's address at &0080, the screen byte at &0082, and its bytes a line (C) and lines (B) at &0084.
        org &0100
start:
        ld hl,(&0080)
        ld de,(&0082)
        ld bc,(&0084)
        call draw_masked
        halt

draw_masked:
line_loop:
        push bc
        push de
byte_loop:
        ld a,(de)
        and (hl)        ; keep the screen where the sprite is transparent
        inc hl
        or (hl)         ; and put the sprite's own pixels over it
        inc hl
        ld (de),a
        inc de
        dec c
        jr nz,byte_loop
        pop de
        ex de,hl
        ld bc,64        ; the next screen line
        add hl,bc
        ex de,hl
        pop bc
        djnz line_loop
        ret
