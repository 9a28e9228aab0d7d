// Checks of UTF-8 text, for what comes from outside (files, lists, prompts).
// Portable.
#pragma once

#include <string>

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsUtf8(const std::string& text);
