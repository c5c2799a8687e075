// mapimport: a level picture (or a Tiled map) turned into the map file mapedit opens, each cell matched
// against the metatiles as maprender draws them; with -a, cells that match none become new metatiles.
#include "firmware_colours.h"
#include "mapimport.h"
#include "png_file.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The scale of -s: decimal digits only, 1 to the largest picture side; false for anything else.
bool readScale(const char* text, int32_t& scale) {
    // The value is held in 64 bits and checked against pictureSideLimit after every digit, so a
    // long run of digits stops at the first one past the limit instead of overflowing.
    int64_t value = 0;
    if (*text == '\0') {
        return false;
    }
    for (const char* p = text; *p != '\0'; ++p) {
        if (*p < '0' || *p > '9') {
            return false;
        }
        value = value * 10 + (*p - '0');
        if (value > pictureSideLimit) {
            return false;
        }
    }
    // Scale is set before the lower bound is checked, so "0" stores 0 and returns false; "12" goes
    // 1, then 12 and returns true; "" and "3x" return false with scale untouched.
    scale = static_cast<int32_t>(value);
    return value >= 1;
}

// A printf format whose %s takes the program name; --help and a command line that cannot be read
// both print it.
constexpr const char* usageText =
    "usage: %s [-p F0,F1,...] [-s N] [-a] [-o OVERLAY.png] [-l LAYER] <tilemap.dib|-> tilemap.til "
    "level.png|level.tmx <tilemap.map|->\n";

// Printed right after usageText on --help, with no format of its own.
constexpr const char* helpText =
    "\n"
    "Turns a picture of a level, drawn as maprender draws a map, into the map file mapedit opens: each\n"
    "cell of the picture takes the lowest metatile of the description that is drawn identically. A Tiled\n"
    "map (.tmx) instead of the picture gives its tile layer as the map. The sheet, the description and the\n"
    "map load as in mapedit (\"-\" takes the description's path with .dib, .bmp or .png, or .map); the map\n"
    "file is replaced safely, its permissions and any bytes past the map kept, or created.\n"
    "When a cell matches no metatile nothing is written: the first such cells are listed with the nearest\n"
    "metatile and how many pixels differ.\n"
    "\n"
    "  -p F0,F1,...  match the sheet's and the picture's pixels to the nearest of these firmware colours\n"
    "                (0 to 26, one a pen) before comparing, as gfxcut -p does\n"
    "  -s N          the picture has N x N pixels for each sheet pixel, as maprender -s N draws it\n"
    "  -a            add every distinct cell that matches no metatile as a new metatile: its pieces go to\n"
    "                the sheet (a PNG file, grown by whole rows of pieces, created when absent) and the\n"
    "                description's table grows; with an empty table a picture alone starts a project\n"
    "  -o OVERLAY.png  write the picture with every cell that matches no metatile framed\n"
    "  -l LAYER      the tile layer of a Tiled map to read, by name, when it has several\n"
    "  --help        show this text\n"
    "  --version     show the version\n";

// Whether path names one of the files read; what the line names it.
const char* inputNamed(const std::string& path, const MapImport& import) {
    // References to the import's own strings, so the paths compared are the ones startImport
    // settled, "-" already replaced.
    const struct {
        const std::string& path;
        const char* what;
    } inputs[] = {{import.editor.sheetPath, "tile sheet"},
                  {import.editor.descriptionPath, "tile description"},
                  {import.picturePath, "level"}};
    for (const auto& input : inputs) {
        std::error_code code;
        // Compares file identity, so another spelling of the path or a link to the same file
        // counts as the same file; a path that does not exist yet yields false, with or without
        // code set.
        if (fs::equivalent(path, input.path, code)) {
            return input.what;
        }
    }
    return nullptr;
}

// Write the grown sheet beside the old one and rename it over it, its permissions kept: a failed write
// never leaves half a sheet.
bool writeSheet(const Bitmap& sheet, const std::string& path) {
    std::error_code code;
    std::string temporary;
    // Tries path.saving, then path.saving-1 up to path.saving-99, stopping at the first name that
    // exists answers for without error; when all are taken the last name tried is kept.
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = path + ".saving";
        if (attempt > 0) {
            temporary += '-';
            temporary += std::to_string(attempt);
        }
        if (!fs::exists(temporary, code) && !code) {
            break;
        }
    }
    // Read before the write. For a sheet that does not exist yet the status carries
    // perms::unknown, so the new file keeps the permissions it was created with.
    const fs::perms permissions = fs::status(path, code).permissions();
    if (!writePngFile(sheet, temporary)) {
        return false;
    }
    if (fs::exists(path, code) && permissions != fs::perms::unknown) {
        fs::permissions(temporary, permissions, code);
    }
    // On failure the temporary file is removed, so the old sheet stays as it was and no partial
    // copy is left beside it.
    fs::rename(temporary, path, code);
    if (code) {
        fs::remove(temporary, code);
        return false;
    }
    return true;
}

void printLookAlikes(const MapImport& import, const PictureMatch& match) {
    if (match.lookAlikes.empty()) {
        return;
    }
    std::string groups;
    // Groups {3,7} and {9,12,15} become "3 = 7, 9 = 12 = 15". This goes to stderr as a warning and
    // does not stop the import.
    for (const std::vector<int32_t>& group : match.lookAlikes) {
        groups += groups.empty() ? "" : ", ";
        for (size_t i = 0; i < group.size(); ++i) {
            groups += i == 0 ? "" : " = ";
            groups += std::to_string(group[i]);
        }
    }
    std::fprintf(stderr,
                 "warning: %s: metatiles drawn alike cannot be told apart; their cells take the lowest: %s\n",
                 import.editor.descriptionPath.c_str(), groups.c_str());
}

void printUnmatched(const MapImport& import, const PictureMatch& match) {
    // Total shown in the message, e.g. a 40 by 25 description gives 1000 cells.
    const int32_t cells = import.editor.description.mapWidth * import.editor.description.mapHeight;
    std::printf("error: %s: %d of %d cells match no metatile, so %s is not written (-a adds them as new "
                "metatiles, -o frames them)!\n",
                import.picturePath.c_str(), static_cast<int>(match.unmatchedCount), static_cast<int>(cells),
                import.editor.mapPath.c_str());
    // Only the cells in match.listed get a line of their own; unmatchedCount may be larger.
    for (const UnmatchedCell& cell : match.listed) {
        // A negative nearest means there was no metatile to compare the cell with.
        if (cell.nearest < 0) {
            std::printf("cell (%d,%d) matches no metatile; the description defines none\n",
                        static_cast<int>(cell.column), static_cast<int>(cell.row));
        } else {
            std::printf("cell (%d,%d) matches no metatile; nearest %d, %lld of %lld pixels differ\n",
                        static_cast<int>(cell.column), static_cast<int>(cell.row),
                        static_cast<int>(cell.nearest), static_cast<long long>(cell.differing),
                        static_cast<long long>(cell.pixels));
        }
    }
    // E.g. 37 unmatched with 10 listed prints "and 27 more"; nothing is printed when every
    // unmatched cell was listed.
    const int32_t more = match.unmatchedCount - static_cast<int32_t>(match.listed.size());
    if (more > 0) {
        std::printf("and %d more\n", static_cast<int>(more));
    }
}

} // namespace

int main(int argc, char** argv) {
    // Falls back to the tool's name when argv[0] is absent, so the usage line always names
    // something.
    const char* name = argc > 0 && argv[0] != nullptr ? argv[0] : "mapimport";
    // --help and --version are answered only as the sole argument; beside other arguments they
    // count as unknown options and the usage line is printed.
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        std::printf(usageText, name);
        std::printf("%s", helpText);
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("mapimport %s\n", CPCTILES_VERSION);
        return 0;
    }
    // Options may stand anywhere among the four paths and match whole arguments; "-" is a path.
    MapImportSettings settings;
    std::vector<const char*> paths;
    bool wrong = false;
    bool pensGiven = false;
    bool layerGiven = false;
    for (int i = 1; i < argc && !wrong; ++i) {
        const std::string argument = argv[i];
        // These four options consume the next argument as their value, even one that starts with
        // '-': "-p -a" reads "-a" as the pen list.
        const bool takesValue = argument == "-p" || argument == "-s" || argument == "-o" || argument == "-l";
        // A lone "-" has size 1, so it falls through to the paths.
        const bool unknown = argument.size() > 1 && argument[0] == '-' && !takesValue && argument != "-a";
        // An option that takes a value but stands last has none, and that shows the usage line
        // too.
        if (unknown || (takesValue && i + 1 == argc)) {
            wrong = true;
        } else if (argument == "-a") {
            settings.addMissing = true;
        } else if (argument == "-p") {
            const std::string reason = readPenList(argv[++i], settings.penColours, settings.penCount);
            if (!reason.empty()) {
                std::printf("error: %s!\n", reason.c_str());
                return 1;
            }
            pensGiven = true;
        } else if (argument == "-s") {
            if (!readScale(argv[++i], settings.scale)) {
                std::printf("error: invalid scale %s (-s takes a whole number from 1 to %d)!\n", argv[i],
                            static_cast<int>(pictureSideLimit));
                return 1;
            }
        } else if (argument == "-o") {
            // Given twice, -o and -l keep the last value.
            settings.overlayPath = argv[++i];
        } else if (argument == "-l") {
            settings.layerName = argv[++i];
            layerGiven = true;
        } else {
            // Paths are taken in order: sheet, description, picture or Tiled map, then the map.
            paths.push_back(argv[i]);
        }
    }
    // The description path needs a '.' somewhere: "tiles.til" passes, while "tiles" prints the
    // usage line.
    if (wrong || paths.size() != 4 || std::string(paths[1]).find('.') == std::string::npos) {
        std::printf(usageText, name);
        return 1;
    }
    // Static storage keeps the import, its editor included, off main's stack.
    static MapImport import;
    import.picturePath = paths[2];
    // Whether the picture is a Tiled map is decided from its path alone, before anything is
    // loaded.
    const bool tmx = isTmxPath(import.picturePath);
    // A scale above 0 means -s was given, since readScale accepts nothing below 1.
    if (tmx && (settings.addMissing || pensGiven || settings.scale > 0 || !settings.overlayPath.empty())) {
        std::printf("error: %s is a Tiled map: -a, -o, -p and -s are for pictures!\n",
                    import.picturePath.c_str());
        return 1;
    }
    if (!tmx && layerGiven) {
        std::printf("error: %s is a picture: -l is for Tiled maps (.tmx)!\n", import.picturePath.c_str());
        return 1;
    }
    std::string error;
    // The paths are passed as sheet, description and map, with the picture path already set in
    // import; on failure error holds the whole line to print.
    if (!startImport(import, paths[0], paths[1], paths[3], settings, error)) {
        std::printf("%s\n", error.c_str());
        return 1;
    }
    Editor& editor = import.editor;
    // The map and the overlay never replace what was read.
    if (const char* what = inputNamed(editor.mapPath, import)) {
        std::printf("error: %s is the %s: not written over!\n", editor.mapPath.c_str(), what);
        return 1;
    }
    if (!settings.overlayPath.empty()) {
        const char* what = inputNamed(settings.overlayPath, import);
        std::error_code code;
        // inputNamed covers only the sheet, the description and the picture, so the map is
        // compared with the overlay here.
        if (what == nullptr && fs::equivalent(settings.overlayPath, editor.mapPath, code)) {
            what = "map";
        }
        if (what != nullptr) {
            std::printf("error: %s is the %s: not written over!\n", settings.overlayPath.c_str(), what);
            return 1;
        }
        if (!mayWritePngOver(settings.overlayPath, error)) {
            std::printf("%s\n", error.c_str());
            return 1;
        }
    }
    // Loading warnings are printed only once every path check has passed.
    for (const std::string& warning : editor.warnings) {
        std::fprintf(stderr, "%s\n", warning.c_str());
    }
    const auto cellCount = static_cast<size_t>(editor.description.mapWidth * editor.description.mapHeight);
    std::vector<uint8_t> cells;
    AddedMetatiles added;
    if (tmx) {
        std::vector<char> text;
        std::FILE* file = std::fopen(import.picturePath.c_str(), "rb");
        if (file == nullptr) {
            std::printf("error: cannot open %s!\n", import.picturePath.c_str());
            return 1;
        }
        char buffer[65536];
        size_t got = 0;
        // Reading stops as soon as more than tmxFileLimit bytes are held, and the chunk just read
        // is then dropped, so text holds at most tmxFileLimit plus one buffer.
        while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0 && text.size() <= tmxFileLimit) {
            text.insert(text.end(), buffer, buffer + got);
        }
        // Checked before fclose; a read error is reported with the same "cannot open" line.
        const bool failed = std::ferror(file) != 0;
        std::fclose(file);
        if (failed) {
            std::printf("error: cannot open %s!\n", import.picturePath.c_str());
            return 1;
        }
        TmxLayer layer;
        std::vector<std::string> warnings;
        // takeTmxLayer runs only when readTmxLayer succeeded, and its warnings are printed only
        // when both have.
        if (!readTmxLayer(text.data(), text.size(), import.picturePath, settings.layerName, layer, error) ||
            !takeTmxLayer(import, layer, cells, warnings, error)) {
            std::printf("%s\n", error.c_str());
            return 1;
        }
        for (const std::string& warning : warnings) {
            std::fprintf(stderr, "%s\n", warning.c_str());
        }
    } else {
        Bitmap picture;
        std::string reason;
        if (!loadPicture(import.picturePath, picture, reason)) {
            std::error_code code;
            // A picture that does not exist gets only the "cannot open" line; one that exists but
            // failed to load gets the reason on a second line.
            const bool missing = !fs::exists(import.picturePath, code) && !code;
            std::printf("error: cannot open %s!%s\n", import.picturePath.c_str(),
                        missing ? "" : ("\n" + reason).c_str());
            return 1;
        }
        PictureMatch match;
        if (!matchPicture(import, picture, settings, match, error)) {
            std::printf("%s\n", error.c_str());
            return 1;
        }
        // The look-alike warning is printed whether or not the import goes on to succeed.
        printLookAlikes(import, match);
        // The overlay is written before unmatched cells stop the run, so it can frame the cells
        // that kept the map from being written.
        if (!settings.overlayPath.empty() &&
            !writePngFile(overlayPicture(import, picture, match), settings.overlayPath)) {
            std::printf("error: cannot write %s!\n", settings.overlayPath.c_str());
            return 1;
        }
        // Without -a, any unmatched cell ends the run with status 1 before the sheet, the
        // description or the map is touched.
        if (match.unmatchedCount > 0 && !settings.addMissing) {
            printUnmatched(import, match);
            return 1;
        }
        // Reached with -a, and also when every cell matched; only a non-empty added.numbers leads
        // to the writes below.
        if (!addMissingMetatiles(import, picture, settings, match, added, error)) {
            std::printf("%s\n", error.c_str());
            return 1;
        }
        cells = match.cells;
    }
    // Every check has passed: the sheet and the description grow first, then the map is written.
    if (!added.numbers.empty()) {
        if (!writeSheet(added.sheet, editor.sheetPath)) {
            std::printf("error: cannot write %s!\n", editor.sheetPath.c_str());
            return 1;
        }
        if (!writeFileSafely(editor.descriptionPath, added.description)) {
            std::printf("error: cannot write %s!\n", editor.descriptionPath.c_str());
            return 1;
        }
    }
    // Copies exactly cellCount bytes from the front of cells, whichever branch filled it, into the
    // editor's map before saving.
    std::copy(cells.begin(), cells.begin() + static_cast<std::ptrdiff_t>(cellCount), editor.mapCells);
    editor.state.modified = 1;
    // A failed save is reported with the same "cannot open" wording used elsewhere for the map.
    if (!saveMapNow(editor)) {
        std::printf("error: cannot open %s!\n", editor.mapPath.c_str());
        return 1;
    }
    if (!added.numbers.empty()) {
        std::string uses;
        // E.g. numbers {12, 13} with uses {1, 4} give "12 (1 cell), 13 (4 cells)".
        for (size_t i = 0; i < added.numbers.size(); ++i) {
            uses += i == 0 ? "" : ", ";
            uses += std::to_string(added.numbers[i]) + " (" + std::to_string(added.uses[i]) +
                    (added.uses[i] == 1 ? " cell)" : " cells)");
        }
        // The summary is printed only after the map has been saved, with a plural "s" unless the
        // count is 1.
        std::printf("added %d metatile%s to %s with %d new piece%s in %s: %s\n",
                    static_cast<int>(added.numbers.size()), added.numbers.size() == 1 ? "" : "s",
                    editor.descriptionPath.c_str(), static_cast<int>(added.newPieces),
                    added.newPieces == 1 ? "" : "s", editor.sheetPath.c_str(), uses.c_str());
    }
    return 0;
}
