// printf-style formatting that measures first and appends to a std::string: no text is ever cut.
#include "format_text.h"

#include <cstdarg>
#include <cstdio>

namespace {

void appendValues(std::string& text, const char* pattern, va_list values) {
    va_list measure;
    va_copy(measure, values);
    const int length = std::vsnprintf(nullptr, 0, pattern, measure);
    va_end(measure);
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

std::string formatText(const char* pattern, ...) {
    std::string text;
    va_list values;
    va_start(values, pattern);
    appendValues(text, pattern, values);
    va_end(values);
    return text;
}

void appendText(std::string& text, const char* pattern, ...) {
    va_list values;
    va_start(values, pattern);
    appendValues(text, pattern, values);
    va_end(values);
}
