// The source line shapes of gfxcut and mapexport, each written once for C, assembler and SDCC's assembler.
#include "source_text.h"

#include <algorithm>

// Both assembler syntaxes share the semicolon form; only SourceSyntax::c gets the block comment.
void commentLine(std::string& text, SourceSyntax syntax, const std::string& body) {
    if (syntax == SourceSyntax::c) {
        text.append("/* ").append(body).append(" */\n");
    } else {
        text.append("; ").append(body).append("\n");
    }
}

void constantLine(std::string& text, SourceSyntax syntax, const std::string& name, std::int64_t value,
                  const std::string& comment) {
    const std::string number = std::to_string(value);
    if (syntax == SourceSyntax::asm_) {
        text.append(name).append(": equ ").append(number).append(" ; ").append(comment).append("\n");
    } else if (syntax == SourceSyntax::sdas) {
        text.append(name).append(" = ").append(number).append(" ; ").append(comment).append("\n");
    } else {
        text.append("#define ").append(name).append(" ").append(number);
        text.append(" /* ").append(comment).append(" */\n");
    }
}

// type and dimensions are used only in C, and dimensions must carry its own brackets: "tiles",
// "const unsigned char" and "[4]" give "const unsigned char tiles[4] = {". In SDCC's syntax the
// label takes a leading underscore and a double colon.
void arrayStartLine(std::string& text, SourceSyntax syntax, const std::string& name, const std::string& type,
                    const std::string& dimensions) {
    if (syntax == SourceSyntax::asm_) {
        text.append(name).append(":\n");
    } else if (syntax == SourceSyntax::sdas) {
        text.append("_").append(name).append("::\n");
    } else {
        text.append(type).append(" ").append(name).append(dimensions).append(" = {\n");
    }
}

// Assembler arrays need no closing line; their bytes simply stop.
void arrayEndLine(std::string& text, SourceSyntax syntax) {
    if (syntax == SourceSyntax::c) {
        text += "};\n";
    }
}

void blockStartLine(std::string& text, SourceSyntax syntax) {
    if (syntax == SourceSyntax::c) {
        text += "    {\n";
    }
}

// The trailing comma lets another block follow, and C also accepts it after the last block.
void blockEndLine(std::string& text, SourceSyntax syntax) {
    if (syntax == SourceSyntax::c) {
        text += "    },\n";
    }
}

// Bytes go out in groups of 16, so 20 bytes make one line of 16 and one of 4, and a count of 0
// writes no line at all. In assembler a leading 0 keeps a byte whose high digit is a letter
// reading as a number, so 0xAF becomes "0AFh". In SDCC's syntax the last byte of a line takes no
// comma, since each line is its own .db.
void byteLines(std::string& text, SourceSyntax syntax, const unsigned char* bytes, std::size_t count,
               const char* indent) {
    static const char digits[] = "0123456789ABCDEF";
    const bool assembler = syntax == SourceSyntax::asm_;
    const bool sdas = syntax == SourceSyntax::sdas;
    for (std::size_t first = 0; first < count; first += 16) {
        const std::size_t last = std::min(count, first + 16);
        text += assembler ? "    db " : sdas ? "    .db " : indent;
        for (std::size_t i = first; i < last; ++i) {
            const unsigned char byte = bytes[i];
            if (assembler) {
                text += '0';
                text += digits[byte >> 4];
                text += digits[byte & 15];
                text += i + 1 < last ? "h, " : "h";
            } else {
                text += "0x";
                text += digits[byte >> 4];
                text += digits[byte & 15];
                text += i + 1 < last ? ", " : sdas ? "" : ",";
            }
        }
        text += '\n';
    }
}

// The underscore in SDCC's form matches the label arrayStartLine writes for the same name.
void addressLine(std::string& text, SourceSyntax syntax, const std::string& name) {
    if (syntax == SourceSyntax::asm_) {
        text.append("    dw ").append(name).append("\n");
    } else if (syntax == SourceSyntax::sdas) {
        text.append("    .dw _").append(name).append("\n");
    } else {
        text.append("    ").append(name).append(",\n");
    }
}

// declarator carries any dimensions, as in "tiles[4]".
void externLine(std::string& text, const std::string& declarator) {
    text.append("extern const unsigned char ").append(declarator).append(";\n");
}

// Each byte becomes two upper-case hex digits. The first byte takes " 0x" and the rest ", 0x", so
// {0x00, 0x1A} gives " 0x00, 0x1A". A count of 0 leaves the macro empty in front of its comment.
void byteListMacroLine(std::string& text, const std::string& name, const unsigned char* bytes,
                       std::size_t count, const std::string& comment) {
    static const char digits[] = "0123456789ABCDEF";
    text.append("#define ").append(name);
    for (std::size_t i = 0; i < count; ++i) {
        text += i == 0 ? " 0x" : ", 0x";
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 15];
    }
    text.append(" /* ").append(comment).append(" */\n");
}

void guardStartLines(std::string& text, const std::string& guard) {
    text.append("#ifndef ").append(guard).append("\n#define ").append(guard).append("\n");
}

void guardEndLine(std::string& text, const std::string& guard) {
    if (guard.empty()) {
        text += "#endif\n";
    } else {
        text.append("#endif /* ").append(guard).append(" */\n");
    }
}

void sdasModuleLine(std::string& text, const std::string& module) {
    text.append("        .module ").append(module).append("\n");
}

// The leading underscore matches the label arrayStartLine writes in SDCC's syntax, so the exported
// name is the one C uses.
void sdasGlobalLine(std::string& text, const std::string& name) {
    text.append("        .globl _").append(name).append("\n");
}

void sdasCodeAreaLines(std::string& text) {
    text += "        .area _CODE\n\n";
}
