// The registration of the context-menu handler's sparse package, seen
// through a stand-in Windows PowerShell: the shell recorder copied to
// System32\WindowsPowerShell\v1.0\powershell.exe of the prefix, which notes
// its command line. Sealmoor.exe runs from a folder of its own, with an
// apostrophe in its name, beside the package or without it (as an unsigned
// build ships), with Wine reporting the build of Windows 11 or of Windows 10
// (the system's version values, which Wine reports when no AppDefaults
// version is set).
#include <windows.h>
#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "desktop/context_menu_rules.h"
#include "res/version.h"
#include "tests/support/pdf_fixtures.h"
#include "tests/windows/dialog_driver.h"
#include "tests/windows/recorded_starts.h"
#include "tests/windows/sealmoor_process.h"
#include "tests/windows/wine_host.h"

namespace fs = std::filesystem;

namespace {

const wchar_t kPolicies[] = L"Software\\Policies\\Sealmoor";
const wchar_t kVersionKey[] = L"Software\\Microsoft\\Windows NT\\CurrentVersion";

std::string Utf8(const std::wstring& wide) {
    std::string text(wide.size() * 4, '\0');
    text.resize(::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), text.data(),
                                      static_cast<int>(text.size()), nullptr, nullptr));
    return text;
}

// The script PowerShell was given: -EncodedCommand's base64 of UTF-16LE.
std::string EncodedScript(const std::string& line) {
    const std::string flag = " -EncodedCommand ";
    const std::size_t at = line.find(flag);
    if (at == std::string::npos) return "";
    const std::string digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string bytes;
    unsigned bits = 0, value = 0;
    for (char c : line.substr(at + flag.size())) {
        const std::size_t digit = digits.find(c);
        if (digit == std::string::npos) break;
        value = (value << 6) | static_cast<unsigned>(digit);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            bytes.push_back(static_cast<char>((value >> bits) & 0xFF));
        }
    }
    std::wstring wide;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        wide.push_back(static_cast<wchar_t>(static_cast<unsigned char>(bytes[i]) |
                                            (static_cast<unsigned char>(bytes[i + 1]) << 8)));
    }
    return Utf8(wide);
}

std::wstring SystemFolder() {
    wchar_t system[MAX_PATH];
    const UINT length = ::GetSystemDirectoryW(system, MAX_PATH);
    return std::wstring(system, length);
}

bool PowerShellRunning() {
    HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return true;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    bool running = false;
    for (BOOL more = ::Process32FirstW(snapshot, &entry); more && !running; more = ::Process32NextW(snapshot, &entry)) {
        running = ::lstrcmpiW(entry.szExeFile, L"powershell.exe") == 0;
    }
    ::CloseHandle(snapshot);
    return running;
}

// Runs `program` with `argument` and waits for it to end.
DWORD RunAndWait(const fs::path& program, const std::wstring& argument) {
    return driver::RunAndWait(L"\"" + program.wstring() + L"\" " + argument).code;
}

std::string Remembered() {
    wchar_t text[64] = L"";
    DWORD size = sizeof text;
    if (::RegGetValueW(HKEY_CURRENT_USER, L"Software\\Sealmoor", L"ContextMenuRegistered", RRF_RT_REG_SZ, nullptr, text,
                       &size) != ERROR_SUCCESS)
        return "(none)";
    return Utf8(text);
}

class ContextMenu : public ::testing::Test {
protected:
    void SetUp() override {
        const fs::path standIn = fs::path(SystemFolder()) / L"WindowsPowerShell" / L"v1.0" / L"powershell.exe";
        fs::create_directories(standIn.parent_path());
        fs::copy_file(fs::u8path(recorder.Program()), standIn, fs::copy_options::overwrite_existing);
        fs::create_directories(folder);
        fs::copy_file(fs::u8path(WindowsPath(SEALMOOR_EXE)), program);
        fs::copy_file(fs::u8path(WindowsPath(SHELL_PACKAGE)), folder / L"SealmoorShell.msix");
        ReportBuild(L"22000");
        ::RegDeleteKeyValueW(HKEY_CURRENT_USER, L"Software\\Sealmoor", L"ContextMenuRegistered");
    }
    void TearDown() override {
        ::RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Sealmoor", L"RegisterContextMenu");
        ::RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, kPolicies, L"RegisterContextMenu");
        ::RegDeleteKeyValueW(HKEY_CURRENT_USER, kPolicies, L"RegisterContextMenu");
        ReportBuild(L"7601", 6, 1);
    }

    // The version the programs started from now on see. Wine takes the
    // numbers from CurrentVersion (Windows keeps "6.3" there, and the
    // numbers in the two DWORDs).
    static void ReportBuild(const std::wstring& build, DWORD major = 10, DWORD minor = 0) {
        const std::wstring numbers = std::to_wstring(major) + L"." + std::to_wstring(minor);
        ::RegSetKeyValueW(HKEY_LOCAL_MACHINE, kVersionKey, L"CurrentVersion", REG_SZ, numbers.c_str(),
                          static_cast<DWORD>((numbers.size() + 1) * sizeof(wchar_t)));
        ::RegSetKeyValueW(HKEY_LOCAL_MACHINE, kVersionKey, L"CurrentBuildNumber", REG_SZ, build.c_str(),
                          static_cast<DWORD>((build.size() + 1) * sizeof(wchar_t)));
        ::RegSetKeyValueW(HKEY_LOCAL_MACHINE, kVersionKey, L"CurrentMajorVersionNumber", REG_DWORD, &major,
                          sizeof major);
        ::RegSetKeyValueW(HKEY_LOCAL_MACHINE, kVersionKey, L"CurrentMinorVersionNumber", REG_DWORD, &minor,
                          sizeof minor);
    }

    std::string Folder() const { return Utf8(folder.wstring()); }
    std::string PowerShell() const {
        return "\"" + Utf8(SystemFolder()) + "\\WindowsPowerShell\\v1.0\\powershell.exe\" ";
    }

    ShellRecorder recorder;
    fixtures::TempFolder temp;
    fs::path folder = temp.path() / L"Bob's Tools \u2019 x";
    fs::path program = folder / L"Sealmoor.exe";
};

// The installers' calls: registered on Windows 11 with the folder as the
// external location, remembered, removed once.
TEST_F(ContextMenu, InstallersRegisterAndRemoveOnWindows11) {
    ASSERT_EQ(RunAndWait(program, L"/RegisterContextMenu"), 0u);
    std::vector<std::string> lines = recorder.Lines();
    ASSERT_EQ(lines.size(), 1u) << recorder.Log();
    EXPECT_EQ(lines[0].rfind(PowerShell() + "-NoProfile -NonInteractive -ExecutionPolicy Bypass -EncodedCommand ", 0),
              0u)
        << lines[0];
    // The folder as a PowerShell literal holds it: both of its quotes doubled.
    std::string literal = Folder();
    literal.replace(literal.find("Bob's"), 5, "Bob''s");
    literal.replace(literal.find("\xE2\x80\x99"), 3, "\xE2\x80\x99\xE2\x80\x99");
    EXPECT_EQ(EncodedScript(lines[0]),
              "Add-AppxPackage -Path '" + literal + "\\SealmoorShell.msix' -ExternalLocation '" + literal + "'");
    EXPECT_EQ(Remembered(), std::string(SEALMOOR_VERSION_TEXT));

    // Again, as a setup that moved the install does: the earlier one goes first.
    recorder.Clear();
    ASSERT_EQ(RunAndWait(program, L"/RegisterContextMenu"), 0u);
    lines = recorder.Lines();
    ASSERT_EQ(lines.size(), 1u) << recorder.Log();
    EXPECT_EQ(EncodedScript(lines[0]),
              "Get-AppxPackage -Name 'Sealmoor.ShellMenu' | Remove-AppxPackage; "
              "Add-AppxPackage -Path '" +
                  literal + "\\SealmoorShell.msix' -ExternalLocation '" + literal + "'");

    recorder.Clear();
    ASSERT_EQ(RunAndWait(program, L"/RemoveContextMenu"), 0u);
    lines = recorder.Lines();
    ASSERT_EQ(lines.size(), 1u) << recorder.Log();
    EXPECT_EQ(EncodedScript(lines[0]), "Get-AppxPackage -Name 'Sealmoor.ShellMenu' | Remove-AppxPackage");
    EXPECT_EQ(Remembered(), std::string("(none)"));

    // Nothing registered any more: nothing to remove.
    recorder.Clear();
    ASSERT_EQ(RunAndWait(program, L"/RemoveContextMenu"), 0u);
    ASSERT_TRUE(recorder.WaitForStartsToEnd());
    ASSERT_TRUE(driver::WaitUntil([] { return !PowerShellRunning(); }));
    EXPECT_EQ(recorder.Log(), "");
}

// No PowerShell without the package (an unsigned build) or before Windows 11.
TEST_F(ContextMenu, NoneWhenUnsignedOrOlder) {
    struct Case {
        const wchar_t* build;
        bool package;
    } cases[] = {{L"22000", false}, {L"19045", true}, {L"22621", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf8(c.build) + (c.package ? " with the package" : " without"));
        ReportBuild(c.build);
        if (!c.package) fs::remove(folder / L"SealmoorShell.msix");
        recorder.Clear();
        ::RegDeleteKeyValueW(HKEY_CURRENT_USER, L"Software\\Sealmoor", L"ContextMenuRegistered");
        ASSERT_EQ(RunAndWait(program, L"/RegisterContextMenu"), 0u);
        ASSERT_TRUE(driver::WaitUntil([] { return !PowerShellRunning(); }));
        const bool registers = c.package && std::wstring(c.build) != L"19045";
        EXPECT_EQ(recorder.Lines().size(), registers ? 1u : 0u) << recorder.Log();
        EXPECT_EQ(Remembered(), registers ? std::string(SEALMOOR_VERSION_TEXT) : std::string("(none)"));
        if (!c.package) {
            fs::copy_file(fs::u8path(WindowsPath(SHELL_PACKAGE)), folder / L"SealmoorShell.msix");
        }
    }
}

// Installed by the MSI with REGISTERCONTEXTMENU=1: the user's first start
// registers the package, the next start does not; without the machine
// setting no start does.
TEST_F(ContextMenu, FirstStartRegistersWhenTheMachineAsks) {
    // The test's starts take a path in the ANSI code page.
    const fs::path ansi = temp.path() / L"Bob's Tools";
    fs::create_directories(ansi);
    fs::copy_file(program, ansi / L"Sealmoor.exe");
    fs::copy_file(folder / L"SealmoorShell.msix", ansi / L"SealmoorShell.msix");
    folder = ansi;
    program = ansi / L"Sealmoor.exe";
    {
        SealmoorProcess start(Utf8(program.wstring()), "\"" + Utf8(program.wstring()) + "\"");
        ASSERT_NE(start.window, nullptr);
        ASSERT_TRUE(driver::WaitUntil([] { return !PowerShellRunning(); }));
    }
    EXPECT_EQ(recorder.Log(), "") << "registered without the machine setting";
    EXPECT_EQ(Remembered(), std::string("(none)"));

    const DWORD one = 1;
    ASSERT_EQ(::RegSetKeyValueW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Sealmoor", L"RegisterContextMenu", REG_DWORD, &one,
                                sizeof one),
              ERROR_SUCCESS);
    {
        SealmoorProcess start(Utf8(program.wstring()), "\"" + Utf8(program.wstring()) + "\"");
        ASSERT_NE(start.window, nullptr);
        ASSERT_TRUE(recorder.WaitFor("-EncodedCommand"));
    }
    std::vector<std::string> lines = recorder.Lines();
    ASSERT_EQ(lines.size(), 1u) << recorder.Log();
    EXPECT_EQ(EncodedScript(lines[0]), RegisterContextMenuScript(Folder() + "\\SealmoorShell.msix", Folder()));
    EXPECT_EQ(Remembered(), std::string(SEALMOOR_VERSION_TEXT));

    {
        SealmoorProcess start(Utf8(program.wstring()), "\"" + Utf8(program.wstring()) + "\"");
        ASSERT_NE(start.window, nullptr);
        ASSERT_TRUE(driver::WaitUntil([] { return !PowerShellRunning(); }));
    }
    EXPECT_EQ(recorder.Lines().size(), 1u) << "registered again: " << recorder.Log();
}

// The policy decides over the machine setting, for the setup's call too.
TEST_F(ContextMenu, PolicyDecidesOverTheMachineSetting) {
    const fs::path ansi = temp.path() / L"Tools";
    fs::create_directories(ansi);
    fs::copy_file(program, ansi / L"Sealmoor.exe");
    fs::copy_file(folder / L"SealmoorShell.msix", ansi / L"SealmoorShell.msix");
    program = ansi / L"Sealmoor.exe";
    const DWORD zero = 0, one = 1;
    ::RegSetKeyValueW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Sealmoor", L"RegisterContextMenu", REG_DWORD, &one, sizeof one);
    ::RegSetKeyValueW(HKEY_LOCAL_MACHINE, kPolicies, L"RegisterContextMenu", REG_DWORD, &zero, sizeof zero);
    {
        SealmoorProcess start(Utf8(program.wstring()), "\"" + Utf8(program.wstring()) + "\"");
        ASSERT_NE(start.window, nullptr);
        ASSERT_TRUE(driver::WaitUntil([] { return !PowerShellRunning(); }));
    }
    ASSERT_EQ(RunAndWait(program, L"/RegisterContextMenu"), 0u);
    ASSERT_TRUE(driver::WaitUntil([] { return !PowerShellRunning(); }));
    EXPECT_EQ(recorder.Log(), "") << "registered against the policy";

    ::RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, kPolicies, L"RegisterContextMenu");
    ::RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Sealmoor", L"RegisterContextMenu");
    ::RegSetKeyValueW(HKEY_CURRENT_USER, kPolicies, L"RegisterContextMenu", REG_DWORD, &one, sizeof one);
    {
        SealmoorProcess start(Utf8(program.wstring()), "\"" + Utf8(program.wstring()) + "\"");
        ASSERT_NE(start.window, nullptr);
        ASSERT_TRUE(recorder.WaitFor("-EncodedCommand"));
    }
    EXPECT_EQ(recorder.Lines().size(), 1u) << recorder.Log();
}

}  // namespace
