// The compressor's parse: which literals, repeats and matches make the shortest stream.
//
// A dynamic programme over positions. At each position it knows the cheapest way to get there at all
// (`best`), and, for every offset it follows, the cheapest way whose last block is a match with that offset
// and the cheapest whose last block is literals after such a match (from where a repeat of that offset may
// start). An offset is followed from the first position where two bytes repeat at that distance; while fewer
// offsets repeat at once than the candidate limit allows, no parse is missed and the stream is the shortest
// the format allows. Beyond it, the offsets whose last matches reach least far (their length counted twice)
// stop being followed (see docs/formats.md, "How the compressor parses").
#include "zx0_internal.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

using Cost = std::int64_t;
constexpr Cost unreachable = std::numeric_limits<Cost>::max() / 4;
constexpr std::uint32_t noState = std::numeric_limits<std::uint32_t>::max();

// How far a literal run, a match or a repeat may reach at once.
constexpr std::size_t longestBlock = zx0MaxLength;

// Offsets followed at once, and previous occurrences looked at per position, unless the caller says.
constexpr std::size_t defaultCandidateLimit = 64;
// Neighbours looked at each way in the sorted suffixes for the longest matches.
constexpr std::size_t suffixSteps = 64;

// One way of reaching a position, for tracing the parse back: its last block and the state before it.
struct State {
    std::uint32_t previous = noState;
    std::uint32_t length = 0;
    std::uint16_t offset = 0;
    Zx0BlockKind kind = Zx0BlockKind::literals;
};

// Minimum of values with their positions over ranges of up to 2^17 positions, values being set in order
// of position (each once, never changed): a table of the minimum of every range of 2^k values ending at
// each position, in 32 bits (a stream's bits fit).
class RangeMinimum {
  public:
    explicit RangeMinimum(std::size_t size) : width(size) {
        while (levels < maxLevels && (std::size_t{1} << levels) < size) {
            ++levels;
        }
        ++levels;
        table.assign(levels * size, {none, 0});
    }
    // Sets the value at `at`, every value before it being set already.
    void set(std::size_t at, Cost value) {
        table[at] = {value >= unreachable ? none : static_cast<std::int32_t>(value),
                     static_cast<std::uint32_t>(at)};
        for (std::size_t level = 1; level < levels && (std::size_t{1} << level) <= at + 1; ++level) {
            const std::size_t half = std::size_t{1} << (level - 1);
            table[level * width + at] =
                std::min(table[(level - 1) * width + at], table[(level - 1) * width + at - half]);
        }
    }
    // The least value in [first, last] (all set, at most 2^17 of them) and its position.
    std::pair<Cost, std::size_t> query(std::size_t first, std::size_t last) const {
        const std::size_t count = last - first + 1;
        std::size_t level = 0;
        while ((std::size_t{2} << level) <= count) {
            ++level;
        }
        const Slot found = std::min(table[level * width + last],
                                    table[level * width + first + (std::size_t{1} << level) - 1]);
        return {found.first == none ? unreachable : found.first, found.second};
    }

  private:
    using Slot = std::pair<std::int32_t, std::uint32_t>;
    static constexpr std::int32_t none = std::numeric_limits<std::int32_t>::max();
    static constexpr std::size_t maxLevels = 17;
    std::size_t width = 0;
    std::size_t levels = 0;
    std::vector<Slot> table;
};

// A state kept for what may follow it: the position it reaches; its cost less what the position's bytes
// would cost as literals (for match states, followed by literals) or its plain cost (for literal states,
// followed by repeats); its last block; and its index among the states once something follows it.
struct Entry {
    std::size_t position = 0;
    Cost cost = 0;
    State state;
    std::uint32_t index = noState;
};

// Adds an entry to a list of entries of increasing position where none is worse than another for every
// later position: a step of d positions costs the earlier one at most gammaBits(d + 1) - 1 bits more.
void addEntry(std::vector<Entry>& list, const Entry& entry) {
    while (!list.empty() && list.back().cost >= entry.cost) {
        list.pop_back();
    }
    if (!list.empty()) {
        const Entry& last = list.back();
        if (entry.cost >= last.cost + zx0GammaBits(entry.position - last.position + 1) - 1) {
            return;
        }
    }
    list.push_back(entry);
}

// The cheapest way on from a list to position `at` with a step costing gammaBits of its length.
std::pair<Cost, Entry*> cheapestFrom(std::vector<Entry>& list, std::size_t at) {
    std::pair<Cost, Entry*> best{unreachable, nullptr};
    for (Entry& entry : list) {
        if (entry.position < at) {
            const Cost cost = entry.cost + zx0GammaBits(at - entry.position);
            if (cost < best.first) {
                best = {cost, &entry};
            }
        }
    }
    return best;
}

// An offset being followed: how many bytes before the position repeat at that distance, the match states
// with it (followed by literals) and the literal states after them inside the current repeating stretch
// (followed by a repeat).
struct Followed {
    std::size_t offset = 0;
    std::size_t run = 0;
    std::size_t matchEnd = 0;    // where the last match found at this offset ends
    std::size_t matchLength = 0; // and how long it is
    std::vector<Entry> matches;
    std::vector<Entry> literals;
};

// The suffixes of data in sorted order (by doubling the compared length) and the length shared by each
// with the one before it in that order.
struct SuffixArray {
    std::vector<std::int32_t> order;
    std::vector<std::int32_t> rank;
    std::vector<std::int32_t> common;
};

SuffixArray sortSuffixes(const unsigned char* data, std::size_t size) {
    SuffixArray array;
    const auto n = static_cast<std::int32_t>(size);
    array.order.resize(size);
    array.rank.resize(size);
    std::vector<std::int32_t> next(size);
    for (std::int32_t i = 0; i < n; ++i) {
        array.order[i] = i;
        array.rank[i] = data[i];
    }
    for (std::int32_t step = 1;; step *= 2) {
        auto key = [&](std::int32_t at) {
            return std::pair<std::int32_t, std::int32_t>{array.rank[at],
                                                         at + step < n ? array.rank[at + step] : -1};
        };
        std::sort(array.order.begin(), array.order.end(),
                  [&](std::int32_t a, std::int32_t b) { return key(a) < key(b); });
        next[array.order[0]] = 0;
        for (std::int32_t k = 1; k < n; ++k) {
            next[array.order[k]] =
                next[array.order[k - 1]] + (key(array.order[k - 1]) < key(array.order[k]) ? 1 : 0);
        }
        array.rank.swap(next);
        if (array.rank[array.order[n - 1]] == n - 1) {
            break;
        }
    }
    // Shared lengths of neighbours in one pass over the positions, each at most one shorter than the last.
    array.common.assign(size, 0);
    std::int32_t shared = 0;
    for (std::int32_t i = 0; i < n; ++i) {
        if (array.rank[i] == 0) {
            shared = 0;
            continue;
        }
        const std::int32_t before = array.order[array.rank[i] - 1];
        while (i + shared < n && before + shared < n && data[i + shared] == data[before + shared]) {
            ++shared;
        }
        array.common[array.rank[i]] = shared;
        if (shared > 0) {
            --shared;
        }
    }
    return array;
}

// The matches at position at that no nearer match outdoes in length: walking out from its suffix in sorted
// order, the shared length only shrinks, and an earlier position is kept when it is nearer than all kept.
void longestMatches(const SuffixArray& array, std::size_t at, std::size_t steps,
                    std::vector<std::size_t>& offsets) {
    const auto rank = static_cast<std::size_t>(array.rank[at]);
    for (int direction = -1; direction <= 1; direction += 2) {
        std::int32_t shared = std::numeric_limits<std::int32_t>::max();
        std::size_t nearest = zx0MaxOffset + 1;
        std::size_t walked = 0;
        for (std::size_t k = rank; walked < steps; ++walked) {
            if (direction < 0) {
                if (k == 0) {
                    break;
                }
                shared = std::min(shared, array.common[k]);
                --k;
            } else {
                if (k + 1 >= array.order.size()) {
                    break;
                }
                ++k;
                shared = std::min(shared, array.common[k]);
            }
            if (shared < 2) {
                break;
            }
            const auto position = static_cast<std::size_t>(array.order[k]);
            if (position < at && at - position < nearest) {
                nearest = at - position;
                offsets.push_back(nearest);
            }
        }
    }
}

} // namespace

std::vector<Zx0Block> parseZx0(const unsigned char* data, std::size_t size, std::size_t candidateLimit) {
    if (size == 0) {
        return {};
    }
    const std::size_t limit = candidateLimit == 0 ? defaultCandidateLimit : candidateLimit;
    // The nearest previous occurrences of each pair always looked at (more while fewer offsets are followed
    // than the limit): more of them would crowd out the offsets that repeat longer.
    const std::size_t chainDepth = std::max<std::size_t>(1, limit / 8);

    std::vector<State> states;
    // State 0 stands before the first byte: a match with offset 1 costing -1, so that the first literal
    // run (which has no flag) costs like any other.
    states.push_back({noState, 0, 1, Zx0BlockKind::match});

    std::vector<Cost> best(size + 1, unreachable);
    std::vector<std::uint32_t> bestState(size + 1, noState);
    // Best cost of each position (for new matches from it), and best match cost less 8 bits a position
    // (for literal runs from it).
    RangeMinimum bestTree(size + 1);
    RangeMinimum matchTree(size + 1);
    std::vector<std::uint32_t> bestMatchState(size + 1, noState);
    matchTree.set(0, -1);
    bestTree.set(0, unreachable);
    bestMatchState[0] = 0;
    // The last position a match reaches, and its cost less 8 bits a position.
    std::size_t lastMatch = 0;
    Cost lastMatchCost = -1;

    // Previous occurrences of each pair of bytes, newest first.
    std::vector<std::int32_t> head(65536, -1);
    std::vector<std::int32_t> chain(size, -1);

    std::vector<Followed> followed;
    std::vector<std::size_t> slotOfOffset(std::min(size, zx0MaxOffset) + 1, SIZE_MAX);
    auto follow = [&](std::size_t offset, std::size_t end) {
        slotOfOffset[offset] = followed.size();
        Followed track;
        track.offset = offset;
        track.matchEnd = end;
        followed.push_back(std::move(track));
    };
    const SuffixArray suffixes = sortSuffixes(data, size);
    std::vector<std::size_t> discovered;
    follow(1, 1);
    followed[0].matches.push_back({0, -1, states[0], 0});
    // States enter the list when something follows them.
    auto keep = [&](Entry& entry) {
        if (entry.index == noState) {
            entry.index = static_cast<std::uint32_t>(states.size());
            states.push_back(entry.state);
        }
        return entry.index;
    };

    // gammaBits(k - 1) is 2t + 1 for k in [2^t + 1, 2^(t + 1)]: the bands of match lengths.
    std::vector<std::pair<Cost, std::size_t>> bandBest;
    std::vector<std::size_t> bandLast;

    for (std::size_t i = 1; i <= size; ++i) {
        // Stretch or end each followed offset's repeating run with byte i - 1.
        for (Followed& track : followed) {
            if (i - 1 >= track.offset && data[i - 1] == data[i - 1 - track.offset]) {
                ++track.run;
            } else {
                track.run = 0;
                track.literals.clear();
            }
            while (!track.literals.empty() &&
                   track.literals.front().position + std::min(track.run, longestBlock) < i) {
                track.literals.erase(track.literals.begin());
            }
        }

        // New matches ending here: the cheapest start for each band of lengths, from position i - k, and the
        // cheapest over all bands up to each.
        bandBest.clear();
        bandLast.clear();
        for (std::size_t low = 2, high = 2; low <= std::min(i - 1, longestBlock); low = high + 1, high *= 2) {
            const std::size_t last = std::min({high, i - 1, longestBlock});
            const auto found = bestTree.query(i - last, i - low);
            std::pair<Cost, std::size_t> cheapest{found.first + zx0GammaBits(low - 1), found.second};
            if (!bandBest.empty()) {
                cheapest = std::min(cheapest, bandBest.back());
            }
            bandBest.push_back(cheapest);
            bandLast.push_back(last);
        }
        // The cheapest start among lengths 2..longest: the bands below longest's, then part of its own.
        auto newMatch = [&](std::size_t longest) {
            std::size_t band = 0;
            while ((std::size_t{2} << band) < longest) {
                ++band;
            }
            if (bandLast[band] <= longest) {
                return bandBest[band];
            }
            const std::size_t low = (std::size_t{1} << band) + 1;
            const auto found = bestTree.query(i - longest, i - low);
            std::pair<Cost, std::size_t> result{found.first + zx0GammaBits(low - 1), found.second};
            return band == 0 ? result : std::min(result, bandBest[band - 1]);
        };

        Cost bestMatch = unreachable;
        State bestMatchHereState;
        for (Followed& track : followed) {
            if (track.run == 0) {
                continue;
            }
            Cost cost = unreachable;
            State state;
            state.offset = static_cast<std::uint16_t>(track.offset);
            const std::size_t longest = std::min({track.run, i - 1, longestBlock});
            if (longest >= 2) {
                const auto start = newMatch(longest);
                if (start.first < unreachable) {
                    cost = start.first + zx0OffsetBits(track.offset) + 1;
                    state.kind = Zx0BlockKind::match;
                    state.length = static_cast<std::uint32_t>(i - start.second);
                    state.previous = bestState[start.second];
                }
            }
            const auto repeat = cheapestFrom(track.literals, i);
            if (repeat.second != nullptr && repeat.first + 1 < cost) {
                cost = repeat.first + 1;
                state.kind = Zx0BlockKind::repeat;
                state.length = static_cast<std::uint32_t>(i - repeat.second->position);
                state.previous = keep(*repeat.second);
            }
            if (cost >= unreachable) {
                continue;
            }
            addEntry(track.matches, {i, cost - 8 * static_cast<Cost>(i), state, noState});
            if (cost < bestMatch) {
                bestMatch = cost;
                bestMatchHereState = state;
            }
        }
        std::uint32_t bestMatchHere = noState;
        if (bestMatch < unreachable) {
            bestMatchHere = static_cast<std::uint32_t>(states.size());
            states.push_back(bestMatchHereState);
            matchTree.set(i, bestMatch - 8 * static_cast<Cost>(i));
            lastMatch = i;
            lastMatchCost = bestMatch - 8 * static_cast<Cost>(i);
        } else {
            matchTree.set(i, unreachable);
        }
        bestMatchState[i] = bestMatchHere;

        // Literal runs ending here, from the cheapest match state of each band of run lengths: gammaBits(k)
        // is 2t + 1 for k in [2^t, 2^(t + 1) - 1].
        Cost bestLiterals = unreachable;
        std::size_t literalsFrom = 0;
        for (std::size_t low = 1, high = 1; low <= i && low <= longestBlock;
             low = high + 1, high = 2 * high + 1) {
            const std::size_t last = std::min({high, i, longestBlock});
            const auto found = matchTree.query(i - last, i - low);
            const Cost cost = found.first + 8 * static_cast<Cost>(i) + 1 + zx0GammaBits(low);
            if (cost < bestLiterals) {
                bestLiterals = cost;
                literalsFrom = found.second;
            }
        }
        if (bestLiterals >= unreachable && bestMatch >= unreachable) {
            // Nothing breaks a literal run this long: let it go on past the longest block, from the last
            // match.
            literalsFrom = lastMatch;
            bestLiterals = lastMatchCost + 8 * static_cast<Cost>(i) + 1 + zx0GammaBits(i - lastMatch);
        }
        if (bestLiterals < bestMatch) {
            const auto index = static_cast<std::uint32_t>(states.size());
            states.push_back({bestMatchState[literalsFrom], static_cast<std::uint32_t>(i - literalsFrom), 0,
                              Zx0BlockKind::literals});
            best[i] = bestLiterals;
            bestState[i] = index;
        } else {
            best[i] = bestMatch;
            bestState[i] = bestMatchHere;
        }
        bestTree.set(i, best[i]);
        if (i == size) {
            break;
        }

        // Literal states here for each offset that repeats at i, from which a repeat may start.
        for (Followed& track : followed) {
            if (i < track.offset || data[i] != data[i - track.offset]) {
                continue;
            }
            const auto from = cheapestFrom(track.matches, i);
            if (from.second == nullptr || i - from.second->position > longestBlock) {
                continue;
            }
            const Cost cost = from.first + 8 * static_cast<Cost>(i) + 1;
            const State state{keep(*from.second), static_cast<std::uint32_t>(i - from.second->position), 0,
                              Zx0BlockKind::literals};
            addEntry(track.literals, {i, cost, state, noState});
        }

        // Offsets whose two bytes repeat from i on start being followed: the nearest ones, and the ones that
        // repeat longest.
        const std::size_t previousKey = data[i - 1] * 256U + data[i];
        chain[i - 1] = head[previousKey];
        head[previousKey] = static_cast<std::int32_t>(i - 1);
        if (i + 1 < size) {
            discovered.clear();
            const std::size_t key = data[i] * 256U + data[i + 1];
            std::size_t looked = 0;
            std::size_t newcomers = 0;
            for (std::int32_t at = head[key]; at >= 0 && looked < limit; at = chain[at], ++looked) {
                const std::size_t offset = i - static_cast<std::size_t>(at);
                if (offset > zx0MaxOffset) {
                    break;
                }
                // Beyond the nearest few, only while there is room.
                const bool known = slotOfOffset[offset] != SIZE_MAX;
                if (looked < chainDepth || known || followed.size() + newcomers < limit) {
                    discovered.push_back(offset);
                    newcomers += known ? 0 : 1;
                }
            }
            longestMatches(suffixes, i, suffixSteps, discovered);
            for (const std::size_t offset : discovered) {
                const std::size_t slot = slotOfOffset[offset];
                if (slot != SIZE_MAX && followed[slot].matchEnd > i) {
                    continue;
                }
                std::size_t end = i;
                while (end < size && end - i < longestBlock && data[end] == data[end - offset]) {
                    ++end;
                }
                if (slot == SIZE_MAX) {
                    follow(offset, end);
                }
                followed[slotOfOffset[offset]].matchEnd = end;
                followed[slotOfOffset[offset]].matchLength = end - i;
            }
            if (followed.size() > limit + limit / 2) {
                // Keep the offsets whose last matches reach farthest, their length counted twice: those
                // repeating now, and those whose long matches a changed byte or two interrupted (a repeat
                // may take them up again), nearest first.
                auto before = [&](const Followed& a, const Followed& b) {
                    const std::size_t reachA = a.matchEnd + 2 * a.matchLength;
                    const std::size_t reachB = b.matchEnd + 2 * b.matchLength;
                    return reachA != reachB ? reachA > reachB : a.offset < b.offset;
                };
                std::nth_element(followed.begin(), followed.begin() + static_cast<std::ptrdiff_t>(limit),
                                 followed.end(), before);
                for (std::size_t slot = limit; slot < followed.size(); ++slot) {
                    slotOfOffset[followed[slot].offset] = SIZE_MAX;
                }
                followed.resize(limit);
                for (std::size_t slot = 0; slot < followed.size(); ++slot) {
                    slotOfOffset[followed[slot].offset] = slot;
                }
            }
        }
    }

    // Trace the parse back from the end.
    std::vector<Zx0Block> blocks;
    for (std::uint32_t at = bestState[size]; at != 0 && at != noState; at = states[at].previous) {
        const State& state = states[at];
        blocks.push_back({state.kind, state.length, state.offset});
    }
    std::reverse(blocks.begin(), blocks.end());
    return blocks;
}
