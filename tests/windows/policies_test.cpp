// The policies an administrator sets, as the program meets them: values put
// into the registry with the system's reg.exe, then the Settings dialog, the
// job, the links, the offers and the context-menu verb checked through the
// real windows and the real Sealmoor.exe.
#include <windows.h>

#include <gtest/gtest.h>
#include <qpdf/QPDF.hh>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "classlib/registry_key.h"
#include "desktop/shell_verb.h"
#include "res/resource.h"
#include "tests/support/pdf_fixtures.h"
#include "tests/windows/dialog_driver.h"
#include "tests/windows/program_run.h"
#include "tests/windows/sealmoor_process.h"

namespace fs = std::filesystem;

namespace {

const char kMachinePolicies[] = "HKLM\\SOFTWARE\\Policies\\Sealmoor";
const char kUserPolicies[] = "HKCU\\SOFTWARE\\Policies\\Sealmoor";
const char kMachineSettings[] = "HKLM\\SOFTWARE\\Sealmoor";

// Runs the system's reg.exe with `arguments`, as an administrator would;
// its exit code.
DWORD Reg(const std::string& arguments) {
    const std::string line = "reg.exe " + arguments;
    const driver::Ran ran = driver::RunAndWait(line, 60000, CREATE_NO_WINDOW);
    if (!ran.failure.empty()) ADD_FAILURE() << line << ": " << ran.failure;
    return ran.code;
}

// One registry value as reg.exe takes it.
struct Value {
    const char* key;
    const char* name;
    const char* type;  // REG_SZ, REG_DWORD, or another type reg.exe takes
    const char* data;
};

// Leaves exactly `values` under the policy keys and the machine settings.
void SetPolicies(const std::vector<Value>& values) {
    for (const char* key : {kMachinePolicies, kUserPolicies, kMachineSettings})
        Reg(std::string("delete ") + key + " /f");
    for (const Value& value : values) {
        ASSERT_EQ(Reg(std::string("add ") + value.key + " /v " + value.name + " /t " + value.type + " /d " +
                      value.data + " /f"),
                  0u)
            << value.key << "\\" << value.name;
    }
}

struct ClearPolicies {
    ~ClearPolicies() { SetPolicies({}); }
};

std::string SelectedText(HWND list) {
    const int item = static_cast<int>(::SendMessageA(list, CB_GETCURSEL, 0, 0));
    if (item < 0) return "";
    char text[64] = "";
    ::SendMessageA(list, CB_GETLBTEXT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(text));
    return text;
}

std::vector<std::string> ItemTexts(HWND list) {
    std::vector<std::string> texts;
    const int count = static_cast<int>(::SendMessageA(list, CB_GETCOUNT, 0, 0));
    for (int item = 0; item < count; ++item) {
        char text[64] = "";
        ::SendMessageA(list, CB_GETLBTEXT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(text));
        texts.push_back(text);
    }
    return texts;
}

// Opens Settings, lets `act` work on its list and closes it with `button`.
template <typename Act>
void InSettings(const ProgramRun& run, int button, Act act) {
    HWND dialog = run.OpenSettings();
    ASSERT_NE(dialog, nullptr);
    act(::GetDlgItem(dialog, IDC_ENCRYPTION_LIST));
    ::PostMessageA(::GetDlgItem(dialog, button), BM_CLICK, 0, 0);
    ASSERT_TRUE(WaitClosed(dialog));
}

// Opens About and closes it: the dialog takes its snapshot of the policies.
void OpenAndCloseAbout(const ProgramRun& run) {
    HWND about = run.OpenAboutFromLink();
    ASSERT_NE(about, nullptr);
    ::PostMessageA(about, WM_COMMAND, IDCANCEL, 0);
    ASSERT_TRUE(WaitClosed(about));
}

// Protects `source` into `target` and closes the outcome box; the box as seen.
driver::MessageBoxSeen Protect(const ProgramRun& run, const std::string& source, const std::string& target,
                               const char* password) {
    ::SetDlgItemTextA(run.Main(), IDC_SOURCE_EDIT, source.c_str());
    ::SetDlgItemTextA(run.Main(), IDC_TARGET_EDIT, target.c_str());
    ::SetDlgItemTextA(run.Main(), IDC_PASSWORD_EDIT, password);
    run.ClickProtect();
    driver::MessageBoxSeen box = driver::WaitForMessageBox(run.Main(), 30000);
    if (box.shown) {
        const bool yesNo = std::find(box.buttons.begin(), box.buttons.end(), IDNO) != box.buttons.end();
        EXPECT_TRUE(driver::CloseMessageBox(box, yesNo ? IDNO : IDOK));
    }
    EXPECT_TRUE(driver::WaitUntil([&] { return !run.JobRunning(); }, 15000));
    return box;
}

// The stream encryption of `file` opened with `password`, as "R=<revision> <method>".
std::string EncryptionOf(const fs::path& file, const char* password) {
    try {
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        pdf.processFile(file.u8string().c_str(), password);
        int R = 0, P = 0, V = 0;
        QPDF::encryption_method_e stream, string, fileMethod;
        if (!pdf.isEncrypted(R, P, V, stream, string, fileMethod)) return "clear";
        const char* method = stream == QPDF::e_rc4     ? "RC4"
                             : stream == QPDF::e_aes   ? "AESv2"
                             : stream == QPDF::e_aesv3 ? "AESv3"
                                                       : "?";
        return "R=" + std::to_string(R) + " " + method;
    } catch (std::exception& error) {
        return std::string("unreadable: ") + error.what();
    }
}

const char kRc4[] = "RC4 128-bit";
const char kAes128[] = "AES 128-bit";
const char kAes256[] = "AES 256-bit";

// RC4 was saved in Settings before the administrator set a minimum: once the
// dialog has taken its snapshot of the policies (an opening of About here)
// the job uses the minimum, Settings offers nothing weaker and shows the
// minimum, and what it saves keeps naming its type without the policy. A
// value that is there but not understood is the strictest, applied without
// a word.
TEST(Policies, MinimumEncryptionInSettingsAndTheJob) {
    ClearPolicies clear;
    fixtures::TempFolder folder;
    fixtures::WritePlainPdf(folder / "source.pdf");
    const std::string source = (folder / "source.pdf").u8string();
    struct Case {
        const char* what;
        std::vector<Value> values;
        std::vector<std::string> items;
        const char* shown;
        const char* encryption;  // of the job's output
    };
    const Case cases[] = {
        {"none", {}, {kRc4, kAes128, kAes256}, kRc4, "R=4 RC4"},
        {"machine aes-128",
         {{kMachinePolicies, "MinimumEncryption", "REG_SZ", "aes-128"}},
         {kAes128, kAes256},
         kAes128,
         "R=4 AESv2"},
        {"user aes-256", {{kUserPolicies, "MinimumEncryption", "REG_SZ", "aes-256"}}, {kAes256}, kAes256, "R=6 AESv3"},
        {"the machine's over the user's",
         {{kMachinePolicies, "MinimumEncryption", "REG_SZ", "aes-128"},
          {kUserPolicies, "MinimumEncryption", "REG_SZ", "aes-256"}},
         {kAes128, kAes256},
         kAes128,
         "R=4 AESv2"},
        {"a machine value of no minimum leaves the user's",
         {{kMachinePolicies, "MinimumEncryption", "REG_SZ", "rc4-128"},
          {kUserPolicies, "MinimumEncryption", "REG_SZ", "AES-256"}},
         {kAes256},
         kAes256,
         "R=6 AESv3"},
        {"a misspelt machine value, over the user's",
         {{kMachinePolicies, "MinimumEncryption", "REG_SZ", "aes256"},
          {kUserPolicies, "MinimumEncryption", "REG_SZ", "aes-128"}},
         {kAes256},
         kAes256,
         "R=6 AESv3"},
        {"a user value of another type",
         {{kUserPolicies, "MinimumEncryption", "REG_MULTI_SZ", "aes-128"}},
         {kAes256},
         kAes256,
         "R=6 AESv3"},
    };
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetPolicies({});
        ProgramRun run;
        ASSERT_NE(run.Main(), nullptr);
        InSettings(run, IDOK, [](HWND list) { ::SendMessageA(list, CB_SETCURSEL, 0, 0); });
        SetPolicies(c.values);
        OpenAndCloseAbout(run);

        const fs::path target = folder / ("target" + std::to_string(++round) + ".pdf");
        const driver::MessageBoxSeen done = Protect(run, source, target.u8string(), "pw");
        EXPECT_EQ(done.text.rfind("Congratulations!!!", 0), 0u) << done.text;
        EXPECT_EQ(EncryptionOf(target, "pw"), c.encryption);

        std::string shown;
        InSettings(run, IDOK, [&](HWND list) {
            EXPECT_EQ(ItemTexts(list), c.items);
            shown = SelectedText(list);
        });
        EXPECT_EQ(shown, c.shown);
        // Saved under the policy, read without it: the same type.
        SetPolicies({});
        InSettings(run, IDCANCEL, [&](HWND list) { EXPECT_EQ(SelectedText(list), c.shown); });
    }
}

const int kWebLinks[] = {IDC_UPGRADE_LINK, IDC_NEW_VERSION_LINK, IDC_LIMIT_NOTE_LINK};

// The controls Tab reaches in `dialog`, starting from its first.
std::vector<int> TabOrder(HWND dialog) {
    std::vector<int> ids;
    HWND first = ::GetNextDlgTabItem(dialog, nullptr, FALSE);
    for (HWND item = first; item != nullptr;) {
        ids.push_back(::GetDlgCtrlID(item));
        item = ::GetNextDlgTabItem(dialog, item, FALSE);
        if (item == first || ids.size() > 50) break;
    }
    return ids;
}

bool Shows(HWND control) {
    return ::IsWindowVisible(control) && ::IsWindowEnabled(control) &&
           (::GetWindowLongA(control, GWL_STYLE) & WS_TABSTOP) != 0;
}

// Without web pages the links are gone from sight and from Tab, and the two
// upgrade offers are plain notes with an OK button.
TEST(Policies, OpenWebPages) {
    ClearPolicies clear;
    fixtures::TempFolder folder;
    fixtures::WritePlainPdf(folder / "source.pdf");
    const std::string source = (folder / "source.pdf").u8string();
    struct Case {
        const char* what;
        std::vector<Value> values;
        bool web;
    };
    const Case cases[] = {
        {"none", {}, true},
        {"machine off", {{kMachinePolicies, "OpenWebPages", "REG_DWORD", "0"}}, false},
        {"user off", {{kUserPolicies, "OpenWebPages", "REG_DWORD", "0"}}, false},
        {"the machine's on over the user's off",
         {{kMachinePolicies, "OpenWebPages", "REG_DWORD", "1"}, {kUserPolicies, "OpenWebPages", "REG_DWORD", "0"}},
         true},
        // Not understood: the strictest, off.
        {"a machine text, over the user's on",
         {{kMachinePolicies, "OpenWebPages", "REG_SZ", "1"}, {kUserPolicies, "OpenWebPages", "REG_DWORD", "1"}},
         false},
    };
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetPolicies(c.values);
        ProgramRun run;
        ASSERT_NE(run.Main(), nullptr);
        const std::vector<int> tabs = TabOrder(run.Main());
        for (int id : kWebLinks) {
            EXPECT_EQ(Shows(run.Item(id)), c.web) << "link " << id;
            EXPECT_EQ(std::count(tabs.begin(), tabs.end(), id), c.web ? 1 : 0) << "link " << id << " in the Tab order";
        }
        EXPECT_TRUE(Shows(run.Item(IDC_ABOUT_LINK)));

        HWND about = run.OpenAboutFromLink();
        ASSERT_NE(about, nullptr);
        EXPECT_EQ(Shows(::GetDlgItem(about, IDC_WEBSITE_LINK)), c.web);
        const std::vector<int> aboutTabs = TabOrder(about);
        EXPECT_EQ(std::count(aboutTabs.begin(), aboutTabs.end(), IDC_WEBSITE_LINK), c.web ? 1 : 0);
        ::PostMessageA(about, WM_COMMAND, IDCANCEL, 0);
        ASSERT_TRUE(WaitClosed(about));

        const std::string target = (folder / ("target" + std::to_string(++round) + ".pdf")).u8string();
        const driver::MessageBoxSeen tooLong = Protect(run, source, target, "123456789");
        ASSERT_TRUE(tooLong.shown);
        const driver::MessageBoxSeen done = Protect(run, source, target, "12345678");
        ASSERT_TRUE(done.shown);
        if (c.web) {
            EXPECT_EQ(tooLong.text,
                      "This edition supports a User Password of up to 8 characters.\n\n"
                      "Do you want to get the PRO version for longer passwords?");
            EXPECT_EQ(tooLong.buttons, (std::vector<int>{IDYES, IDNO}));
            EXPECT_NE(done.text.find("Do you want to get the PRO version"), std::string::npos) << done.text;
            EXPECT_EQ(done.buttons, (std::vector<int>{IDYES, IDNO}));
        } else {
            EXPECT_EQ(tooLong.text, "This edition supports a User Password of up to 8 characters.");
            EXPECT_EQ(tooLong.buttons, std::vector<int>{IDOK});
            EXPECT_EQ(done.text, "Congratulations!!! Successfully protected PDF file with password and restrictions.");
            EXPECT_EQ(done.buttons, std::vector<int>{IDOK});
        }
        EXPECT_EQ(driver::IconType(tooLong.icon), static_cast<UINT>(MB_ICONINFORMATION));
        EXPECT_EQ(driver::IconType(done.icon), static_cast<UINT>(MB_ICONINFORMATION));
    }
}

std::string VerbPath(const std::string& fileType) {
    return "Software\\Classes\\" + fileType + "\\shell\\" + kShellVerbName;
}

bool KeyExists(HKEY root, const std::string& path) {
    CRegistryKey key;
    return key.Open(root, path.c_str(), KEY_QUERY_VALUE) == ERROR_SUCCESS;
}

// Sealmoor.exe of this build, copied into `folder`.
std::string InstallSealmoor(const fs::path& folder) {
    std::string built = SEALMOOR_EXE;
    std::replace(built.begin(), built.end(), '/', '\\');
    fs::copy_file(fs::u8path("Z:" + built), folder / "Sealmoor.exe", fs::copy_options::overwrite_existing);
    return driver::Ansi((folder / "Sealmoor.exe").wstring());
}

// Keys of other programs beside the verb: a ProgID of its own with a verb of
// its own, and ".pdf" naming it.
void MakeOtherProgramsKeys() {
    ASSERT_EQ(Reg("add HKLM\\Software\\Classes\\.pdf /ve /d SealmoorTest.Viewer /f"), 0u);
    ASSERT_EQ(Reg("add HKLM\\Software\\Classes\\SealmoorTest.Viewer\\shell\\open\\command /ve /d viewer.exe /f"), 0u);
    ASSERT_EQ(Reg("add HKLM\\Software\\Classes\\AcroExch.Document\\shell\\print\\command /ve /d viewer.exe /f"), 0u);
}

// What a start without the verb must leave: no verb anywhere, the keys it
// alone made gone, the other programs' keys whole.
void ExpectVerbRemoved() {
    for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
        for (const char* fileType : kShellVerbFileTypes) EXPECT_FALSE(KeyExists(root, VerbPath(fileType))) << fileType;
        EXPECT_FALSE(KeyExists(root, VerbPath("SealmoorTest.Viewer")));
        EXPECT_FALSE(KeyExists(root, VerbPath("SealmoorTest.Earlier")));
        EXPECT_FALSE(KeyExists(root, VerbPath("*")));
        EXPECT_FALSE(KeyExists(root, "Software\\Classes\\Acrobat.Document.DC"));
        EXPECT_FALSE(KeyExists(root, "Software\\Classes\\SealmoorTest.Earlier"));
    }
    EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, "Software\\Classes\\SealmoorTest.Viewer\\shell\\open\\command"));
    EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, "Software\\Classes\\AcroExch.Document\\shell\\print\\command"));
    char progId[64] = "";
    DWORD size = sizeof progId;
    EXPECT_EQ(
        ::RegGetValueA(HKEY_LOCAL_MACHINE, "Software\\Classes\\.pdf", nullptr, RRF_RT_REG_SZ, nullptr, progId, &size),
        ERROR_SUCCESS);
    EXPECT_STREQ(progId, "SealmoorTest.Viewer");
}

// A start registers the verb in the user's classes; with the verb turned
// off, the next start removes what starts before wrote, ProgIDs that ".pdf"
// no longer names included, and writes nothing into the machine's classes.
TEST(Policies, RegisterShellVerb) {
    ClearPolicies clear;
    fixtures::TempFolder folder;
    const std::string program = InstallSealmoor(folder.path());
    struct Case {
        const char* what;
        std::vector<Value> values;
        bool registered;
    };
    const Case cases[] = {
        {"none", {}, true},
        {"machine policy off", {{kMachinePolicies, "RegisterShellVerb", "REG_DWORD", "0"}}, false},
        {"user policy off", {{kUserPolicies, "RegisterShellVerb", "REG_DWORD", "0"}}, false},
        {"machine setting off", {{kMachineSettings, "RegisterShellVerb", "REG_DWORD", "0"}}, false},
        {"the machine's policy on over the user's off",
         {{kMachinePolicies, "RegisterShellVerb", "REG_DWORD", "1"},
          {kUserPolicies, "RegisterShellVerb", "REG_DWORD", "0"}},
         true},
        // Not understood: the strictest, off.
        {"a user policy of another type", {{kUserPolicies, "RegisterShellVerb", "REG_QWORD", "1"}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetPolicies({});
        MakeOtherProgramsKeys();
        {
            SealmoorProcess first(program, "\"" + program + "\"");
            ASSERT_NE(first.window, nullptr);
        }
        ASSERT_TRUE(KeyExists(HKEY_CURRENT_USER, VerbPath("SealmoorTest.Viewer")));
        // What an earlier start wrote for a ProgID ".pdf" named then.
        ASSERT_EQ(Reg("add \"HKCU\\" + VerbPath("SealmoorTest.Earlier") + "\\command\" /ve /d old /f"), 0u);

        SetPolicies(c.values);
        {
            SealmoorProcess next(program, "\"" + program + "\"");
            ASSERT_NE(next.window, nullptr);
        }
        if (c.registered) {
            for (const char* fileType : kShellVerbFileTypes)
                EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, VerbPath(fileType))) << fileType;
            EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, VerbPath("SealmoorTest.Viewer")));
            EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, VerbPath("SealmoorTest.Earlier")));
        } else {
            ExpectVerbRemoved();
        }
        RemoveShellVerb();
    }
}

// The uninstaller's call: the same removal, at once and without a window;
// a second call finds nothing to do. Run elevated, as every Wine program
// is, it also takes away what an earlier version wrote into the machine's
// classes.
TEST(Policies, RemoveShellVerbSwitch) {
    fixtures::TempFolder folder;
    const std::string program = InstallSealmoor(folder.path());
    MakeOtherProgramsKeys();
    {
        SealmoorProcess first(program, "\"" + program + "\"");
        ASSERT_NE(first.window, nullptr);
    }
    ASSERT_EQ(Reg("add \"HKCU\\" + VerbPath("SealmoorTest.Earlier") + "\\command\" /ve /d old /f"), 0u);
    {
        CRegistryKey earlier;
        ASSERT_EQ(earlier.Create(HKEY_LOCAL_MACHINE, (VerbPath("Acrobat.Document.DC") + "\\command").c_str()),
                  ERROR_SUCCESS);
        ASSERT_EQ(earlier.SetStringValue(nullptr, R"("C:\Old Place\Sealmoor.exe" "%1")"), ERROR_SUCCESS);
    }
    for (const char* commandLine : {"\"%s\" /RemoveShellVerb", "\"%s\" /removeshellverb"}) {
        SCOPED_TRACE(commandLine);
        char line[1024];
        std::snprintf(line, sizeof line, commandLine, program.c_str());
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION info{};
        ASSERT_TRUE(
            ::CreateProcessA(program.c_str(), line, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info))
            << driver::SystemError(::GetLastError());
        ::CloseHandle(info.hThread);
        // Every window the process shows while it runs, until it has ended.
        struct Watch {
            DWORD processId;
            bool windowSeen;
        } watch{info.dwProcessId, false};
        const ULONGLONG deadline = ::GetTickCount64() + 20000;
        while (::WaitForSingleObject(info.hProcess, 1) == WAIT_TIMEOUT) {
            ::EnumWindows(
                [](HWND window, LPARAM param) -> BOOL {
                    auto* seen = reinterpret_cast<Watch*>(param);
                    DWORD processId = 0;
                    ::GetWindowThreadProcessId(window, &processId);
                    if (processId == seen->processId && ::IsWindowVisible(window)) seen->windowSeen = true;
                    return TRUE;
                },
                reinterpret_cast<LPARAM>(&watch));
            if (::GetTickCount64() > deadline) {
                ::TerminateProcess(info.hProcess, 1);
                ADD_FAILURE() << "the program did not end";
                break;
            }
        }
        const bool windowSeen = watch.windowSeen;
        DWORD code = ~0u;
        ::GetExitCodeProcess(info.hProcess, &code);
        ::CloseHandle(info.hProcess);
        EXPECT_EQ(code, 0u);
        EXPECT_FALSE(windowSeen);
        ExpectVerbRemoved();
    }
}

}  // namespace
