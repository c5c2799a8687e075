// Writing a level as a Tiled map: the TMX text, one orthogonal tile layer in CSV, the metatile flags as
// boolean properties of the tileset's tiles, the objects as an object layer, and the picture of the
// metatiles that the map's tileset shows.
#include "level/tmx.h"

#include "level/map_picture.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

std::string xmlText(const std::string& text) {
    std::string escaped;
    for (const char character : text) {
        switch (character) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        default:
            escaped += character;
        }
    }
    return escaped;
}

// The picture of the metatiles: tilesAcross to a row, metatile m in cell (m mod across, m div across),
// each drawn as maprender -s 1 draws a cell.
constexpr int32_t tilesAcross = 16;

bool drawMetatilePicture(const Level& level, const Bitmap& sheet, int32_t tileCount, Bitmap& picture,
                         std::string& error) {
    auto tiles = std::make_unique<Level>();
    tiles->description = level.description;
    std::copy(std::begin(level.pieceTable), std::end(level.pieceTable), std::begin(tiles->pieceTable));
    tiles->descriptionPath = level.descriptionPath;
    TileDescription& d = tiles->description;
    d.mapWidth = std::min(tileCount, tilesAcross);
    d.mapHeight = (tileCount + tilesAcross - 1) / tilesAcross;
    for (int32_t m = 0; m < d.mapWidth * d.mapHeight; ++m) {
        tiles->mapCells[m] = static_cast<uint8_t>(m < tileCount ? m : 0);
    }
    MapPictureSettings settings;
    settings.scale = 1;
    return renderMapPicture(*tiles, settings, sheet, picture, error);
}

// The properties element of one owner, indented by indent spaces.
std::string propertiesText(const std::vector<std::string>& properties, const std::string& indent) {
    std::string text = indent + "<properties>\n";
    for (const std::string& property : properties) {
        text += indent;
        text += ' ';
        text += property;
        text += '\n';
    }
    return text + indent + "</properties>\n";
}

std::string propertyText(const std::string& name, const char* type, const std::string& value) {
    return "<property name=\"" + xmlText(name) + "\"" +
           (type[0] != '\0' ? " type=\"" + std::string(type) + "\"" : "") + " value=\"" + xmlText(value) +
           "\"/>";
}

std::string spaced(const std::vector<std::string>& words) {
    std::string text;
    for (const std::string& word : words) {
        text += (text.empty() ? "" : " ") + word;
    }
    return text;
}

// The tiles of metatiles with a flag on, each flag on a boolean property named after it.
std::string flaggedTilesText(const MetatileFlags& flags) {
    std::string text;
    for (int32_t m = 0; m < flaggedMetatileLimit; ++m) {
        if (flags.bits[m] == 0) {
            continue;
        }
        std::vector<std::string> properties;
        for (size_t k = 0; k < flags.names.size(); ++k) {
            if ((flags.bits[m] >> k & 1U) != 0) {
                properties.push_back(propertyText(flags.names[k], "bool", "true"));
            }
        }
        text +=
            "  <tile id=\"" + std::to_string(m) + "\">\n" + propertiesText(properties, "   ") + "  </tile>\n";
    }
    return text;
}

// The objects as one object layer: each a cell-sized rectangle at its cell, its type as the object's type,
// its four numbers as properties n0 to n3; the declared types, in their order, as the layer's property.
std::string objectLayerText(const LevelObjects& objects, int32_t tileWidth, int32_t tileHeight) {
    std::string text = " <objectgroup id=\"2\" name=\"objects\">\n";
    text += propertiesText({propertyText(tiledTypesProperty, "", spaced(objects.types))}, "  ");
    int32_t id = 1;
    for (const MapObject& object : objects.objects) {
        text += "  <object id=\"" + std::to_string(id++) + "\" type=\"" +
                xmlText(objects.types[static_cast<size_t>(object.type)]) + "\" x=\"" +
                std::to_string(object.column * tileWidth) + "\" y=\"" +
                std::to_string(object.row * tileHeight) + "\" width=\"" + std::to_string(tileWidth) +
                "\" height=\"" + std::to_string(tileHeight) + "\">\n";
        std::vector<std::string> numbers;
        for (int32_t n = 0; n < objectNumberCount; ++n) {
            std::string name = "n";
            name += std::to_string(n);
            numbers.push_back(propertyText(name, "int", std::to_string(object.numbers[n])));
        }
        text += propertiesText(numbers, "   ") + "  </object>\n";
    }
    return text + " </objectgroup>\n";
}

} // namespace

bool writeTmxMap(const Level& level, const Bitmap& loadedSheet, const std::string& name,
                 const std::string& comment, const std::string& pictureName, std::string& text,
                 Bitmap& picture, std::string& error) {
    const TileDescription& d = level.description;
    if (d.screenColumnStepX != 1 || d.screenColumnStepY != 0 || d.screenRowStepX != 0 ||
        d.screenRowStepY != 1) {
        error = "error: " + level.descriptionPath + ": the layout is no plain grid (screen steps " +
                std::to_string(d.screenColumnStepX) + "," + std::to_string(d.screenColumnStepY) + " and " +
                std::to_string(d.screenRowStepX) + "," + std::to_string(d.screenRowStepY) +
                ", not 1,0 and 0,1): a Tiled map cannot show it!";
        return false;
    }
    int32_t tileCount = level.descriptionLines.tableLength / (d.metatileColumns * d.metatileRows);
    const int32_t cells = d.mapWidth * d.mapHeight;
    for (int32_t cell = 0; cell < cells; ++cell) {
        tileCount = std::max(tileCount, level.mapCells[cell] + 1);
    }
    // Flags of a metatile beyond those need its tile in the tileset too.
    for (int32_t m = 0; m < flaggedMetatileLimit; ++m) {
        tileCount = level.flags.bits[m] != 0 ? std::max(tileCount, m + 1) : tileCount;
    }
    tileCount = std::max(tileCount, 1);
    const bool withObjects = !level.objects.types.empty() || !level.objects.objects.empty();
    if (!drawMetatilePicture(level, loadedSheet, tileCount, picture, error)) {
        return false;
    }
    const int32_t tileWidth = d.metatileColumns * d.pieceWidth;
    const int32_t tileHeight = d.metatileRows * d.pieceHeight;
    const std::string tilesetName = xmlText(name);
    text += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    text += "<!-- made by mapexport from " + xmlText(comment) + " -->\n";
    text += "<map version=\"1.8\" orientation=\"orthogonal\" renderorder=\"right-down\" width=\"" +
            std::to_string(d.mapWidth) + "\" height=\"" + std::to_string(d.mapHeight) + "\" tilewidth=\"" +
            std::to_string(tileWidth) + "\" tileheight=\"" + std::to_string(tileHeight) +
            "\" infinite=\"0\" nextlayerid=\"" + (withObjects ? "3" : "2") + "\" nextobjectid=\"" +
            std::to_string(withObjects ? level.objects.objects.size() + 1 : 1) + "\">\n";
    text += " <tileset firstgid=\"1\" name=\"" + tilesetName + "\" tilewidth=\"" + std::to_string(tileWidth) +
            "\" tileheight=\"" + std::to_string(tileHeight) + "\" tilecount=\"" + std::to_string(tileCount) +
            "\" columns=\"" + std::to_string(std::min(tileCount, tilesAcross)) + "\">\n";
    if (!level.flags.names.empty()) {
        text += propertiesText({propertyText(tiledFlagsProperty, "", spaced(level.flags.names))}, "  ");
    }
    text += "  <image source=\"" + xmlText(pictureName) + "\" width=\"" + std::to_string(picture.width) +
            "\" height=\"" + std::to_string(picture.height) + "\"/>\n";
    text += flaggedTilesText(level.flags);
    text += " </tileset>\n";
    text += " <layer id=\"1\" name=\"" + tilesetName + "\" width=\"" + std::to_string(d.mapWidth) +
            "\" height=\"" + std::to_string(d.mapHeight) + "\">\n";
    text += "  <data encoding=\"csv\">\n";
    // Tile id = metatile number; the global id counts from the tileset's first, 1.
    for (int32_t row = 0; row < d.mapHeight; ++row) {
        for (int32_t column = 0; column < d.mapWidth; ++column) {
            text += std::to_string(level.mapCells[mapCellIndex(d, column, row)] + 1);
            if (row + 1 < d.mapHeight || column + 1 < d.mapWidth) {
                text += ',';
            }
        }
        text += '\n';
    }
    text += "</data>\n </layer>\n";
    if (withObjects) {
        text += objectLayerText(level.objects, tileWidth, tileHeight);
    }
    text += "</map>\n";
    return true;
}
