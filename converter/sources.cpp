// The target as C or Z80 assembler source (pasmo's and SDCC's), the manifest of a raw target or a screen,
// and the names they use.
#include "sources.h"
#include "format_text.h"
#include "plus.h"
#include "screen.h"
#include "screen_mode.h"
#include "source_names.h"
#include "source_text.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>

namespace {

// The constants written for each named array, after its name.
constexpr const char* constantSuffixes[] = {"_WIDTH", "_HEIGHT", "_BYTES", "_COUNT", "_OFFSET"};
// And under -c, for its stream.
constexpr const char* streamSuffixes[] = {"_ZX0_BYTES", "_ZX0_DELTA"};

// The line that closes every C or assembler fragment; an appended fragment's offsets go on after it.
constexpr const char* endMarker = "end of gfxcut output, bytes so far: ";

// The names an earlier C or assembler fragment defines: "#define X", "const unsigned char X", "X:", and
// SDCC's "_X::" and "X = 4".
std::set<std::string> earlierNames(const std::string& text) {
    std::set<std::string> names;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        std::string line = text.substr(start, end - start);
        start = end + 1;
        for (const char* prefix : {"#define ", "const unsigned char ", ""}) {
            std::size_t length = std::strlen(prefix);
            if (line.compare(0, length, prefix) != 0) {
                continue;
            }
            std::size_t stop = length;
            while (stop < line.size() &&
                   (std::isalnum(static_cast<unsigned char>(line[stop])) || line[stop] == '_')) {
                ++stop;
            }
            if (stop > length && length == 0 && line.compare(stop, 2, "::") == 0 && line[0] == '_') {
                names.insert(line.substr(1, stop - 1)); // SDCC's label of the array that C calls X
                break;
            }
            if (stop > length && (length > 0 || (stop < line.size() && line[stop] == ':') ||
                                  line.compare(stop, 3, " = ") == 0)) {
                names.insert(line.substr(length, stop - length));
                break;
            }
        }
    }
    return names;
}

// The languages are chosen here and nowhere else: the target's by -f (a screen's by -S), the manifest's by
// its extension.
SourceSyntax targetSyntax(const ConverterSettings& settings) {
    const OutputFormat format =
        settings.format == OutputFormat::scr ? settings.screenSyntax : settings.format;
    return format == OutputFormat::asm_   ? SourceSyntax::asm_
           : format == OutputFormat::sdas ? SourceSyntax::sdas
                                          : SourceSyntax::c;
}

// Whether the target is C or SDCC's assembler, whose arrays C code declares extern.
bool targetIsForC(const ConverterSettings& settings) {
    const OutputFormat format =
        settings.format == OutputFormat::scr ? settings.screenSyntax : settings.format;
    return format == OutputFormat::c || format == OutputFormat::sdas;
}
SourceSyntax listingSyntax(const ConverterSettings& settings) {
    return listingIsAssembler(settings.listingPath) ? SourceSyntax::asm_ : SourceSyntax::c;
}

// The close of an array and the blank line after it.
void arrayEndLines(std::string& text, SourceSyntax syntax) {
    arrayEndLine(text, syntax);
    text += '\n';
}

// The constants of -u, -U, -M and -s, after the five of every cut; none without those options.
void copyConstants(std::string& text, SourceSyntax syntax, const CutRecord& cut) {
    if (cut.stride != cut.blockBytes) {
        constantLine(text, syntax, cut.name + "_STRIDE", cut.stride,
                     "bytes from one block and its copies to the next");
    }
    if (cut.mirrorOffset != 0) {
        constantLine(text, syntax, cut.name + "_MIRROR", cut.mirrorOffset,
                     "where a block's mirror starts in its stride");
    }
    if (cut.shiftedWidth != 0) {
        constantLine(text, syntax, cut.name + "_SHIFTED_WIDTH", cut.shiftedWidth,
                     "screen bytes a line of a shifted copy");
        constantLine(text, syntax, cut.name + "_SHIFTED_BYTES", cut.shiftedBytes,
                     "bytes a shifted copy; the copies by 1, 2, ... pixels follow the block");
    }
    if (!cut.index.empty()) {
        constantLine(text, syntax, cut.name + "_FIRST", cut.firstUnique,
                     "the number of the array's first block");
        constantLine(text, syntax, cut.name + "_BLOCKS", static_cast<std::int32_t>(cut.index.size()),
                     "blocks cut, each an entry of the index");
    }
}

// The five constants of a cut.
void cutConstants(std::string& text, SourceSyntax syntax, const CutRecord& cut, std::int32_t firstOffset) {
    constantLine(text, syntax, cut.name + "_WIDTH", cut.width, "screen bytes a line of a block");
    constantLine(text, syntax, cut.name + "_HEIGHT", cut.height, "lines a block");
    constantLine(text, syntax, cut.name + "_BYTES", cut.blockBytes, "bytes a block");
    constantLine(text, syntax, cut.name + "_COUNT", cut.count, "blocks");
    constantLine(text, syntax, cut.name + "_OFFSET", firstOffset + cut.offset,
                 "of the first block in the output");
    copyConstants(text, syntax, cut);
    if (!cut.stream.empty()) {
        constantLine(text, syntax, cut.name + "_ZX0_BYTES", static_cast<std::int32_t>(cut.stream.size()),
                     "bytes of the blocks' ZX0 stream");
        constantLine(text, syntax, cut.name + "_ZX0_DELTA", cut.streamDelta,
                     "the stream's end lies this far past the output's to decompress in place");
    }
}

// A cut's array dimensions in C, by its constants: its blocks, or its compressed stream.
std::string cutDimensions(const CutRecord& cut) {
    if (!cut.stream.empty()) {
        return "[" + cut.name + "_ZX0_BYTES]";
    }
    return "[" + cut.name + "_COUNT][" + cut.name + (cut.stride != cut.blockBytes ? "_STRIDE]" : "_BYTES]");
}

// Whether the cut has an array of blocks: under -u a command may cut only blocks met before.
bool hasBlockArray(const CutRecord& cut) {
    return cut.count > 0;
}

constexpr const char* indexComment =
    "the unique block of every block cut, bit 7 mirrored, bit 6 flipped with -U";

// The index array of a cut under -u or -U, named NAME_index.
void indexArray(std::string& text, SourceSyntax syntax, const CutRecord& cut) {
    if (cut.index.empty()) {
        return;
    }
    commentLine(text, syntax, indexComment);
    arrayStartLine(text, syntax, cut.name + "_index", "const unsigned char", "[" + cut.name + "_BLOCKS]");
    byteLines(text, syntax, cut.index.data(), cut.index.size(), "    ");
    arrayEndLines(text, syntax);
}

// The palette as two rows of bytes: firmware colours (the INK numbers) and gate array numbers, pen 0 first.
struct PaletteBytes {
    unsigned char firmware[16] = {};
    unsigned char hardware[16] = {};
};

PaletteBytes paletteBytes(const ConverterSettings& settings) {
    PaletteBytes palette;
    for (std::int32_t pen = 0; pen < settings.penCount; ++pen) {
        palette.firmware[pen] = static_cast<unsigned char>(settings.penColours[pen]);
        palette.hardware[pen] = hardwareColours[settings.penColours[pen]];
    }
    return palette;
}

// A palette array's dimension in C: its pen count.
std::string penDimensions(const ConverterSettings& settings) {
    return formatText("[%d]", static_cast<int>(settings.penCount));
}

constexpr const char* firmwareComment = "the pens' firmware colours, pen 0 first";
constexpr const char* hardwareComment = "the pens' gate array colours";

constexpr const char* plusComment =
    "the pens' CPC Plus colours as the palette registers take them (&6400 on; a sprite's pens 1-15 at "
    "&6422): red << 4 | blue, then green";

// -p plus: two bytes a pen, from pen 1 for Plus sprites (pen 0 is transparent) or else from pen 0.
std::vector<unsigned char> plusPaletteBytes(const ConverterSettings& settings) {
    std::vector<unsigned char> bytes;
    for (std::int32_t pen = settings.plusSprites ? 1 : 0; pen < settings.penCount; ++pen) {
        unsigned char two[2];
        plusColourBytes(settings.plusColours[pen], two);
        bytes.insert(bytes.end(), two, two + 2);
    }
    return bytes;
}

// The palette arrays of a target, named after its base name.
void paletteArrays(std::string& text, SourceSyntax syntax, const ConverterSettings& settings,
                   const std::string& base) {
    if (settings.plusPalette) {
        const std::vector<unsigned char> plus = plusPaletteBytes(settings);
        commentLine(text, syntax, plusComment);
        arrayStartLine(text, syntax, base + "_plus", "const unsigned char",
                       formatText("[%d]", static_cast<int>(plus.size())));
        byteLines(text, syntax, plus.data(), plus.size(), "    ");
        arrayEndLines(text, syntax);
        return;
    }
    const PaletteBytes palette = paletteBytes(settings);
    const std::string dimensions = penDimensions(settings);
    commentLine(text, syntax, firmwareComment);
    arrayStartLine(text, syntax, base + "_firmware", "const unsigned char", dimensions);
    byteLines(text, syntax, palette.firmware, static_cast<std::size_t>(settings.penCount), "    ");
    arrayEndLines(text, syntax);
    commentLine(text, syntax, hardwareComment);
    arrayStartLine(text, syntax, base + "_hardware", "const unsigned char", dimensions);
    byteLines(text, syntax, palette.hardware, static_cast<std::size_t>(settings.penCount), "    ");
    arrayEndLines(text, syntax);
}

// The constants of the target as a whole, named after its base name: a screen's size, and the size of
// the uncompressed output and its stream under -c (for -f bin and scr). Nothing for other targets.
void targetConstants(std::string& text, SourceSyntax syntax, const Converter& converter,
                     const ConverterSettings& settings) {
    const bool screen = settings.format == OutputFormat::scr;
    const bool compressed = settings.compression != Compression::none;
    if (!screen && (settings.format != OutputFormat::bin || !compressed)) {
        return;
    }
    const std::string base = targetBaseName(settings.targetPath);
    if (screen) {
        constantLine(text, syntax, base + "_WIDTH", screenLineBytes, "screen bytes a line");
        constantLine(text, syntax, base + "_HEIGHT", screenLines, "lines");
    }
    constantLine(text, syntax, base + "_BYTES", converter.outputPosition,
                 screen ? "bytes of the screen, from &C000" : "bytes of the output, uncompressed");
    if (compressed) {
        constantLine(text, syntax, base + "_ZX0_BYTES",
                     static_cast<std::int32_t>(converter.targetStream.size()), "bytes of its ZX0 stream");
        constantLine(text, syntax, base + "_ZX0_DELTA", converter.targetStreamDelta,
                     "the stream's end lies this far past the output's to decompress in place");
    }
    text += '\n';
}

// The head of an SDCC assembler fragment: its module, every array made global, the code area.
void sdasPreamble(std::string& text, const Converter& converter, const ConverterSettings& settings,
                  bool withPalette) {
    sdasModuleLine(text, targetBaseName(settings.targetPath));
    if (settings.format == OutputFormat::scr) {
        sdasGlobalLine(text, targetBaseName(settings.targetPath));
    }
    for (const CutRecord& cut : converter.cuts) {
        if (hasBlockArray(cut)) {
            sdasGlobalLine(text, cut.name);
        }
        if (!cut.index.empty()) {
            sdasGlobalLine(text, cut.name + "_index");
        }
    }
    if (withPalette && settings.plusPalette) {
        sdasGlobalLine(text, targetBaseName(settings.targetPath) + "_plus");
    } else if (withPalette) {
        const std::string base = targetBaseName(settings.targetPath);
        sdasGlobalLine(text, base + "_firmware");
        sdasGlobalLine(text, base + "_hardware");
    }
    sdasCodeAreaLines(text);
}

// A screen's array dimension in C, by its constants: the screen's bytes, or its stream's.
std::string screenDimensions(const ConverterSettings& settings) {
    const std::string base = targetBaseName(settings.targetPath);
    return settings.compression != Compression::none ? "[" + base + "_ZX0_BYTES]" : "[" + base + "_BYTES]";
}

// -f scr -S: the screen as source text: its constants, its bytes (or its stream) as one array named after
// the target, then the palette when withPalette.
void writeScreenSource(const Converter& converter, const ConverterSettings& settings, bool withPalette,
                       std::string& text) {
    const SourceSyntax syntax = targetSyntax(settings);
    const bool compressed = settings.compression != Compression::none;
    commentLine(text, syntax,
                formatText("gfxcut: %s in mode %d, a loading screen for &C000%s",
                           std::filesystem::path(settings.sourcePath).filename().string().c_str(),
                           static_cast<int>(settings.mode), compressed ? ", a ZX0 stream" : ""));
    text += '\n';
    if (syntax == SourceSyntax::sdas) {
        sdasPreamble(text, converter, settings, withPalette);
    }
    targetConstants(text, syntax, converter, settings);
    const std::string base = targetBaseName(settings.targetPath);
    arrayStartLine(text, syntax, base, "const unsigned char", screenDimensions(settings));
    if (compressed) {
        byteLines(text, syntax, converter.targetStream.data(), converter.targetStream.size(), "    ");
    } else {
        byteLines(text, syntax, converter.outputBuffer, static_cast<std::size_t>(converter.outputPosition),
                  "    ");
    }
    arrayEndLines(text, syntax);
    if (withPalette) {
        paletteArrays(text, syntax, settings, base);
    }
    text.pop_back(); // no blank line after the last array
}

// The identifier of a header's include guard: GFXCUT_ and the header's file name, upper case.
std::string guardName(const char* path) {
    std::string guard = "GFXCUT_" + std::filesystem::path(path).filename().string();
    for (char& character : guard) {
        character = std::isalnum(static_cast<unsigned char>(character))
                        ? static_cast<char>(std::toupper(static_cast<unsigned char>(character)))
                        : '_';
    }
    return guard;
}

} // namespace

std::string targetBaseName(const char* targetPath) {
    return identifierFromPath(targetPath, "gfx_");
}

std::int32_t earlierOutputBytes(const std::string& earlierText) {
    std::size_t at = earlierText.rfind(endMarker);
    if (at == std::string::npos) {
        return 0;
    }
    return static_cast<std::int32_t>(
        std::strtol(earlierText.c_str() + at + std::strlen(endMarker), nullptr, 10));
}

bool earlierHasPalette(const ConverterSettings& settings, const std::string& earlierText) {
    return earlierNames(earlierText).count(targetBaseName(settings.targetPath) + "_firmware") > 0;
}

std::string penListText(const ConverterSettings& settings) {
    std::string list;
    for (std::int32_t pen = 0; pen < settings.penCount; ++pen) {
        appendText(list, pen == 0 ? "%d" : ",%d", static_cast<int>(settings.penColours[pen]));
    }
    return list;
}

std::string earlierPaletteList(const ConverterSettings& settings, const std::string& earlierText) {
    const std::string name = targetBaseName(settings.targetPath) + "_firmware";
    // The array's first line: "const unsigned char NAME[" in C, "NAME:" in assembler, "_NAME::" in SDCC's.
    std::size_t line = std::string::npos;
    for (const std::string& start : {"const unsigned char " + name + "[", name + ":", "_" + name + "::"}) {
        if (earlierText.compare(0, start.size(), start) == 0) {
            line = 0;
        } else if (std::size_t at = earlierText.find("\n" + start); at != std::string::npos) {
            line = at + 1;
        }
        if (line != std::string::npos) {
            break;
        }
    }
    // The numbers on the lines after it, up to a line without one: "0x1A," in C, "01Ah" in assembler.
    std::string list;
    while (line != std::string::npos && (line = earlierText.find('\n', line)) != std::string::npos) {
        ++line;
        const std::size_t end = std::min(earlierText.find('\n', line), earlierText.size());
        bool any = false;
        for (std::size_t k = line; k + 3 < end + 1; ++k) {
            if (earlierText[k - 1] != ' ') {
                continue;
            }
            const bool c = earlierText.compare(k, 2, "0x") == 0;
            const bool assembler = earlierText[k] == '0' && k + 3 < end && earlierText[k + 3] == 'h';
            if (c || assembler) {
                const std::string digits = earlierText.substr(c ? k + 2 : k + 1, 2);
                appendText(list, list.empty() ? "%ld" : ",%ld", std::strtol(digits.c_str(), nullptr, 16));
                any = true;
            }
        }
        if (!any) {
            break;
        }
    }
    return list;
}

std::string nameCuts(Converter& converter, const ConverterSettings& settings,
                     const std::string& earlierText) {
    // SDCC's assembler output names its arrays for C.
    const bool cWords = settings.format == OutputFormat::c || settings.format == OutputFormat::sdas ||
                        (settings.listingPath != nullptr && !listingIsAssembler(settings.listingPath));
    const bool asmNames = settings.format == OutputFormat::asm_ ||
                          (settings.listingPath != nullptr && listingIsAssembler(settings.listingPath));
    const std::string base = targetBaseName(settings.targetPath);
    std::set<std::string> taken = earlierNames(earlierText);
    // Assemblers may not tell upper from lower case: compare names in lower case for them.
    auto key = [&](const std::string& name) { return asmNames ? lowerCase(name) : name; };
    std::set<std::string> used;
    for (const std::string& name : taken) {
        used.insert(key(name));
    }
    if (settings.plusPalette) {
        used.insert(key(base + "_plus"));
    } else if (settings.penCount > 0 && !earlierHasPalette(settings, earlierText)) {
        used.insert(key(base + "_firmware"));
        used.insert(key(base + "_hardware"));
    }
    // A C header's palette macros for a target that is not C.
    const bool paletteMacros = settings.listingPath != nullptr && !listingIsAssembler(settings.listingPath) &&
                               !targetIsForC(settings) && settings.penCount > 0;
    for (const char* suffix : {"_PLUS", "_FIRMWARE", "_HARDWARE"}) {
        if (paletteMacros && (settings.plusPalette == (std::strcmp(suffix, "_PLUS") == 0))) {
            used.insert(key(base + suffix));
        }
    }
    const bool compressed = settings.compression != Compression::none;
    if (settings.listingPath != nullptr && settings.format == OutputFormat::bin && compressed) {
        // The manifest's constants of the whole stream (targetConstants).
        for (const char* suffix : {"_BYTES", "_ZX0_BYTES", "_ZX0_DELTA"}) {
            used.insert(key(base + suffix));
        }
    }
    for (CutRecord& cut : converter.cuts) {
        if (cut.name.empty()) {
            // The target's base name and the line; a suffix when an appended fragment took it already.
            std::string name = base + "_" + std::to_string(cut.line);
            for (int suffix = 2; used.count(key(name)) > 0; ++suffix) {
                name = base + "_" + std::to_string(cut.line) + "_" + std::to_string(suffix);
            }
            cut.name = name;
        } else if (!isIdentifier(cut.name)) {
            return formatText("script line %d: name \"%s\" is not a C identifier", cut.line,
                              cut.name.c_str());
        } else if (isReservedWord(cut.name, cWords, asmNames)) {
            return formatText("script line %d: name \"%s\" is a reserved word", cut.line, cut.name.c_str());
        }
        std::vector<std::string> names{cut.name};
        for (const char* suffix : constantSuffixes) {
            names.push_back(cut.name + suffix);
        }
        for (const char* suffix :
             {"_STRIDE", "_MIRROR", "_SHIFTED_WIDTH", "_SHIFTED_BYTES", "_FIRST", "_BLOCKS", "_index"}) {
            if (settings.uniqueBlocks != 0 || settings.mirrorCopies || settings.shiftCopies) {
                names.push_back(cut.name + suffix);
            }
        }
        if (compressed && settings.format != OutputFormat::bin) {
            for (const char* suffix : streamSuffixes) {
                names.push_back(cut.name + suffix);
            }
        }
        for (const std::string& name : names) {
            if (!used.insert(key(name)).second) {
                return formatText("script line %d: name %s is defined twice%s", cut.line, name.c_str(),
                                  taken.count(name) > 0 ? " (the target already defines it)" : "");
            }
        }
    }
    return {};
}

void writeSource(const Converter& converter, const ConverterSettings& settings, std::int32_t firstOffset,
                 bool withPalette, std::string& text) {
    if (settings.format == OutputFormat::scr) {
        writeScreenSource(converter, settings, withPalette, text);
        return;
    }
    const SourceSyntax syntax = targetSyntax(settings);
    commentLine(text, syntax,
                formatText("gfxcut: %s %s, MULX %d, MULY %d%s%s%s",
                           std::filesystem::path(settings.sourcePath).filename().string().c_str(),
                           settings.plusSprites
                               ? "as CPC Plus sprites"
                               : formatText("in mode %d", static_cast<int>(settings.mode)).c_str(),
                           static_cast<int>(settings.MULX), static_cast<int>(settings.MULY),
                           settings.transparentPen >= 0 ? ", masked" : "", settings.zigZag ? ", zig-zag" : "",
                           settings.compression == Compression::zx0 ? ", each array a ZX0 stream" : ""));
    text += '\n';
    if (syntax == SourceSyntax::sdas) {
        sdasPreamble(text, converter, settings, withPalette);
    }
    for (const CutRecord& cut : converter.cuts) {
        cutConstants(text, syntax, cut, firstOffset);
        if (hasBlockArray(cut)) {
            arrayStartLine(text, syntax, cut.name, "const unsigned char", cutDimensions(cut));
            if (!cut.stream.empty()) {
                byteLines(text, syntax, cut.stream.data(), cut.stream.size(), "    ");
            }
            for (std::int32_t block = 0; cut.stream.empty() && block < cut.count; ++block) {
                blockStartLine(text, syntax);
                byteLines(text, syntax, converter.outputBuffer + cut.offset + block * cut.stride,
                          static_cast<std::size_t>(cut.stride), "        ");
                blockEndLine(text, syntax);
            }
            arrayEndLines(text, syntax);
        } else {
            text += '\n';
        }
    }
    // After all blocks, so that the fragment's bytes stay those of the raw output.
    for (const CutRecord& cut : converter.cuts) {
        indexArray(text, syntax, cut);
    }
    // After the blocks, so that assembled the fragment starts with the bytes of the raw output.
    if (withPalette) {
        paletteArrays(text, syntax, settings, targetBaseName(settings.targetPath));
    }
    commentLine(text, syntax, endMarker + std::to_string(firstOffset + converter.outputPosition));
}

void writeManifest(const Converter& converter, const ConverterSettings& settings, std::int32_t firstOffset,
                   bool withPalette, std::string& text) {
    const SourceSyntax syntax = listingSyntax(settings);
    const std::string target = std::filesystem::path(settings.targetPath).filename().string();
    commentLine(text, syntax,
                target + (settings.format == OutputFormat::scr
                              ? ", made by gfxcut: a loading screen for &C000"
                              : ", made by gfxcut: where its blocks lie"));
    text += '\n';
    if (syntax == SourceSyntax::asm_) {
        if (withPalette) {
            paletteArrays(text, syntax, settings, targetBaseName(settings.targetPath));
        }
        targetConstants(text, syntax, converter, settings);
        for (const CutRecord& cut : converter.cuts) {
            cutConstants(text, syntax, cut, firstOffset);
            text += '\n';
        }
        for (const CutRecord& cut : converter.cuts) {
            indexArray(text, syntax, cut);
        }
        return;
    }
    // A C header holds declarations and macros only, so that any number of files may include it, and the
    // headers of several appending runs together. The arrays a C target defines are declared extern; the
    // palette of any other target is given as macros. Every name derives from the target's base name, as
    // the target's own names do; only the include guard is the header's, since each header needs its own.
    const std::string guard = guardName(settings.listingPath);
    guardStartLines(text, guard);
    text += '\n';
    // SDCC's assembler output defines the arrays under the names C gives them, as a C target does.
    const bool cTarget = targetIsForC(settings);
    targetConstants(text, syntax, converter, settings);
    if (settings.format == OutputFormat::scr && cTarget) {
        externLine(text, targetBaseName(settings.targetPath) + screenDimensions(settings));
        text += '\n';
    }
    if (withPalette && !cTarget && settings.plusPalette) {
        const std::vector<unsigned char> plus = plusPaletteBytes(settings);
        byteListMacroLine(text, targetBaseName(settings.targetPath) + "_PLUS", plus.data(), plus.size(),
                          plusComment);
        text += '\n';
    } else if (withPalette && !cTarget) {
        const PaletteBytes palette = paletteBytes(settings);
        const std::string base = targetBaseName(settings.targetPath);
        byteListMacroLine(text, base + "_FIRMWARE", palette.firmware,
                          static_cast<std::size_t>(settings.penCount), firmwareComment);
        byteListMacroLine(text, base + "_HARDWARE", palette.hardware,
                          static_cast<std::size_t>(settings.penCount), hardwareComment);
        text += '\n';
    }
    for (const CutRecord& cut : converter.cuts) {
        cutConstants(text, syntax, cut, firstOffset);
        if (cTarget && hasBlockArray(cut)) {
            externLine(text, cut.name + cutDimensions(cut));
        }
        if (cTarget && !cut.index.empty()) {
            externLine(text, cut.name + "_index[" + cut.name + "_BLOCKS]");
        } else if (!cut.index.empty()) {
            byteListMacroLine(text, cut.name + "_INDEX", cut.index.data(), cut.index.size(), indexComment);
        }
        text += '\n';
    }
    if (withPalette && cTarget && settings.plusPalette) {
        commentLine(text, syntax, plusComment);
        externLine(text, targetBaseName(settings.targetPath) +
                             formatText("_plus[%d]", static_cast<int>(plusPaletteBytes(settings).size())));
        text += '\n';
    } else if (withPalette && cTarget) {
        const std::string base = targetBaseName(settings.targetPath);
        const std::string dimensions = penDimensions(settings);
        commentLine(text, syntax, firmwareComment);
        externLine(text, base + "_firmware" + dimensions);
        commentLine(text, syntax, hardwareComment);
        externLine(text, base + "_hardware" + dimensions);
        text += '\n';
    }
    guardEndLine(text, guard);
}
