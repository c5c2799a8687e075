// Text formatted printf-style into a growing std::string: every message and generated line of gfxcut.
#pragma once

#include <string>

// The compiler checks the arguments against the pattern.
#if defined(__GNUC__)
#define FORMAT_TEXT_PRINTF_LIKE(patternAt, firstValueAt)                                                     \
    __attribute__((format(printf, patternAt, firstValueAt)))
#else
#define FORMAT_TEXT_PRINTF_LIKE(patternAt, firstValueAt)
#endif

// The pattern with its values filled in, however long it grows.
std::string formatText(const char* pattern, ...) FORMAT_TEXT_PRINTF_LIKE(1, 2);

// The same, appended to text.
void appendText(std::string& text, const char* pattern, ...) FORMAT_TEXT_PRINTF_LIKE(2, 3);
