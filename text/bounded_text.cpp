/*
 * Cuts text to fit fixed buffers and ends it with a zero, except in a buffer of size 0, which is
 * left untouched.
 */
#include "text/bounded_text.h"

#include <cstring>
#include <string>

void CopyText(char* buffer, std::size_t size, const char* text) {
    if (size == 0) return;
    std::size_t n = std::strlen(text);
    if (n >= size) n = size - 1;
    std::memcpy(buffer, text, n);
    buffer[n] = '\0';
}

std::size_t Utf8PrefixLength(const char* text, std::size_t length, std::size_t limit) {
    if (length <= limit) return length;
    // text[n] is the first byte left out; while it continues a character, the cut moves back. "é"
    // (2 bytes) with limit 1 gives 0.
    std::size_t n = limit;
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    return n;
}

void FormatWithCutInsert(const char* format, const char* insert, char* buffer, std::size_t size) {
    if (size == 0) return;
    const char* at = std::strstr(format, "%s");
    if (at == nullptr) {
        CopyText(buffer, size, format);
        return;
    }
    const std::size_t before = static_cast<std::size_t>(at - format);
    const std::size_t after = std::strlen(at + 2);
    const std::size_t fixed = before + after;
    // "Open %s!" in 10 bytes: 5 + 1 fixed, so 3 remain for the insert. With no room left, CopyText
    // cuts the format's words.
    std::size_t room = size - 1 > fixed ? size - 1 - fixed : 0;
    const std::size_t length = Utf8PrefixLength(insert, std::strlen(insert), room);
    std::string text(format, before);
    text.append(insert, length);
    text.append(at + 2, after);
    CopyText(buffer, size, text.c_str());
}
