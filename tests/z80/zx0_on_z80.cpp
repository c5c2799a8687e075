// Runs our ZX0 decompressors on the emulated Z80 and checks what they touched.
#include "zx0_on_z80.h"

#include <algorithm>
#include <map>

namespace {

// The assembled images, built by CMake next to this test (see tests/z80/CMakeLists.txt).
std::string imagePath(Z80Decompressor decompressor) {
    // Both SDCC variants share one image, because the C program picks the small or the fast
    // routine from the byte at parameters + 4.
    switch (decompressor) {
    case Z80Decompressor::smallPasmo:
        return Z80_IMAGE_SMALL_PASMO;
    case Z80Decompressor::smallZ80asm:
        return Z80_IMAGE_SMALL_Z80ASM;
    case Z80Decompressor::fastPasmo:
        return Z80_IMAGE_FAST_PASMO;
    case Z80Decompressor::fastZ80asm:
        return Z80_IMAGE_FAST_Z80ASM;
    case Z80Decompressor::smallSdcc:
    case Z80Decompressor::fastSdcc:
        break;
    }
    return Z80_IMAGE_SDCC;
}

bool isSdcc(Z80Decompressor decompressor) {
    return decompressor == Z80Decompressor::smallSdcc || decompressor == Z80Decompressor::fastSdcc;
}

// Each image is read once per process and kept in this static map, and an empty result from a
// failed read is kept too.
const std::vector<unsigned char>& image(Z80Decompressor decompressor, std::string& reason) {
    static std::map<Z80Decompressor, std::vector<unsigned char>> images;
    auto found = images.find(decompressor);
    if (found == images.end()) {
        found = images.emplace(decompressor, readWholeFile(imagePath(decompressor), reason)).first;
    }
    return found->second;
}

// The byte keeps the low 8 bits of address * 7 + 0x5a, so 0x1000 gives 0x5a and 0x1001 gives 0x61,
// and neighbouring bytes differ, which lets the before-and-after comparison catch most stray
// writes.
unsigned char fillerByte(std::size_t address) {
    return static_cast<unsigned char>(address * 7 + 0x5a);
}

} // namespace

const char* decompressorName(Z80Decompressor decompressor) {
    switch (decompressor) {
    case Z80Decompressor::smallPasmo:
        return "small routine, pasmo";
    case Z80Decompressor::smallZ80asm:
        return "small routine, z80asm";
    case Z80Decompressor::smallSdcc:
        return "small routine, sdcc";
    case Z80Decompressor::fastPasmo:
        return "fast routine, pasmo";
    case Z80Decompressor::fastZ80asm:
        return "fast routine, z80asm";
    case Z80Decompressor::fastSdcc:
        break;
    }
    return "fast routine, sdcc";
}

namespace {

// Lays out the memory map, runs from address 0 until HALT and then checks in turn that the run
// halted, the stack is balanced and nothing outside the output or stack changed; checkEnds adds
// the HL and DE check.
Z80Decompression runDecompressor(Z80Decompressor decompressor, const std::vector<unsigned char>& stream,
                                 std::size_t outputSize, unsigned source, unsigned destination,
                                 bool checkEnds) {
    Z80Decompression result;
    std::string reason;
    const std::vector<unsigned char>& program = image(decompressor, reason);
    if (program.empty()) {
        result.failure = "no image: " + reason;
        return result;
    }
    // A region may end exactly at 65536: a 10-byte stream at 0xfff6 passes, and its read pointer
    // wraps to 0.
    if (source < freeMemory || destination < freeMemory || source + stream.size() > 65536 ||
        destination + outputSize > 65536) {
        result.failure = "the stream or the output does not fit in free memory";
        return result;
    }
    Z80Memory memory{};
    for (std::size_t address = freeMemory; address < memory.size(); ++address) {
        memory[address] = fillerByte(address);
    }
    const bool routine = !isSdcc(decompressor);
    const unsigned programOrigin = routine ? routineOrigin : 0;
    // The copy is clipped at imageEnd, so an image that is too long cannot spill over the stack or
    // the parameters.
    std::copy_n(program.begin(), std::min<std::size_t>(program.size(), imageEnd - programOrigin),
                memory.begin() + programOrigin);
    if (routine) { // call the routine, then HALT
        // The bytes are CALL routineOrigin and then HALT, so the routine's RET lands on the HALT
        // that ends the run.
        const unsigned char caller[] = {0xcd, routineOrigin & 0xff, routineOrigin >> 8, 0x76};
        std::copy(std::begin(caller), std::end(caller), memory.begin());
    }
    // Only the SDCC program reads these little-endian words; the directly called routines take the
    // source in HL and the destination in DE from the start registers.
    memory[parameters] = static_cast<unsigned char>(source);
    memory[parameters + 1] = static_cast<unsigned char>(source >> 8);
    memory[parameters + 2] = static_cast<unsigned char>(destination);
    memory[parameters + 3] = static_cast<unsigned char>(destination >> 8);
    memory[parameters + 4] = decompressor == Z80Decompressor::fastSdcc ? 1 : 0;
    std::copy(stream.begin(), stream.end(), memory.begin() + source);
    // This snapshot, taken after everything is loaded, is what the stray-write scan compares
    // against.
    const Z80Memory before = memory;

    // Decompression takes well under a thousand T-states a byte; far more means the routine is lost.
    const std::uint64_t limit = 100000 + 1000 * (outputSize + stream.size());
    // The limit grows with the work: 1000 output bytes from a 500-byte stream allow 100000 + 1000
    // * 1500 = 1600000 T-states.
    result.run = runZ80(memory, Z80Start{0, stackTop, source, destination}, limit);
    // The output is copied before any check, so a failed result still shows what was written.
    result.output.assign(memory.begin() + destination, memory.begin() + destination + outputSize);
    if (!result.run.halted) {
        result.failure = "did not return within " + std::to_string(limit) + " T-states";
        return result;
    }
    // The CALL pushes two bytes and the RET pops them, so SP equals stackTop after the HALT only
    // if every push was matched by a pop.
    if (result.run.sp != stackTop) {
        result.failure = "returned with SP " + std::to_string(result.run.sp);
        return result;
    }
    // Writes into imageEnd up to stackTop count as stack use; the parameters at stackTop and
    // everything else must stay as they were.
    for (std::size_t address = 0; address < memory.size(); ++address) {
        const bool output = address >= destination && address < destination + outputSize;
        const bool stack = address >= imageEnd && address < stackTop;
        if (!output && !stack && memory[address] != before[address]) {
            result.failure = "wrote at " + std::to_string(address) + " outside the output";
            return result;
        }
    }
    // Both ends are compared modulo 65536, so a stream that ends at the last byte of memory
    // expects HL to be 0.
    if (checkEnds && routine &&
        (result.run.hl != ((source + stream.size()) & 0xffff) ||
         result.run.de != ((destination + outputSize) & 0xffff))) {
        result.failure = "returned with HL " + std::to_string(result.run.hl) + " and DE " +
                         std::to_string(result.run.de) + ", not just past the stream and the output";
    }
    return result;
}

} // namespace

Z80Decompression decompressOnZ80(Z80Decompressor decompressor, const std::vector<unsigned char>& stream,
                                 std::size_t outputSize, unsigned source, unsigned destination) {
    return runDecompressor(decompressor, stream, outputSize, source, destination, true);
}

Z80Decompression decompressFirstStreamOnZ80(const std::vector<unsigned char>& streams,
                                            std::size_t outputLimit) {
    // The streams end at the last byte of memory; a buffer larger than 64 KiB gives source 0,
    // which the free-memory check then rejects.
    const auto source = static_cast<unsigned>(65536 - std::min<std::size_t>(streams.size(), 65536));
    // The end checks are off because the routine stops at the first stream's end marker, and the
    // caller reads that stream's size and its output's size from HL and DE.
    return runDecompressor(Z80Decompressor::smallPasmo, streams, outputLimit, source, freeMemory, false);
}

Z80Decompression decompressOnZ80(Z80Decompressor decompressor, const std::vector<unsigned char>& stream,
                                 std::size_t outputSize) {
    // The stream sits at the top of memory, as far as possible from the output at freeMemory.
    const auto source = static_cast<unsigned>(65536 - std::min<std::size_t>(stream.size(), 65536));
    return decompressOnZ80(decompressor, stream, outputSize, source, freeMemory);
}
