// mapexport: a map made in mapedit as the game takes it (raw cells, C or assembler, rooms, packing, the
// metatile table), gfxcut's cut script for the sheet, or a Tiled map; the only code that prints.
#include "command_line.h"
#include "graphics/png_file.h"
#include "map_export.h"
#include "output_files.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The help text is also handed to refuseCommandLine as part of the program's text when the command
// line is refused.
constexpr const char* helpText =
    "usage: mapexport [options] <tilemap.dib|-> tilemap.til <tilemap.map|-> target\n"
    "\n"
    "Writes a tile map made in mapedit in the shape a game takes it: the raw cells, a C source or Z80\n"
    "assembler, split into rooms, packed, with the metatile table; the cut script that makes gfxcut give\n"
    "piece n of the description as block n; or a Tiled map. The description and the map load as in\n"
    "mapedit: a \"-\" for the sheet or the map takes the description's path with its extension replaced by\n"
    ".dib or .map (a sheet without a .dib: .bmp, then .png). The sheet is read only for -s and -f tmx.\n"
    "Nothing is written over the sheet, the description or the map, and nothing at all on a fault.\n"
    "\n"
    "  -f FORMAT      bin (the cells, the default), c (a C source), asm (Z80 assembler for pasmo and\n"
    "                 z80asm), sdas (SDCC's assembler) or tmx (a Tiled map, with TARGET-metatiles.png\n"
    "                 beside it)\n"
    "  -n NAME        the name of the arrays and constants; the map file's base name by default\n"
    "  -r CxR         rooms of C x R cells, row by row of rooms; -r view: one screen (viewColumns x\n"
    "                 viewRows)\n"
    "  -o ORDER       rows (the default) or columns: the cells of the map or of each room column by column\n"
    "  -b BITS        1, 2, 4 or 8 bits a cell: 8 / BITS cells a byte, the first in the highest bits\n"
    "  -t             add the metatile table: the pieces of every metatile, row by row\n"
    "  -l FILE        a C header (.h) or an assembler include (.s, .asm, .inc) of a bin, c or sdas\n"
    "                 target\n"
    "  -c zx0         compress with ZX0: a bin target as one stream, in c, asm and sdas the map (or\n"
    "                 each room) as a stream of its own; the metatile table stays as it is\n"
    "  -s FILE.cut    write gfxcut's cut script for the sheet, block n = piece n ...\n"
    "  -m MODE        ... in screen mode MODE (0, 1 or 2); -s and -m go together\n"
    "  --help         show this text\n"
    "  --version      show the version\n"
    "\n"
    "Constants: NAME_WIDTH, NAME_HEIGHT, NAME_BYTES; with rooms NAME_ROOM_WIDTH, NAME_ROOM_HEIGHT,\n"
    "NAME_ROOMS_ACROSS, NAME_ROOMS_DOWN, NAME_ROOM_BYTES; with -t NAME_METATILE_COUNT and\n"
    "NAME_METATILE_PIECES (and NAME_METATILES_OFFSET in a bin target's manifest); with -c zx0\n"
    "NAME_ZX0_BYTES and NAME_ZX0_DELTA (the in-place margin), and for rooms NAME_ROOM_k_ZX0_BYTES and\n"
    "NAME_ROOM_k_ZX0_DELTA, NAME then the rooms' addresses.\n"
    "\n"
    "example: the forest as C, one screen a room, with its metatiles and a header:\n"
    "  mapexport -f c -r view -t -l forest.h - forest.til - forest.c\n";

} // namespace

int main(int argc, char** argv) {
    // --help and --version count only when they are the sole argument; anywhere else they go to
    // scanExportArguments.
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        std::fputs(helpText, stdout);
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("mapexport %s\n", CPCTILES_VERSION);
        return 0;
    }
    ExportSettings settings;
    std::string error;
    std::string problem;
    // There are two ways to fail: with error empty, the command line itself is wrong and goes to
    // refuseCommandLine with problem; with error set, the error is printed and the exit code is 1.
    if (!scanExportArguments(argc, argv, settings, error, problem)) {
        if (error.empty()) {
            // The usage line on standard output, what is wrong on standard error, as the other programs.
            const std::string usage = exportUsage();
            // The usage text is cut just past its "usage: mapexport " prefix, so the text from
            // exportUsage must start with exactly that prefix for the pointer to land right.
            const ProgramText program = {"mapexport", usage.c_str() + std::strlen("usage: mapexport "),
                                         helpText};
            return refuseCommandLine("mapexport", program, problem);
        }
        std::printf("%s\n", error.c_str());
        return 1;
    }
    Level level;
    ExportInputs inputs;
    std::vector<ExportFile> files;
    // Loading and building stop at the first failure; the error goes to standard output, as every
    // error in this function does.
    if (!loadExportInputs(level, settings, inputs, error) ||
        !buildExport(level, inputs, settings, files, error)) {
        std::printf("%s\n", error.c_str());
        return 1;
    }
    // Every picture is checked for overwriting before anything is written, so a refusal leaves no
    // file behind.
    for (const ExportFile& file : files) {
        if (file.isPicture && !mayWritePngOver(file.path, error)) {
            std::printf("%s\n", error.c_str());
            return 1;
        }
    }
    // Warnings are printed only after every input has loaded, every output has been built and
    // every picture has been checked.
    for (const std::string& warning : level.warnings) {
        std::fprintf(stderr, "%s\n", warning.c_str());
    }
    // Every output in memory, then all of them written whole or none.
    std::vector<OutputFile> outputs;
    for (const ExportFile& file : files) {
        OutputFile& output = outputs.emplace_back();
        output.path = file.path;
        if (file.isPicture) {
            // encodePngBytes returns an empty string on success; an encoding failure stops the run
            // before writeOutputs is reached, so nothing is written.
            error = encodePngBytes(file.picture, output.bytes);
            if (!error.empty()) {
                std::printf("error: cannot write %s: %s!\n", file.path.c_str(), error.c_str());
                return 1;
            }
        } else {
            output.bytes = file.bytes;
        }
    }
    // The fault carries the path of the file that failed and the reason, and both are printed.
    const FileError fault = writeOutputs(outputs);
    if (fault.failed()) {
        std::printf("error: cannot write %s: %s!\n", fault.path.c_str(), fileErrorReason(fault).c_str());
        return 1;
    }
    return 0;
}
