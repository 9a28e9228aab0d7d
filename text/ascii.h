// The letters A to Z and the blanks of ASCII, the way the C run-time sees them
// in the "C" locale: bytes of other scripts (UTF-8 or a code page) are left
// alone, so these are safe on text of any encoding.
#pragma once

#include <string>
#include <string_view>

inline char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

inline bool IsAsciiSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// `text` with A to Z lower-cased.
std::string AsciiLowered(std::string_view text);

// Lower-cases A to Z in place, up to the terminating zero.
void LowerAsciiInPlace(char* text);

// Equal when they differ at most in the letter case of A to Z.
bool EqualIgnoringAsciiCase(std::string_view first, std::string_view second);

// `text` without ASCII blanks at either end.
std::string_view TrimAsciiSpace(std::string_view text);
