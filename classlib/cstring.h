// A narrow text in the ANSI code page.
#pragma once

#include <windows.h>

#include <string>

class CString {
public:
    CString() = default;
    CString(const char* text) : text_(text != nullptr ? text : "") {}  // NOLINT: converts like a text

    // Loads string `id` of the program's resources; FALSE when there is none.
    BOOL LoadString(UINT id);
    BOOL IsEmpty() const { return text_.empty(); }
    int GetLength() const { return static_cast<int>(text_.size()); }
    operator const char*() const { return text_.c_str(); }

private:
    std::string text_;
};
