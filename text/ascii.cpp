/*
 * Lower-cases, compares and trims text byte by byte with the header's two helpers, so no locale
 * takes part.
 */
#include "text/ascii.h"

#include <algorithm>

std::string AsciiLowered(std::string_view text) {
    std::string lowered(text);
    std::transform(lowered.begin(), lowered.end(), lowered.begin(), AsciiLower);
    return lowered;
}

void LowerAsciiInPlace(char* text) {
    for (char* p = text; *p; ++p) *p = AsciiLower(*p);
}

bool EqualIgnoringAsciiCase(std::string_view first, std::string_view second) {
    // The sizes are compared first because std::equal with three iterators would read beyond a
    // shorter `second`.
    return first.size() == second.size() && std::equal(first.begin(), first.end(), second.begin(),
                                                       [](char a, char b) { return AsciiLower(a) == AsciiLower(b); });
}

std::string_view TrimAsciiSpace(std::string_view text) {
    std::size_t start = 0;
    std::size_t end = text.size();
    while (start < end && IsAsciiSpace(text[start])) ++start;
    while (end > start && IsAsciiSpace(text[end - 1])) --end;
    // Text of blanks alone ends with start == end and gives an empty view. The result points into
    // the caller's characters.
    return text.substr(start, end - start);
}
