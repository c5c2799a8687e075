// The distinct blocks of a run (-u, -U): each block looked up among those met before, as it is and flipped.
#include "unique_blocks.h"
#include "sprite_copies.h"

#include <map>
#include <string>

namespace {

// A block's pens as a map key.
std::string penKey(const std::vector<unsigned char>& pens) {
    return std::string(pens.begin(), pens.end());
}

} // namespace

std::vector<BlockMatch> findUniqueBlocks(const std::vector<std::vector<unsigned char>>& blocks,
                                         std::int32_t lineWidth, bool flips,
                                         std::vector<std::int32_t>& firstOf) {
    firstOf.clear();
    // An ordered map keeps the run deterministic; the key is the block's pens.
    std::map<std::string, std::int32_t> known;
    std::vector<BlockMatch> matches;
    matches.reserve(blocks.size());
    for (std::size_t k = 0; k < blocks.size(); ++k) {
        const std::vector<unsigned char>& pens = blocks[k];
        BlockMatch match;
        auto found = known.find(penKey(pens));
        if (found == known.end() && flips) {
            // The earlier block this one is a turned copy of: turning this one the same way gives it back.
            const std::vector<unsigned char> mirrored = mirrorPens(pens, lineWidth);
            const std::vector<unsigned char> flipped = flipPensVertically(pens, lineWidth);
            const std::vector<unsigned char> both = flipPensVertically(mirrored, lineWidth);
            const std::vector<unsigned char>* turns[3] = {&mirrored, &flipped, &both};
            for (int turn = 0; turn < 3 && found == known.end(); ++turn) {
                found = known.find(penKey(*turns[turn]));
                match.mirrored = found != known.end() && turn != 1;
                match.flipped = found != known.end() && turn != 0;
            }
        }
        if (found == known.end()) {
            found = known.emplace(penKey(pens), static_cast<std::int32_t>(firstOf.size())).first;
            firstOf.push_back(static_cast<std::int32_t>(k));
        }
        match.unique = found->second;
        matches.push_back(match);
    }
    return matches;
}

unsigned char indexByte(const BlockMatch& match) {
    return static_cast<unsigned char>(match.unique | (match.mirrored ? indexMirrorBit : 0) |
                                      (match.flipped ? indexFlipBit : 0));
}
