// mapexport's command line: options, values, paths, and the options that do not go together.
#include "export_arguments.h"

#include "command_line.h"
#include "option_values.h"
#include "source_names.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

// One side of -r: a whole number of 1 to 65535 in decimal digits only.
bool readRoomSide(const std::string& text, int32_t& value) {
    int64_t number = 0;
    // Anything but a plain number in range refuses the side and leaves value as it was.
    if (readOptionNumber(text.c_str(), 1, 65535, false, number) != NumberReading::number) {
        return false;
    }
    value = static_cast<int32_t>(number);
    return true;
}

// The word view takes the room from the description's view size; otherwise the text splits at its
// first x, so 16x12 gives 16 columns and 12 rows, while 16X12 or 16x finds no valid side and is
// refused.
bool readRoomSize(const std::string& text, ExportSettings& settings) {
    if (text == "view") {
        settings.roomsFromView = true;
        return true;
    }
    const std::string::size_type cross = text.find('x');
    // Cleared here so that a later -r COLUMNSxROWS overrides an earlier -r view on the same
    // command line.
    settings.roomsFromView = false;
    return cross != std::string::npos && readRoomSide(text.substr(0, cross), settings.roomColumns) &&
           readRoomSide(text.substr(cross + 1), settings.roomRows);
}

} // namespace

std::string exportUsage() {
    return std::string("usage: mapexport") +
           " [-f bin|c|asm|sdas|tmx] [-c zx0] [-n NAME] [-r COLUMNSxROWS|view] [-o rows|columns] [-b "
           "1|2|4|8] [-t] [-l FILE]"
           " [-s FILE.cut -m MODE] [-F FLAGS.bin] <tilemap.dib|-> tilemap.til <tilemap.map|-> target";
}

bool scanExportArguments(int argc, const char* const* argv, ExportSettings& settings, std::string& error,
                         std::string& usageProblem) {
    // Both outputs start empty, so after a false return exactly one of them names the fault.
    error.clear();
    usageProblem.clear();
    std::vector<std::string> paths;
    // Every option that takes a value, by its letter: a value written against it is split off first.
    const SplitArguments split = splitAttachedValues(argc, argv, "fnroblsmcF");
    // From here argc and argv point into split, which must outlive the loop; an attached value
    // such as -fbin now reads as -f then bin.
    argc = split.count();
    argv = split.values();
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        const bool takesValue = argument == "-f" || argument == "-n" || argument == "-r" ||
                                argument == "-o" || argument == "-b" || argument == "-l" ||
                                argument == "-s" || argument == "-m" || argument == "-c" || argument == "-F";
        // An option that takes a value, given last, is a usage problem, not an error line.
        if (takesValue && i + 1 == argc) {
            usageProblem = argument + " needs a value";
            return false;
        }
        // The next argument is taken as the value whatever it looks like, so -n -t names the
        // output -t rather than setting -t.
        const std::string value = takesValue ? argv[++i] : std::string();
        if (argument == "-f") {
            const std::pair<const char*, ExportFormat> formats[] = {{"bin", ExportFormat::bin},
                                                                    {"c", ExportFormat::c},
                                                                    {"asm", ExportFormat::asm_},
                                                                    {"sdas", ExportFormat::sdas},
                                                                    {"tmx", ExportFormat::tmx}};
            // Each candidate is compared with lowerCaseName of the value, so the formats are
            // matched by that name and not only as written.
            const auto* found = std::find_if(std::begin(formats), std::end(formats), [&](const auto& format) {
                return lowerCaseName(value) == format.first;
            });
            if (found == std::end(formats)) {
                error = "error: invalid format " + value + " (-f takes bin, c, asm, sdas or tmx)!";
                return false;
            }
            settings.format = found->second;
        } else if (argument == "-n") {
            settings.name = value;
        } else if (argument == "-r") {
            // Set before the size is checked; a bad size returns false at once, so the flag is
            // never left on with unset sides.
            settings.rooms = true;
            if (!readRoomSize(value, settings)) {
                error = "error: invalid room size " + value +
                        " (-r takes COLUMNSxROWS, each from 1 to 65535, or view)!";
                return false;
            }
        } else if (argument == "-o") {
            if (value != "rows" && value != "columns") {
                error = "error: invalid order " + value + " (-o takes rows or columns)!";
                return false;
            }
            settings.order = value == "rows" ? CellOrder::rows : CellOrder::columns;
            settings.orderGiven = true;
        } else if (argument == "-b") {
            if (value != "1" && value != "2" && value != "4" && value != "8") {
                error = "error: invalid bits " + value + " (-b takes 1, 2, 4 or 8 bits a cell)!";
                return false;
            }
            // The check above leaves a single digit, so its character minus '0' is the bit count
            // 1, 2, 4 or 8.
            settings.bits = value[0] - '0';
            settings.bitsGiven = true;
        } else if (argument == "-l") {
            settings.listingPath = value;
        } else if (argument == "-F") {
            settings.flagsPath = value;
        } else if (argument == "-s") {
            settings.scriptPath = value;
        } else if (argument == "-m") {
            if (value != "0" && value != "1" && value != "2") {
                error = "error: invalid mode " + value + " (-m takes 0, 1 or 2)!";
                return false;
            }
            // The mode stays from 0 to 2; writeCutScript turns it into 2 << mode pixels a byte.
            settings.mode = value[0] - '0';
        } else if (argument == "-c") {
            if (lowerCaseName(value) != "zx0") {
                error = "error: invalid compression " + value + " (-c takes zx0)!";
                return false;
            }
            settings.zx0 = true;
        } else if (argument == "-t") {
            settings.metatiles = true;
        } else if (argument.size() > 1 && argument[0] == '-') {
            usageProblem = "unknown option " + argument;
            return false;
        } else {
            paths.push_back(argument);
        }
    }
    // Paths are taken in the order sheet, description, map, target; the description path is
    // checked only once the count raised no problem, so paths[1] exists there.
    usageProblem = pathCountProblem(paths, {"tile sheet", "tile description", "map", "target"});
    if (usageProblem.empty()) {
        usageProblem = descriptionPathProblem(paths[1]);
    }
    if (!usageProblem.empty()) {
        return false;
    }
    // Reached only when both checks left usageProblem empty; path faults are reported before any
    // clash between options below.
    settings.sheetArgument = paths[0];
    settings.descriptionArgument = paths[1];
    settings.mapArgument = paths[2];
    settings.targetPath = paths[3];

    // Options that do not go together.
    if (!settings.flagsPath.empty() && settings.format != ExportFormat::bin) {
        error = "error: -F goes with -f bin (the sources hold the flags table themselves)!";
        return false;
    }
    // The mode is -1 unless -m was given, so -s and -m must come together or not at all.
    if (settings.scriptPath.empty() != (settings.mode < 0)) {
        error = settings.mode < 0 ? "error: -s needs -m MODE, the screen mode gfxcut cuts the sheet in!"
                                  : "error: -m goes with -s FILE.cut, the cut script it is for!";
        return false;
    }
    // The first of these options given, in this order, is the one reported; -F and -s are still
    // allowed with tmx.
    if (settings.format == ExportFormat::tmx) {
        const std::pair<bool, const char*> notForTiled[] = {{settings.rooms, "-r"},
                                                            {settings.bitsGiven, "-b"},
                                                            {settings.orderGiven, "-o"},
                                                            {settings.metatiles, "-t"},
                                                            {!settings.listingPath.empty(), "-l"},
                                                            {settings.zx0, "-c"}};
        for (const auto& [given, option] : notForTiled) {
            if (given) {
                error = std::string("error: ") + option +
                        " does not apply to -f tmx (a Tiled map holds one cell a tile, row by row)!";
                return false;
            }
        }
    }
    if (!settings.listingPath.empty()) {
        if (settings.format == ExportFormat::asm_) {
            error = "error: -l is for a bin, c or sdas target (an asm target holds its constants itself)!";
            return false;
        }
        // The extension is lower-cased first, so a listing named OUT.H is taken as a C header.
        const std::string extension =
            lowerCase(std::filesystem::path(settings.listingPath).extension().string());
        // The assembler extensions are left to listingIsAssembler; the message lists .s, .asm and
        // .inc for them.
        if (extension != ".h" && !listingIsAssembler(settings.listingPath)) {
            error = "error: listing " + settings.listingPath +
                    " has none of the extensions .h, .s, .asm, .inc (-l writes a C header or an assembler "
                    "include)!";
            return false;
        }
    }
    return true;
}
