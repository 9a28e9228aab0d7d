#include "protect/system_path.h"

#include <windows.h>

#include "text/wide_text_win.h"

std::string SystemPath(const std::string& path) {
    const std::wstring wide = WideFromUtf8(path);
    if (wide.empty() || wide.compare(0, 4, L"\\\\?\\") == 0) return path;
    DWORD n = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (n == 0) return path;
    std::wstring full(n, L'\0');
    n = GetFullPathNameW(wide.c_str(), n, &full[0], nullptr);
    if (n == 0 || n >= full.size()) return path;
    full.resize(n);
    const std::wstring extended = ExtendedLengthPath(full);
    // A given path longer than its full form (with "." or "..") is too long
    // for the plain form where the full one is not.
    return extended == full && full.size() >= wide.size() ? path : Utf8FromWide(extended);
}
