// DLLs planted in a download folder: stand-ins (planted_library.dll) copied
// beside both programs under the names of system DLLs that are not
// KnownDLLs, with Wine told to prefer them to its own (as Windows searches
// for such a DLL, the program's folder first). A job in sealmoor-cli.exe and
// one in Sealmoor.exe's dialog, with the Browse dialog opened, load none of
// them; a probe that imports bcrypt.dll statically shows that the folder
// and Wine's settings would let one in.
#include <windows.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "res/resource.h"
#include "tests/support/pdf_fixtures.h"
#include "tests/windows/dialog_driver.h"
#include "tests/windows/recorded_starts.h"
#include "tests/windows/sealmoor_process.h"
#include "tests/windows/wine_host.h"

namespace fs = std::filesystem;

namespace {

// What the programs load after their first line under Wine, by their own
// calls (bcrypt.dll for the job's crypto, oleacc.dll for the links'
// accessible objects) or by the system's (crypt32.dll and rsaenh.dll behind
// bcrypt.dll and behind the CryptoAPI provider that the stack protector
// opens to make its guard, before main), none of them a KnownDLL. Not here: what Wine's own DLLs load
// while the program's static imports start (version.dll, imm32.dll,
// uxtheme.dll from comctl32's DllMain...), before the program's first line
// and out of its reach; and msimg32.dll, which Wine's uxtheme.dll loads
// through ntdll directly, past the search order the program set (Windows
// applies it to such loads too).
const char* const kPlantedNames[] = {"bcrypt.dll", "oleacc.dll", "crypt32.dll", "rsaenh.dll"};

const char kSuccess[] = "Congratulations!!! Successfully protected PDF file with password and restrictions.";

void SetString(HKEY root, const char* path, const char* name, const char* value) {
    HKEY key = nullptr;
    ASSERT_EQ(::RegCreateKeyExA(root, path, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr), ERROR_SUCCESS);
    ::RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                     static_cast<DWORD>(std::strlen(value) + 1));
    ::RegCloseKey(key);
}

// Runs `commandLine` to its end: its exit code, ~0u when it did not start or end.
DWORD RunAndWait(const std::string& commandLine) { return driver::RunAndWait(commandLine).code; }

// A download folder: both programs, the probe and the stand-ins.
class PlantedFolder {
public:
    PlantedFolder() {
        for (const char* program : {SEALMOOR_EXE, CLI_EXE, PROBE_EXE}) {
            const fs::path from = WindowsPath(program);
            fs::copy_file(from, folder.path() / from.filename());
        }
        for (const char* name : kPlantedNames) {
            fs::copy_file(WindowsPath(PLANTED_DLL), folder.path() / name);
            // Native first, as Windows takes a DLL that is not a KnownDLL.
            std::string dll = name;
            SetString(HKEY_CURRENT_USER, "Software\\Wine\\DllOverrides", dll.substr(0, dll.size() - 4).c_str(),
                      "native,builtin");
        }
    }
    std::string Program(const char* name) const { return (folder.path() / name).string(); }
    fs::path File(const char* name) const { return folder.path() / name; }
    // The loads the stand-ins noted.
    std::string Log() const {
        const fs::path log = folder.path() / "planted.log";
        return fs::exists(log) ? fixtures::ReadBytes(log) : std::string();
    }

private:
    fixtures::TempFolder folder;
};

TEST(LibraryPlanting, SeenWhereAProgramImportsOneStatically) {
    PlantedFolder downloads;
    ASSERT_NE(RunAndWait("\"" + downloads.Program("planted_library_probe.exe") + "\""), ~0u);
    EXPECT_NE(downloads.Log().find("bcrypt.dll "), std::string::npos) << downloads.Log();
    EXPECT_NE(downloads.Log().find("planted_library_probe.exe"), std::string::npos) << downloads.Log();
}

TEST(LibraryPlanting, NoneLoadedByACommandLineJob) {
    PlantedFolder downloads;
    const std::string cli = "\"" + downloads.Program("sealmoor-cli.exe") + "\"";
    EXPECT_EQ(RunAndWait(cli + " --version"), 0u);
    fixtures::WritePlainPdf(downloads.File("source.pdf"));
    fixtures::WriteBytes(downloads.File("password.txt"), "secret\n");
    // AES through CNG (bcrypt), RC4 through it or the older CryptoAPI (rsaenh).
    for (const char* encryption : {"aes-256", "rc4-128"}) {
        SCOPED_TRACE(encryption);
        const fs::path target = downloads.File((std::string(encryption) + ".pdf").c_str());
        EXPECT_EQ(RunAndWait(cli + " --encryption " + encryption + " --user-password-file \"" +
                             downloads.File("password.txt").string() + "\" \"" + downloads.File("source.pdf").string() +
                             "\" \"" + target.string() + "\""),
                  0u);
        EXPECT_TRUE(fs::exists(target));
    }
    EXPECT_EQ(downloads.Log(), "");
}

TEST(LibraryPlanting, NoneLoadedByADialogJobWithTheBrowseDialog) {
    PlantedFolder downloads;
    ShellRecorder viewer;
    fixtures::WritePlainPdf(downloads.File("source.pdf"));
    const std::string program = downloads.Program("Sealmoor.exe");
    {
        SealmoorProcess sealmoor(program, "\"" + program + "\"");
        ASSERT_NE(sealmoor.window, nullptr);
        // The file dialog, with the shell's folder view, then cancelled.
        ::PostMessageA(::GetDlgItem(sealmoor.window, IDC_BROWSE_SOURCE), BM_CLICK, 0, 0);
        HWND browse = driver::WaitFor([&] { return driver::FindOwnedDialog(sealmoor.window); }, 30000);
        ASSERT_NE(browse, nullptr) << "no Browse dialog";
        ::PostMessageA(browse, WM_COMMAND, IDCANCEL, 0);
        ASSERT_TRUE(driver::WaitUntil([&] { return !::IsWindow(browse); }, 30000)) << "the Browse dialog stays";
        // A screen reader asks a link for its accessible object.
        DWORD_PTR answer = 0;
        ::SendMessageTimeoutA(::GetDlgItem(sealmoor.window, IDC_ABOUT_LINK), WM_GETOBJECT, 0,
                              static_cast<LPARAM>(OBJID_CLIENT), SMTO_ABORTIFHUNG, 10000, &answer);
        EXPECT_NE(answer, 0u) << "the link gave no accessible object";

        const fs::path target = downloads.File("source_protected.pdf");
        ::SetDlgItemTextA(sealmoor.window, IDC_SOURCE_EDIT, downloads.File("source.pdf").string().c_str());
        ::SetDlgItemTextA(sealmoor.window, IDC_TARGET_EDIT, target.string().c_str());
        ::SetDlgItemTextA(sealmoor.window, IDC_PASSWORD_EDIT, "secret");
        ::PostMessageA(::GetDlgItem(sealmoor.window, IDOK), BM_CLICK, 0, 0);
        // The first job's box offers the full edition: No.
        const driver::MessageBoxSeen box = driver::AnswerMessageBox(sealmoor.window, IDNO, 120000);
        ASSERT_TRUE(box.shown) << "no outcome box";
        EXPECT_NE(box.text.find(kSuccess), std::string::npos) << box.text;
        EXPECT_TRUE(viewer.WaitFor("source_protected.pdf")) << "the protected file was not opened";
        EXPECT_TRUE(fs::exists(target));
    }
    EXPECT_EQ(downloads.Log(), "");
}

}  // namespace
