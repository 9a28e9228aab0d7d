#include "desktop/processes.h"

#include <windows.h>

#include <cstddef>

#include "handles/system_handles_win.h"
#include "text/bounded_text.h"

namespace {

constexpr std::size_t kCommandLineSize = 1000;

}  // namespace

bool IsRunningUnderWow64() {
    using IsWow64ProcessFunction = BOOL(WINAPI*)(HANDLE, PBOOL);
    HMODULE kernel = ::GetModuleHandleA("kernel32.dll");
    if (kernel == nullptr) return false;
    auto isWow64Process =
        reinterpret_cast<IsWow64ProcessFunction>(reinterpret_cast<void*>(::GetProcAddress(kernel, "IsWow64Process")));
    if (isWow64Process == nullptr) return false;
    BOOL wow64 = FALSE;
    isWow64Process(::GetCurrentProcess(), &wow64);
    return wow64 != FALSE;
}

int StartProcess(const char* commandLine) {
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOWMAXIMIZED;
    PROCESS_INFORMATION process{};
    // CreateProcessA may write into the command line.
    char line[kCommandLineSize];
    CopyText(line, sizeof line, commandLine);
    if (!::CreateProcessA(nullptr, line, nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr, &startup,
                          &process)) {
        return 0;  // the caller falls back on another way; nothing is reported
    }
    // The started program lives on its own: nothing waits for it.
    CHandle thread(process.hThread);
    CHandle started(process.hProcess);
    return 1;
}
