// The context-menu verb: the values a start of Sealmoor.exe writes, per
// Windows version and program folder, and the verb used through the shell.
// RegisterShellVerb is also called in-process for the odd ".pdf" values.
#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/file_intake_rules.h"
#include "classlib/registry_key.h"
#include "desktop/shell_verb.h"
#include "res/resource.h"
#include "tests/support/pdf_fixtures.h"
#include "tests/windows/dialog_driver.h"
#include "tests/windows/sealmoor_process.h"
#include "text/wide_text_win.h"

namespace fs = std::filesystem;

namespace {

const char kPlaceholder[] = "<Drop your PDF file or select using Browse button>";
const char kTestProgId[] = "SealmoorTest.Document";

std::string VerbKeyPath(const std::string& fileType) {
    return fileType + "\\shell\\" + kShellVerbName + "\\command";
}

// The command value for `fileType`, "" when there is none.
// The verb's command as the shell reads it: UTF-16, given here as UTF-8.
std::string VerbCommand(const std::string& fileType) {
    const std::wstring key = WideFromUtf8(VerbKeyPath(fileType));
    wchar_t value[2048] = L"";
    DWORD size = sizeof value;
    if (::RegGetValueW(HKEY_CLASSES_ROOT, key.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, value, &size) != ERROR_SUCCESS)
        return "";
    return Utf8FromWide(value);
}

bool KeyExists(HKEY root, const std::string& path) {
    CRegistryKey key;
    return key.Open(root, path.c_str(), KEY_QUERY_VALUE) == ERROR_SUCCESS;
}

void SetPdfDefaultValue(const void* bytes, DWORD size, DWORD type) {
    CRegistryKey pdf;
    ASSERT_EQ(pdf.Create(HKEY_CLASSES_ROOT, ".pdf"), ERROR_SUCCESS);
    ASSERT_EQ(::RegSetValueExA(pdf, nullptr, 0, type, static_cast<const BYTE*>(bytes), size), ERROR_SUCCESS);
}

std::string Lower(std::string text) {
    // A to Z only, as the program lowers a command line.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return text;
}

// `path` with its last part replaced by `name`.
std::string WithFileName(const std::string& path, const std::string& name) {
    return path.substr(0, path.find_last_of('\\') + 1) + name;
}

std::string LongPathOf(const std::string& path) {
    char longPath[kIntakePathSize];
    DWORD length = ::GetLongPathNameA(path.c_str(), longPath, sizeof longPath);
    return length != 0 && length < sizeof longPath ? longPath : path;
}

// The version Wine reports to every program named Sealmoor.exe started from now on.
void SetSealmoorWindowsVersion(const char* version) {
    CRegistryKey key;
    ASSERT_EQ(key.Create(HKEY_CURRENT_USER, "Software\\Wine\\AppDefaults\\Sealmoor.exe"), ERROR_SUCCESS);
    ASSERT_EQ(key.SetStringValue("Version", version), ERROR_SUCCESS);
}

// Sealmoor.exe of this build, copied to `folder` so that it runs from there.
std::string InstallSealmoor(const fs::path& folder) {
    fs::create_directories(folder);
    std::string built = SEALMOOR_EXE;
    std::replace(built.begin(), built.end(), '/', '\\');
    fs::copy_file(fs::u8path("Z:" + built), folder / "Sealmoor.exe", fs::copy_options::overwrite_existing);
    return (folder / "Sealmoor.exe").u8string();
}

// Starts `program` with `commandLine` (UTF-8; by default its quoted path),
// through the wide interface as the shell does: this test runs in a Western
// code page.
bool StartProgram(const std::string& program, const std::string& commandLine = "") {
    const std::wstring path = WideFromUtf8(program);
    std::wstring line = commandLine.empty() ? L"\"" + path + L"\"" : WideFromUtf8(commandLine);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (!::CreateProcessW(path.c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info)) {
        return false;
    }
    ::CloseHandle(info.hThread);
    ::CloseHandle(info.hProcess);
    return true;
}

TEST(Start, TakesTheFileOfItsCommandLine) {
    fixtures::TempFolder folder;
    const std::string program = InstallSealmoor(folder.path());
    const std::string file = driver::Ansi((folder / "My Report.PDF").wstring());
    fixtures::WriteBytes(folder / "My Report.PDF", "%PDF-1.4\n");
    const std::string taken = LongPathOf(Lower(file));

    fixtures::WriteBytes(folder / "Scan.tiff", "II*\0");
    const std::string scan = driver::Ansi((folder / "Scan.tiff").wstring());
    const std::string missing = driver::Ansi((folder / "No Such" / "Paper.PDF").wstring());
    // Apostrophes in a folder's and a file's name, and one that is not there.
    fs::create_directories(folder / "Bob's Files");
    fixtures::WriteBytes(folder / "Bob's Files" / "O'Neil's Report.pdf", "%PDF-1.4\n");
    const std::string quoted = driver::Ansi((folder / "Bob's Files" / "O'Neil's Report.pdf").wstring());
    const std::string gone = driver::Ansi((folder / "Jo's.pdf").wstring());

    struct Case {
        std::string commandLine;
        std::string source;      // "" when no file is taken
        std::string targetName;  // the proposed target's file name
    };
    const Case cases[] = {
        {"\"" + program + "\" \"" + file + "\"", taken, "my report_protected.pdf"},
        // Any type of file: the command line has no extension test.
        {"\"" + program + "\" \"" + scan + "\"", LongPathOf(Lower(scan)), "scan_protected.pdf"},
        // Without a long form the path is shown as it came.
        {"\"" + program + "\" " + missing, Lower(missing), "paper_protected.pdf"},
        // An existing name keeps its apostrophes, quoted or not; a missing one loses them.
        {"\"" + program + "\" \"" + quoted + "\"", LongPathOf(Lower(quoted)), "o'neil's report_protected.pdf"},
        {"\"" + program + "\" " + quoted, LongPathOf(Lower(quoted)), "o'neil's report_protected.pdf"},
        {"\"" + program + "\" \"" + gone + "\"", WithFileName(Lower(gone), "jos.pdf"), "jos_protected.pdf"},
        {"\"" + program + "\"", "", ""},
        {"\"" + program + "\"   ", "", ""},
        // Typed in a console as the bare name.
        {"Sealmoor \"" + file + "\"", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.commandLine);
        SealmoorProcess run(program, c.commandLine);
        ASSERT_NE(run.window, nullptr);
        if (!c.source.empty()) {
            EXPECT_EQ(driver::ItemText(run.window, IDC_SOURCE_EDIT), c.source);
            EXPECT_EQ(driver::ItemText(run.window, IDC_TARGET_EDIT), WithFileName(c.source, c.targetName));
            EXPECT_EQ(driver::FocusIn(run.window), ::GetDlgItem(run.window, IDC_PASSWORD_EDIT));
        } else {
            EXPECT_EQ(driver::ItemText(run.window, IDC_SOURCE_EDIT), kPlaceholder);
            EXPECT_EQ(driver::ItemText(run.window, IDC_TARGET_EDIT), "");
            EXPECT_EQ(driver::FocusIn(run.window), ::GetDlgItem(run.window, IDC_SOURCE_EDIT));
            // Selected whole, so that typing replaces it.
            DWORD selection = static_cast<DWORD>(::SendMessageA(::GetDlgItem(run.window, IDC_SOURCE_EDIT), EM_GETSEL, 0, 0));
            EXPECT_EQ(LOWORD(selection), 0);
            EXPECT_EQ(HIWORD(selection), std::string(kPlaceholder).size());
        }
    }
}

// The text of a window's control `id`, read wide, as UTF-8.
std::string WideItemText(HWND window, int id) {
    wchar_t text[4096] = L"";
    ::GetWindowTextW(::GetDlgItem(window, id), text, 4096);
    return Utf8FromWide(text);
}

// A file whose path is longer than the field's 519 bytes of UTF-8, though
// far shorter than MAX_PATH in characters, is refused at the start.
TEST(Start, ACommandLineFileTooLongForItsFieldIsRefused) {
    fixtures::TempFolder folder;
    const std::string program = InstallSealmoor(folder.path());
    std::string name;
    for (int i = 0; i < 170; ++i) name += "\xE6\x96\x87";  // 510 bytes, 170 characters
    name += ".PDF";
    fixtures::WriteBytes(folder / name, "%PDF-1.4\n");
    const std::string file = (folder / name).u8string();
    ASSERT_LT(WideFromUtf8(file).size(), static_cast<std::size_t>(MAX_PATH));

    ASSERT_TRUE(StartProgram(program, "\"" + program + "\" \"" + file + "\""));
    // The refusal comes before the dialog shows; its box has the dialog's caption.
    SealmoorProcess refusal;
    ASSERT_NE(refusal.window, nullptr);
    EXPECT_EQ(WideItemText(refusal.window, 0xFFFF), PathTooLongMessage(PathField::Source, Lower(file)));
    const HWND box = refusal.window;
    ::PostMessageA(box, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(driver::WaitUntil([&] { return !::IsWindow(box); }));

    SealmoorProcess run;
    ASSERT_NE(run.window, nullptr);
    EXPECT_EQ(driver::ItemText(run.window, IDC_SOURCE_EDIT), kPlaceholder);
    EXPECT_EQ(driver::ItemText(run.window, IDC_TARGET_EDIT), "");
    EXPECT_EQ(driver::FocusIn(run.window), ::GetDlgItem(run.window, IDC_SOURCE_EDIT));
    run.Close();
}

// Every start writes the command naming the program that ran, "*" only
// from Windows 8 on; the shell then starts Sealmoor through the verb.
TEST(ShellVerb, EveryStartRegistersTheProgramThatRan) {
    fixtures::TempFolder folder;
    SetPdfDefaultValue(kTestProgId, sizeof kTestProgId, REG_SZ);
    std::vector<std::string> fileTypes(std::begin(kShellVerbFileTypes), std::end(kShellVerbFileTypes));
    fileTypes.push_back(kTestProgId);

    struct Start {
        const char* folder;
        const char* windowsVersion;
        bool allFiles;
    };
    // The last folder's name is Greek ("Programs"): outside the Western code
    // pages, so the command must be stored as UTF-16 to start it.
    const Start starts[] = {{"first", "win7", false},
                            {"second folder with blanks", "win8", true},
                            {"\xCE\xA0\xCF\x81\xCE\xBF\xCE\xB3\xCF\x81\xCE\xAC\xCE\xBC\xCE\xBC\xCE\xB1\xCF\x84\xCE\xB1", "win8", true}};
    for (const Start& start : starts) {
        SCOPED_TRACE(start.windowsVersion);
        const std::string program = InstallSealmoor(folder.path() / fs::u8path(start.folder));
        SetSealmoorWindowsVersion(start.windowsVersion);
        ASSERT_TRUE(StartProgram(program));
        SealmoorProcess run;
        ASSERT_NE(run.window, nullptr);
        run.Close();

        const std::string command = "\"" + program + "\" \"%1\"";
        for (const std::string& fileType : fileTypes) EXPECT_EQ(VerbCommand(fileType), command) << fileType;
        EXPECT_EQ(VerbCommand("*"), start.allFiles ? command : "");
        // Writes that HKEY_CLASSES_ROOT takes need no per-user copy.
        EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, "Software\\Classes\\.pdf\\shell"));
    }

    // The verb used for real, on a file whose path has blanks.
    fs::create_directory(folder / "Shared Files");
    fixtures::WriteBytes(folder / "Shared Files" / "Report.pdf", "%PDF-1.4\n");
    const std::string file = driver::Ansi((folder / "Shared Files" / "Report.pdf").wstring());
    HINSTANCE shell = ::ShellExecuteA(nullptr, kShellVerbName, file.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    ASSERT_GT(reinterpret_cast<INT_PTR>(shell), 32);
    SealmoorProcess run;
    ASSERT_NE(run.window, nullptr);
    const std::string taken = LongPathOf(Lower(file));
    EXPECT_EQ(driver::ItemText(run.window, IDC_SOURCE_EDIT), taken);
    EXPECT_EQ(driver::ItemText(run.window, IDC_TARGET_EDIT), WithFileName(taken, "Report_protected.pdf"));
}

// Without ".pdf" the ProgID step is skipped; the fixed names are still
// written, ".pdf" itself first.
TEST(ShellVerb, WithoutPdfKey) {
    ::RegDeleteTreeA(HKEY_CLASSES_ROOT, ".pdf");
    ASSERT_FALSE(KeyExists(HKEY_CLASSES_ROOT, ".pdf"));
    ASSERT_EQ(RegisterShellVerb(), 1);
    char program[MAX_PATH] = "";
    ::GetModuleFileNameA(nullptr, program, sizeof program);
    const std::string command = "\"" + std::string(program) + "\" \"%1\"";
    for (const char* fileType : kShellVerbFileTypes) EXPECT_EQ(VerbCommand(fileType), command) << fileType;
}

// Where HKEY_CLASSES_ROOT refuses the key, the user's own classes get it.
TEST(ShellVerb, FallsBackToTheUserClasses) {
    const char kDenied[] = "SealmoorTest.Denied";
    {
        CRegistryKey progIdKey;
        ASSERT_EQ(progIdKey.Create(HKEY_CLASSES_ROOT, kDenied), ERROR_SUCCESS);
        // Everyone may read the key, no one may add to it.
        SID_IDENTIFIER_AUTHORITY world = SECURITY_WORLD_SID_AUTHORITY;
        PSID everyone = nullptr;
        ASSERT_TRUE(::AllocateAndInitializeSid(&world, 1, SECURITY_WORLD_RID, 0, 0, 0, 0, 0, 0, 0, &everyone));
        alignas(ACL) char aclBytes[256];
        ACL* acl = reinterpret_cast<ACL*>(aclBytes);
        ::InitializeAcl(acl, sizeof aclBytes, ACL_REVISION);
        ::AddAccessAllowedAce(acl, ACL_REVISION, KEY_READ, everyone);
        SECURITY_DESCRIPTOR descriptor;
        ::InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION);
        ::SetSecurityDescriptorDacl(&descriptor, TRUE, acl, FALSE);
        ASSERT_EQ(::RegSetKeySecurity(progIdKey, DACL_SECURITY_INFORMATION, &descriptor), ERROR_SUCCESS);
        ::FreeSid(everyone);
    }
    SetPdfDefaultValue(kDenied, sizeof kDenied, REG_SZ);

    ASSERT_EQ(RegisterShellVerb(), 1);
    char program[MAX_PATH] = "";
    ::GetModuleFileNameA(nullptr, program, sizeof program);
    EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, VerbKeyPath(kDenied)));
    CRegistryKey userKey;
    ASSERT_EQ(userKey.Open(HKEY_CURRENT_USER, ("Software\\Classes\\" + VerbKeyPath(kDenied)).c_str(), KEY_QUERY_VALUE),
              ERROR_SUCCESS);
    char value[1024] = "";
    DWORD size = sizeof value - 1;
    ASSERT_EQ(userKey.QueryValue(nullptr, value, &size), ERROR_SUCCESS);
    EXPECT_EQ(std::string(value), "\"" + std::string(program) + "\" \"%1\"");
}

}  // namespace
