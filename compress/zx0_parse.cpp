// The compressor's parse: which literals, repeats and matches make the shortest stream.
//
// A dynamic programme over positions whose states are (position, last offset, last block a match or
// literals). Three facts shrink it without losing a parse:
// - the last offset matters only to a repeat, and a repeat only pays from the first byte of a stretch that
//   repeats at that offset (a "run"): a match or repeat that stops inside a run is only ever followed by a
//   new offset (going on to the run's end is cheaper than literals), and literals that end inside a run
//   give a byte to the repeat after them for less. So an offset keeps states only at the ends of its runs
//   (after a match) and at their starts (after literals);
// - a new offset's cost depends on the offset only through the bits of its high part: for the cheapest
//   state at a position, the longest run ending there within each of the eight classes of offsets is all
//   it takes;
// - a repeat of two bytes or more from a literal state pays only if that state costs less than the
//   cheapest state there plus the offset's bits (a new match would reach the same state for that).
// An offset's states are dropped when they cost more than the cheapest state of their kind at their
// position by more than a repeat of it may win back: its offset's bits plus 12, plus 8 for each byte that
// repeats alone at that offset before its next run of two (looking 64 bytes ahead).
//
// Offsets are followed (their runs tracked) from where a match at them is found: the nearest earlier
// occurrences of the next two and three bytes, and the longest matches from the sorted suffixes; while
// they repeat or keep states, and at most 512 at once. Within those the parse misses nothing, but for
// the 64 bytes of look-ahead and the 6 run ends an offset keeps; the offsets it does not follow are where
// it may fall short of the shortest stream (docs/formats.md, "How the compressor parses").
#include "zx0_internal.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <limits>

namespace {

using Cost = std::int64_t;
constexpr Cost unreachable = std::numeric_limits<Cost>::max() / 4;
constexpr std::uint32_t noState = std::numeric_limits<std::uint32_t>::max();

// How far a literal run, a match or a repeat may reach at once.
constexpr std::size_t longestBlock = zx0MaxLength;

// Offsets in classes by the bits of their high part: class b holds [classStart[b], classStart[b + 1]) and its
// offsets take 2b + 8 bits.
constexpr std::array<std::size_t, 9> classStart = {
    1, 129, 385, 897, 1921, 3969, 8065, 16257, zx0MaxOffset + 1};
constexpr std::size_t offsetClasses = 8;
// A new offset in a state whose offset is only known by its class: the nearest of that class that matches.
constexpr std::uint16_t classMark = 0x8000;

// What an offset's states may win back over the cheapest state of their kind, beyond the offset's own bits,
// and how far ahead bytes repeating alone at it are counted.
constexpr Cost repeatSlack = 12;
constexpr Cost aloneBits = 8;
constexpr std::size_t aloneLookahead = 64;

// Where the parse looks for offsets to follow at each position: the nearest earlier occurrences of the next
// two bytes, and neighbours each way in the sorted suffixes (for the longest matches).
constexpr std::size_t nearestLooked = 16;
constexpr std::size_t nearestLooked3 = 16;
// At most this many offsets are followed at once (twice as many before they are trimmed).
constexpr std::size_t mostFollowed = 512;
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

// The cheapest start of a new match ending at one position, for every longest length: the cheapest
// position for each band of lengths whose gamma codes are equally long (gammaBits(k - 1) is 2t + 1 for k in
// [2^t + 1, 2^(t + 1)]), and the cheapest over all bands up to each.
class MatchStarts {
  public:
    void prepare(const RangeMinimum& bestTree, std::size_t end) {
        tree = &bestTree;
        at = end;
        bandBest.clear();
        bandLast.clear();
        for (std::size_t low = 2, high = 2; low <= std::min(end - 1, longestBlock);
             low = high + 1, high *= 2) {
            const std::size_t last = std::min({high, end - 1, longestBlock});
            const auto found = tree->query(end - last, end - low);
            std::pair<Cost, std::size_t> cheapest{found.first + zx0GammaBits(low - 1), found.second};
            if (!bandBest.empty()) {
                cheapest = std::min(cheapest, bandBest.back());
            }
            bandBest.push_back(cheapest);
            bandLast.push_back(last);
        }
    }
    // The cheapest cost before the match and where it starts, among lengths 2..longest (at least 2).
    std::pair<Cost, std::size_t> cheapest(std::size_t longest) const {
        longest = std::min({longest, at - 1, longestBlock});
        if (longest < 2) {
            return {unreachable, 0};
        }
        std::size_t band = 0;
        while ((std::size_t{2} << band) < longest) {
            ++band;
        }
        if (bandLast[band] <= longest) {
            return bandBest[band];
        }
        const std::size_t low = (std::size_t{1} << band) + 1;
        const auto found = tree->query(at - longest, at - low);
        std::pair<Cost, std::size_t> result{found.first + zx0GammaBits(low - 1), found.second};
        return band == 0 ? result : std::min(result, bandBest[band - 1]);
    }

  private:
    const RangeMinimum* tree = nullptr;
    std::size_t at = 0;
    std::vector<std::pair<Cost, std::size_t>> bandBest;
    std::vector<std::size_t> bandLast;
};

// A state that enters the list only when something on the parse may lead back to it.
struct Deferred {
    State state;
    std::uint32_t index = noState;
};

// A match state at the end of one of an offset's runs: where, its cost less 8 bits a position (what
// literals from it add), and its state.
struct RunEnd {
    std::uint32_t position = 0;
    std::int32_t cost = 0;
    Deferred match;
};

// The states an offset keeps: the ends of its runs that no later one outdoes for every literal run after
// them (a step of d positions costs the earlier one at most gammaBits(d + 1) - 1 bits more), and the
// literal state at the start of its current run.
struct OffsetStates {
    static constexpr std::size_t kept = 6;
    std::array<RunEnd, kept> ends;
    std::uint32_t count = 0;
    std::uint32_t literalsAt = noState; // the current run's start, when a literal state is there
    Cost literalsCost = 0;
    RunEnd literalsFrom; // the literals' state: from this run end to the run's start
    std::uint32_t literalsIndex = noState;

    void add(const RunEnd& end) {
        while (count > 0 && ends[count - 1].cost >= end.cost) {
            --count;
        }
        if (count > 0 &&
            static_cast<Cost>(end.cost) >=
                ends[count - 1].cost + zx0GammaBits(end.position - ends[count - 1].position + 1) - 1) {
            return;
        }
        if (count == kept) {
            std::copy(ends.begin() + 1, ends.end(), ends.begin());
            --count;
        }
        ends[count++] = end;
    }
};

// A literal state at the start of a run from which a repeat may pay for itself over several bytes.
struct OpenRepeat {
    std::size_t offset = 0;
    std::size_t start = 0;
    Cost cost = 0;
};

unsigned offsetClassBits(std::size_t offsetClass) {
    return static_cast<unsigned>(2 * offsetClass + 8);
}

// The class of an offset: one less than the number of significant bits of its high part.
std::size_t offsetClass(std::size_t offset) {
    return static_cast<std::size_t>(std::bit_width((offset - 1) / 128 + 1)) - 1;
}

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
    std::vector<std::int32_t> bySecond(size);
    std::vector<std::int32_t> counts(std::max<std::size_t>(size, 256) + 1);
    // Sorts the positions of bySecond by rank, keeping their order among equal ranks.
    auto sortByRank = [&]() {
        std::fill(counts.begin(), counts.end(), 0);
        for (std::int32_t at = 0; at < n; ++at) {
            ++counts[array.rank[at] + 1];
        }
        for (std::size_t k = 1; k < counts.size(); ++k) {
            counts[k] += counts[k - 1];
        }
        for (const std::int32_t at : bySecond) {
            array.order[counts[array.rank[at]]++] = at;
        }
    };
    for (std::int32_t i = 0; i < n; ++i) {
        array.rank[i] = data[i];
        bySecond[i] = i;
    }
    sortByRank();
    // Doubling: with the suffixes in order of their first `step` bytes, order them by their first 2 * step:
    // by the rank of the second half (none first), then, keeping that order, by the rank of the first.
    for (std::int32_t step = 1;; step *= 2) {
        auto key = [&](std::int32_t at) {
            return std::pair<std::int32_t, std::int32_t>{array.rank[at],
                                                         at + step < n ? array.rank[at + step] : -1};
        };
        std::size_t filled = 0;
        for (std::int32_t at = std::max(n - step, 0); at < n; ++at) {
            bySecond[filled++] = at;
        }
        for (const std::int32_t at : array.order) {
            if (at >= step) {
                bySecond[filled++] = at - step;
            }
        }
        sortByRank();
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

// The longest matches at position at, ties and all: walking out from its suffix in sorted order, the shared
// length only shrinks; every earlier position within reach is taken, up to `steps` of them each way.
void longestMatches(const SuffixArray& array, std::size_t at, std::size_t steps,
                    std::vector<std::size_t>& offsets) {
    const auto rank = static_cast<std::size_t>(array.rank[at]);
    for (int direction = -1; direction <= 1; direction += 2) {
        std::int32_t shared = std::numeric_limits<std::int32_t>::max();
        std::size_t taken = 0;
        for (std::size_t k = rank, walked = 0; taken < steps && walked < 4 * steps; ++walked) {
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
            if (position < at && at - position <= zx0MaxOffset) {
                offsets.push_back(at - position);
                ++taken;
            }
        }
    }
}

} // namespace

std::vector<Zx0Block> parseZx0(const unsigned char* data, std::size_t size) {
    if (size == 0) {
        return {};
    }
    const std::size_t window = std::min(zx0MaxOffset, size);

    std::vector<State> states;
    states.reserve(std::min<std::size_t>(16 * size, std::size_t{1} << 22) + 1024);
    // State 0 stands before the first byte: a match with offset 1 costing -1, so that the first literal
    // run (which has no flag) costs like any other.
    states.push_back({noState, 0, 1, Zx0BlockKind::match});

    std::vector<Cost> best(size + 1, unreachable);
    std::vector<Cost> bestMatch(size + 1, unreachable);
    std::vector<Cost> bestLiterals(size + 1, unreachable);
    std::vector<std::uint32_t> bestState(size + 1, noState);
    std::vector<std::uint32_t> bestMatchState(size + 1, noState);
    // Best cost of each position (for new matches from it), and best match cost less 8 bits a position
    // (for literal runs from it).
    RangeMinimum bestTree(size + 1);
    RangeMinimum matchTree(size + 1);
    matchTree.set(0, -1);
    bestTree.set(0, unreachable);
    bestMatch[0] = -1;
    bestMatchState[0] = 0;
    // The last position a match reaches, and its cost less 8 bits a position.
    std::size_t lastMatch = 0;
    Cost lastMatchCost = -1;

    // For each offset: how many bytes before the position repeat at it (up to 65535), how many did before
    // its run ended, whether it keeps states, and whether it is followed. Offsets are followed from where a
    // match at them is found, while they repeat or keep states.
    std::vector<std::uint16_t> run(window + 1, 0);
    std::vector<std::uint8_t> kept(window + 1, 0);
    std::vector<std::uint16_t> followed;
    // The states of the followed offsets, in slots taken when an offset starts being followed and given
    // back when it stops (a few hundred at once, where one for each offset of the window would take
    // megabytes to clear).
    constexpr std::uint16_t noSlot = 0xFFFF;
    std::vector<std::uint16_t> slot(window + 1, noSlot);
    std::vector<OffsetStates> pool;
    std::vector<std::uint16_t> freeSlots;
    auto follow = [&](std::size_t offset) {
        if (freeSlots.empty()) {
            freeSlots.push_back(static_cast<std::uint16_t>(pool.size()));
            pool.emplace_back();
        }
        slot[offset] = freeSlots.back();
        freeSlots.pop_back();
        OffsetStates& fresh = pool[slot[offset]];
        fresh.count = 0;
        fresh.literalsAt = noState;
        followed.push_back(static_cast<std::uint16_t>(offset));
    };
    auto unfollow = [&](std::size_t offset) {
        freeSlots.push_back(slot[offset]);
        slot[offset] = noSlot;
    };
    auto statesOf = [&](std::size_t offset) -> OffsetStates& { return pool[slot[offset]]; };
    follow(1);
    kept[1] = 1;
    statesOf(1).add({0, -1, {states[0], 0}});

    // Bytes that repeat alone at an offset from a position on, before its next run of two (a few ahead).
    // A mask of the bytes that repeat (bit k for byte first + k), then the first pair of them.
    static_assert(aloneLookahead == 64);
    auto aloneAhead = [&](std::size_t offset, std::size_t from) -> Cost {
        const std::size_t first = std::max(from, offset);
        const std::size_t last = std::min(size, from + aloneLookahead);
        if (first >= last) {
            return 0;
        }
        const std::size_t count = last - first;
        const unsigned char* here = data + first;
        const unsigned char* there = here - offset;
        std::uint64_t repeats = 0;
        for (std::size_t k = 0; k < count; ++k) {
            repeats |= static_cast<std::uint64_t>(here[k] == there[k]) << k;
        }
        // The byte just past the look-ahead still ends a pair with the last one.
        const std::uint64_t beyond = last < size && data[last] == data[last - offset] ? 1 : 0;
        const std::uint64_t pairs = repeats & ((repeats >> 1) | (beyond << ((count - 1) & 63)));
        const int pair = std::countr_zero(pairs);
        const std::uint64_t before = pair >= 64 ? repeats : repeats & ((std::uint64_t{1} << pair) - 1);
        return std::popcount(before);
    };
    // Whether a state of an offset costing `excess` more than the cheapest of its kind at `at` may pay.
    auto mayPay = [&](std::size_t offset, std::size_t at, Cost excess) {
        const Cost room = zx0OffsetBits(offset) + repeatSlack;
        return excess < room || excess < room + aloneBits * aloneAhead(offset, at);
    };

    // Previous occurrences of each pair of bytes, newest first, and the input's sorted suffixes.
    std::vector<std::int32_t> head(65536, -1);
    std::vector<std::int32_t> chain(size, -1);
    std::vector<std::int32_t> head3(65536, -1);
    std::vector<std::int32_t> chain3(size, -1);
    auto key3 = [&](std::size_t at) {
        return (data[at] * 65599U + data[at + 1] * 257U + data[at + 2]) & 0xFFFFU;
    };
    const SuffixArray suffixes = sortSuffixes(data, size);
    std::vector<std::size_t> discovered;
    std::vector<std::pair<Cost, std::uint16_t>> ranked;

    auto enter = [&](Deferred& deferred) {
        if (deferred.index == noState) {
            deferred.index = static_cast<std::uint32_t>(states.size());
            states.push_back(deferred.state);
        }
        return deferred.index;
    };
    // The literal state at the start of an offset's current run.
    auto enterLiterals = [&](OffsetStates& here) {
        if (here.literalsIndex == noState) {
            const std::uint32_t previous = enter(here.literalsFrom.match);
            here.literalsIndex = static_cast<std::uint32_t>(states.size());
            states.push_back(
                {previous, here.literalsAt - here.literalsFrom.position, 0, Zx0BlockKind::literals});
        }
        return here.literalsIndex;
    };

    MatchStarts startsBefore;
    MatchStarts startsHere;
    std::vector<OpenRepeat> open;
    std::vector<std::pair<std::size_t, std::size_t>> ends; // offset, run length
    std::vector<std::size_t> starts;

    for (std::size_t i = 1; i <= size; ++i) {
        // Byte i - 1 against each followed offset: runs grow or end, the longest run in each class, and the
        // offsets where a run that matters ends or a kept offset's run starts.
        const unsigned char byte = data[i - 1];
        std::array<std::uint16_t, offsetClasses> longest{};
        ends.clear();
        starts.clear();
        std::size_t stillFollowed = 0;
        for (const std::uint16_t offset : followed) {
            const std::uint16_t old = run[offset];
            const bool same = offset < i && data[i - 1 - offset] == byte;
            if (same) {
                const auto grown = static_cast<std::uint16_t>(old + (old != 0xFFFF ? 1 : 0));
                run[offset] = grown;
                std::uint16_t& most = longest[offsetClass(offset)];
                most = std::max(most, grown);
                if (old == 0 && kept[offset] != 0) {
                    starts.push_back(offset);
                }
            } else {
                run[offset] = 0;
                if (old >= 2 || (old != 0 && kept[offset] != 0)) {
                    ends.emplace_back(offset, old);
                } else if (old == 0 && kept[offset] == 0) {
                    unfollow(offset);
                    continue;
                }
            }
            followed[stillFollowed++] = offset;
        }
        followed.resize(stillFollowed);

        // Runs that ended at i - 1: a match state there, from a new offset or a repeat from the run's start.
        const std::size_t end = i - 1;
        for (const auto& [offset, length] : ends) {
            // Only a kept offset has a literal state at its run's start.
            OffsetStates* here = kept[offset] != 0 ? &statesOf(offset) : nullptr;
            Cost cost = unreachable;
            State state;
            state.offset = static_cast<std::uint16_t>(offset);
            if (length >= 2 && end > 2) {
                const auto start = startsBefore.cheapest(length);
                if (start.first < unreachable) {
                    cost = start.first + zx0OffsetBits(offset) + 1;
                    state.kind = Zx0BlockKind::match;
                    state.length = static_cast<std::uint32_t>(end - start.second);
                    state.previous = bestState[start.second];
                }
            }
            if (here != nullptr && here->literalsAt != noState && here->literalsAt + length == end) {
                const Cost repeat = here->literalsCost + 1 + zx0GammaBits(length);
                if (repeat < cost) {
                    cost = repeat;
                    state.kind = Zx0BlockKind::repeat;
                    state.length = static_cast<std::uint32_t>(length);
                }
            }
            if (cost >= unreachable || !mayPay(offset, end, cost - bestMatch[end])) {
                if (here != nullptr) {
                    here->literalsAt = noState;
                }
                continue;
            }
            if (state.kind == Zx0BlockKind::repeat) {
                state.previous = enterLiterals(*here);
            }
            here = &statesOf(offset);
            here->literalsAt = noState;
            here->add({static_cast<std::uint32_t>(end),
                       static_cast<std::int32_t>(cost - 8 * static_cast<Cost>(end)),
                       {state, noState}});
            kept[offset] = 1;
        }

        // Runs of kept offsets that started at i - 1: the literal state there, from which a repeat of
        // one byte (or more, if it may pay) follows.
        Cost bestRepeat = unreachable;
        std::size_t bestRepeatOffset = 0;
        for (const std::size_t offset : starts) {
            OffsetStates& here = statesOf(offset);
            Cost cost = unreachable;
            const RunEnd* from = nullptr;
            for (std::uint32_t k = 0; k < here.count; ++k) {
                const RunEnd& candidate = here.ends[k];
                if (candidate.position < end && end - candidate.position <= longestBlock) {
                    const Cost through = candidate.cost + 8 * static_cast<Cost>(end) + 1 +
                                         zx0GammaBits(end - candidate.position);
                    if (through < cost) {
                        cost = through;
                        from = &candidate;
                    }
                }
            }
            if (from == nullptr || !mayPay(offset, end, cost - bestLiterals[end])) {
                // Nothing the offset keeps may pay from here: it keeps no more states.
                here.count = 0;
                kept[offset] = 0;
                continue;
            }
            here.literalsAt = static_cast<std::uint32_t>(end);
            here.literalsCost = cost;
            here.literalsFrom = *from;
            here.literalsIndex = noState;
            if (cost + 2 < bestRepeat) {
                bestRepeat = cost + 2;
                bestRepeatOffset = offset;
            }
            if (cost < best[end] + zx0OffsetBits(offset)) {
                open.push_back({offset, end, cost});
            }
        }

        // The cheapest match state at i: a new offset from each class, a repeat of one byte just started,
        // or a longer repeat from a run start.
        startsHere.prepare(bestTree, i);
        Cost matchCost = bestRepeat;
        State matchState{noState, 1, static_cast<std::uint16_t>(bestRepeatOffset), Zx0BlockKind::repeat};
        for (std::size_t c = 0; c < offsetClasses; ++c) {
            if (longest[c] < 2) {
                continue;
            }
            const auto start = startsHere.cheapest(longest[c]);
            if (start.first >= unreachable) {
                continue;
            }
            const Cost cost = start.first + offsetClassBits(c) + 1;
            if (cost < matchCost) {
                matchCost = cost;
                matchState = {bestState[start.second], static_cast<std::uint32_t>(i - start.second),
                              static_cast<std::uint16_t>(classMark | c), Zx0BlockKind::match};
            }
        }
        std::size_t stillOpen = 0;
        for (const OpenRepeat& repeat : open) {
            const std::size_t length = i - repeat.start;
            if (run[repeat.offset] < length || length > longestBlock) {
                continue;
            }
            open[stillOpen++] = repeat;
            const Cost cost = repeat.cost + 1 + zx0GammaBits(length);
            if (cost < matchCost) {
                matchCost = cost;
                matchState = {noState, static_cast<std::uint32_t>(length),
                              static_cast<std::uint16_t>(repeat.offset), Zx0BlockKind::repeat};
            }
        }
        open.resize(stillOpen);
        if (matchCost < unreachable) {
            if (matchState.kind == Zx0BlockKind::repeat) {
                matchState.previous = enterLiterals(statesOf(matchState.offset));
            }
            bestMatch[i] = matchCost;
            bestMatchState[i] = static_cast<std::uint32_t>(states.size());
            states.push_back(matchState);
            matchTree.set(i, matchCost - 8 * static_cast<Cost>(i));
            lastMatch = i;
            lastMatchCost = matchCost - 8 * static_cast<Cost>(i);
        } else {
            matchTree.set(i, unreachable);
        }

        // Literal runs ending here, from the cheapest match state of each band of run lengths: gammaBits(k)
        // is 2t + 1 for k in [2^t, 2^(t + 1) - 1].
        Cost literalCost = unreachable;
        std::size_t literalsFrom = 0;
        for (std::size_t low = 1, high = 1; low <= i && low <= longestBlock;
             low = high + 1, high = 2 * high + 1) {
            const std::size_t last = std::min({high, i, longestBlock});
            const auto found = matchTree.query(i - last, i - low);
            const Cost cost = found.first + 8 * static_cast<Cost>(i) + 1 + zx0GammaBits(low);
            if (cost < literalCost) {
                literalCost = cost;
                literalsFrom = found.second;
            }
        }
        if (literalCost >= unreachable && matchCost >= unreachable) {
            // Nothing breaks a literal run this long: let it go on past the longest block, from the last
            // match.
            literalsFrom = lastMatch;
            literalCost = lastMatchCost + 8 * static_cast<Cost>(i) + 1 + zx0GammaBits(i - lastMatch);
        }
        std::uint32_t literalState = noState;
        if (literalCost < unreachable) {
            literalState = static_cast<std::uint32_t>(states.size());
            states.push_back({bestMatchState[literalsFrom], static_cast<std::uint32_t>(i - literalsFrom), 0,
                              Zx0BlockKind::literals});
            bestLiterals[i] = literalCost;
        }
        if (literalCost < matchCost) {
            best[i] = literalCost;
            bestState[i] = literalState;
        } else {
            best[i] = matchCost;
            bestState[i] = bestMatchState[i];
        }
        bestTree.set(i, best[i]);
        std::swap(startsBefore, startsHere);
        if (i == size) {
            break;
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
            for (std::int32_t at = head[key]; at >= 0 && looked < nearestLooked; at = chain[at], ++looked) {
                const std::size_t offset = i - static_cast<std::size_t>(at);
                if (offset > zx0MaxOffset) {
                    break;
                }
                discovered.push_back(offset);
            }
            if (i >= 2) {
                const std::size_t previous3 = key3(i - 2);
                chain3[i - 2] = head3[previous3];
                head3[previous3] = static_cast<std::int32_t>(i - 2);
            }
            if (i + 2 < size) {
                looked = 0;
                for (std::int32_t at = head3[key3(i)]; at >= 0 && looked < nearestLooked3; at = chain3[at]) {
                    const std::size_t offset = i - static_cast<std::size_t>(at);
                    if (offset > zx0MaxOffset) {
                        break;
                    }
                    if (data[at] == data[i] && data[at + 1] == data[i + 1] && data[at + 2] == data[i + 2]) {
                        discovered.push_back(offset);
                        ++looked;
                    }
                }
            }
            longestMatches(suffixes, i, suffixSteps, discovered);
            for (const std::size_t offset : discovered) {
                if (slot[offset] != noSlot) {
                    continue;
                }
                // It may be found inside a run: count the bytes before i that repeat at it.
                std::size_t length = 0;
                while (length < 0xFFFF && i - length > offset &&
                       data[i - 1 - length] == data[i - 1 - length - offset]) {
                    ++length;
                }
                run[offset] = static_cast<std::uint16_t>(length);
                follow(offset);
            }
            if (followed.size() > 2 * mostFollowed) {
                // Too many to follow at once: keep the offsets repeating longest now, then those whose
                // states cost least (a state's cost less 8 bits a position compares states anywhere).
                auto rank = [&](std::uint16_t offset) -> Cost {
                    if (run[offset] != 0) {
                        return -static_cast<Cost>(run[offset]) - 0x40000000;
                    }
                    const OffsetStates& here = statesOf(offset);
                    Cost least = unreachable;
                    for (std::uint32_t k = 0; k < here.count; ++k) {
                        least = std::min<Cost>(least, here.ends[k].cost);
                    }
                    return least;
                };
                ranked.clear();
                for (const std::uint16_t offset : followed) {
                    ranked.emplace_back(rank(offset), offset);
                }
                std::nth_element(ranked.begin(), ranked.begin() + static_cast<std::ptrdiff_t>(mostFollowed),
                                 ranked.end());
                for (std::size_t k = 0; k < ranked.size(); ++k) {
                    const std::uint16_t offset = ranked[k].second;
                    if (k < mostFollowed) {
                        followed[k] = offset;
                        continue;
                    }
                    unfollow(offset);
                    kept[offset] = 0;
                    run[offset] = 0;
                }
                followed.resize(mostFollowed);
            }
        }
    }

    // Trace the parse back from the end, naming the offset of each new match known only by its class.
    std::vector<Zx0Block> blocks;
    std::size_t position = size;
    for (std::uint32_t at = bestState[size]; at != 0 && at != noState; at = states[at].previous) {
        const State& state = states[at];
        std::size_t offset = state.offset;
        if ((offset & classMark) != 0) {
            const std::size_t c = offset & ~std::size_t{classMark};
            const std::size_t from = position - state.length;
            for (offset = classStart[c]; offset < classStart[c + 1]; ++offset) {
                if (offset <= from && std::equal(data + from, data + position, data + from - offset)) {
                    break;
                }
            }
        }
        blocks.push_back({state.kind, state.length, offset});
        position -= state.length;
    }
    std::reverse(blocks.begin(), blocks.end());
    return blocks;
}
