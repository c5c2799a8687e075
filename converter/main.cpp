// gfxcut: packs an 8-bit picture into screen bytes and writes the blocks a script on standard input names.
#include "converter.h"

#include <cstdio>

namespace {

// The one error line of a run, and the exit status that goes with it.
int reportError(const char* message) {
    std::printf("%s!\n", message);
    return 1;
}

// Lives for the whole process: a quarter of a megabyte is too much for the stack.
Converter converter;

} // namespace

int main(int argc, char** argv) {
    ConverterSettings settings;
    if (!scanArguments(argc, argv, settings)) {
        std::puts(usageLine);
        return 1;
    }
    std::string failure = runConverter(converter, settings, stdin);
    if (!failure.empty()) {
        return reportError(failure.c_str());
    }
    return 0;
}
