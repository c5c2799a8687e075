// Fuzz target: the tile description reader, through a file as mapedit reads it, and the range check.
#include "fuzz_support.h"
#include "level/files.h"

#include <cstdlib>

namespace {

Level level;
ScratchFile scratch("description.til");

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    writeScratch(scratch.path, data, size);
    level = Level{};
    std::string error;
    if (loadTileDescription(level, scratch.path, error)) {
        // The mask is one less than a power of two, and so within the table.
        const int32_t mask = level.brushMask;
        if (mask < 0 || mask >= pieceTableSize || (mask & (mask + 1)) != 0) {
            std::abort();
        }
        if (checkTileDescription(level.description, scratch.path, error, &level.descriptionLines)) {
            warnAboutPiecesOutsideTheSheet(level, 64, 32);
        } else if (error.find(" line ") == std::string::npos &&
                   error.find("past its last line") == std::string::npos) {
            std::abort(); // a refused field always says where it was read
        }
    } else if (error.empty()) {
        std::abort(); // a refusal always says why
    }

    // The number reader on its own, straight from memory, until it reports end of file.
    TilReader reader;
    reader.file = fmemopen(const_cast<uint8_t*>(data), size, "r");
    if (reader.file != nullptr) {
        for (size_t calls = 0; !reader.endOfFile; ++calls) {
            readTilNumber(reader);
            if (calls > size + 1) {
                std::abort(); // every call but the last consumes at least one character
            }
        }
        std::fclose(reader.file);
    }
    return 0;
}
