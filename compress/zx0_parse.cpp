// The compressor's parse: which literals, repeats and matches make the shortest stream.
#include "zx0_internal.h"

#include <algorithm>

std::vector<Zx0Block> parseZx0(const unsigned char* data, std::size_t size, std::size_t candidateLimit) {
    (void)candidateLimit;
    std::vector<Zx0Block> blocks;
    auto addLiteral = [&](std::size_t count) {
        if (!blocks.empty() && blocks.back().kind == Zx0BlockKind::literals) {
            blocks.back().length += count;
        } else {
            blocks.push_back({Zx0BlockKind::literals, count, 0});
        }
    };
    std::size_t i = 0;
    std::size_t lastOffset = 1;
    addLiteral(1);
    i = 1;
    while (i < size) {
        std::size_t bestLength = 0;
        std::size_t bestOffset = 0;
        const std::size_t reach = std::min(i, zx0MaxOffset);
        for (std::size_t offset = 1; offset <= reach; ++offset) {
            std::size_t length = 0;
            while (i + length < size && length < zx0MaxLength - 1 &&
                   data[i + length] == data[i + length - offset]) {
                ++length;
            }
            if (length > bestLength) {
                bestLength = length;
                bestOffset = offset;
            }
        }
        if (bestLength >= 2 &&
            1 + zx0OffsetBits(bestOffset) + zx0GammaBits(bestLength - 1) + 2 < 8 * bestLength) {
            const bool afterLiterals = blocks.back().kind == Zx0BlockKind::literals;
            if (afterLiterals && bestOffset == lastOffset) {
                blocks.push_back({Zx0BlockKind::repeat, bestLength, bestOffset});
            } else {
                blocks.push_back({Zx0BlockKind::match, bestLength, bestOffset});
            }
            lastOffset = bestOffset;
            i += bestLength;
        } else {
            addLiteral(1);
            ++i;
        }
    }
    return blocks;
}
