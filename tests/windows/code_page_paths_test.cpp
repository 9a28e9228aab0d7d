// Files whose names the system's code page cannot hold, protected from the
// main dialog where the UTF-8 code page is not in force (as on Windows before
// 10 1903): a Greek and a Japanese name, in a folder named outside the code
// page too, reaching the dialog by the command line, by a drop and by typing.
// This program, and the one it starts as the shell verb does, carry no
// manifest: they run in the code page Wine takes from the locale (1252
// under LANG=C.UTF-8). The outputs are kept in SEALMOOR_READER_FOLDER, each
// named after its password, for code_page_output_readers.sh.
#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <cwctype>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "res/resource.h"
#include "tests/support/pdf_fixtures.h"
#include "tests/windows/dialog_driver.h"
#include "tests/windows/program_run.h"
#include "tests/windows/wine_host.h"

namespace fs = std::filesystem;

namespace {

const wchar_t kFolderName[] = L"\u03A6\u03AC\u03BA\u03B5\u03BB\u03BF\u03C2 \u8CC7\u6599";  // Φάκελος 資料
const wchar_t kGreekName[] = L"\u03A9\u03BC\u03AD\u03B3\u03B1.pdf";                        // Ωμέγα.pdf
const wchar_t kJapaneseName[] = L"\u5BC6\u7801\u6587\u66F8.pdf";                           // 密码文書.pdf
const wchar_t kGreekPassword[] = L"\u03A9\u03BC\u03AD\u03B3\u03B1";                        // Ωμέγα
// Five letters in ten UTF-8 bytes: within the eight-character limit.
const wchar_t kAccentedPassword[] = L"\u00E9\u00E8\u00E0\u00E7\u00FC";  // éèàçü
const char kSuccess[] = "Congratulations!!! Successfully protected PDF file with password and restrictions.";

std::string Utf8(const std::wstring& text) {
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(size), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, utf8.data(), size, nullptr, nullptr);
    utf8.resize(static_cast<std::size_t>(size > 0 ? size - 1 : 0));
    return utf8;
}

std::wstring Wide(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }

// The target the dialog proposes for `source`.
std::wstring Proposal(const std::wstring& source) { return source.substr(0, source.rfind(L'.')) + L"_protected.pdf"; }

// A drop handle as Explorer makes it: UTF-16 names, each ending in a zero,
// the list in another zero.
HDROP MakeWideDrop(const std::wstring& name) {
    const std::size_t bytes = (name.size() + 2) * sizeof(wchar_t);
    HGLOBAL memory = ::GlobalAlloc(GHND, sizeof(DROPFILES) + bytes);
    auto* drop = static_cast<DROPFILES*>(::GlobalLock(memory));
    drop->pFiles = sizeof(DROPFILES);
    drop->fWide = TRUE;
    std::memcpy(reinterpret_cast<char*>(drop) + sizeof(DROPFILES), name.c_str(), name.size() * sizeof(wchar_t));
    ::GlobalUnlock(memory);
    return static_cast<HDROP>(memory);
}

// Waits until `field` shows `expected`; the assertion names what it shows.
::testing::AssertionResult Shows(HWND field, const std::wstring& expected) {
    if (driver::WaitUntil([&] { return driver::WideText(field) == expected; })) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "the field shows \"" << Utf8(driver::WideText(field)) << "\" instead of \""
                                         << Utf8(expected) << "\"";
}

// Both fields show their paths; each one that does not is a failure.
bool ShowsBoth(HWND dialog, const std::wstring& source, const std::wstring& target) {
    const ::testing::AssertionResult sourceShown = Shows(::GetDlgItem(dialog, IDC_SOURCE_EDIT), source);
    EXPECT_TRUE(sourceShown) << "Source";
    const ::testing::AssertionResult targetShown = Shows(::GetDlgItem(dialog, IDC_TARGET_EDIT), target);
    EXPECT_TRUE(targetShown) << "Target";
    return sourceShown && targetShown;
}

// Presses Protect on `dialog` (of this process or another) and answers the
// success box, declining the upgrade when asked. The box seen.
driver::MessageBoxSeen ProtectAndAnswer(HWND dialog) {
    ::PostMessageW(::GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
    driver::MessageBoxSeen box = driver::WaitForMessageBox(dialog, 60000);
    if (box.shown) {
        const bool asks = std::find(box.buttons.begin(), box.buttons.end(), IDNO) != box.buttons.end();
        driver::CloseMessageBox(box, asks ? IDNO : IDOK);
    }
    return box;
}

// A Greek- and a Japanese-named file in a folder named outside the code
// page; the outputs handed on to the host's readers.
class CodePagePaths : public ::testing::Test {
protected:
    void SetUp() override {
        // With the UTF-8 code page these tests would prove nothing: fail, not skip.
        ASSERT_NE(::GetACP(), static_cast<UINT>(CP_UTF8))
            << "this program runs in the UTF-8 code page; it must run without the manifest's setting";
        folder = temp.path() / std::wstring(kFolderName);
        fs::create_directory(folder);
        for (const wchar_t* name : {kGreekName, kJapaneseName}) fixtures::WritePlainPdf(folder / name);
    }

    std::wstring Source(const wchar_t* name) const { return (folder / name).wstring(); }

    // The dialog showed a success: its output exists under its own name and
    // goes to the readers as PASSWORD.pdf.
    void KeepForTheReaders(const std::wstring& target, const std::wstring& password) const {
        ASSERT_TRUE(fs::exists(target)) << Utf8(target) << " was not written under its own name";
        const char* readers = std::getenv("SEALMOOR_READER_FOLDER");
        if (readers == nullptr) return;
        const fs::path kept = fs::path(Wide(WindowsPath(readers))) / (password + L".pdf");
        fs::copy_file(target, kept, fs::copy_options::overwrite_existing);
    }

    // Fills the password by keyboard, protects, answers the success box and
    // hands the output on.
    void ProtectWith(HWND dialog, const std::wstring& password, const std::wstring& target) const {
        // The click is posted after the characters: the dialog sees them first.
        driver::TypeWide(::GetDlgItem(dialog, IDC_PASSWORD_EDIT), password);
        const driver::MessageBoxSeen box = ProtectAndAnswer(dialog);
        ASSERT_TRUE(box.shown) << "no box after Protect";
        ASSERT_TRUE(box.text.rfind(kSuccess, 0) == 0) << "the box says: " << box.text;
        ASSERT_TRUE(driver::WaitUntil([&] { return fs::exists(target); }));
        KeepForTheReaders(target, password);
    }

    fixtures::TempFolder temp;
    fs::path folder;
};

// The program as the shell verb starts it, "program" "%1", in a process of its own.
class VerbStart {
public:
    explicit VerbStart(const std::wstring& file) {
        const std::wstring program = Wide(WindowsPath(CODE_PAGE_PROGRAM_EXE));
        std::wstring line = L"\"" + program + L"\" \"" + file + L"\"";
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION info{};
        if (!::CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                              &info)) {
            ADD_FAILURE() << "cannot start " << CODE_PAGE_PROGRAM_EXE << ": " << driver::SystemError(::GetLastError());
            return;
        }
        ::CloseHandle(info.hThread);
        process = info.hProcess;
        window = driver::WaitFor([&] { return driver::ThreadDialogWith(info.dwThreadId, IDC_SOURCE_EDIT); });
    }
    ~VerbStart() {
        if (process == nullptr) return;
        // Esc is refused until the job has opened its output: asked again until the program ends.
        DWORD waited = WAIT_TIMEOUT;
        for (int attempt = 0; attempt < 60 && waited == WAIT_TIMEOUT; ++attempt) {
            if (window != nullptr) ::PostMessageW(window, WM_COMMAND, IDCANCEL, 0);
            waited = ::WaitForSingleObject(process, 500);
        }
        if (waited != WAIT_OBJECT_0) {
            ADD_FAILURE() << "the program did not end";
            ::TerminateProcess(process, 1);
        }
        ::CloseHandle(process);
    }
    VerbStart(const VerbStart&) = delete;
    VerbStart& operator=(const VerbStart&) = delete;

    HWND window = nullptr;

private:
    HANDLE process = nullptr;
};

TEST_F(CodePagePaths, ByTheCommandLine) {
    struct Case {
        const wchar_t* name;
        const wchar_t* password;
    };
    const Case cases[] = {{kGreekName, kAccentedPassword}, {kJapaneseName, L"cmd-ja"}};
    for (const Case& c : cases) {
        const std::wstring source = Source(c.name);
        SCOPED_TRACE(Utf8(source));
        VerbStart program(source);
        ASSERT_NE(program.window, nullptr) << "no dialog";
        // The drive letter as the lower-cased command line gives it; the rest
        // as the system finds it on the disk.
        const std::wstring shown = static_cast<wchar_t>(std::towlower(source[0])) + source.substr(1);
        if (!ShowsBoth(program.window, shown, Proposal(shown))) continue;
        ProtectWith(program.window, c.password, Proposal(source));
    }
}

TEST_F(CodePagePaths, ByADrop) {
    ProgramRun run;
    // Unicode windows: their messages carry UTF-16 whatever the code page.
    for (HWND window :
         {run.Main(), run.Item(IDC_SOURCE_EDIT), run.Item(IDC_TARGET_EDIT), run.Item(IDC_PASSWORD_EDIT)}) {
        EXPECT_TRUE(::IsWindowUnicode(window)) << "control " << ::GetDlgCtrlID(window) << " is a code-page window";
    }
    for (const wchar_t* name : {kGreekName, kJapaneseName}) {
        const std::wstring source = Source(name);
        SCOPED_TRACE(Utf8(source));
        HDROP drop = MakeWideDrop(source);
        ::SendMessageW(run.Main(), WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0);
        EXPECT_EQ(::GlobalSize(drop), 0u) << "the drop was not released";
        if (!ShowsBoth(run.Main(), source, Proposal(source))) continue;
        ProtectWith(run.Main(), name == kGreekName ? L"drop-el" : L"drop-ja", Proposal(source));
        ASSERT_TRUE(driver::WaitUntil([&] { return !run.JobRunning(); }));
    }
}

// Both paths typed; the Greek password under AES 256-bit, the encryption
// that holds any character.
TEST_F(CodePagePaths, ByTypedPaths) {
    ProgramRun run;
    HWND settings = run.OpenSettings();
    ASSERT_NE(settings, nullptr);
    HWND list = ::GetDlgItem(settings, IDC_ENCRYPTION_LIST);
    const auto aes256 = ::SendMessageW(list, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                       reinterpret_cast<LPARAM>(L"AES 256-bit"));
    ASSERT_NE(aes256, CB_ERR);
    ::SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(aes256), 0);
    ::PostMessageW(::GetDlgItem(settings, IDOK), BM_CLICK, 0, 0);
    ASSERT_TRUE(WaitClosed(settings));

    struct Case {
        const wchar_t* source;
        const wchar_t* target;
        const wchar_t* password;
    };
    const Case cases[] = {
        {kGreekName,
         L"\u0386\u03BB\u03C6\u03B1 \u03C0\u03C1\u03BF\u03C3\u03C4\u03B1\u03C3\u03AF\u03B1.pdf",  // Άλφα προστασία.pdf
         kGreekPassword},
        {kJapaneseName, L"\u4FDD\u8B77\u6E08\u307F.pdf", L"type-ja"},  // 保護済み.pdf
    };
    for (const Case& c : cases) {
        const std::wstring source = Source(c.source);
        const std::wstring target = (folder / c.target).wstring();
        SCOPED_TRACE(Utf8(source));
        driver::TypeWide(run.Item(IDC_SOURCE_EDIT), source);
        driver::TypeWide(run.Item(IDC_TARGET_EDIT), target);
        if (!ShowsBoth(run.Main(), source, target)) continue;
        ProtectWith(run.Main(), c.password, target);
        ASSERT_TRUE(driver::WaitUntil([&] { return !run.JobRunning(); }));
    }
}

}  // namespace
