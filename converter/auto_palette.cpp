// -p auto and -d: the firmware colours chosen for a picture, median cut as the yardstick, and dithering.
#include "auto_palette.h"
#include "firmware_colours.h"

#include <algorithm>
#include <array>
#include <map>
#include <string>

namespace {

// The firmware colours are numbered 0 to 26, and every array and loop here is sized by this count.
constexpr std::int32_t firmwareCount = 27;

// Colours that rank the firmware colours the same way (nearest first, ties by number) always take the same
// one of any choice: their errors are summed into one row, one value for each firmware colour.
using ErrorRow = std::array<std::uint64_t, firmwareCount>;

// Any chosen set gives all colours with one ranking the same nearest colour: the chosen one that
// comes first in that ranking. Each summed row's smallest chosen entry is then exactly its
// colours' summed error. The rows come out in the map's key order and never outnumber the
// histogram's colours.
std::vector<ErrorRow> errorRows(const std::vector<ColourCount>& histogram) {
    std::map<std::string, ErrorRow> rows;
    for (const ColourCount& entry : histogram) {
        std::array<std::int32_t, firmwareCount> distance{};
        // A 27-byte string holding the firmware numbers, sorted by distance, serves as the map
        // key.
        std::string ranking(firmwareCount, '\0');
        for (std::int32_t f = 0; f < firmwareCount; ++f) {
            distance[f] = colourDistance(entry.colour, firmwareColour(f));
            ranking[static_cast<std::size_t>(f)] = static_cast<char>(f);
        }
        std::stable_sort(ranking.begin(), ranking.end(), [&](char a, char b) {
            return distance[static_cast<unsigned char>(a)] < distance[static_cast<unsigned char>(b)];
        });
        // A ranking seen for the first time starts from an all-zero row.
        ErrorRow& row = rows.try_emplace(ranking, ErrorRow{}).first->second;
        for (std::int32_t f = 0; f < firmwareCount; ++f) {
            row[static_cast<std::size_t>(f)] += entry.count * static_cast<std::uint64_t>(distance[f]);
        }
    }
    std::vector<ErrorRow> result;
    result.reserve(rows.size());
    for (const auto& row : rows) {
        result.push_back(row.second);
    }
    return result;
}

// The error of a choice over the grouped rows: each row adds its least entry among the chosen
// colours, and no chosen colour adds 0.
std::uint64_t rowsError(const std::vector<ErrorRow>& rows, const std::int32_t* chosen, std::size_t count) {
    std::uint64_t total = 0;
    for (const ErrorRow& row : rows) {
        std::uint64_t best = UINT64_MAX;
        for (std::size_t k = 0; k < count; ++k) {
            best = std::min(best, row[static_cast<std::size_t>(chosen[k])]);
        }
        total += count == 0 ? 0 : best;
    }
    return total;
}

// Every choice of size pens out of 27, in increasing order; the first of equally good ones wins.
void tryEveryChoice(const std::vector<ErrorRow>& rows, std::int32_t size, std::int32_t from,
                    std::vector<std::int32_t>& current, std::vector<std::int32_t>& best,
                    std::uint64_t& bestError) {
    if (static_cast<std::int32_t>(current.size()) == size) {
        const std::uint64_t error = rowsError(rows, current.data(), current.size());
        // Choices come in increasing lexicographic order, and only a strictly lower error replaces
        // the best, so the first of equally good choices is kept.
        if (error < bestError) {
            bestError = error;
            best = current;
        }
        return;
    }
    // The upper bound leaves room for the slots still open. With size 4 and one colour taken, f
    // stops at 24, so 24, 25 and 26 can still fill the last three.
    for (std::int32_t f = from; f <= firmwareCount - (size - static_cast<std::int32_t>(current.size()));
         ++f) {
        current.push_back(f);
        tryEveryChoice(rows, size, f + 1, current, best, bestError);
        current.pop_back();
    }
}

// Swaps one chosen colour for one not chosen, the best swap each time, while the error drops.
void improveBySwaps(const std::vector<ErrorRow>& rows, std::vector<std::int32_t>& chosen) {
    // Each round tries every place with every unchosen colour and applies only the single best
    // swap. The error drops strictly each round, so the loop ends.
    std::uint64_t error = rowsError(rows, chosen.data(), chosen.size());
    for (;;) {
        std::uint64_t bestError = error;
        std::size_t bestPlace = 0;
        std::int32_t bestColour = -1;
        for (std::size_t place = 0; place < chosen.size(); ++place) {
            const std::int32_t kept = chosen[place];
            for (std::int32_t f = 0; f < firmwareCount; ++f) {
                // Already chosen colours are skipped so that a choice never holds a colour twice.
                if (std::find(chosen.begin(), chosen.end(), f) != chosen.end()) {
                    continue;
                }
                chosen[place] = f;
                const std::uint64_t tried = rowsError(rows, chosen.data(), chosen.size());
                if (tried < bestError) {
                    bestError = tried;
                    bestPlace = place;
                    bestColour = f;
                }
            }
            // The place gets its old colour back before the next place is tried, so each trial
            // swaps only one colour.
            chosen[place] = kept;
        }
        // No swap lowered the error, so the choice is left as it is.
        if (bestColour < 0) {
            return;
        }
        chosen[bestPlace] = bestColour;
        error = bestError;
    }
}

// Fills chosen up to size with the colour that lowers the error most each time.
void growGreedily(const std::vector<ErrorRow>& rows, std::vector<std::int32_t>& chosen, std::int32_t size) {
    // Ties go to the lower firmware number because only a strictly lower error replaces the best.
    // Size is at most 27, so an unchosen colour always remains.
    while (static_cast<std::int32_t>(chosen.size()) < size) {
        std::uint64_t bestError = UINT64_MAX;
        std::int32_t bestColour = -1;
        for (std::int32_t f = 0; f < firmwareCount; ++f) {
            if (std::find(chosen.begin(), chosen.end(), f) != chosen.end()) {
                continue;
            }
            chosen.push_back(f);
            const std::uint64_t tried = rowsError(rows, chosen.data(), chosen.size());
            chosen.pop_back();
            if (tried < bestError) {
                bestError = tried;
                bestColour = f;
            }
        }
        chosen.push_back(bestColour);
    }
}

// The chosen colours that some pixel takes, most used first, ties by firmware number.
std::vector<std::int32_t> usedInOrder(const std::vector<ColourCount>& histogram,
                                      const std::vector<std::int32_t>& chosen) {
    // Sorted so that the search runs over firmware numbers in increasing order; nearestFirmwarePen
    // gives a position in this array, which is mapped back to its firmware number.
    std::vector<std::int32_t> sorted = chosen;
    std::sort(sorted.begin(), sorted.end());
    std::array<std::uint64_t, firmwareCount> use{};
    for (const ColourCount& entry : histogram) {
        const std::int32_t pen =
            nearestFirmwarePen(sorted.data(), static_cast<std::int32_t>(sorted.size()), entry.colour);
        use[static_cast<std::size_t>(sorted[static_cast<std::size_t>(pen)])] += entry.count;
    }
    std::vector<std::int32_t> used;
    // Walking the sorted list and using a stable sort leaves equally used colours in firmware
    // order.
    for (std::int32_t f : sorted) {
        if (use[static_cast<std::size_t>(f)] > 0) {
            used.push_back(f);
        }
    }
    std::stable_sort(used.begin(), used.end(), [&](std::int32_t a, std::int32_t b) {
        return use[static_cast<std::size_t>(a)] > use[static_cast<std::size_t>(b)];
    });
    return used;
}

} // namespace

// Pixels with a top byte of 0 count as transparent. The alpha is masked off the key, and the map
// yields the colours in increasing order.
std::vector<ColourCount> colourHistogram(const std::uint32_t* colours, std::size_t pixels,
                                         bool skipTransparent) {
    std::map<std::uint32_t, std::uint64_t> counts;
    for (std::size_t k = 0; k < pixels; ++k) {
        if (skipTransparent && colours[k] >> 24 == 0) {
            continue;
        }
        ++counts[colours[k] & 0xFFFFFFu];
    }
    std::vector<ColourCount> histogram;
    histogram.reserve(counts.size());
    for (const auto& [colour, count] : counts) {
        histogram.push_back({colour, count});
    }
    return histogram;
}

// The same error as rowsError, worked out colour by colour. No chosen colours gives 0.
std::uint64_t paletteError(const std::vector<ColourCount>& histogram,
                           const std::vector<std::int32_t>& chosen) {
    std::uint64_t total = 0;
    for (const ColourCount& entry : histogram) {
        std::int32_t best = 0x7FFFFFFF;
        for (std::int32_t f : chosen) {
            best = std::min(best, colourDistance(entry.colour, firmwareColour(f)));
        }
        total += chosen.empty() ? 0 : entry.count * static_cast<std::uint64_t>(best);
    }
    return total;
}

std::vector<std::uint32_t> medianCutMeans(const std::vector<ColourCount>& histogram, std::int32_t maxPens) {
    using Box = std::vector<ColourCount>;
    std::vector<Box> boxes;
    // An empty histogram starts with no boxes, so the loop stops at once and no means come back.
    if (!histogram.empty()) {
        boxes.push_back(histogram);
    }
    auto channel = [](std::uint32_t colour, int c) {
        return static_cast<std::int32_t>(colour >> (16 - 8 * c) & 255);
    };
    // Distinct colours always differ in some channel, so a box with more than one colour has a
    // range above 0 and can be split.
    while (static_cast<std::int32_t>(boxes.size()) < maxPens) {
        // The box with the widest channel among those with more than one colour; the first of equals.
        std::size_t widest = boxes.size();
        std::int32_t widestRange = 0;
        int widestChannel = 0;
        for (std::size_t b = 0; b < boxes.size(); ++b) {
            for (int c = 0; c < 3 && boxes[b].size() > 1; ++c) {
                std::int32_t low = 255;
                std::int32_t high = 0;
                for (const ColourCount& entry : boxes[b]) {
                    low = std::min(low, channel(entry.colour, c));
                    high = std::max(high, channel(entry.colour, c));
                }
                if (high - low > widestRange) {
                    widestRange = high - low;
                    widest = b;
                    widestChannel = c;
                }
            }
        }
        // No box has two colours left, so there are fewer boxes than maxPens.
        if (widest == boxes.size()) {
            break;
        }
        Box& box = boxes[widest];
        // A stable sort keeps colours with an equal channel in their earlier order.
        std::stable_sort(box.begin(), box.end(), [&](const ColourCount& a, const ColourCount& b) {
            return channel(a.colour, widestChannel) < channel(b.colour, widestChannel);
        });
        // Split where half of the box's pixels lie before, keeping a colour in each half.
        std::uint64_t total = 0;
        for (const ColourCount& entry : box) {
            total += entry.count;
        }
        std::uint64_t before = 0;
        // The split starts at 1 and stops before the last colour. Counts 1, 1, 10 (total 12) split
        // after two colours; counts 10, 1, 1 split after the first.
        std::size_t split = 1;
        for (; split < box.size() - 1; ++split) {
            before += box[split - 1].count;
            if (2 * before >= total) {
                break;
            }
        }
        Box upper(box.begin() + static_cast<std::ptrdiff_t>(split), box.end());
        box.resize(split);
        // The lower half keeps its place and the upper half goes last, so box order stays
        // deterministic.
        boxes.push_back(std::move(upper));
    }
    std::vector<std::uint32_t> means;
    for (const Box& box : boxes) {
        std::uint64_t sum[3] = {};
        std::uint64_t total = 0;
        for (const ColourCount& entry : box) {
            for (int c = 0; c < 3; ++c) {
                sum[c] += entry.count * static_cast<std::uint64_t>(channel(entry.colour, c));
            }
            total += entry.count;
        }
        std::uint32_t mean = 0;
        for (int c = 0; c < 3; ++c) {
            // The means are rounded to nearest. With a sum of 3 over 2 pixels, (3 + 1) / 2 = 2.
            mean |= static_cast<std::uint32_t>(total == 0 ? 0 : (sum[c] + total / 2) / total) << (16 - 8 * c);
        }
        means.push_back(mean);
    }
    return means;
}

// Means that map to a firmware colour already taken are dropped, so fewer than maxPens colours can
// come back.
std::vector<std::int32_t> medianCutPalette(const std::vector<ColourCount>& histogram, std::int32_t maxPens) {
    std::vector<std::int32_t> all(firmwareCount);
    for (std::int32_t f = 0; f < firmwareCount; ++f) {
        all[static_cast<std::size_t>(f)] = f;
    }
    std::vector<std::int32_t> chosen;
    for (std::uint32_t mean : medianCutMeans(histogram, maxPens)) {
        const std::int32_t nearest = nearestFirmwarePen(all.data(), firmwareCount, mean);
        if (std::find(chosen.begin(), chosen.end(), nearest) == chosen.end()) {
            chosen.push_back(nearest);
        }
    }
    return chosen;
}

std::vector<std::int32_t> choosePalette(const std::vector<ColourCount>& histogram, std::int32_t maxPens) {
    if (histogram.empty()) {
        // A picture with no counted pixels gets firmware colour 0 alone.
        return {0};
    }
    const std::vector<ErrorRow> rows = errorRows(histogram);
    const std::int32_t size = std::min(maxPens, firmwareCount);
    std::vector<std::int32_t> best;
    // Up to four pens, every choice is tried, at most 17550 of them for four out of 27.
    if (size <= 4) {
        std::vector<std::int32_t> current;
        std::uint64_t bestError = UINT64_MAX;
        tryEveryChoice(rows, size, 0, current, best, bestError);
    } else {
        std::vector<std::int32_t> greedy;
        growGreedily(rows, greedy, size);
        improveBySwaps(rows, greedy);
        std::vector<std::int32_t> cut = medianCutPalette(histogram, size);
        // Median cut can return fewer colours after dropping duplicates, so it is grown to full
        // size before the swaps.
        growGreedily(rows, cut, size);
        improveBySwaps(rows, cut);
        // On equal error the greedy choice wins.
        best = rowsError(rows, cut.data(), cut.size()) < rowsError(rows, greedy.data(), greedy.size())
                   ? cut
                   : greedy;
    }
    // Only colours that some pixel is nearest to are returned, so the result can be shorter than
    // size.
    return usedInOrder(histogram, best);
}

std::int32_t nearestFirmwareColourCount(const std::vector<ColourCount>& histogram) {
    std::vector<std::int32_t> all(firmwareCount);
    for (std::int32_t f = 0; f < firmwareCount; ++f) {
        all[static_cast<std::size_t>(f)] = f;
    }
    bool seen[firmwareCount] = {};
    std::int32_t count = 0;
    for (const ColourCount& entry : histogram) {
        const std::int32_t f = nearestFirmwarePen(all.data(), firmwareCount, entry.colour);
        // Each firmware colour is counted once, however many colours map to it.
        count += seen[f] ? 0 : 1;
        seen[f] = true;
    }
    return count;
}

std::vector<unsigned char> ditherPens(const std::uint32_t* colours, std::int32_t width, std::int32_t height,
                                      const std::uint32_t* penColours, std::int32_t firstPen,
                                      std::int32_t penCount, Dithering dithering,
                                      std::int32_t transparentPen) {
    // The 4 x 4 Bayer matrix, 0-15: added as an offset of (m + 0.5) / 16 - 0.5 of a level step (128).
    constexpr std::int32_t bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    std::vector<unsigned char> pens(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    // Floyd-Steinberg's carried error, in 1/16 units, for this row and the next, one more on each side.
    std::vector<std::int32_t> carry[2];
    // Two extra entries per row, each with three channels, let the spread at x = 0 and x = width -
    // 1 land in padding instead of off the row.
    carry[0].assign(static_cast<std::size_t>(width + 2) * 3, 0);
    carry[1].assign(static_cast<std::size_t>(width + 2) * 3, 0);
    for (std::int32_t y = 0; y < height; ++y) {
        // The two rows swap roles each line, and the row ahead is cleared before errors are spread
        // into it.
        std::vector<std::int32_t>& here = carry[y % 2];
        std::vector<std::int32_t>& next = carry[(y + 1) % 2];
        std::fill(next.begin(), next.end(), 0);
        for (std::int32_t x = 0; x < width; ++x) {
            const std::size_t at =
                static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
            const std::uint32_t colour = colours[at];
            // Transparent pixels spread no error, and they are only taken as transparent when
            // transparentPen is 0 or more.
            if (transparentPen >= 0 && colour >> 24 == 0) {
                pens[at] = static_cast<unsigned char>(transparentPen);
                continue;
            }
            std::int32_t wanted[3];
            for (int c = 0; c < 3; ++c) {
                std::int32_t value = static_cast<std::int32_t>(colour >> (16 - 8 * c) & 255);
                if (dithering == Dithering::floydSteinberg) {
                    // The carry is kept in sixteenths and divided here; the division truncates
                    // toward zero.
                    value += here[static_cast<std::size_t>(x + 1) * 3 + static_cast<std::size_t>(c)] / 16;
                } else if (dithering == Dithering::ordered) {
                    // Works out to (2m + 1) * 4 - 64, so the offsets run from -60 for m = 0 to +60
                    // for m = 15.
                    value += ((2 * bayer[y & 3][x & 3] + 1) * 128) / 32 - 64;
                }
                wanted[c] = std::clamp(value, 0, 255);
            }
            const std::uint32_t target =
                static_cast<std::uint32_t>(wanted[0] << 16 | wanted[1] << 8 | wanted[2]);
            // The search starts at firstPen, and ties keep the lower pen. If firstPen is not below
            // penCount, the pixel takes firstPen.
            std::int32_t pen = firstPen;
            std::int32_t nearest = 0x7FFFFFFF;
            for (std::int32_t candidate = firstPen; candidate < penCount; ++candidate) {
                const std::int32_t distance = colourDistance(target, penColours[candidate]);
                if (distance < nearest) {
                    pen = candidate;
                    nearest = distance;
                }
            }
            pens[at] = static_cast<unsigned char>(pen);
            if (dithering != Dithering::floydSteinberg) {
                continue;
            }
            const std::uint32_t got = penColours[pen];
            for (int c = 0; c < 3; ++c) {
                // The error is measured from the clamped wanted value, so clamping is not carried
                // on.
                const std::int32_t error = wanted[c] - static_cast<std::int32_t>(got >> (16 - 8 * c) & 255);
                const auto place = [&](std::int32_t dx) {
                    return static_cast<std::size_t>(x + 1 + dx) * 3 + static_cast<std::size_t>(c);
                };
                // The weights 7, 3, 5 and 1 add up to 16, which matches the division by 16 when
                // the carry is read.
                here[place(1)] += error * 7;
                next[place(-1)] += error * 3;
                next[place(0)] += error * 5;
                next[place(1)] += error * 1;
            }
        }
    }
    return pens;
}
