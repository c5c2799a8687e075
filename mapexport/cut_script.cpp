// gfxcut's cut script for a level's sheet: whole rows of the piece grid where they lie edge to edge, one
// block a piece elsewhere.
#include "cut_script.h"

#include "firmware_colours.h"
#include "level/layout.h"

#include <algorithm>
#include <filesystem>
#include <string>

namespace {

std::string fileName(const std::string& path) {
    return std::filesystem::path(path).filename().string();
}

// Why piece p cannot be cut in the mode, or empty when it can.
std::string whyNotCut(const TileDescription& d, int32_t piece, int32_t pixelsPerByte, int32_t mode,
                      const Bitmap& sheet) {
    const LayoutPoint corner = pieceInSheet(d, piece);
    const int64_t x = corner.x;
    const int64_t y = corner.y;
    const std::string where = "piece " + std::to_string(piece) + " at " + std::to_string(x) + "," +
                              std::to_string(y) + " (" + std::to_string(d.pieceWidth) + " x " +
                              std::to_string(d.pieceHeight) + " pixels)";
    const std::string boundary =
        "a byte boundary of mode " + std::to_string(mode) + " (" + std::to_string(pixelsPerByte) + " pixels)";
    if (x < 0 || y < 0 || x + d.pieceWidth > sheet.width || y + d.pieceHeight > sheet.height) {
        return where + " does not lie inside the " + std::to_string(sheet.width) + " x " +
               std::to_string(sheet.height) + " sheet";
    }
    if (x % pixelsPerByte != 0) {
        return where + " does not start on " + boundary;
    }
    if ((x + d.pieceWidth) % pixelsPerByte != 0) {
        return where + " does not end on " + boundary;
    }
    return {};
}

} // namespace

bool writeCutScript(const Level& level, const ExportInputs& inputs, const ExportSettings& settings,
                    std::string& text, std::string& error) {
    const TileDescription& d = level.description;
    const int32_t pixelsPerByte = 2 << settings.mode;
    if (d.pieceWidth < 1 || d.pieceHeight < 1) {
        error = "error: " + level.descriptionPath + ": pieces of " + std::to_string(d.pieceWidth) + " x " +
                std::to_string(d.pieceHeight) + " pixels cannot be cut!";
        return false;
    }
    // The pieces the table uses, its stored trailing zero aside.
    bool used[256] = {};
    int32_t highest = -1;
    for (int32_t entry = 0; entry + 1 < level.descriptionLines.tableLength; ++entry) {
        used[level.pieceTable[entry]] = true;
        highest = std::max<int32_t>(highest, level.pieceTable[entry]);
    }
    bool allCut = true;
    for (int32_t piece = 0; piece <= highest; ++piece) {
        const std::string why = whyNotCut(d, piece, pixelsPerByte, settings.mode, inputs.sheet);
        if (!why.empty() && used[piece]) {
            error = "error: " + level.descriptionPath + ": " + why + "!";
            return false;
        }
        allCut = allCut && why.empty();
    }
    const int32_t blockWidth = d.pieceWidth / pixelsPerByte;
    const std::string size = std::to_string(blockWidth) + " " + std::to_string(d.pieceHeight);
    text += "# gfxcut -m " + std::to_string(settings.mode) + " -x 1 -y 1 " +
            (inputs.sheetIndexed ? "" : "-p PENS ") + level.sheetPath + " tiles.bin < " +
            settings.scriptPath + "\n";
    if (!inputs.sheetIndexed) {
        text += "# " + fileName(level.sheetPath) +
                " has no palette: give gfxcut the pens' firmware colours with -p, pen 0 first\n";
    } else if (!inputs.sheetPalette.empty()) {
        // Without -p gfxcut takes palette entry n as pen n: say which colours those are, so a palette in
        // another order than the game's pens does not go unnoticed.
        int32_t everyColour[27];
        for (int32_t i = 0; i < 27; ++i) {
            everyColour[i] = i;
        }
        const size_t pens = std::min<size_t>(inputs.sheetPalette.size(), size_t{16} >> (2 * settings.mode));
        std::string colours;
        for (size_t n = 0; n < pens; ++n) {
            colours += n == 0 ? "" : ",";
            colours += std::to_string(nearestFirmwarePen(everyColour, 27, inputs.sheetPalette[n]));
        }
        text += "# pen n is entry n of " + fileName(level.sheetPath) + "'s palette, firmware colours " +
                colours + ": if the game's pens differ, give them with -p, pen 0 first\n";
    }
    text +=
        "# made by mapexport from " + fileName(level.descriptionPath) + ": block n of the output is piece n";
    text += highest < 0 ? ", and the table uses no piece\n"
                        : ", for n from 0 to " + std::to_string(highest) + "\n";
    if (highest < 0) {
        return true;
    }
    const bool grid = allCut && d.sourceColumnStepX == d.pieceWidth && d.sourceColumnStepY == 0 &&
                      d.sourceRowStepX == 0 && d.sourceRowStepY == d.pieceHeight;
    if (grid) {
        // Edge to edge: whole rows of the piece grid in one line, a last short row in another.
        const int32_t pieces = highest + 1;
        const int32_t wholeRows = pieces / d.sourceColumns;
        const int32_t rest = pieces % d.sourceColumns;
        const int64_t left = d.sourceOriginX / pixelsPerByte;
        if (wholeRows > 0) {
            text += std::to_string(left) + " " + std::to_string(d.sourceOriginY) + " " + size + " " +
                    std::to_string(d.sourceColumns) + " " + std::to_string(wholeRows) + "\n";
        }
        if (rest > 0) {
            const int64_t top =
                static_cast<int64_t>(d.sourceOriginY) + static_cast<int64_t>(wholeRows) * d.pieceHeight;
            text += std::to_string(left) + " " + std::to_string(top) + " " + size + " " +
                    std::to_string(rest) + " 1\n";
        }
        return true;
    }
    for (int32_t piece = 0; piece <= highest; ++piece) {
        if (!whyNotCut(d, piece, pixelsPerByte, settings.mode, inputs.sheet).empty()) {
            // Not used, and not to be cut where it lies: a block of its size keeps the numbering.
            text += "# piece " + std::to_string(piece) +
                    " is not used and cannot be cut where it lies: a block of its size from 0,0\n";
            text += "0 0 " + size + " 1 1\n";
            continue;
        }
        const LayoutPoint corner = pieceInSheet(d, piece);
        text +=
            std::to_string(corner.x / pixelsPerByte) + " " + std::to_string(corner.y) + " " + size + " 1 1\n";
    }
    return true;
}
