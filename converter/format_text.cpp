// printf-style formatting that measures first and appends to a std::string: no text is ever cut.
#include "format_text.h"

#include <cstdarg>
#include <cstdio>

namespace {

// Appends the formatted text, length characters as measured from the same values, to text.
void appendMeasured(std::string& text, int length, const char* pattern, va_list values) {
    if (length <= 0) {
        return;
    }
    const std::size_t start = text.size();
    // One more for the terminator vsnprintf writes; it is dropped again below.
    text.resize(start + static_cast<std::size_t>(length) + 1);
    std::vsnprintf(&text[start], static_cast<std::size_t>(length) + 1, pattern, values);
    text.resize(start + static_cast<std::size_t>(length));
}

} // namespace

// Each function walks its values twice, once to measure and once to write, each walk from its own va_start.

std::string formatText(const char* pattern, ...) {
    va_list values;
    va_start(values, pattern);
    const int length = std::vsnprintf(nullptr, 0, pattern, values);
    va_end(values);
    std::string text;
    va_start(values, pattern);
    appendMeasured(text, length, pattern, values);
    va_end(values);
    return text;
}

void appendText(std::string& text, const char* pattern, ...) {
    va_list values;
    va_start(values, pattern);
    const int length = std::vsnprintf(nullptr, 0, pattern, values);
    va_end(values);
    va_start(values, pattern);
    appendMeasured(text, length, pattern, values);
    va_end(values);
}
