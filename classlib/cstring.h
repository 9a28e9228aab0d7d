// A text in UTF-8.
#pragma once

#include <windows.h>

#include <string>

class CString {
public:
    CString() = default;
    CString(const char* value) : text(value != nullptr ? value : "") {}  // NOLINT: converts like a text
    explicit CString(const std::string& value) : text(value) {}

    // Loads string `id` of the program's resources; FALSE when there is none.
    BOOL LoadString(UINT id);
    BOOL IsEmpty() const { return text.empty(); }
    int GetLength() const { return static_cast<int>(text.size()); }
    operator const char*() const { return text.c_str(); }

private:
    std::string text;
};
