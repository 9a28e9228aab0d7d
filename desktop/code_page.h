// Whether typed text survives the narrow (ANSI) interfaces of this system.
#pragma once

#include <windows.h>

#include <string>

// True when every character of `text` has a form in code page `codePage`.
// UTF-8 holds everything.
bool TextFitsCodePage(const std::wstring& text, UINT codePage);

// True when the text of `control`, read as wide text, reaches the program
// unchanged through the ANSI code page. Where the program runs with UTF-8 as
// its code page, always true; elsewhere a character the code page lacks
// would arrive as '?'.
bool ControlTextFitsAnsiCodePage(HWND control);

// Shown when a password field holds such a character.
extern const char kPasswordNotTypableMessage[];
