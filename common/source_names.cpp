// Names in the C and assembler sources the programs write: identifiers, reserved words, default names.
#include "source_names.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <iterator>

namespace {

// Words a C compiler keeps for itself.
constexpr const char* cKeywords[] = {"auto",       "break",     "case",           "char",
                                     "const",      "continue",  "default",        "do",
                                     "double",     "else",      "enum",           "extern",
                                     "float",      "for",       "goto",           "if",
                                     "inline",     "int",       "long",           "register",
                                     "restrict",   "return",    "short",          "signed",
                                     "sizeof",     "static",    "struct",         "switch",
                                     "typedef",    "union",     "unsigned",       "void",
                                     "volatile",   "while",     "_Alignas",       "_Alignof",
                                     "_Atomic",    "_Bool",     "_Complex",       "_Generic",
                                     "_Imaginary", "_Noreturn", "_Static_assert", "_Thread_local",
                                     "bool",       "true",      "false"};

// Words an assembler reads as an instruction, a register, a condition or a directive, in any case.
constexpr const char* asmWords[] = {
    "adc",   "add",  "and",    "bit",    "call",  "ccf",  "cp",  "cpd",  "cpdr",  "cpi",     "cpir",
    "cpl",   "daa",  "dec",    "di",     "djnz",  "ei",   "ex",  "exx",  "halt",  "im",      "in",
    "inc",   "ind",  "indr",   "ini",    "inir",  "jp",   "jr",  "ld",   "ldd",   "lddr",    "ldi",
    "ldir",  "neg",  "nop",    "or",     "otdr",  "otir", "out", "outd", "outi",  "pop",     "push",
    "res",   "ret",  "reti",   "retn",   "rl",    "rla",  "rlc", "rlca", "rld",   "rr",      "rra",
    "rrc",   "rrca", "rrd",    "rst",    "sbc",   "scf",  "set", "sla",  "sll",   "sra",     "srl",
    "sub",   "xor",  "a",      "b",      "c",     "d",    "e",   "h",    "l",     "i",       "r",
    "af",    "bc",   "de",     "hl",     "ix",    "iy",   "sp",  "ixh",  "ixl",   "iyh",     "iyl",
    "nz",    "z",    "nc",     "po",     "pe",    "p",    "m",   "db",   "dw",    "ds",      "defb",
    "defw",  "defs", "defm",   "equ",    "org",   "end",  "if",  "else", "endif", "include", "incbin",
    "macro", "endm", "public", "global", "local", "proc", "endp"};

} // namespace

// An empty name or one starting with a digit is refused before the scan. After that, every
// character must be an ASCII letter, a digit or an underscore, so "x_2" passes while "2x" and
// "a-b" fail. Characters are cast to unsigned char because the <cctype> functions only take values
// an unsigned char can hold.
bool isIdentifier(const std::string& name) {
    if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0]))) {
        return false;
    }
    return std::all_of(name.begin(), name.end(), [](char character) {
        return std::isalnum(static_cast<unsigned char>(character)) || character == '_';
    });
}

// The text is taken by value and the copy is lowered in place. The cast through unsigned char
// keeps bytes above 127 from reaching tolower as negative values.
std::string lowerCase(std::string text) {
    for (char& character : text) {
        character = static_cast<char>(std::tolower(static_cast<unsigned char>(character)));
    }
    return text;
}

// C words are compared exactly, so "Int" is no C keyword. For the assembler list the name is
// lowered before each comparison, so "LD", "Ld" and "ld" are all reserved, which is why that list
// holds only lower-case words. Each set is skipped when its flag is false, and with both flags
// false nothing is reserved.
bool isReservedWord(const std::string& name, bool cWords, bool asmNames) {
    if (cWords && std::any_of(std::begin(cKeywords), std::end(cKeywords),
                              [&](const char* word) { return name == word; })) {
        return true;
    }
    return asmNames && std::any_of(std::begin(asmWords), std::end(asmWords),
                                   [&](const char* word) { return lowerCase(name) == word; });
}

// Only the last extension counts, and it is lowered first. So "tiles.INC" and "map.h.asm" are
// assembler, while "map.asm.h" is not. A name with no extension, such as "tiles", gives an empty
// extension and so counts as a C header.
bool listingIsAssembler(const std::string& path) {
    const std::string extension = lowerCase(std::filesystem::path(path).extension().string());
    return extension == ".s" || extension == ".asm" || extension == ".inc";
}

// stem() drops the directories and only the last extension. So "gfx/1st-level.tiles.bin" gives
// "1st-level.tiles", which becomes "1st_level_tiles" once '-' and '.' are replaced. Because that
// starts with a digit, the result is prefix + "1st_level_tiles". A path whose stem is empty gives
// prefix alone.
std::string identifierFromPath(const std::string& path, const char* prefix) {
    std::string base = std::filesystem::path(path).stem().string();
    for (char& character : base) {
        if (!std::isalnum(static_cast<unsigned char>(character)) && character != '_') {
            character = '_';
        }
    }
    if (base.empty() || std::isdigit(static_cast<unsigned char>(base[0]))) {
        base = prefix + base;
    }
    return base;
}
