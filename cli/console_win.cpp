#include "cli/console.h"

#include <cerrno>
#include <cstring>

#include <windows.h>
#include <shellapi.h>

namespace {

std::string Utf8(const wchar_t* wide, int size) {
    if (size <= 0) return std::string();
    int n = WideCharToMultiByte(CP_UTF8, 0, wide, size, nullptr, 0, nullptr, nullptr);
    if (n <= 0) return std::string();
    std::string utf8(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide, size, &utf8[0], n, nullptr, nullptr);
    return utf8;
}

std::wstring Wide(const std::string& utf8) {
    if (utf8.empty()) return std::wstring();
    int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    if (n <= 0) return std::wstring();
    std::wstring wide(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), &wide[0], n);
    return wide;
}

HANDLE HandleOf(std::FILE* stream) {
    return GetStdHandle(stream == stderr ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
}

}  // namespace

std::vector<std::string> ProgramArguments(int, char**) {
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> args;
    if (wide == nullptr) return args;
    for (int i = 1; i < count; ++i) args.push_back(Utf8(wide[i], static_cast<int>(wcslen(wide[i]))));
    LocalFree(wide);
    return args;
}

std::FILE* OpenForReading(const std::string& path, std::string& error) {
    std::FILE* file = _wfopen(Wide(path).c_str(), L"rb");
    if (file == nullptr) error = std::strerror(errno);
    return file;
}

void WriteText(std::FILE* stream, const std::string& text) {
    if (IsTerminal(stream)) {
        std::fflush(stream);
        std::wstring wide = Wide(text);
        DWORD written = 0;
        WriteConsoleW(HandleOf(stream), wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
    } else {
        std::fwrite(text.data(), 1, text.size(), stream);
    }
}

bool IsTerminal(std::FILE* stream) {
    DWORD mode;
    return GetConsoleMode(HandleOf(stream), &mode) != 0;
}

namespace {

std::atomic<bool>* stopFlag = nullptr;

// Runs on a thread of its own when Ctrl+C or Ctrl+Break is pressed.
BOOL WINAPI OnConsoleControl(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
    stopFlag->store(true);
    return TRUE;
}

}  // namespace

void StopOnInterrupt(std::atomic<bool>& stop) {
    stopFlag = &stop;
    SetConsoleCtrlHandler(OnConsoleControl, TRUE);
}
