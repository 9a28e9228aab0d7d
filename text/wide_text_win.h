// UTF-8 and the wide (UTF-16) text of Windows' own interfaces.
#pragma once

#include <string>

// Invalid sequences become U+FFFD; empty in, empty out.
std::wstring WideFromUtf8(const std::string& utf8);
std::string Utf8FromWide(const std::wstring& wide);
