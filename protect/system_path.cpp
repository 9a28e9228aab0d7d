#include "protect/system_path.h"

namespace {

// The longest plain path that a folder may have: a file name of 8.3 and its
// separator must still fit in 260 characters.
constexpr std::wstring::size_type kLongestPlainPath = 247;

bool StartsWith(const std::wstring& text, const wchar_t* prefix) {
    return text.compare(0, std::wstring(prefix).size(), prefix) == 0;
}

}  // namespace

std::wstring ExtendedLengthPath(const std::wstring& fullPath) {
    if (fullPath.size() <= kLongestPlainPath) return fullPath;
    std::wstring path = fullPath;
    for (wchar_t& c : path) {
        if (c == L'/') c = L'\\';
    }
    // "\\?\..." is extended already; "\\.\..." names a device.
    if (StartsWith(path, L"\\\\?\\") || StartsWith(path, L"\\\\.\\")) return fullPath;
    const bool letter = (path[0] >= L'A' && path[0] <= L'Z') || (path[0] >= L'a' && path[0] <= L'z');
    const bool drive = letter && path[1] == L':' && path[2] == L'\\';
    if (drive) return L"\\\\?\\" + path;
    if (StartsWith(path, L"\\\\") && path[2] != L'\\') return L"\\\\?\\UNC\\" + path.substr(2);
    return fullPath;
}
