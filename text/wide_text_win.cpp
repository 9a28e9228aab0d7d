/*
 * Converts text with the Windows calls in two passes: the first asks for the size, the second
 * fills a buffer of exactly that size. Lengths are passed explicitly, so the sizes include no
 * terminating zero. The plain pair replaces what is invalid, while the strict and the secret pairs
 * refuse it. The secret pair writes straight into the secret's own block. SystemErrorText fetches
 * a message as wide text and returns it through the plain conversion.
 */
#include "text/wide_text_win.h"

#include <windows.h>

std::wstring WideFromUtf8(const std::string& utf8) {
    // The system call treats a length of 0 as an error, so empty text is answered here.
    if (utf8.empty()) return std::wstring();
    int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    if (n <= 0) return std::wstring();
    std::wstring wide(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), &wide[0], n);
    return wide;
}

std::string Utf8FromWide(const std::wstring& wide) {
    if (wide.empty()) return std::string();
    int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    if (n <= 0) return std::string();
    std::string utf8(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), &utf8[0], n, nullptr, nullptr);
    return utf8;
}

bool WideFromUtf8Strict(const std::string& utf8, std::wstring& wide) {
    // Cleared first, so a refusal in the sizing pass does not leave the caller's old text behind.
    wide.clear();
    if (utf8.empty()) return true;
    const int size = static_cast<int>(utf8.size());
    // With this flag the sizing pass already fails on an invalid sequence, before anything is
    // allocated.
    int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, nullptr, 0);
    if (n <= 0) return false;
    wide.assign(static_cast<size_t>(n), L'\0');
    return MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, &wide[0], n) == n;
}

bool Utf8FromWideStrict(const std::wstring& wide, std::string& utf8) {
    utf8.clear();
    if (wide.empty()) return true;
    const int size = static_cast<int>(wide.size());
    int n = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide.data(), size, nullptr, 0, nullptr, nullptr);
    if (n <= 0) return false;
    utf8.assign(static_cast<size_t>(n), '\0');
    return WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide.data(), size, &utf8[0], n, nullptr, nullptr) == n;
}

bool Utf8SecretFromWide(const WideSecret& wide, Secret& utf8) {
    utf8.Clear();
    if (wide.empty()) return true;
    const int size = static_cast<int>(wide.size());
    int n = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide.data(), size, nullptr, 0, nullptr, nullptr);
    if (n <= 0) return false;
    // Resize makes room for n characters and the terminating zero, so data() below returns that
    // block without moving it.
    utf8.Resize(static_cast<size_t>(n));
    if (WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide.data(), size, utf8.data(), n, nullptr, nullptr) == n) {
        return true;
    }
    // Wipes whatever the failed second pass may have written, so that false comes with an empty
    // secret.
    utf8.Clear();
    return false;
}

bool WideSecretFromUtf8(const Secret& utf8, WideSecret& wide) {
    wide.Clear();
    if (utf8.empty()) return true;
    const int size = static_cast<int>(utf8.size());
    int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, nullptr, 0);
    if (n <= 0) return false;
    wide.Resize(static_cast<size_t>(n));
    if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, wide.data(), n) == n) return true;
    wide.Clear();
    return false;
}

std::string SystemErrorText(unsigned long code) {
    wchar_t* text = nullptr;
    // With ALLOCATE_BUFFER the call stores a pointer to its own block in `text`, hence the cast of
    // its address. IGNORE_INSERTS leaves marks such as %1 alone, as no arguments are given.
    DWORD n = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
        reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    // Copied before LocalFree releases the system's block.
    std::wstring wide = n > 0 && text != nullptr ? std::wstring(text, n) : std::wstring();
    if (text != nullptr) LocalFree(text);
    while (!wide.empty() && (wide.back() == L'\r' || wide.back() == L'\n' || wide.back() == L' ')) wide.pop_back();
    // Reached when the system has no text for the code: 99999 would then give "system error
    // 99999".
    if (wide.empty()) return "system error " + std::to_string(code);
    return Utf8FromWide(wide);
}
