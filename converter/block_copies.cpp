// The cut blocks rewritten as a game takes them (-u, -U, -M, -s): distinct blocks once with their index,
// mirrored and shifted copies after each block.
#include "block_copies.h"
#include "format_text.h"
#include "screen_mode.h"
#include "sprite_copies.h"
#include "unique_blocks.h"

// Rebuilds converter.outputBuffer from its cut blocks and rewrites each cut's offset, count,
// stride and copy fields. Without -u, -U, -M or -s, nothing is touched.
std::string makeBlockCopies(Converter& converter, const ConverterSettings& settings) {
    if (settings.uniqueBlocks == 0 && !settings.mirrorCopies && !settings.shiftCopies) {
        return {};
    }
    const std::int32_t perByte = pixelsPerByte(settings.mode);
    // Pixels shifted in at the left edge of shifted copies take the transparent pen, or pen 0 when
    // there is none.
    const auto fill = static_cast<unsigned char>(settings.transparentPen >= 0 ? settings.transparentPen : 0);
    if (settings.uniqueBlocks != 0) {
        // One size for all, so that the unique block n lies at n times the stride.
        for (const CutRecord& cut : converter.cuts) {
            // Each cut is compared with the first cut; the first mismatch ends the run with an
            // error.
            const CutRecord& first = converter.cuts.front();
            if (cut.width != first.width || cut.height != first.height) {
                return formatText("script line %d cuts blocks of %d bytes by %d lines, line %d of %d by %d: "
                                  "-%c needs blocks of one size",
                                  cut.line, cut.width, cut.height, first.line, first.width, first.height,
                                  settings.uniqueBlocks == 2 ? 'U' : 'u');
            }
        }
    }

    // Every cut block as pens, in output order, and the command each came from.
    std::vector<std::vector<unsigned char>> blocks;
    std::vector<std::size_t> cutOf;
    for (std::size_t c = 0; c < converter.cuts.size(); ++c) {
        const CutRecord& cut = converter.cuts[c];
        const BlockShape shape{settings.mode, cut.width, cut.height, settings.transparentPen,
                               settings.zigZag};
        for (std::int32_t block = 0; block < cut.count; ++block) {
            // The blocks of a cut are read from its offset, one block every blockBytes.
            blocks.push_back(
                decodeBlock(shape, converter.outputBuffer + cut.offset + block * cut.blockBytes));
            cutOf.push_back(c);
        }
    }
    // Which blocks each command writes: all of them, or those first met in it.
    std::vector<std::vector<std::size_t>> written(converter.cuts.size());
    if (settings.uniqueBlocks != 0) {
        // The width in pixels is taken from the first cut, which all cuts share after the size
        // check.
        const std::int32_t lineWidth = converter.cuts.empty() ? 0 : converter.cuts.front().width * perByte;
        std::vector<std::int32_t> firstOf;
        const std::vector<BlockMatch> matches =
            findUniqueBlocks(blocks, lineWidth, settings.uniqueBlocks == 2, firstOf);
        const std::int32_t limit = settings.uniqueBlocks == 2 ? uniqueNumbersWithFlips : uniqueNumbersPlain;
        if (static_cast<std::int32_t>(firstOf.size()) > limit) {
            return formatText(
                "the script cuts %d distinct blocks, more than the %d that -%c numbers in an index "
                "byte%s",
                static_cast<int>(firstOf.size()), limit, settings.uniqueBlocks == 2 ? 'U' : 'u',
                settings.uniqueBlocks == 2 ? " (-u numbers 256, without flips)" : "");
        }
        for (std::size_t k = 0; k < matches.size(); ++k) {
            // Matches follow the order of the blocks, so cutOf gives each index byte its owning
            // cut.
            converter.cuts[cutOf[k]].index.push_back(indexByte(matches[k]));
        }
        for (std::int32_t first : firstOf) {
            // Each distinct block is written only by the cut that first met it.
            written[cutOf[static_cast<std::size_t>(first)]].push_back(static_cast<std::size_t>(first));
        }
    } else {
        for (std::size_t k = 0; k < blocks.size(); ++k) {
            written[cutOf[k]].push_back(k);
        }
    }

    std::vector<unsigned char> output;
    std::int32_t uniqueSoFar = 0;
    for (std::size_t c = 0; c < converter.cuts.size(); ++c) {
        CutRecord& cut = converter.cuts[c];
        const BlockShape shape{settings.mode, cut.width, cut.height, settings.transparentPen,
                               settings.zigZag};
        BlockShape wide = shape;
        // One byte wider, so the pixels pushed past the right edge by a shift still fit.
        wide.width = cut.width + 1;
        const std::int32_t lineWidth = cut.width * perByte;
        cut.shiftedWidth = settings.shiftCopies ? wide.width : 0;
        cut.shiftedBytes = settings.shiftCopies ? blockShapeBytes(wide) : 0;
        // A face is the block or its mirror, each followed by its shifted copies.
        const std::int32_t faceBytes = cut.blockBytes + (perByte - 1) * cut.shiftedBytes;
        cut.mirrorOffset = settings.mirrorCopies ? faceBytes : 0;
        cut.stride = settings.mirrorCopies ? 2 * faceBytes : faceBytes;
        // Offsets now point into the rebuilt output, not the old buffer.
        cut.offset = static_cast<std::int32_t>(output.size());
        cut.count = static_cast<std::int32_t>(written[c].size());
        // The running count of blocks written by the earlier cuts.
        cut.firstUnique = uniqueSoFar;
        uniqueSoFar += cut.count;
        for (std::size_t k : written[c]) {
            std::vector<unsigned char> faces[2] = {blocks[k], {}};
            if (settings.mirrorCopies) {
                faces[1] = mirrorPens(blocks[k], lineWidth);
            }
            for (int face = 0; face < (settings.mirrorCopies ? 2 : 1); ++face) {
                encodeBlock(shape, faces[face], output);
                for (std::int32_t shift = 1; settings.shiftCopies && shift < perByte; ++shift) {
                    encodeBlock(wide, shiftPens(faces[face], lineWidth, shift, perByte, fill), output);
                }
            }
        }
        // The size is checked after each cut. On failure, outputBuffer has not been overwritten
        // yet.
        if (output.size() > static_cast<std::size_t>(outputBufferSize)) {
            return formatText("script line %d: with its copies the output grows past %d bytes", cut.line,
                              outputBufferSize);
        }
    }
    // The buffer is overwritten only once every cut has fit.
    std::copy(output.begin(), output.end(), converter.outputBuffer);
    converter.outputPosition = static_cast<std::int32_t>(output.size());
    return {};
}
