// gfxcut: packs a picture into screen bytes and writes the blocks a script on standard input names.
#include "arguments.h"
#include "run.h"

#include <cstdio>
#include <memory>

#if defined(_WIN32)
#include <io.h>
// The Windows runtime spells these POSIX calls with a leading underscore; the macros let the
// terminal check in main use one spelling on every platform.
#define isatty _isatty
#define fileno _fileno
#else
#include <unistd.h>
#endif

namespace {

constexpr const char* helpText =
    "gfxcut packs a BMP or PNG picture into Amstrad CPC screen bytes and writes the blocks that a cut\n"
    "script on standard input names into the target. Without -p each pixel's palette index is its pen.\n"
    "\n"
    "usage: gfxcut [options] source.bmp target.bin < script.txt\n"
    "\n"
    "options:\n"
    "  -m MODE     screen mode 0 (2 pixels a byte, 16 pens), 1 (4, 4 pens) or 2 (8, 2 pens); 0 by default\n"
    "  -x MULX     bytes of a packed line per horizontal script unit; 2 by default\n"
    "  -y MULY     picture lines per vertical script unit; 2 by default\n"
    "  -a          append to the target instead of replacing it\n"
    "  -p F0,F1,.. the pens' firmware colours (0-26), pen 0 first\n"
    "  -t PEN      masked output: each byte follows its mask byte, PEN's pixels are transparent\n"
    "  -z          zig-zag: the 2nd, 4th, ... line of every block runs right to left\n"
    "  -f FORMAT   bin (raw bytes, the default), c (a C source), asm (Z80 assembler for pasmo and\n"
    "              z80asm), sdas (SDCC's assembler) or scr (a loading screen: the picture's top-left\n"
    "              80 bytes x 200 lines in the order of screen memory at &C000; no script is read)\n"
    "  -c zx0      compress with ZX0: bin and scr as one stream, c, asm and sdas each array\n"
    "  -H          with -f scr: an AMSDOS header first, for LOAD\"NAME.SCR\",&C000\n"
    "  -l FILE     a manifest of the target's blocks: a C header (.h) or an assembler include\n"
    "              (.s, .asm, .inc)\n"
    "  -r FILE.png a preview picture of the cut blocks\n"
    "  -q          no warnings on standard error\n"
    "  --help      this text\n"
    "  --version   the version\n"
    "\n"
    "script: one cut command a line, six numbers separated by one character, and a name if you like:\n"
    "  X Y WIDTH HEIGHT ACROSS DOWN [NAME]\n"
    "  X and WIDTH count MULX bytes, Y and HEIGHT count MULY lines; a WIDTH of 0 or below takes the\n"
    "  lines in Gray order, a negative HEIGHT bottom to top. Lines not starting with a digit are\n"
    "  comments.\n"
    "\n"
    "example: 8 tiles of 4 x 8 pixels from the top left of tiles.bmp, in mode 0, as a C source:\n"
    "  echo \"0 0 1 4 8 1 tiles\" | gfxcut -m 0 -f c tiles.bmp tiles.c\n";

// The one error line of a run, and the exit status that goes with it.
int reportError(const char* message) {
    // The error line goes to standard output with an exclamation mark after it, while details and
    // warnings go to standard error; the 1 returned here becomes the exit status.
    std::printf("%s!\n", message);
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    ConverterSettings settings;
    // An empty answer means the arguments were good and settings is filled; any text names the
    // usage fault.
    const std::string usageFault = scanArguments(argc, argv, settings);
    if (!usageFault.empty()) {
        // On a usage fault the usage line goes to standard output and the reason to standard
        // error, and no picture or script is touched.
        std::puts(usageLine);
        std::fprintf(stderr, "gfxcut: %s\ngfxcut --help lists every option\n", usageFault.c_str());
        return 1;
    }
    // Help and version are checked only after a clean scan, so a bad option fails first; help wins
    // when both are asked for.
    if (settings.showHelp) {
        std::fputs(helpText, stdout);
        return 0;
    }
    if (settings.showVersion) {
        std::printf("gfxcut %s\n", CPCTILES_VERSION);
        return 0;
    }
    // A forgotten "<" leaves the program waiting for the keyboard: say so (a screen reads no script).
    if (!settings.quiet && settings.format != OutputFormat::scr && isatty(fileno(stdin)) != 0) {
        std::fputs("gfxcut: reading the cut script from the terminal; end it with Ctrl+D (Ctrl+Z, Enter on "
                   "Windows)\n",
                   stderr);
    }
    // A run's state is a third of a megabyte: too much for the stack.
    auto converter = std::make_unique<Converter>();
    // The script is read from standard input inside the run, and any failure comes back split into
    // a detail for standard error and a line for the final error.
    const RunFailure failure = runConverter(*converter, settings, stdin);
    // Warnings are printed after the run even when it failed, so those from script lines before a
    // fault still show; -q hides all of them but not the detail.
    if (!settings.quiet) {
        for (const std::string& warning : converter->warnings) {
            std::fprintf(stderr, "gfxcut: warning: %s\n", warning.c_str());
        }
    }
    if (!failure.detail.empty()) {
        std::fprintf(stderr, "gfxcut: %s\n", failure.detail.c_str());
    }
    // Only a non-empty error line makes the exit status 1; a detail alone still ends with 0.
    if (!failure.line.empty()) {
        return reportError(failure.line.c_str());
    }
    return 0;
}
