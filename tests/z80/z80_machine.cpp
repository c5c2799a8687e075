// The Z80 of the decompressor and CPC example tests: libz80ex's CPU over a plain 64 KiB memory; OUTs are
// recorded, INs read 0xFF, no interrupt is raised.
#include "z80_machine.h"

#include <z80ex/z80ex.h>

#include <fstream>
#include <iterator>

namespace {

Z80EX_BYTE readMemory(Z80EX_CONTEXT* /*cpu*/, Z80EX_WORD address, int /*m1*/, void* memory) {
    return (*static_cast<Z80Memory*>(memory))[address];
}

void writeMemory(Z80EX_CONTEXT* /*cpu*/, Z80EX_WORD address, Z80EX_BYTE value, void* memory) {
    (*static_cast<Z80Memory*>(memory))[address] = value;
}

Z80EX_BYTE readPort(Z80EX_CONTEXT* /*cpu*/, Z80EX_WORD /*port*/, void* /*data*/) {
    return 0xff;
}

void writePort(Z80EX_CONTEXT* /*cpu*/, Z80EX_WORD port, Z80EX_BYTE value, void* writes) {
    static_cast<std::vector<Z80PortWrite>*>(writes)->push_back({port, value});
}

Z80EX_BYTE readInterruptVector(Z80EX_CONTEXT* /*cpu*/, void* /*data*/) {
    return 0xff;
}

} // namespace

Z80Run runZ80(Z80Memory& memory, const Z80Start& start, std::uint64_t limit) {
    Z80Run run;
    Z80EX_CONTEXT* cpu = z80ex_create(readMemory, &memory, writeMemory, &memory, readPort, nullptr, writePort,
                                      &run.portWrites, readInterruptVector, nullptr);
    z80ex_set_reg(cpu, regPC, static_cast<Z80EX_WORD>(start.pc));
    z80ex_set_reg(cpu, regSP, static_cast<Z80EX_WORD>(start.sp));
    z80ex_set_reg(cpu, regHL, static_cast<Z80EX_WORD>(start.hl));
    z80ex_set_reg(cpu, regDE, static_cast<Z80EX_WORD>(start.de));
    while (run.tstates < limit) {
        const int tstates = z80ex_step(cpu);
        if (z80ex_doing_halt(cpu)) {
            run.halted = true; // the HALT itself is not counted
            break;
        }
        run.tstates += static_cast<std::uint64_t>(tstates);
    }
    run.hl = z80ex_get_reg(cpu, regHL);
    run.de = z80ex_get_reg(cpu, regDE);
    run.sp = z80ex_get_reg(cpu, regSP);
    z80ex_destroy(cpu);
    return run;
}

std::vector<unsigned char> readWholeFile(const std::string& path, std::string& reason) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        reason = "cannot open " + path;
        return {};
    }
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}
