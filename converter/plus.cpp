// The CPC Plus: hardware sprites checked for their size, its 4096 colours chosen for a picture and laid out
// as its palette registers take them.
#include "plus.h"
#include "firmware_colours.h"
#include "format_text.h"

#include <algorithm>
#include <map>

// Each 4-bit level times 17 spreads 0-15 over 0-255. Colour 0xF80 gives red 255, green 136 and
// blue 0, so 0xFF8800.
std::uint32_t plusColourRgb(std::int32_t colour) {
    const auto level = [&](int shift) { return static_cast<std::uint32_t>((colour >> shift & 15) * 17); };
    return level(8) << 16 | level(4) << 8 | level(0);
}

void plusColourBytes(std::int32_t colour, unsigned char* bytes) {
    const int red = colour >> 8 & 15;
    const int green = colour >> 4 & 15;
    const int blue = colour & 15;
    // For colour 0xF80 the bytes are 0xF0 (red F, blue 0) and then 0x08 (green 8).
    bytes[0] = static_cast<unsigned char>(red << 4 | blue);
    bytes[1] = static_cast<unsigned char>(green);
}

std::int32_t nearestPlusPen(const std::int32_t* colours, std::int32_t firstPen, std::int32_t count,
                            std::uint32_t colour) {
    // If firstPen is not below count, the loop never runs and firstPen itself comes back.
    std::int32_t best = firstPen;
    std::int32_t bestDistance = 0x7FFFFFFF;
    for (std::int32_t pen = firstPen; pen < count; ++pen) {
        const std::int32_t distance = colourDistance(colour, plusColourRgb(colours[pen]));
        if (distance < bestDistance) {
            best = pen;
            bestDistance = distance;
        }
    }
    return best;
}

namespace {

// The nearest Plus colour to 0xRRGGBB: each channel to its nearest level of 16.
std::int32_t nearestPlusColour(std::uint32_t rgb) {
    // Adding 8 before dividing by 17 rounds to the nearest level. 136 gives 144 / 17 = 8, and 255
    // gives 15, while 8 still gives 0 and 9 gives 1.
    const auto level = [&](int shift) { return static_cast<std::int32_t>(((rgb >> shift & 255) + 8) / 17); };
    return level(16) << 8 | level(8) << 4 | level(0);
}

} // namespace

std::vector<std::int32_t> choosePlusPalette(const std::vector<ColourCount>& histogram,
                                            std::int32_t maxColours) {
    if (histogram.empty()) {
        // No colours at all give a single pen of colour 0, which is black.
        return {0};
    }
    std::vector<std::uint32_t> centres = medianCutMeans(histogram, maxColours);
    // Lloyd's rounds: every colour to its nearest centre, every centre to the mean of its colours.
    for (int round = 0; round < 10; ++round) {
        // Each centre has four sums: weighted red, green and blue, then the pixel count. This way
        // each mean counts a colour as often as pixels have it.
        std::vector<std::uint64_t> sums(centres.size() * 4, 0);
        for (const ColourCount& entry : histogram) {
            std::size_t best = 0;
            std::int32_t bestDistance = 0x7FFFFFFF;
            for (std::size_t k = 0; k < centres.size(); ++k) {
                const std::int32_t distance = colourDistance(entry.colour, centres[k]);
                if (distance < bestDistance) {
                    best = k;
                    bestDistance = distance;
                }
            }
            for (int c = 0; c < 3; ++c) {
                sums[best * 4 + static_cast<std::size_t>(c)] +=
                    entry.count * (entry.colour >> (16 - 8 * c) & 255);
            }
            sums[best * 4 + 3] += entry.count;
        }
        for (std::size_t k = 0; k < centres.size(); ++k) {
            const std::uint64_t total = sums[k * 4 + 3];
            // A centre that no colour chose keeps its place from the last round, which avoids a
            // division by zero.
            if (total == 0) {
                continue;
            }
            std::uint32_t mean = 0;
            for (int c = 0; c < 3; ++c) {
                // Adding half the total before dividing rounds each channel's mean to the nearest
                // integer instead of down.
                mean |= static_cast<std::uint32_t>((sums[k * 4 + static_cast<std::size_t>(c)] + total / 2) /
                                                   total)
                        << (16 - 8 * c);
            }
            centres[k] = mean;
        }
    }
    std::vector<std::int32_t> chosen;
    for (std::uint32_t centre : centres) {
        const std::int32_t colour = nearestPlusColour(centre);
        // Centres that round to the same Plus colour are kept once, so fewer colours than centres
        // can come back.
        if (std::find(chosen.begin(), chosen.end(), colour) == chosen.end()) {
            chosen.push_back(colour);
        }
    }
    // The ascending sort makes nearestPlusPen's ties go to the lower colour. The stable sort below
    // then keeps the lower colour first among equal uses.
    std::sort(chosen.begin(), chosen.end());
    std::map<std::int32_t, std::uint64_t> use;
    for (const ColourCount& entry : histogram) {
        // Every histogram colour's pixel count goes to the chosen colour nearest it.
        use[chosen[static_cast<std::size_t>(nearestPlusPen(
            chosen.data(), 0, static_cast<std::int32_t>(chosen.size()), entry.colour))]] += entry.count;
    }
    std::vector<std::int32_t> used;
    for (std::int32_t colour : chosen) {
        // A chosen colour that is nearest to no histogram colour is dropped, so every returned pen
        // is taken by some pixel.
        if (use[colour] > 0) {
            used.push_back(colour);
        }
    }
    std::stable_sort(used.begin(), used.end(),
                     [&](std::int32_t a, std::int32_t b) { return use[a] > use[b]; });
    return used;
}

std::string checkPlusSprites(const Converter& converter) {
    for (const CutRecord& cut : converter.cuts) {
        // Both sides must equal plusSpriteSide. The first cut that differs ends the check, and the
        // message names its script line and size.
        if (cut.width != plusSpriteSide || cut.height != plusSpriteSide) {
            return formatText(
                "script line %d cuts blocks of %d x %d pixels: a CPC Plus hardware sprite is 16 x 16 "
                "(with -m plus a line of a block is one byte a pixel)",
                cut.line, cut.width, cut.height);
        }
    }
    return {};
}

std::uint32_t penRgb(const ConverterSettings& settings, std::int32_t pen) {
    // Which table is read depends on plusPalette: plusColours holds 12-bit Plus colours, while
    // penColours holds firmware colour numbers.
    return settings.plusPalette ? plusColourRgb(settings.plusColours[pen])
                                : firmwareColour(settings.penColours[pen]);
}
