// mapimport: a level picture (or a Tiled map) turned into the map file mapedit opens, each cell matched
// against the metatiles as maprender draws them; with -a, cells that match none become new metatiles.
#include "command_line.h"
#include "firmware_colours.h"
#include "foreign_output.h"
#include "graphics/png_file.h"
#include "mapimport.h"
#include "option_values.h"
#include "output_files.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The name, usage line and help text that answerHelpOrVersion, invocationName and
// refuseCommandLine are given, so the help shown and the usage line in refusals come from this one
// place.
constexpr ProgramText program = {
    "mapimport",
    "[-p F0,F1,...] [-s N] [-a] [-o OVERLAY.png] [-l LAYER] <tilemap.dib|-> tilemap.til "
    "level.png|level.tmx|level.tmj <tilemap.map|->",
    "Turns a picture of a level, drawn as maprender draws a map, into the map file mapedit opens: each\n"
    "cell of the picture takes the lowest metatile of the description that is drawn identically. A Tiled\n"
    "map (.tmx, or its JSON form .tmj) instead of the picture gives its tile layer as the map, its tiles'\n"
    "bool properties as the metatile flags (the .flags file beside the description) and its object layers\n"
    "as the objects (the .objects file beside the map), each written only when it changed. The sheet,\n"
    "the description and the map load as in mapedit (\"-\" takes the description's path with .dib, .bmp\n"
    "or .png, or .map); the map file is replaced safely, its permissions and any bytes past the map kept,\n"
    "or created.\n"
    "When a cell matches no metatile nothing is written: the first such cells are listed with the nearest\n"
    "metatile and how many pixels differ.\n"
    "\n"
    "  -p F0,F1,...    match the sheet's and the picture's pixels to the nearest of these firmware colours\n"
    "                  (0 to 26, one a pen) before comparing, as gfxcut -p does\n"
    "  -s N            the picture has N x N pixels for each sheet pixel, as maprender -s N draws it\n"
    "  -a              add every distinct cell that matches no metatile as a new metatile: its pieces go\n"
    "                  to empty slots of the sheet, never over a drawing (a PNG file, grown by whole rows\n"
    "                  of pieces when no slot is left, created when absent; index n pen n with -p) and\n"
    "                  the description's table grows; with an empty table a picture alone starts a project\n"
    "  -o OVERLAY.png  write the picture with every cell that matches no metatile framed\n"
    "  -l LAYER        the tile layer of a Tiled map to read, by name, when it has several\n"
    "  --help          show this text\n"
    "  --version       show the version\n",
};

// The line of an output that cannot be written: which file and why.
std::string writeFailureLine(const FileError& fault) {
    // Both the early stop that writes only the overlay and the final write of every output report
    // a failed file through this line.
    return "error: cannot write " + fault.path + ": " + fileErrorReason(fault) + "!";
}

// Prints nothing when no metatiles look alike; otherwise each group joins with " = " and groups
// with ", ", so groups {3,7} and {5,9,12} give "3 = 7, 5 = 9 = 12".
void printLookAlikes(const MapImport& import, const PictureMatch& match) {
    if (match.lookAlikes.empty()) {
        return;
    }
    std::string groups;
    for (const std::vector<int32_t>& group : match.lookAlikes) {
        groups += groups.empty() ? "" : ", ";
        for (size_t i = 0; i < group.size(); ++i) {
            groups += i == 0 ? "" : " = ";
            groups += std::to_string(group[i]);
        }
    }
    printWarning("warning: " + import.level.descriptionPath +
                 ": metatiles drawn alike cannot be told apart; their cells take the lowest: " + groups);
}

// Column 4, row 2 gives "cell (4,2) matches no metatile"; the caller appends either the nearest
// metatile or the note that there is none.
std::string cellText(const UnmatchedCell& cell) {
    std::string text = "cell (";
    text += std::to_string(cell.column);
    text += ',';
    text += std::to_string(cell.row);
    text += ") matches no metatile";
    return text;
}

// The count is measured against every cell of the map, mapWidth times mapHeight; match.listed may
// hold fewer cells than unmatchedCount, and the rest are summed up afterwards.
void printUnmatched(const MapImport& import, const PictureMatch& match) {
    const int32_t cells = import.level.description.mapWidth * import.level.description.mapHeight;
    printLine("error: " + import.picturePath + ": " + std::to_string(match.unmatchedCount) + " of " +
              std::to_string(cells) + " cells match no metatile, so " + import.level.mapPath +
              " is not written (-a adds them as new metatiles, -o frames them)!");
    for (const UnmatchedCell& cell : match.listed) {
        // A negative nearest means there was no metatile to compare the cell with.
        if (cell.nearest < 0) {
            printLine(cellText(cell) + "; the description defines none");
        } else {
            printLine(cellText(cell) + "; nearest " + std::to_string(cell.nearest) + ", " +
                      std::to_string(cell.differing) + " of " + std::to_string(cell.pixels) +
                      " pixels differ");
        }
    }
    // With 250 unmatched cells and 20 of them listed, this prints "and 230 more".
    const int32_t more = match.unmatchedCount - static_cast<int32_t>(match.listed.size());
    if (more > 0) {
        printLine("and " + std::to_string(more) + " more");
    }
    // Nearly every cell missed, each by colours a little off: the picture's colours moved, not its art.
    const bool slightlyOff = std::all_of(match.listed.begin(), match.listed.end(),
                                         [](const UnmatchedCell& cell) { return cell.slightlyOff; });
    // std::all_of is true on an empty list, hence the emptiness check; the products are taken in
    // 64 bits so that they cannot overflow. With 1000 cells, 900 unmatched gives 9000 >= 9000 and
    // the hint shows, while 899 gives 8990 and it does not.
    if (!match.listed.empty() && slightlyOff && int64_t{match.unmatchedCount} * 10 >= int64_t{cells} * 9) {
        printLine("each cell differs from a metatile only by small colour differences: -p with the pens' "
                  "firmware colours matches each pixel to its nearest pen");
    }
}

} // namespace

// Parses the command line, loads the level, and refuses outputs that would land on an input. It
// then fills the cells either from a Tiled layer or by matching the picture, and writes every
// output together; it returns 0 on success and 1 on any refusal or failure.
int main(int argc, char** argv) {
    if (answerHelpOrVersion(argc, argv, program)) {
        return 0;
    }
    const char* name = invocationName(argc, argv, program);
    // Options may stand anywhere among the four paths and match whole arguments; "-" is a path.
    MapImportSettings settings;
    std::vector<std::string> paths;
    bool pensGiven = false;
    bool layerGiven = false;
    // Every option that takes a value, by its letter: a value written against it is split off first.
    const SplitArguments split = splitAttachedValues(argc, argv, "psol");
    const char* const* arguments = split.values();
    for (int i = 1; i < split.count(); ++i) {
        const std::string argument = arguments[i];
        const bool takesValue = argument == "-p" || argument == "-s" || argument == "-o" || argument == "-l";
        // An option that needs a value is refused when it is the last argument, before
        // arguments[++i] could read past the end.
        if (takesValue && i + 1 == split.count()) {
            const char* what = argument == "-p"   ? "a pen list"
                               : argument == "-s" ? "a scale"
                               : argument == "-o" ? "a picture path"
                                                  : "a layer name";
            return refuseCommandLine(name, program, argument + " needs " + what);
        }
        if (argument == "-a") {
            settings.addMissing = true;
        } else if (argument == "-p") {
            // readPenList returns an empty string on success and the reason for refusing
            // otherwise.
            const std::string reason = readPenList(arguments[++i], settings.penColours, settings.penCount);
            if (!reason.empty()) {
                printLine("error: " + reason + "!");
                return 1;
            }
            pensGiven = true;
        } else if (argument == "-s") {
            // The message states the accepted range, 1 to pictureSideLimit.
            if (!readScale(arguments[++i], settings.scale)) {
                printLine(std::string("error: invalid scale ") + arguments[i] +
                          " (-s takes a whole number from 1 to " + std::to_string(pictureSideLimit) + ")!");
                return 1;
            }
        } else if (argument == "-o") {
            settings.overlayPath = arguments[++i];
        } else if (argument == "-l") {
            settings.layerName = arguments[++i];
            layerGiven = true;
        } else if (argument.size() > 1 && argument[0] == '-') {
            return refuseCommandLine(name, program, "unknown option " + argument);
        } else {
            paths.push_back(argument);
        }
    }
    // paths[1] is indexed only once the count of four paths has been accepted.
    std::string problem = pathCountProblem(paths, {"tile sheet", "tile description", "level", "map"});
    if (problem.empty()) {
        problem = descriptionPathProblem(paths[1]);
    }
    if (!problem.empty()) {
        return refuseCommandLine(name, program, problem);
    }
    // The level and the sheets of one import, too large for the stack of some systems.
    const auto importRecord = std::make_unique<MapImport>();
    MapImport& import = *importRecord;
    import.picturePath = paths[2];
    const bool tmx = isTmxPath(import.picturePath);
    // A scale above zero counts as -s given; each of these options, and -l below, applies only to
    // its own kind of level.
    if (tmx && (settings.addMissing || pensGiven || settings.scale > 0 || !settings.overlayPath.empty())) {
        printLine("error: " + import.picturePath + " is a Tiled map: -a, -o, -p and -s are for pictures!");
        return 1;
    }
    if (!tmx && layerGiven) {
        printLine("error: " + import.picturePath + " is a picture: -l is for Tiled maps (.tmx, .tmj)!");
        return 1;
    }
    std::string error;
    // On success the level holds the resolved paths, such as level.mapPath after "-" is derived;
    // on failure error holds the whole message to print.
    if (!startImport(import, paths[0], paths[1], paths[3], settings, error)) {
        printLine(error);
        return 1;
    }
    Level& level = import.level;
    // The map and the overlay never replace what was read, nor each other, also under two spellings.
    const char* const inputNames[] = {"tile sheet", "tile description", "level"};
    // Output 0 is the map and output 1 the overlay. A negative input with a clash means the
    // overlay collides with the map output, which is why the message names "map".
    const OutputClash clash = findOutputClash({level.mapPath, settings.overlayPath},
                                              {level.sheetPath, level.descriptionPath, import.picturePath});
    if (clash.output >= 0) {
        printLine("error: " + (clash.output == 0 ? level.mapPath : settings.overlayPath) + " is the " +
                  (clash.input >= 0 ? inputNames[clash.input] : "map") + ": not written over!");
        return 1;
    }
    // Checked before any matching or encoding, and only when -o was given.
    if (!settings.overlayPath.empty() && !mayWritePngOver(settings.overlayPath, error)) {
        printLine(error);
        return 1;
    }
    for (const std::string& warning : level.warnings) {
        printWarning(warning);
    }
    // Used after the branch below to copy exactly the map's cells into level.mapCells.
    const auto cellCount = static_cast<size_t>(level.description.mapWidth * level.description.mapHeight);
    std::vector<uint8_t> cells;
    AddedMetatiles added;
    std::vector<OutputFile> outputs; // the run's outputs, written together at its end
    TiledExtras extras;              // a Tiled map's flags and objects
    if (tmx) {
        std::vector<char> text;
        // The whole Tiled file is read in 64 KiB blocks. Reading stops once text exceeds
        // tmxFileLimit, so at most one block beyond the limit is held.
        std::FILE* file = std::fopen(import.picturePath.c_str(), "rb");
        if (file == nullptr) {
            printLine("error: cannot open " + import.picturePath + "!\n" +
                      fileErrorReason(fileError(FileAction::open, import.picturePath, errno)));
            return 1;
        }
        char buffer[65536];
        size_t got = 0;
        while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0 && text.size() <= tmxFileLimit) {
            text.insert(text.end(), buffer, buffer + got);
        }
        // errno is taken right after ferror, before fclose can change it.
        const bool failed = std::ferror(file) != 0;
        const int readError = errno;
        std::fclose(file);
        if (failed) {
            printLine("error: cannot open " + import.picturePath + "!\n" +
                      fileErrorReason(fileError(FileAction::read, import.picturePath, readError)));
            return 1;
        }
        TmxLayer layer;
        std::vector<std::string> warnings;
        // The JSON and XML readers share one signature, so the content picks which is called.
        // takeTmxLayer runs only when the read succeeded.
        const bool json = isTmjText(text.data(), text.size());
        if (!(json ? readTmjLayer : readTmxLayer)(text.data(), text.size(), import.picturePath,
                                                  settings.layerName, layer, error, &extras) ||
            !takeTmxLayer(import, layer, cells, warnings, error)) {
            printLine(error);
            return 1;
        }
        for (const std::string& warning : warnings) {
            printWarning(warning);
        }
        // The flags file beside the description and the objects file beside the map, each written when
        // the Tiled map says something of them and that differs from what the file holds.
        std::vector<std::string> extraPaths;
        if (extras.hasFlags) {
            const std::string flagsPath = flagsPathOf(level.descriptionPath);
            std::string held;
            MetatileFlags flagsHeld;
            std::string ignored;
            // The flags file is rewritten when it cannot be read, cannot be parsed, or differs; an
            // identical file is left untouched.
            if (readWholeFile(flagsPath, held).failed() ||
                !readMetatileFlags(held, flagsPath, flagsHeld, ignored) || flagsHeld != extras.flags) {
                outputs.push_back({flagsPath, metatileFlagsText(extras.flags)});
                extraPaths.push_back(flagsPath);
            }
        }
        if (extras.hasObjects) {
            const std::string objectsPath = objectsPathFor(level.mapPath);
            LevelObjects objectsHeld;
            bool exists = false;
            std::string ignored;
            // The objects file is rewritten when it cannot be read, is absent, or holds other
            // objects.
            if (!readObjectsFile(objectsPath, level.description.mapWidth, level.description.mapHeight,
                                 objectsHeld, exists, ignored) ||
                !exists || objectsHeld != extras.objects) {
                outputs.push_back({objectsPath, objectsText(extras.objects)});
                extraPaths.push_back(objectsPath);
            }
        }
        // These paths are checked against the inputs and the map as well. inputNames has three
        // entries, so index 3, the map, takes the "map" fallback through the < 3 guard.
        if (const OutputClash extraClash = findOutputClash(
                extraPaths, {level.sheetPath, level.descriptionPath, import.picturePath, level.mapPath});
            extraClash.output >= 0) {
            printLine("error: " + extraPaths[static_cast<size_t>(extraClash.output)] + " is the " +
                      (extraClash.input >= 0 && extraClash.input < 3 ? inputNames[extraClash.input] : "map") +
                      ": not written over!");
            return 1;
        }
    } else {
        Bitmap picture;
        std::string reason;
        // A picture of another size than the map's is refused from its header, before it is read.
        int32_t width = 0;
        int32_t height = 0;
        // When the header cannot be read, nothing stops here; loadPicture below fails and gives
        // the reason.
        if (readPictureSize(import.picturePath, width, height, reason) &&
            !checkPictureFits(import, width, height, settings, error)) {
            printLine(error);
            return 1;
        }
        if (!loadPicture(import.picturePath, picture, reason)) {
            std::error_code code;
            // Counts as missing only when exists answers false without an error, so a failing
            // check reports the loader's reason instead.
            const bool missing = !fs::exists(import.picturePath, code) && !code;
            // A file not named .tmx or .tmj whose content is a Tiled map gets a reason that names
            // it, rather than the picture loader's reason.
            if (!missing && foreignContent(import.picturePath, OwnOutput::bytesOrSource) == "a Tiled map") {
                // A map Tiled saved as JSON: say what it is and which form is read.
                reason = import.picturePath +
                         ": a Tiled map, not a picture; mapimport reads Tiled maps saved as "
                         "TMX (.tmx)";
            }
            printLine("error: cannot open " + import.picturePath + "!\n" +
                      (missing ? fileErrorReason(fileError(FileAction::open, import.picturePath, ENOENT))
                               : reason));
            return 1;
        }
        PictureMatch match;
        if (!matchPicture(import, picture, settings, match, error)) {
            printLine(error);
            return 1;
        }
        printLookAlikes(import, match);
        // The overlay shows the cells that match nothing: it is written also when the import stops there.
        if (!settings.overlayPath.empty()) {
            // The overlay is encoded into outputs before any stop, so stopWithOverlay below writes
            // it too.
            OutputFile& overlay = outputs.emplace_back();
            overlay.path = settings.overlayPath;
            error = encodePngBytes(overlayPicture(import, picture, match), overlay.bytes);
            if (!error.empty()) {
                printLine("error: cannot write " + settings.overlayPath + ": " + error + "!");
                return 1;
            }
        }
        // Writes whatever outputs holds at that point, only the overlay here, and returns 1 even
        // when that write succeeds.
        const auto stopWithOverlay = [&outputs]() {
            const FileError fault = writeOutputs(outputs);
            if (fault.failed()) {
                printLine(writeFailureLine(fault));
            }
            return 1;
        };
        // With -a, unmatched cells go on to addMissingMetatiles; that call is made also when every
        // cell matched.
        if (match.unmatchedCount > 0 && !settings.addMissing) {
            printUnmatched(import, match);
            return stopWithOverlay();
        }
        if (!addMissingMetatiles(import, picture, settings, match, added, error)) {
            printLine(error);
            return stopWithOverlay();
        }
        // Only reached when the matching and the adding succeeded.
        cells = match.cells;
    }
    // Every check has passed: the overlay, the grown sheet and description, and the map, all written whole
    // or none of them, the map renamed into place last.
    if (!added.numbers.empty()) {
        OutputFile& sheet = outputs.emplace_back();
        sheet.path = level.sheetPath;
        // An empty palette gives a full-colour PNG of added.sheet; otherwise the sheet is written
        // as an indexed PNG from added.indices with that palette.
        error = added.palette.empty() ? encodePngBytes(added.sheet, sheet.bytes)
                                      : encodeIndexedPngBytes(added.indices, added.sheet.width,
                                                              added.sheet.height, added.palette, sheet.bytes);
        if (!error.empty()) {
            printLine("error: cannot write " + level.sheetPath + ": " + error + "!");
            return 1;
        }
        // The grown description joins the outputs only alongside the grown sheet.
        outputs.push_back(
            {level.descriptionPath, std::string(added.description.begin(), added.description.end())});
    }
    // cells must hold at least cellCount entries: takeTmxLayer fills them in the Tiled branch and
    // match.cells in the picture branch. The copy must precede mapFileBytes, which builds the file
    // from level.
    std::copy(cells.begin(), cells.begin() + static_cast<std::ptrdiff_t>(cellCount), level.mapCells);
    outputs.push_back({level.mapPath, mapFileBytes(level)});
    // The outputs are the overlay, the flags and objects files, the sheet, the description and
    // then the map, pushed in that order.
    if (const FileError fault = writeOutputs(outputs); fault.failed()) {
        printLine(writeFailureLine(fault));
        return 1;
    }
    if (!added.numbers.empty()) {
        std::string uses;
        // Numbers {40,41} with uses {3,1} give "40 (3 cells), 41 (1 cell)".
        for (size_t i = 0; i < added.numbers.size(); ++i) {
            uses += i == 0 ? "" : ", ";
            uses += std::to_string(added.numbers[i]) + " (" + std::to_string(added.uses[i]) +
                    (added.uses[i] == 1 ? " cell)" : " cells)");
        }
        printLine("added " + std::to_string(added.numbers.size()) +
                  (added.numbers.size() == 1 ? " metatile to " : " metatiles to ") + level.descriptionPath +
                  " with " + std::to_string(added.newPieces) +
                  (added.newPieces == 1 ? " new piece in " : " new pieces in ") + level.sheetPath + ": " +
                  uses);
    }
    return 0;
}
