#include "protect/system_path.h"

#include <windows.h>

#include "text/wide_text_win.h"

namespace {

// The system's full form of `path`; empty when it has none.
std::wstring FullWidePath(const std::wstring& path) {
    DWORD n = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (n == 0) return std::wstring();
    std::wstring full(n, L'\0');
    n = GetFullPathNameW(path.c_str(), n, &full[0], nullptr);
    if (n == 0 || n >= full.size()) return std::wstring();
    full.resize(n);
    return full;
}

}  // namespace

std::string FullPath(const std::string& path) {
    const std::wstring full = FullWidePath(WideFromUtf8(path));
    return full.empty() ? path : Utf8FromWide(full);
}

std::string SystemPath(const std::string& path) {
    const std::wstring wide = WideFromUtf8(path);
    if (wide.empty() || wide.compare(0, 4, L"\\\\?\\") == 0) return path;
    const std::wstring full = FullWidePath(wide);
    if (full.empty()) return path;
    const std::wstring extended = ExtendedLengthPath(full);
    // A given path longer than its full form (with "." or "..") is too long
    // for the plain form where the full one is not.
    return extended == full && full.size() >= wide.size() ? path : Utf8FromWide(extended);
}
