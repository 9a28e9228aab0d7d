// The context-menu verb: the values a start of Sealmoor.exe writes, per
// Windows version and program folder, and the verb used through the shell.
// RegisterShellVerb is also called in-process for the odd ".pdf" values.
#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/file_intake_rules.h"
#include "classlib/registry_key.h"
#include "desktop/processes.h"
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

std::string VerbKeyPath(const std::string& fileType) { return fileType + "\\shell\\" + kShellVerbName + "\\command"; }

const char kClasses[] = "Software\\Classes\\";

// The command value for `fileType` in `root`'s classes, "" when there is
// none: UTF-16 as the shell reads it, given here as UTF-8. The user's by
// default, where the program writes; Wine's HKEY_CLASSES_ROOT shows the
// machine's classes alone, not the user's over them as Windows does.
std::string VerbCommand(const std::string& fileType, HKEY root = HKEY_CURRENT_USER) {
    const std::wstring key = WideFromUtf8(kClasses + VerbKeyPath(fileType));
    wchar_t value[2048] = L"";
    DWORD size = sizeof value;
    if (::RegGetValueW(root, key.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, value, &size) != ERROR_SUCCESS) return "";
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
        ADD_FAILURE() << "could not start " << program << ": " << driver::SystemError(::GetLastError());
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
            DWORD selection = static_cast<DWORD>(
                ::SendMessageA(::GetDlgItem(run.window, IDC_SOURCE_EDIT), EM_GETSEL, 0, 0));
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
// far shorter than MAX_PATH in characters, is refused at the start; so is a
// path of over 1100 characters, which the program must not hand to the
// system's long-path lookup (Wine's overruns on it and the program crashes).
TEST(Start, ACommandLineFileTooLongForItsFieldIsRefused) {
    fixtures::TempFolder folder;
    const std::string program = InstallSealmoor(folder.path());
    std::string name;
    for (int i = 0; i < 170; ++i) name += "\xE6\x96\x87";  // 510 bytes, 170 characters
    name += ".PDF";
    fixtures::WriteBytes(folder / name, "%PDF-1.4\n");
    const std::string japanese = (folder / name).u8string();
    ASSERT_LT(WideFromUtf8(japanese).size(), static_cast<std::size_t>(MAX_PATH));
    // It exists: the lookup goes through every folder of it.
    std::string deep = folder.path().u8string();
    for (int i = 0; i < 11; ++i) deep += "\\" + std::string(100, static_cast<char>('a' + i));
    const fs::path extended(WideFromUtf8("\\\\?\\" + deep));
    fs::create_directories(extended);
    // Removed here, deepest first and in the extended form, on every path
    // out: the folder's own removal walks through the C runtime, whose
    // opening of a folder past MAX_PATH reads a name it never wrote.
    struct DeepTree {
        fs::path deepest;
        int levels;
        ~DeepTree() {
            ::DeleteFileW((deepest / "Report.pdf").c_str());
            fs::path at = deepest;
            for (int i = 0; i < levels; ++i, at = at.parent_path()) ::RemoveDirectoryW(at.c_str());
        }
    } deepTree{extended, 11};
    deep += "\\Report.pdf";
    fixtures::WriteBytes(extended / "Report.pdf", "%PDF-1.4\n");
    ASSERT_GT(deep.size(), 1100u);

    for (const std::string& file : {japanese, deep}) {
        SCOPED_TRACE(file.size());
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
    const Start starts[] = {
        {"first", "win7", false},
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
        for (const std::string& fileType : fileTypes) {
            EXPECT_EQ(VerbCommand(fileType), command) << fileType;
            // For the user alone, though the start is elevated.
            EXPECT_EQ(VerbCommand(fileType, HKEY_LOCAL_MACHINE), "") << fileType;
        }
        EXPECT_EQ(VerbCommand("*"), start.allFiles ? command : "");
    }

    // The verb used for real, on a file whose path has blanks.
    fs::create_directory(folder / "Shared Files");
    fixtures::WriteBytes(folder / "Shared Files" / "Report.pdf", "%PDF-1.4\n");
    const std::string file = driver::Ansi((folder / "Shared Files" / "Report.pdf").wstring());
    // Windows' shell reads the user's classes over the machine's; Wine's reads
    // the machine's alone, so the user's command is shown it there (the
    // elevated start it makes takes that copy away again).
    {
        CRegistryKey shown;
        ASSERT_EQ(shown.Create(HKEY_LOCAL_MACHINE, (kClasses + VerbKeyPath(kTestProgId)).c_str()), ERROR_SUCCESS);
        ASSERT_EQ(shown.SetStringValue(nullptr, VerbCommand(kTestProgId).c_str()), ERROR_SUCCESS);
    }
    HINSTANCE shell = ::ShellExecuteA(nullptr, kShellVerbName, file.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    ASSERT_GT(reinterpret_cast<INT_PTR>(shell), 32) << driver::SystemError(::GetLastError());
    SealmoorProcess run;
    ASSERT_NE(run.window, nullptr);
    const std::string taken = LongPathOf(Lower(file));
    EXPECT_EQ(driver::ItemText(run.window, IDC_SOURCE_EDIT), taken);
    EXPECT_EQ(driver::ItemText(run.window, IDC_TARGET_EDIT), WithFileName(taken, "Report_protected.pdf"));
    EXPECT_EQ(VerbCommand(kTestProgId, HKEY_LOCAL_MACHINE), "");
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

// A verb's command key in `root`'s classes, with its value.
void PlantVerb(HKEY root, const std::string& fileType, const char* command) {
    CRegistryKey key;
    ASSERT_EQ(key.Create(root, (kClasses + VerbKeyPath(fileType)).c_str()), ERROR_SUCCESS) << fileType;
    ASSERT_EQ(key.SetStringValue(nullptr, command), ERROR_SUCCESS);
}

void SetDefaultValue(HKEY root, const std::string& path, const char* text) {
    CRegistryKey key;
    ASSERT_EQ(key.Create(root, path.c_str()), ERROR_SUCCESS) << path;
    ASSERT_EQ(key.SetStringValue(nullptr, text), ERROR_SUCCESS);
}

// Every verb command of the machine's classes that holds `part`, as
// "type: command".
std::vector<std::string> MachineVerbsHolding(const std::string& part) {
    std::vector<std::string> types = {"SystemFileAssociations\\.pdf"};
    {
        CRegistryKey classes;
        EXPECT_EQ(classes.Open(HKEY_LOCAL_MACHINE, "Software\\Classes", KEY_ENUMERATE_SUB_KEYS), ERROR_SUCCESS);
        std::string name;
        for (DWORD index = 0; classes.EnumKey(index, name) == ERROR_SUCCESS; ++index) types.push_back(name);
    }
    std::vector<std::string> found;
    for (const std::string& type : types) {
        const std::string command = VerbCommand(type, HKEY_LOCAL_MACHINE);
        if (Lower(command).find(Lower(part)) != std::string::npos) found.push_back(type + ": " + command);
    }
    return found;
}

// Started elevated from a folder its user may write (a download unpacked), the
// program writes no command of the machine's, whose folder its user may
// write; it takes away the machine's verb keys that earlier versions wrote
// there, whatever folder they named, with the keys they alone made, and
// leaves every other program's keys, a verb of the same name included.
TEST(ShellVerb, AnElevatedStartLeavesTheMachineWithoutItsVerb) {
    ASSERT_TRUE(IsProcessElevated()) << "under Wine every program runs elevated";
    const HKEY machine = HKEY_LOCAL_MACHINE;
    // As earlier versions wrote them, from a download and from Program Files.
    PlantVerb(machine, ".pdf", R"("C:\Dl\Sealmoor.exe" "%1")");
    PlantVerb(machine, "*", R"("C:\Dl\Sealmoor.exe" "%1")");
    PlantVerb(machine, "SystemFileAssociations\\.pdf", R"("C:\Dl\Sealmoor.exe" "%1")");
    PlantVerb(machine, "AcroExch.Document.DC", R"("C:\Program Files\Sealmoor\SEALMOOR.EXE" "%1")");
    PlantVerb(machine, "SealmoorTest.Earlier", R"(C:\Old\Sealmoor.exe "%1")");
    // Other programs' keys.
    PlantVerb(machine, "SealmoorTest.Other", R"("C:\Tools\viewer.exe" "%1")");
    SetDefaultValue(machine, "Software\\Classes\\*\\shell\\OtherTool\\command", "other.exe \"%1\"");
    SetDefaultValue(machine, "Software\\Classes\\Acrobat.Document.DC\\shell\\open\\command", "reader.exe \"%1\"");
    SetDefaultValue(machine, "Software\\Classes\\.pdf", kTestProgId);

    // A folder any user may create and write, as a download unpacked in C:\Dl.
    // (Not the profile's Downloads: Wine links it to the Unix home, which
    // every prefix, and every test run at the same time, shares.)
    const fs::path downloads = L"C:\\Dl\\Sealmoor";
    const std::string program = InstallSealmoor(downloads);
    SetSealmoorWindowsVersion("win8");
    ASSERT_TRUE(StartProgram(program));
    {
        SealmoorProcess run;
        ASSERT_NE(run.window, nullptr);
        run.Close();
    }

    EXPECT_EQ(MachineVerbsHolding(program), std::vector<std::string>{});
    EXPECT_EQ(MachineVerbsHolding("Sealmoor.exe"), std::vector<std::string>{});
    EXPECT_EQ(VerbCommand(".pdf"), "\"" + program + "\" \"%1\"");
    EXPECT_EQ(VerbCommand("*"), "\"" + program + "\" \"%1\"");

    EXPECT_FALSE(KeyExists(machine, "Software\\Classes\\.pdf\\shell"));
    EXPECT_FALSE(KeyExists(machine, "Software\\Classes\\SystemFileAssociations\\.pdf\\shell"));
    EXPECT_FALSE(KeyExists(machine, "Software\\Classes\\SealmoorTest.Earlier"));
    EXPECT_FALSE(KeyExists(machine, "Software\\Classes\\AcroExch.Document.DC"));
    EXPECT_FALSE(KeyExists(machine, "Software\\Classes\\*\\shell\\" + std::string(kShellVerbName)));
    EXPECT_EQ(VerbCommand("SealmoorTest.Other", machine), R"("C:\Tools\viewer.exe" "%1")");
    EXPECT_TRUE(KeyExists(machine, "Software\\Classes\\*\\shell\\OtherTool\\command"));
    EXPECT_TRUE(KeyExists(machine, "Software\\Classes\\Acrobat.Document.DC\\shell\\open\\command"));
    char progId[64] = "";
    DWORD size = sizeof progId;
    EXPECT_EQ(::RegGetValueA(machine, "Software\\Classes\\.pdf", nullptr, RRF_RT_REG_SZ, nullptr, progId, &size),
              ERROR_SUCCESS);
    EXPECT_STREQ(progId, kTestProgId);

    RemoveShellVerb();
    fs::remove_all(downloads.parent_path());
}

}  // namespace
