// UTF-8 and the wide (UTF-16) text of Windows' own interfaces.
#pragma once

#include <string>

#include "text/secret.h"

// The longest path the system takes, in UTF-16 units with the terminating zero.
constexpr unsigned long kLongestPathUnits = 32768;

// Invalid sequences become U+FFFD; empty in, empty out.
std::wstring WideFromUtf8(const std::string& utf8);
std::string Utf8FromWide(const std::wstring& wide);

// Strict forms, for text that must arrive exactly as it was (paths,
// passwords): false when `utf8` holds an invalid sequence, or `wide` a lone
// surrogate.
bool WideFromUtf8Strict(const std::string& utf8, std::wstring& wide);
bool Utf8FromWideStrict(const std::wstring& wide, std::string& utf8);
// The same for secrets: no plain string holds the text on the way.
bool Utf8SecretFromWide(const WideSecret& wide, Secret& utf8);
bool WideSecretFromUtf8(const Secret& utf8, WideSecret& wide);

// The system's own text for an error code, in UTF-8, without the line end.
std::string SystemErrorText(unsigned long code);
