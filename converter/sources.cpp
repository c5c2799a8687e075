// The target as C or Z80 assembler source, the manifest of a raw target, and the names they use.
#include "converter.h"
#include "source_names.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>

namespace {

// The constants written for each named array, after its name.
constexpr const char* constantSuffixes[] = {"_WIDTH", "_HEIGHT", "_BYTES", "_COUNT", "_OFFSET"};

// The line that closes every C or assembler fragment; an appended fragment's offsets go on after it.
constexpr const char* endMarker = "end of gfxcut output, bytes so far: ";

// The names an earlier C or assembler fragment defines: "#define X", "const unsigned char X", "X:".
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
            if (stop > length && (length > 0 || (stop < line.size() && line[stop] == ':'))) {
                names.insert(line.substr(length, stop - length));
                break;
            }
        }
    }
    return names;
}

// Appends the bytes as lines of at most 16 numbers: "0x12," in C, "012h" after "db " in assembler. Each line
// is made in a local buffer and appended once: the C output of 64 KiB is some 400 KB of text.
void appendBytes(std::string& text, const unsigned char* bytes, std::int32_t count, bool assembler,
                 const char* indent = "        ") {
    static const char digits[] = "0123456789ABCDEF";
    const std::size_t indentLength = std::strlen(indent);
    char line[16 * 6 + 16];
    for (std::int32_t first = 0; first < count; first += 16) {
        const std::int32_t last = std::min(count, first + 16);
        char* at = line;
        if (assembler) {
            std::memcpy(at, "    db ", 7);
            at += 7;
        } else {
            std::memcpy(at, indent, indentLength);
            at += indentLength;
        }
        for (std::int32_t i = first; i < last; ++i) {
            const unsigned char byte = bytes[i];
            if (assembler) {
                at[0] = '0';
                at[1] = digits[byte >> 4];
                at[2] = digits[byte & 15];
                at[3] = 'h';
                at[4] = ',';
                at[5] = ' ';
            } else {
                at[0] = '0';
                at[1] = 'x';
                at[2] = digits[byte >> 4];
                at[3] = digits[byte & 15];
                at[4] = ',';
                at[5] = ' ';
            }
            at += 6;
        }
        // C keeps the last comma (an initialiser may end with one), assembler does not; no space at the end.
        at -= assembler ? 2 : 1;
        *at++ = '\n';
        text.append(line, static_cast<std::size_t>(at - line));
    }
}

// The gate array's colour number of each firmware colour.
constexpr unsigned char hardwareColours[27] = {0x54, 0x44, 0x55, 0x5C, 0x58, 0x5D, 0x4C, 0x45, 0x4D,
                                               0x56, 0x46, 0x57, 0x5E, 0x40, 0x5F, 0x4E, 0x47, 0x4F,
                                               0x52, 0x42, 0x53, 0x5A, 0x59, 0x5B, 0x4A, 0x43, 0x4B};

void appendConstant(std::string& text, const std::string& name, std::int32_t value, const char* comment,
                    bool assembler) {
    if (assembler) {
        text += formatReason("%s: equ %d ; %s\n", name.c_str(), value, comment);
    } else {
        text += formatReason("#define %s %d /* %s */\n", name.c_str(), value, comment);
    }
}

void appendConstants(std::string& text, const CutRecord& cut, std::int32_t firstOffset, bool assembler) {
    appendConstant(text, cut.name + "_WIDTH", cut.width, "screen bytes a line of a block", assembler);
    appendConstant(text, cut.name + "_HEIGHT", cut.height, "lines a block", assembler);
    appendConstant(text, cut.name + "_BYTES", cut.blockBytes, "bytes a block", assembler);
    appendConstant(text, cut.name + "_COUNT", cut.count, "blocks", assembler);
    appendConstant(text, cut.name + "_OFFSET", firstOffset + cut.offset, "of the first block in the output",
                   assembler);
}

// The palette arrays: firmware colours (the INK numbers) and gate array numbers, pen 0 first.
void appendPalette(std::string& text, const ConverterSettings& settings, const std::string& base,
                   bool assembler) {
    unsigned char firmware[16];
    unsigned char hardware[16];
    for (std::int32_t pen = 0; pen < settings.penCount; ++pen) {
        firmware[pen] = static_cast<unsigned char>(settings.penColours[pen]);
        hardware[pen] = hardwareColours[settings.penColours[pen]];
    }
    const char* comments[] = {"the pens' firmware colours, pen 0 first", "the pens' gate array colours"};
    const char* suffixes[] = {"_firmware", "_hardware"};
    const unsigned char* values[] = {firmware, hardware};
    for (int k = 0; k < 2; ++k) {
        if (assembler) {
            text += formatReason("; %s\n%s%s:\n", comments[k], base.c_str(), suffixes[k]);
        } else {
            text += formatReason("/* %s */\nconst unsigned char %s%s[%d] = {\n", comments[k], base.c_str(),
                                 suffixes[k], settings.penCount);
        }
        appendBytes(text, values[k], settings.penCount, assembler, "    ");
        text += assembler ? "\n" : "};\n\n";
    }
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

std::string nameCuts(Converter& converter, const ConverterSettings& settings,
                     const std::string& earlierText) {
    const bool cWords = settings.format == OutputFormat::c ||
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
    if (settings.penCount > 0 && !earlierHasPalette(settings, earlierText)) {
        used.insert(key(base + "_firmware"));
        used.insert(key(base + "_hardware"));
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
            return formatReason("script line %d: name \"%s\" is not a C identifier", cut.line,
                                cut.name.c_str());
        } else if (isReservedWord(cut.name, cWords, asmNames)) {
            return formatReason("script line %d: name \"%s\" is a reserved word", cut.line, cut.name.c_str());
        }
        std::vector<std::string> names{cut.name};
        for (const char* suffix : constantSuffixes) {
            names.push_back(cut.name + suffix);
        }
        for (const std::string& name : names) {
            if (!used.insert(key(name)).second) {
                return formatReason("script line %d: name %s is defined twice%s", cut.line, name.c_str(),
                                    taken.count(name) > 0 ? " (the target already defines it)" : "");
            }
        }
    }
    return {};
}

void writeSource(const Converter& converter, const ConverterSettings& settings, std::int32_t firstOffset,
                 bool withPalette, std::string& text) {
    const bool assembler = settings.format == OutputFormat::asm_;
    const char* open = assembler ? "; " : "/* ";
    const char* close = assembler ? "\n" : " */\n";
    text +=
        formatReason("%sgfxcut: %s in mode %d, MULX %d, MULY %d%s%s%s", open,
                     std::filesystem::path(settings.sourcePath).filename().string().c_str(), settings.mode,
                     settings.MULX, settings.MULY, settings.transparentPen >= 0 ? ", masked" : "",
                     settings.zigZag ? ", zig-zag" : "", close);
    text += '\n';
    for (const CutRecord& cut : converter.cuts) {
        appendConstants(text, cut, firstOffset, assembler);
        if (assembler) {
            text += cut.name + ":\n";
        } else {
            text += formatReason("const unsigned char %s[%s_COUNT][%s_BYTES] = {\n", cut.name.c_str(),
                                 cut.name.c_str(), cut.name.c_str());
        }
        for (std::int32_t block = 0; block < cut.count; ++block) {
            text += assembler ? "" : "    {\n";
            appendBytes(text, converter.outputBuffer + cut.offset + block * cut.blockBytes, cut.blockBytes,
                        assembler);
            text += assembler ? "" : "    },\n";
        }
        text += assembler ? "\n" : "};\n\n";
    }
    // After the blocks, so that assembled the fragment starts with the bytes of the raw output.
    if (withPalette) {
        appendPalette(text, settings, targetBaseName(settings.targetPath), assembler);
    }
    text += formatReason("%s%s%d%s", open, endMarker, firstOffset + converter.outputPosition, close);
}

void writeManifest(const Converter& converter, const ConverterSettings& settings, std::int32_t firstOffset,
                   bool withPalette, std::string& text) {
    const bool assembler = listingIsAssembler(settings.listingPath);
    text += formatReason(assembler ? "; %s, made by gfxcut: where its blocks lie\n\n"
                                   : "/* %s, made by gfxcut: where its blocks lie */\n\n",
                         std::filesystem::path(settings.targetPath).filename().string().c_str());
    if (withPalette) {
        appendPalette(text, settings, targetBaseName(settings.targetPath), assembler);
    }
    for (const CutRecord& cut : converter.cuts) {
        appendConstants(text, cut, firstOffset, assembler);
        text += '\n';
    }
}
