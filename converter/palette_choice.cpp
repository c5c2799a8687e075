// -p auto in a run: the source read for its colours, the palette chosen for it and named in a warning.
#include "palette_choice.h"
#include "auto_palette.h"
#include "format_text.h"
#include "plus.h"
#include "screen_mode.h"

#include <fstream>
#include <iterator>

std::vector<std::uint32_t> pictureColours(const Picture& picture) {
    if (!picture.header.indexed) {
        return picture.colours;
    }
    std::vector<std::uint32_t> colours(picture.indices.size());
    for (std::size_t k = 0; k < colours.size(); ++k) {
        const std::uint8_t index =
            picture.skipped.empty() || picture.skipped[k] == 0 ? picture.indices[k] : 0;
        // An index at or past paletteSize becomes opaque black, 0xFF000000, rather than reading
        // past the palette's entries.
        colours[k] = index < picture.paletteSize ? picture.palette[index] : 0xFF000000u;
    }
    return colours;
}

std::string chooseSourcePalette(ConverterSettings& settings, std::vector<std::string>& warnings) {
    std::ifstream file(settings.sourcePath, std::ios::binary);
    // The whole source is read into memory, and decodePicture below decides whether it is a usable
    // picture.
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file), {}};
    Picture picture;
    std::string reason;
    if (!decodePicture(bytes.data(), bytes.size(), picture, reason)) {
        return formatText("source %s is not a usable picture: %s", settings.sourcePath, reason.c_str());
    }
    const std::vector<std::uint32_t> colours = pictureColours(picture);
    const std::vector<ColourCount> histogram =
        colourHistogram(colours.data(), colours.size(), settings.transparentPen >= 0);
    const std::int32_t pens = pensOfMode(settings.mode);
    if (settings.plusPalette) {
        // A sprite's pen 0 is transparent: its 15 other pens take the colours.
        const std::int32_t first = settings.plusSprites ? 1 : 0;
        const std::vector<std::int32_t> chosen = choosePlusPalette(histogram, pens - first);
        settings.penCount = first + static_cast<std::int32_t>(chosen.size());
        std::string list;
        for (std::size_t k = 0; k < chosen.size(); ++k) {
            settings.plusColours[first + static_cast<std::int32_t>(k)] = chosen[k];
            // Each Plus colour prints as three hex digits (red, green, blue), so colour 0xF80
            // lists as F80.
            appendText(list, k == 0 ? "%03X" : ",%03X", static_cast<unsigned>(chosen[k]));
        }
        warnings.push_back(
            formatText("source %s: -p plus chose the CPC Plus colours %s (red, green, blue; pen %d "
                       "first, most used first)",
                       settings.sourcePath, list.c_str(), static_cast<int>(first)));
        return {};
    }
    const std::int32_t needed = nearestFirmwareColourCount(histogram);
    // Needing more firmware colours than the mode holds is an error only without -d. With
    // ditheringText set, the run goes on with the pens chosen below.
    if (needed > pens && settings.ditheringText == nullptr) {
        return formatText(
            "source %s has %d colours, nearest to %d firmware colours; mode %d holds %d: dither "
            "them with -d fs or -d ordered, or take the nearest of %d chosen with -d none",
            settings.sourcePath, static_cast<int>(histogram.size()), static_cast<int>(needed),
            static_cast<int>(settings.mode), static_cast<int>(pens), static_cast<int>(pens));
    }
    const std::vector<std::int32_t> chosen = choosePalette(histogram, pens);
    // penCount follows what choosePalette returned, which may be fewer pens than the mode holds,
    // so pens past it stay out of nearestPen's search.
    settings.penCount = static_cast<std::int32_t>(chosen.size());
    std::string list;
    for (std::size_t pen = 0; pen < chosen.size(); ++pen) {
        settings.penColours[pen] = chosen[pen];
        appendText(list, pen == 0 ? "%d" : ",%d", static_cast<int>(chosen[pen]));
    }
    warnings.push_back(formatText("source %s: -p auto chose the firmware colours %s (pen 0 first, most used "
                                  "first; squared RGB error %llu)",
                                  settings.sourcePath, list.c_str(),
                                  static_cast<unsigned long long>(paletteError(histogram, chosen))));
    return {};
}
