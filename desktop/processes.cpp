#include "desktop/processes.h"

#include <windows.h>

#include <string>

#include "handles/system_handles_win.h"
#include "text/wide_text_win.h"

bool IsProcessElevated() {
    HANDLE token = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token)) return false;
    CHandle owned(token);
    TOKEN_ELEVATION elevation{};
    DWORD size = 0;
    if (!::GetTokenInformation(token, TokenElevation, &elevation, sizeof elevation, &size)) return false;
    return elevation.TokenIsElevated != 0;
}

bool IsRunningUnderWow64() {
    using IsWow64ProcessFunction = BOOL(WINAPI*)(HANDLE, PBOOL);
    HMODULE kernel = ::GetModuleHandleW(L"kernel32.dll");
    if (kernel == nullptr) return false;
    auto isWow64Process = reinterpret_cast<IsWow64ProcessFunction>(
        reinterpret_cast<void*>(::GetProcAddress(kernel, "IsWow64Process")));
    if (isWow64Process == nullptr) return false;
    BOOL wow64 = FALSE;
    isWow64Process(::GetCurrentProcess(), &wow64);
    return wow64 != FALSE;
}

int StartProcess(const char* commandLine) {
    std::wstring line;
    if (!WideFromUtf8Strict(commandLine, line)) return 0;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOWMAXIMIZED;
    PROCESS_INFORMATION process{};
    // CreateProcessW may write into the command line: `line` is our own copy.
    if (!::CreateProcessW(nullptr, &line[0], nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr, &startup,
                          &process)) {
        return 0;  // the caller falls back on another way; nothing is reported
    }
    // The started program lives on its own: nothing waits for it.
    CHandle thread(process.hThread);
    CHandle started(process.hProcess);
    return 1;
}

int StartProgramAt(const char* program, const char* commandLine) {
    std::wstring path;
    std::wstring line;
    if (!WideFromUtf8Strict(program, path) || !WideFromUtf8Strict(commandLine, line)) return 0;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    // CreateProcessW may write into the command line: `line` is our own copy.
    if (!::CreateProcessW(path.c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
        return 0;
    }
    CHandle thread(process.hThread);
    CHandle started(process.hProcess);
    return 1;
}
