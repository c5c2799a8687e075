// Our ZX0 decompressors run on the emulated Z80: the small and the fast routine, each as pasmo and z80asm
// assemble it and in its SDCC syntax called from a C program built with sdcc, sdasz80, sdldz80 and makebin.
#pragma once

#include "z80_machine.h"

#include <cstddef>
#include <string>
#include <vector>

enum class Z80Decompressor { smallPasmo, smallZ80asm, smallSdcc, fastPasmo, fastZ80asm, fastSdcc };

inline constexpr Z80Decompressor allZ80Decompressors[] = {
    Z80Decompressor::smallPasmo, Z80Decompressor::smallZ80asm, Z80Decompressor::smallSdcc,
    Z80Decompressor::fastPasmo,  Z80Decompressor::fastZ80asm,  Z80Decompressor::fastSdcc};

// "small routine, pasmo" and so on.
const char* decompressorName(Z80Decompressor decompressor);

// The memory map of a run: the program below imageEnd (the pasmo and z80asm routine at routineOrigin,
// called from address 0), the stack below stackTop, the SDCC program's parameters at parameters (source
// and destination, little-endian words, then a byte choosing the routine: 0 the small one, 1 the fast
// one), and free memory from freeMemory to the end.
inline constexpr unsigned routineOrigin = 0x0100;
inline constexpr unsigned imageEnd = 0x0c00;
inline constexpr unsigned stackTop = 0x0e00;
inline constexpr unsigned parameters = 0x0e00;
inline constexpr unsigned freeMemory = 0x1000;

struct Z80Decompression {
    std::vector<unsigned char> output; // outputSize bytes from the destination
    Z80Run run;
    std::string failure; // empty when the run returned and touched nothing but the output and the stack
};

// Decompresses stream, placed at source, into destination on a fresh machine whose free memory holds
// filler bytes, and checks that the routine returned, wrote nothing outside the outputSize bytes at the
// destination and the stack, and (for the routines called directly) left HL just past the stream and DE
// just past the output.
Z80Decompression decompressOnZ80(Z80Decompressor decompressor, const std::vector<unsigned char>& stream,
                                 std::size_t outputSize, unsigned source, unsigned destination);

// The same with the output at freeMemory and the stream at the end of memory.
Z80Decompression decompressOnZ80(Z80Decompressor decompressor, const std::vector<unsigned char>& stream,
                                 std::size_t outputSize);

// Decompresses the first of streams placed one after another (with the output at freeMemory and the
// streams at the end of memory) through the small routine as pasmo assembles it, allowing it outputLimit
// bytes: on
// return run.hl - (65536 - streams.size()) is the first stream's size and run.de - freeMemory its
// output's, as a game calling the routine again for the next stream finds them.
Z80Decompression decompressFirstStreamOnZ80(const std::vector<unsigned char>& streams,
                                            std::size_t outputLimit);
