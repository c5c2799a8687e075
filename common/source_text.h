// The lines of the sources gfxcut and mapexport write, each shape written once in every syntax: C, Z80
// assembler (pasmo and z80asm) and SDCC's assembler. Every function appends whole lines to text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The language of one generated text.
enum class SourceSyntax : std::uint8_t { c, asm_, sdas };

// "/* body */" in C, "; body" in assembler.
void commentLine(std::string& text, SourceSyntax syntax, const std::string& body);

// A named number: "#define NAME 4 /* comment */", "NAME: equ 4 ; comment", "NAME = 4 ; comment".
void constantLine(std::string& text, SourceSyntax syntax, const std::string& name, std::int64_t value,
                  const std::string& comment);

// The first line of an array: its label (global in SDCC's, under the name C gives it), or its C definition
// of type up to the opening brace ("const unsigned char NAME[4] = {").
void arrayStartLine(std::string& text, SourceSyntax syntax, const std::string& name, const std::string& type,
                    const std::string& dimensions);

// The close of a C array ("};"); nothing in assembler.
void arrayEndLine(std::string& text, SourceSyntax syntax);

// The braces around one block of a C array (a cut's block, a room, a metatile); assembler has none.
void blockStartLine(std::string& text, SourceSyntax syntax);
void blockEndLine(std::string& text, SourceSyntax syntax);

// Bytes in lines of at most 16: "0x12," in C after indent (the last comma kept: an initialiser may end with
// one), "012h" after "    db " in assembler, "0x12" after "    .db " in SDCC's.
void byteLines(std::string& text, SourceSyntax syntax, const unsigned char* bytes, std::size_t count,
               const char* indent);

// One address of an array a line: "    NAME," in C, "    dw NAME", "    .dw _NAME".
void addressLine(std::string& text, SourceSyntax syntax, const std::string& name);

// A header's declaration of an array: "extern const unsigned char NAME[4];".
void externLine(std::string& text, const std::string& declarator);

// A header's macro holding a list of bytes, for an initialiser: "#define NAME 0x00, 0x1A /* comment */".
void byteListMacroLine(std::string& text, const std::string& name, const unsigned char* bytes,
                       std::size_t count, const std::string& comment);

// The include guard of a C header: "#ifndef GUARD" and "#define GUARD"; its end, "#endif /* GUARD */", or
// "#endif" alone for an empty guard.
void guardStartLines(std::string& text, const std::string& guard);
void guardEndLine(std::string& text, const std::string& guard);

// The head of an SDCC assembler fragment: its module, one global name a line, then the code area and a
// blank line.
void sdasModuleLine(std::string& text, const std::string& module);
void sdasGlobalLine(std::string& text, const std::string& name);
void sdasCodeAreaLines(std::string& text);
