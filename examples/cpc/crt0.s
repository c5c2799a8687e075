; The start-up of the CPC example for SDCC (sdasz80): the first byte of the binary, run where it is loaded.
;
; The CPC's firmware loads a binary and jumps to its first byte (RUN"GAME" with load and entry &4000, or
; CALL &4000 after LOAD"GAME",&4000); build.sh links this file first with _CODE at &4000. Nothing is
; put at address 0: the firmware's own restarts and its interrupt entry at &0038 stay where they are, and
; interrupts are left as the firmware left them (main decides). The stack goes just below the screen
; (&C000), where the firmware keeps its own. Globals are prepared as C expects: zero, or their initial
; values copied from the binary. When main returns the processor halts for good.
        .module crt0
        .globl  _main
        .globl  s__DATA, l__DATA, s__INITIALIZER, s__INITIALIZED, l__INITIALIZER

        .area   _CODE
start:
        ld      sp, #0xc000
        ld      bc, #l__DATA            ; the globals without an initial value: zero
        ld      a, b
        or      a, c
        jr      z, data_done
        ld      hl, #s__DATA
        ld      (hl), #0
        dec     bc
        ld      a, b
        or      a, c
        jr      z, data_done
        ld      d, h
        ld      e, l
        inc     de
        ldir
data_done:
        ld      bc, #l__INITIALIZER     ; the globals with one: copied from the binary
        ld      a, b
        or      a, c
        jr      z, initialized_done
        ld      hl, #s__INITIALIZER
        ld      de, #s__INITIALIZED
        ldir
initialized_done:
        call    gsinit
        call    _main
stop:
        di
        halt
        jr      stop

        ; The areas in the order the linker lays them out after this code: the rest of _CODE, then
        ; the constants' initial values, the start-up code SDCC may add, then the RAM of the globals.
        .area   _HOME
        .area   _INITIALIZER
        .area   _GSINIT
gsinit:                                 ; what SDCC's code puts in _GSINIT runs here
        .area   _GSFINAL
        ret
        .area   _DATA
        .area   _INITIALIZED
        .area   _BSEG
        .area   _BSS
        .area   _HEAP
