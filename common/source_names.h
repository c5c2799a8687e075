// Names in the C and assembler sources the programs write: identifiers, reserved words, default names.
#pragma once

#include <string>

// Letters, digits and underscores, not starting with a digit.
bool isIdentifier(const std::string& name);

// The text with its ASCII letters in lower case.
std::string lowerCase(std::string text);

// Whether name is a word of C (cWords) or one an assembler reads as an instruction, a register, a
// condition or a directive in any case (asmWords).
bool isReservedWord(const std::string& name, bool cWords, bool asmWords);

// Whether a listing path names an assembler include (.s, .asm, .inc) rather than a C header.
bool listingIsAssembler(const std::string& path);

// The identifier made of a path's base name: every character that cannot stand in one becomes '_', and
// prefix goes before a name that would be empty or start with a digit.
std::string identifierFromPath(const std::string& path, const char* prefix);
