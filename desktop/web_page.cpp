#include "desktop/web_page.h"

#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <cstring>

#include "classlib/handle.h"
#include "protect/failure_message.h"

namespace {

constexpr std::size_t kPathBufferSize = 1000;

}  // namespace

void OpenWebPage(const char* address) {
    HINSTANCE shell = ::ShellExecuteA(nullptr, "open", address, nullptr, nullptr, SW_SHOWNORMAL);
    if (reinterpret_cast<INT_PTR>(shell) > 32) return;

    // The shell cannot open web addresses: start a browser ourselves, on the
    // drive Windows is installed on.
    char windowsFolder[kPathBufferSize];
    char edgeX86[kPathBufferSize];
    char edge[kPathBufferSize];
    char internetExplorer[kPathBufferSize];
    CopyText(windowsFolder, sizeof windowsFolder, "C:\\Windows");
    CopyText(edgeX86, sizeof edgeX86, "C:\\Program Files (x86)\\Microsoft\\Edge\\Application\\msedge.exe");
    CopyText(edge, sizeof edge, "C:\\Program Files\\Microsoft\\Edge\\Application\\msedge.exe");
    CopyText(internetExplorer, sizeof internetExplorer, "C:\\Program Files\\Internet Explorer\\iexplore.exe");
    ::GetSystemWindowsDirectoryA(windowsFolder, 512);
    edgeX86[0] = windowsFolder[0];
    edge[0] = windowsFolder[0];
    internetExplorer[0] = windowsFolder[0];

    const char* browser = IsRunningUnderWow64() ? edgeX86 : edge;
    if (!IsExistingFile(browser)) browser = internetExplorer;

    char commandLine[kPathBufferSize];
    int length = std::snprintf(commandLine, sizeof commandLine, "\"%s\" \"%s\"", browser, address);
    // An address cut short would open a different page.
    if (length < 0 || static_cast<std::size_t>(length) >= sizeof commandLine) return;
    StartProcess(commandLine);
}

bool IsExistingFile(const char* path) {
    DWORD attributes = ::GetFileAttributesA(path);
    if (attributes == INVALID_FILE_ATTRIBUTES) return false;
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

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
    char line[kPathBufferSize];
    CopyText(line, sizeof line, commandLine);
    if (!::CreateProcessA(nullptr, line, nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr, &startup,
                          &process)) {
        ::GetLastError();
        return 0;
    }
    // The browser lives on its own: nothing waits for it.
    CHandle thread(process.hThread);
    CHandle started(process.hProcess);
    return 1;
}
