// Fuzz target: mapimport's picture-to-map path. The first bytes shape a plain layout (piece and metatile
// sizes, scale, map size, -p), the next ones its table and sheet, the rest the level picture's pixels;
// the picture is matched, framed, and its unmatched cells added as new metatiles, which must then draw it.
#include "fuzz_support.h"
#include "level/map_picture.h"
#include "mapimport.h"

#include <memory>

namespace {

ScratchFile descriptionFile("import.til");

// Colours the sheet and the picture are made of: a few, so cells often match.
constexpr uint32_t palette[8] = {0x000000u, 0xFFFFFFu, 0xFF0000u, 0x00FF00u,
                                 0x0000FFu, 0x808080u, 0x808000u, 0x008081u};

uint8_t next(const uint8_t*& data, size_t& size) {
    if (size == 0) {
        return 0;
    }
    --size;
    return *data++;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto import = std::make_unique<MapImport>();
    Level& level = import->level;
    TileDescription& d = level.description;
    d.viewColumns = d.viewRows = 1;
    d.pieceWidth = 1 + next(data, size) % 4;
    d.pieceHeight = 1 + next(data, size) % 4;
    d.metatileColumns = 1 + next(data, size) % 3;
    d.metatileRows = 1 + next(data, size) % 3;
    const uint8_t scales = next(data, size);
    d.pixelScaleX = 1 + scales % 3;
    d.pixelScaleY = 1 + scales / 3 % 3;
    d.zoomNumerator = 1 + scales / 9 % 3;
    d.zoomDenominator = 1 + scales / 27 % 2;
    d.mapWidth = 1 + next(data, size) % 12;
    d.mapHeight = 1 + next(data, size) % 12;
    d.sourceColumns = 1 + next(data, size) % 8;
    d.sourceColumnStepX = d.pieceWidth;
    d.sourceRowStepY = d.pieceHeight;
    d.rightStepColumns = d.downStepRows = 1;
    d.screenColumnStepX = d.screenRowStepY = 1;
    const uint8_t flags = next(data, size);
    MapImportSettings settings;
    if ((flags & 1) != 0) {
        for (const int32_t colour : {0, 26, 6, 18}) {
            settings.penColours[settings.penCount++] = colour;
        }
    }
    settings.addMissing = (flags & 2) != 0;
    const int32_t numbers = next(data, size) % 40;
    for (int32_t i = 0; i < numbers; ++i) {
        level.pieceTable[i] = next(data, size) % 16;
    }
    level.descriptionLines.tableLength = numbers + 1;
    const bool sheetExists = (flags & 4) == 0;
    if (sheetExists) {
        import->loadedSheet.width = d.pieceWidth * d.sourceColumns;
        import->loadedSheet.height = d.pieceHeight * (1 + next(data, size) % 4);
        for (int32_t i = 0; i < import->loadedSheet.width * import->loadedSheet.height; ++i) {
            import->loadedSheet.pixels.push_back(palette[next(data, size) % 8]);
        }
    }
    import->sheetExists = sheetExists;
    std::string error;
    if (!scaleSheet(d, import->loadedSheet, level.sheet, error)) {
        return 0;
    }
    level.descriptionPath = descriptionFile.path;
    level.sheetPath = "sheet.png"; // not read: a sheet that exists is taken as a PNG file only by name here
    import->sheetExists = false;
    import->picturePath = "level.png";
    const std::string description = "1\n";
    writeScratch(descriptionFile.path, reinterpret_cast<const uint8_t*>(description.data()),
                 description.size());
    // The picture: maprender's drawing of a map of the next bytes, with the rest of the input over it.
    for (int32_t i = 0; i < d.mapWidth * d.mapHeight; ++i) {
        level.mapCells[i] = next(data, size) % 8;
    }
    Bitmap picture;
    if (!renderMapPicture(level, picture, error)) {
        return 0;
    }
    for (size_t i = 0; i < picture.pixels.size() && size >= 2; ++i) {
        const uint8_t skip = next(data, size);
        i += skip % 64;
        if (i < picture.pixels.size()) {
            picture.pixels[i] = palette[next(data, size) % 8];
        }
    }
    PictureMatch match;
    if (!matchPicture(*import, picture, settings, match, error)) {
        return 0;
    }
    overlayPicture(*import, picture, match);
    if (settings.addMissing) {
        AddedMetatiles added;
        if (addMissingMetatiles(*import, picture, settings, match, added, error) &&
            match.cells.size() != static_cast<size_t>(d.mapWidth * d.mapHeight)) {
            __builtin_trap();
        }
    }
    return 0;
}
