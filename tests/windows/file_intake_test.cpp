// Files reaching the real main dialog, driven in-process: drops through a
// hand-made drop handle, and the system's open-file dialog behind the two
// Browse buttons.
#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/file_intake_rules.h"
#include "app/harrowgate_dlg.h"
#include "tests/support/pdf_fixtures.h"
#include "tests/windows/dialog_driver.h"
#include "tests/windows/program_run.h"
#include "text/wide_text_win.h"

namespace {

const char kRefusedDropMessage[] =
    "Only PDF files are accepted.\n\nMake sure it is valid PDF file and end with .pdf extension";

// The main dialog as the program runs it, with the intake's own words.
class MainDialogRun : public ProgramRun {
public:
    MainDialogRun() : window(Main()) {}

    std::string Source() const { return Text(IDC_SOURCE_EDIT); }
    std::string Target() const { return Text(IDC_TARGET_EDIT); }
    HWND Focus() const { return driver::FocusIn(window); }

    void SetFields(const char* source, const char* target) {
        ::SetWindowTextA(Item(IDC_SOURCE_EDIT), source);
        ::SetWindowTextA(Item(IDC_TARGET_EDIT), target);
        ::SendMessageA(window, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(Item(IDC_SOURCE_EDIT)), TRUE);
    }
    // Clicks a button without waiting for what the click opens.
    void PostClick(int id) {
        ::PostMessageA(window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(Item(id)));
    }

    const HWND window;
};

// A drop handle as the shell makes it: the names one after another, each
// ending in a zero, the list in another zero.
HDROP MakeDrop(const std::vector<std::string>& names, bool wide) {
    std::vector<char> list;
    for (const std::string& name : names) {
        if (wide) {
            const std::wstring text = WideFromUtf8(name);
            const char* bytes = reinterpret_cast<const char*>(text.c_str());
            list.insert(list.end(), bytes, bytes + (text.size() + 1) * sizeof(wchar_t));
        } else {
            list.insert(list.end(), name.c_str(), name.c_str() + name.size() + 1);
        }
    }
    list.insert(list.end(), wide ? sizeof(wchar_t) : 1, '\0');
    HGLOBAL memory = ::GlobalAlloc(GHND, sizeof(DROPFILES) + list.size());
    auto* drop = static_cast<DROPFILES*>(::GlobalLock(memory));
    drop->pFiles = sizeof(DROPFILES);
    drop->fWide = wide ? TRUE : FALSE;
    std::memcpy(reinterpret_cast<char*>(drop) + sizeof(DROPFILES), list.data(), list.size());
    ::GlobalUnlock(memory);
    return static_cast<HDROP>(memory);
}

class FileIntake : public ::testing::Test {
protected:
    std::string PathOf(const std::string& name) const { return driver::Ansi((folder / name).wstring()); }
    std::string MakeFile(const std::string& name) {
        fixtures::WriteBytes(folder / name, "%PDF-1.4\n");
        return PathOf(name);
    }
    // Delivers the drop and returns when the dialog has handled it.
    void Drop(const std::vector<std::string>& names, bool wide = false) {
        HDROP drop = MakeDrop(names, wide);
        ::SendMessageA(run.window, WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0);
        EXPECT_EQ(::GlobalSize(drop), 0u) << "the drop was not released";
    }

    fixtures::TempFolder folder;
    MainDialogRun run;
};

TEST_F(FileIntake, DroppedPdfFillsTheFieldsAndMovesTheFocus) {
    ASSERT_NE(run.window, nullptr);
    const std::string report = MakeFile("Report File.PDF");
    char shortName[MAX_PATH] = "";
    ::GetShortPathNameA(report.c_str(), shortName, sizeof shortName);
    ASSERT_NE(std::string(shortName), report);
    const std::string second = MakeFile("second.pdf");
    MakeFile("notes.txt");
    std::filesystem::create_directory(folder / "old.pdf");

    struct Case {
        std::vector<std::string> names;
        bool wide;
        std::string source, target;
    };
    const Case cases[] = {
        // The long form of the name is taken.
        {{shortName}, false, report, PathOf("Report File_protected.pdf")},
        // Only the first of several names counts.
        {{second, PathOf("notes.txt"), report}, true, second, PathOf("second_protected.pdf")},
        // A folder with the extension is taken like a file.
        {{PathOf("old.pdf")}, false, PathOf("old.pdf"), PathOf("old_protected.pdf")},
        // No long form for a name that does not exist: it is shown as dropped.
        {{PathOf("gone.pdf")}, false, PathOf("gone.pdf"), PathOf("gone_protected.pdf")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.names.front());
        run.SetFields("old source", "old target");
        Drop(c.names, c.wide);
        EXPECT_EQ(run.Source(), c.source);
        EXPECT_EQ(run.Target(), c.target);
        EXPECT_EQ(run.Focus(), run.Item(IDC_PASSWORD_EDIT));
    }
}

// Names outside the code page arrive whole through a wide drop, as the
// shell makes it; a path longer than the field's 519 bytes is refused, never
// cut, though it is short in characters.
TEST_F(FileIntake, DroppedNamesInAnyScriptAndTheirLengthLimit) {
    ASSERT_NE(run.window, nullptr);
    const std::string greekFolder = "\xCE\xA6\xCE\xAC\xCE\xBA\xCE\xB5\xCE\xBB\xCE\xBF\xCF\x82";  // 7 letters
    std::filesystem::create_directory(folder / greekFolder);
    const std::string greek = MakeFile(greekFolder + "\\\xCE\xA9\xCE\xBC\xCE\xAD\xCE\xB3\xCE\xB1.pdf");
    // 100 and 70 Japanese letters: under 260 UTF-16 units with the folder,
    // over 519 bytes of UTF-8.
    std::string japaneseFolder, japaneseName;
    for (int i = 0; i < 100; ++i) japaneseFolder += "\xE6\x96\x87";
    for (int i = 0; i < 70; ++i) japaneseName += "\xE6\x9B\xB8";
    std::filesystem::create_directory(folder / japaneseFolder);
    const std::string tooLong = MakeFile(japaneseFolder + "\\" + japaneseName + ".pdf");
    ASSERT_GT(tooLong.size(), kIntakePathSize - 1);
    ASSERT_LT(WideFromUtf8(tooLong).size(), static_cast<std::size_t>(MAX_PATH));

    run.SetFields("old source", "old target");
    Drop({greek}, true);
    EXPECT_EQ(run.Source(), greek);
    EXPECT_EQ(run.Target(), greek.substr(0, greek.size() - 4) + "_protected.pdf");
    EXPECT_EQ(run.Focus(), run.Item(IDC_PASSWORD_EDIT));

    run.SetFields("old source", "old target");
    ::PostMessageA(run.window, WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop({tooLong}, true)), 0);
    driver::MessageBoxSeen box = driver::AnswerMessageBox(run.window, IDOK);
    ASSERT_TRUE(box.shown);
    EXPECT_EQ(box.text, PathTooLongMessage(PathField::Source, tooLong));
    EXPECT_EQ(run.Source(), "old source");
    EXPECT_EQ(run.Target(), "old target");
    EXPECT_TRUE(driver::WaitUntil([&] { return run.Focus() == run.Item(IDC_SOURCE_EDIT); }));
}

TEST_F(FileIntake, DropOfAnotherKindIsRefused) {
    ASSERT_NE(run.window, nullptr);
    for (const char* name : {"report.pdf.txt", "report.pd", "report"}) {
        SCOPED_TRACE(name);
        const std::string path = MakeFile(name);
        run.SetFields("old source", "old target");
        ::PostMessageA(run.window, WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop({path}, false)), 0);
        driver::MessageBoxSeen box = driver::AnswerMessageBox(run.window, IDOK);
        ASSERT_TRUE(box.shown);
        EXPECT_EQ(box.caption, "Sealmoor");
        EXPECT_EQ(box.text, kRefusedDropMessage);
        EXPECT_EQ(box.icon, ::LoadIconA(nullptr, IDI_ERROR));
        EXPECT_EQ(run.Source(), "old source");
        EXPECT_EQ(run.Target(), "old target");
    }
}

// The job keeps the request it was started with; a drop meanwhile only
// changes what the fields show.
TEST_F(FileIntake, DropWhileAJobRunsChangesOnlyTheFields) {
    ASSERT_NE(run.window, nullptr);
    fixtures::WritePlainPdf(folder / "first.pdf");
    const std::string next = MakeFile("next.pdf");
    run.SetFields(PathOf("first.pdf").c_str(), PathOf("first_protected.pdf").c_str());
    ::SetWindowTextA(run.Item(IDC_PASSWORD_EDIT), "pw");

    run.PostClick(IDOK);
    // The job's outcome box: the job lasts until it is answered.
    HWND box = driver::WaitFor([&] { return driver::FindOwnedDialog(run.window); });
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(run.JobRunning());

    Drop({next});
    EXPECT_EQ(run.Source(), next);
    EXPECT_EQ(run.Target(), PathOf("next_protected.pdf"));

    driver::MessageBoxSeen outcome = driver::AnswerMessageBox(run.window, IDNO);
    EXPECT_EQ(outcome.text.rfind("Congratulations!!!", 0), 0u) << outcome.text;
    EXPECT_TRUE(driver::WaitUntil([&] { return !run.JobRunning(); }));
    EXPECT_TRUE(std::filesystem::exists(folder / "first_protected.pdf"));
    EXPECT_FALSE(std::filesystem::exists(folder / "next_protected.pdf"));
}

// The system's open-file dialog behind a Browse button: the name typed in
// its file-name box, then Open or Cancel.
void UseFileDialog(MainDialogRun& run, int button, const std::string& typed, int answer) {
    run.PostClick(button);
    HWND fileDialog = driver::WaitFor([&] { return driver::FindOwnedDialog(run.window); });
    ASSERT_NE(fileDialog, nullptr);
    const int kFileTypeBox = 0x470;
    EXPECT_EQ(driver::ItemText(fileDialog, kFileTypeBox),
              button == IDC_BROWSE_SOURCE ? "Source PDF File (*.pdf)" : "Target PDF File (*.pdf)");
    HWND nameBox = nullptr;
    ::EnumChildWindows(
        fileDialog,
        [](HWND child, LPARAM param) -> BOOL {
            char className[64] = "";
            ::GetClassNameA(child, className, sizeof className);
            if (_stricmp(className, "Edit") != 0 || ::GetDlgCtrlID(child) != 0x47c) return TRUE;
            *reinterpret_cast<HWND*>(param) = child;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&nameBox));
    ASSERT_NE(nameBox, nullptr);
    ::SetWindowTextA(nameBox, typed.c_str());
    ::PostMessageA(fileDialog, WM_COMMAND, MAKEWPARAM(answer, BN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(fileDialog, answer)));
    ASSERT_TRUE(driver::WaitUntil([&] { return !::IsWindow(fileDialog); }));
}

TEST_F(FileIntake, BrowseButtonsUseTheOpenFileDialog) {
    ASSERT_NE(run.window, nullptr);
    const std::string source = MakeFile("Doc.Final.pdf");
    const std::string noDot = MakeFile("nodot");
    run.SetFields("old source", "old target");

    {
        SCOPED_TRACE("source");
        UseFileDialog(run, IDC_BROWSE_SOURCE, source, IDOK);
        EXPECT_EQ(run.Source(), source);
        EXPECT_EQ(run.Target(), PathOf("Doc.Final_protected.pdf"));
        EXPECT_EQ(run.Focus(), run.Item(IDC_SOURCE_EDIT));
    }
    {
        SCOPED_TRACE("source without a dot");
        UseFileDialog(run, IDC_BROWSE_SOURCE, noDot, IDOK);
        EXPECT_EQ(run.Source(), noDot);
        EXPECT_EQ(run.Target(), PathOf("Doc.Final_protected.pdf"));
    }
    {
        // A name that does not exist yet, without extension, in the folder
        // the dialog shows: the last one used.
        SCOPED_TRACE("target");
        UseFileDialog(run, IDC_BROWSE_TARGET, "out", IDOK);
        EXPECT_EQ(run.Source(), noDot);
        EXPECT_EQ(run.Target(), PathOf("out"));
    }
    {
        SCOPED_TRACE("cancelled");
        UseFileDialog(run, IDC_BROWSE_SOURCE, source, IDCANCEL);
        UseFileDialog(run, IDC_BROWSE_TARGET, source, IDCANCEL);
        EXPECT_EQ(run.Source(), noDot);
        EXPECT_EQ(run.Target(), PathOf("out"));
    }
}

}  // namespace
