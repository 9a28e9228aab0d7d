// Checks of UTF-8 text, for what comes from outside (files, lists, prompts).
// Portable.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsUtf8(std::string_view text);

// The number of characters (code points) in UTF-8 `text`: every byte that
// does not continue a character counts one, so a stray byte of text that is
// not UTF-8 counts as a character of its own.
std::size_t Utf8CharacterCount(std::string_view text);
