// Runs a setup program and its uninstaller in this prefix with a stand-in
// for Windows PowerShell, and prints what the stand-in was started with:
//   setup_registration_probe SETUP RECORDER BUILD
// The stand-in (the shell recorder) goes to
// System32\WindowsPowerShell\v1.0\powershell.exe; Windows reports version
// 10.0.BUILD to the programs started from here on (the version values Wine
// reads when no AppDefaults version is set). The setup installs silently
// into C:\Sealmoor11, then its uninstaller removes it. Prints the stand-in's
// command lines, one a line, after "install:" and "uninstall:" lines; exits
// non-zero when a step fails.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

DWORD RunAndWait(std::wstring line) {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!::CreateProcessW(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
        return 0xFFFFFFFF;
    }
    ::CloseHandle(process.hThread);
    ::WaitForSingleObject(process.hProcess, 120000);
    DWORD code = 0xFFFFFFFF;
    ::GetExitCodeProcess(process.hProcess, &code);
    ::CloseHandle(process.hProcess);
    return code;
}

void SetText(const wchar_t* key, const wchar_t* name, const std::wstring& text) {
    ::RegSetKeyValueW(HKEY_LOCAL_MACHINE, key, name, REG_SZ, text.c_str(),
                      static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
}

// Prints the log and empties it.
void PrintLog(const std::wstring& log) {
    HANDLE file = ::CreateFileW(log.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        char buffer[4096];
        DWORD got = 0;
        while (::ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) std::fwrite(buffer, 1, got, stdout);
        ::CloseHandle(file);
    }
    ::DeleteFileW(log.c_str());
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 4) return 2;
    const std::wstring setup = argv[1], recorder = argv[2], build = argv[3];

    wchar_t system[MAX_PATH];
    const UINT length = ::GetSystemDirectoryW(system, MAX_PATH);
    const std::wstring folder = std::wstring(system, length) + L"\\WindowsPowerShell\\v1.0";
    ::CreateDirectoryW((std::wstring(system, length) + L"\\WindowsPowerShell").c_str(), nullptr);
    ::CreateDirectoryW(folder.c_str(), nullptr);
    if (!::CopyFileW(recorder.c_str(), (folder + L"\\powershell.exe").c_str(), FALSE)) return 3;

    const wchar_t* version = L"Software\\Microsoft\\Windows NT\\CurrentVersion";
    SetText(version, L"CurrentVersion", L"10.0");
    SetText(version, L"CurrentBuildNumber", build);
    const DWORD major = 10, minor = 0;
    ::RegSetKeyValueW(HKEY_LOCAL_MACHINE, version, L"CurrentMajorVersionNumber", REG_DWORD, &major, sizeof major);
    ::RegSetKeyValueW(HKEY_LOCAL_MACHINE, version, L"CurrentMinorVersionNumber", REG_DWORD, &minor, sizeof minor);

    wchar_t temp[MAX_PATH];
    ::GetTempPathW(MAX_PATH, temp);
    const std::wstring log = std::wstring(temp) + L"powershell-starts.log";
    ::DeleteFileW(log.c_str());
    ::SetEnvironmentVariableW(L"SEALMOOR_RECORDER_LOG", log.c_str());

    if (RunAndWait(L"\"" + setup + L"\" /S /D=C:\\Sealmoor11") != 0) return 4;
    std::puts("install:");
    std::fflush(stdout);
    PrintLog(log);
    // In place (_?=), so that the wait is for the removal itself.
    if (RunAndWait(L"\"C:\\Sealmoor11\\uninstall.exe\" /S _?=C:\\Sealmoor11") != 0) return 5;
    std::puts("uninstall:");
    std::fflush(stdout);
    PrintLog(log);
    std::fflush(stdout);
    return 0;
}
