#include "desktop/web_page.h"

#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "desktop/existing_file.h"
#include "desktop/processes.h"
#include "text/wide_text_win.h"

namespace {

constexpr std::size_t kCommandLineSize = 1000;

// The letter of the drive Windows is installed on; C when the system does not say.
char WindowsDriveLetter() {
    wchar_t windowsFolder[MAX_PATH + 1] = L"";
    const UINT length = ::GetSystemWindowsDirectoryW(windowsFolder, MAX_PATH + 1);
    if (length == 0 || length > MAX_PATH || windowsFolder[0] > 0x7F) return 'C';
    return static_cast<char>(windowsFolder[0]);
}

}  // namespace

void OpenWebPage(const char* address) {
    std::wstring wideAddress;
    if (!WideFromUtf8Strict(address, wideAddress)) return;
    HINSTANCE shell = ::ShellExecuteW(nullptr, L"open", wideAddress.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    if (reinterpret_cast<INT_PTR>(shell) > 32) return;

    // The shell cannot open web addresses: start a browser ourselves, on the
    // drive Windows is installed on.
    const char drive = WindowsDriveLetter();
    std::string edgeX86 = "C:\\Program Files (x86)\\Microsoft\\Edge\\Application\\msedge.exe";
    std::string edge = "C:\\Program Files\\Microsoft\\Edge\\Application\\msedge.exe";
    std::string internetExplorer = "C:\\Program Files\\Internet Explorer\\iexplore.exe";
    edgeX86[0] = drive;
    edge[0] = drive;
    internetExplorer[0] = drive;

    const std::string& browser = IsRunningUnderWow64() ? edgeX86 : edge;
    const char* chosen = IsExistingFile(browser.c_str()) ? browser.c_str() : internetExplorer.c_str();

    char commandLine[kCommandLineSize];
    int length = std::snprintf(commandLine, sizeof commandLine, "\"%s\" \"%s\"", chosen, address);
    // An address cut short would open a different page.
    if (length < 0 || static_cast<std::size_t>(length) >= sizeof commandLine) return;
    StartProcess(commandLine);
}
