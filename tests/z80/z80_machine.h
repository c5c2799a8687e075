// A Z80 with 64 KiB of memory on libz80ex, for running our decompressors and the CPC example: run from an
// address until HALT.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

using Z80Memory = std::array<unsigned char, 65536>;

// The registers a run starts with.
struct Z80Start {
    unsigned pc = 0;
    unsigned sp = 0;
    unsigned hl = 0;
    unsigned de = 0;
};

// One OUT: the 16-bit port address (B or A on the high byte) and the byte written.
struct Z80PortWrite {
    unsigned port = 0;
    unsigned value = 0;
};

// How a run ended: halted (or not within the T-state limit), the T-states taken before the HALT
// instruction, the registers at that point, and every OUT in order.
struct Z80Run {
    bool halted = false;
    std::uint64_t tstates = 0;
    unsigned hl = 0;
    unsigned de = 0;
    unsigned sp = 0;
    std::vector<Z80PortWrite> portWrites;
};

// Runs the Z80 on memory from start until it executes HALT, or until limit T-states have passed.
Z80Run runZ80(Z80Memory& memory, const Z80Start& start, std::uint64_t limit);

// A whole file's bytes; empty with reason set when it cannot be read.
std::vector<unsigned char> readWholeFile(const std::string& path, std::string& reason);
