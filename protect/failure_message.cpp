#include "protect/failure_message.h"

#include <cstdio>
#include <cstring>
#include <string>

const char kAlreadyProtectedMessage[] =
    "Error: This PDF file is already protected with password.";
const char kTargetNotWritableMessage[] =
    "Error: Unable to create Target file. Please check if file is not opened by another "
    "application or check file/folder write permissions.";
const char kSourceNotFoundMessage[] =
    "Error: Source PDF file is not found. Please check file or folder path.";

namespace {

// Searched in this order in the lower-cased text; the first one found decides.
struct Pattern {
    const char* text;
    const char* message;
};
const Pattern kPatterns[] = {
    {": invalid password", kAlreadyProtectedMessage},
    {": permission denied", kTargetNotWritableMessage},
    {": no such file", kSourceNotFoundMessage},
};

constexpr std::size_t kWorkingCopySize = 5000;

}  // namespace

void CopyText(char* buffer, std::size_t size, const char* text) {
    if (size == 0) return;
    std::size_t n = std::strlen(text);
    if (n >= size) n = size - 1;
    std::memcpy(buffer, text, n);
    buffer[n] = '\0';
}

void WriteFailureMessage(const char* what, char* message, std::size_t messageSize) {
    if (what == nullptr) what = "";
    char lowered[kWorkingCopySize];
    CopyText(lowered, sizeof lowered, what);
    // Only A to Z: bytes of other scripts stay as they are.
    for (char* p = lowered; *p; ++p) {
        if (*p >= 'A' && *p <= 'Z') *p = static_cast<char>(*p - 'A' + 'a');
    }
    for (const Pattern& pattern : kPatterns) {
        if (std::strstr(lowered, pattern.text) != nullptr) {
            CopyText(message, messageSize, pattern.message);
            return;
        }
    }
    if (messageSize > 0) std::snprintf(message, messageSize, "Error: %s", what);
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
    std::size_t room = size - 1 > fixed ? size - 1 - fixed : 0;
    std::size_t length = std::strlen(insert);
    if (length > room) {
        length = room;
        while (length > 0 && (static_cast<unsigned char>(insert[length]) & 0xC0) == 0x80) --length;
    }
    std::string text(format, before);
    text.append(insert, length);
    text.append(at + 2, after);
    CopyText(buffer, size, text.c_str());
}
