#include "desktop/context_menu.h"

#include <windows.h>

#include <string>
#include <vector>

#include "desktop/context_menu_rules.h"
#include "desktop/machine_settings.h"
#include "handles/system_handles_win.h"
#include "text/wide_text_win.h"

namespace {

const wchar_t kUserKey[] = L"Software\\Sealmoor";
const wchar_t kRememberedValue[] = L"ContextMenuRegistered";
constexpr DWORD kLongestPath = 32768;

bool IsWindows11() {
    OSVERSIONINFOEXW version{};
    version.dwOSVersionInfoSize = sizeof version;
    version.dwMajorVersion = 10;
    version.dwMinorVersion = 0;
    version.dwBuildNumber = 22000;
    DWORDLONG mask = 0;
    mask = ::VerSetConditionMask(mask, VER_MAJORVERSION, VER_GREATER_EQUAL);
    mask = ::VerSetConditionMask(mask, VER_MINORVERSION, VER_GREATER_EQUAL);
    mask = ::VerSetConditionMask(mask, VER_BUILDNUMBER, VER_GREATER_EQUAL);
    return ::VerifyVersionInfoW(&version, VER_MAJORVERSION | VER_MINORVERSION | VER_BUILDNUMBER, mask) != FALSE;
}

// This program's folder, without its last backslash; empty when unknown.
std::wstring ProgramFolder() {
    std::vector<wchar_t> path(kLongestPath);
    const DWORD length = ::GetModuleFileNameW(nullptr, path.data(), kLongestPath);
    if (length == 0 || length >= kLongestPath) return L"";
    const std::wstring own(path.data(), length);
    const std::size_t slash = own.find_last_of(L'\\');
    return slash == std::wstring::npos ? L"" : own.substr(0, slash);
}

// Windows PowerShell in System32, by its absolute path.
std::wstring PowerShellPath() {
    wchar_t system[MAX_PATH];
    const UINT length = ::GetSystemDirectoryW(system, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return L"";
    return std::wstring(system, length) + L"\\WindowsPowerShell\\v1.0\\powershell.exe";
}

// Runs `script` in PowerShell without a window; 1 when it was started.
int RunPowerShell(const std::string& script, bool wait) {
    const std::wstring program = PowerShellPath();
    if (program.empty()) return 0;
    std::wstring line = L"\"" + program + L"\" " + WideFromUtf8(PowerShellArguments(script));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!::CreateProcessW(program.c_str(), &line[0], nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr,
                          &startup, &process)) {
        return 0;
    }
    CHandle thread(process.hThread);
    CHandle started(process.hProcess);
    if (wait) ::WaitForSingleObject(process.hProcess, 120000);
    return 1;
}

std::wstring Remembered() {
    std::vector<wchar_t> text(64);
    DWORD size = static_cast<DWORD>(text.size() * sizeof(wchar_t));
    if (::RegGetValueW(HKEY_CURRENT_USER, kUserKey, kRememberedValue, RRF_RT_REG_SZ, nullptr, text.data(), &size) !=
        ERROR_SUCCESS)
        return L"";
    return text.data();
}

bool PackageBeside(const std::wstring& folder) {
    const DWORD attributes = ::GetFileAttributesW((folder + L"\\" + WideFromUtf8(kContextMenuPackageFile)).c_str());
    return !folder.empty() && attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

}  // namespace

int RegisterContextMenu(const char* version, bool wait) {
    const std::wstring folder = ProgramFolder();
    if (!IsWindows11() || !PackageBeside(folder)) return 0;
    std::string folderUtf8;
    if (!Utf8FromWideStrict(folder, folderUtf8)) return 0;
    const bool replace = !Remembered().empty();
    if (!RunPowerShell(RegisterContextMenuScript(folderUtf8 + "\\" + kContextMenuPackageFile, folderUtf8, replace),
                       wait)) {
        return 0;
    }
    const std::wstring remembered = WideFromUtf8(version);
    ::RegSetKeyValueW(HKEY_CURRENT_USER, kUserKey, kRememberedValue, REG_SZ, remembered.c_str(),
                      static_cast<DWORD>((remembered.size() + 1) * sizeof(wchar_t)));
    return 1;
}

void RegisterContextMenuAtStart(const char* version, std::optional<bool> policy) {
    ContextMenuStart start;
    start.windows11 = IsWindows11();
    start.packageBeside = PackageBeside(ProgramFolder());
    start.asked = policy ? *policy : MachineAsksForContextMenu();
    start.registered = Utf8FromWide(Remembered());
    start.version = version;
    if (RegistersContextMenuAtStart(start)) RegisterContextMenu(version, false);
}

void RemoveContextMenu() {
    if (Remembered().empty()) return;
    if (IsWindows11()) RunPowerShell(RemoveContextMenuScript(), true);
    ::RegDeleteKeyValueW(HKEY_CURRENT_USER, kUserKey, kRememberedValue);
}

bool MachineAsksForContextMenu() { return MachineSetting(L"RegisterContextMenu") == 1ul; }
