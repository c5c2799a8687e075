; The start of the SDCC test program: a stack below the parameters, main called, then HALT for the harness.
        .module sdcc_crt0
        .globl  _main
        .area   _HEADER (ABS)
        .org    0
        ld      sp, #0x0e00
        call    _main
        halt
        .area   _HOME
        .area   _CODE
        .area   _INITIALIZER
        .area   _GSINIT
        .area   _GSFINAL
        .area   _DATA
        .area   _INITIALIZED
        .area   _BSEG
        .area   _BSS
        .area   _HEAP
