/* The C declaration of zx0_decompress.s, the small ZX0 (format version 2, forward) decompressor, for SDCC. */
#ifndef ZX0_DECOMPRESS_H
#define ZX0_DECOMPRESS_H

/* Decompresses the stream at source into destination. The routine takes its arguments in registers in
 * SDCC's calling convention __sdcccall(1), the default since SDCC 4.2: source in HL, destination in DE;
 * it is declared with it, so a program compiled with --sdcccall 0 calls it rightly too. It changes AF,
 * BC, DE and HL, which SDCC lets a function change, and uses 6 bytes of stack. The destination may
 * overlap the stream when the stream's end lies at least the compressor's delta (NAME_ZX0_DELTA) beyond
 * the destination's end. */
void zx0_decompress(const void* source, void* destination) __sdcccall(1);

#endif
