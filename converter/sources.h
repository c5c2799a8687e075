// gfxcut's text outputs: the target as C or assembler source, the manifest, and the names they use.
#pragma once

#include "converter_settings.h"
#include "converter_state.h"

#include <cstdint>
#include <string>

// The identifier made of the target's base name (letters, digits, underscores), for default names.
std::string targetBaseName(const char* targetPath);

// Gives every cut a name (the target's base name and its line where the script gives none) and checks the
// names for C and assembler: identifiers, no reserved word, none defined twice, also not by earlierText,
// the target's content before an appending run. Returns the first fault, naming its line, or empty.
std::string nameCuts(Converter& converter, const ConverterSettings& settings, const std::string& earlierText);

// The output bytes that an earlier C or assembler fragment in earlierText holds (0 without one).
std::int32_t earlierOutputBytes(const std::string& earlierText);

// The -p list as "0,26": the firmware colours, pen 0 first.
std::string penListText(const ConverterSettings& settings);

// The palette an earlier C or assembler fragment in earlierText holds for this target, as "0,26", or empty.
std::string earlierPaletteList(const ConverterSettings& settings, const std::string& earlierText);

// Whether earlierText already holds the palette arrays of this target.
bool earlierHasPalette(const ConverterSettings& settings, const std::string& earlierText);

// Appends to text the C source (-f c) or assembler (-f asm) of the cut blocks: constants and one array per
// cut, the palette when withPalette, and an end line. Offsets count from firstOffset.
void writeSource(const Converter& converter, const ConverterSettings& settings, std::int32_t firstOffset,
                 bool withPalette, std::string& text);

// Appends to text the manifest (-l) of a raw target: the constants of every cut, and the palette when
// withPalette; a C header or an assembler include by the listing's extension.
void writeManifest(const Converter& converter, const ConverterSettings& settings, std::int32_t firstOffset,
                   bool withPalette, std::string& text);
