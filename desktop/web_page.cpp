#include "desktop/web_page.h"

#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <cstring>

#include "desktop/existing_file.h"
#include "desktop/processes.h"
#include "text/bounded_text.h"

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
