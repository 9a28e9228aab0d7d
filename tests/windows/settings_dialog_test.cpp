// The Settings dialog through the real program: opened from the main
// dialog's Settings button, driven like a user drives it, and checked by
// what it shows at the next opening and by the files the next jobs write.
#include <windows.h>

#include <gtest/gtest.h>
#include <qpdf/QPDF.hh>
#include <qpdf/QUtil.hh>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "res/resource.h"
#include "tests/support/pdf_fixtures.h"
#include "tests/windows/dialog_driver.h"
#include "tests/windows/look_dialog.h"
#include "tests/windows/program_run.h"
#include "tests/windows/recorded_starts.h"
#include "tests/windows/wine_host.h"

namespace fs = std::filesystem;

namespace {

const char kNoPasswordMessage[] = "Please enter the Permission Password";
const char kTooLongMessage[] = "This edition supports a Permission Password of up to 8 characters.";

// Passwords in UTF-8, which the program and these tests both run in.
const char kAccented[] = "\xC3\xA9\xC3\xA8\xC3\xA0\xC3\xA7\xC3\xBC";
const char kEightJapanese[] =
    "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE3\x83\x91\xE3\x82\xB9\xE3\x83\xAF\xE3\x83\xBC";
const char kSmartApostrophe[] = "it\xE2\x80\x99s";  // U+2019
const char kNineGreek[] = "\xCE\xB1\xCE\xB2\xCE\xB3\xCE\xB4\xCE\xB5\xCE\xB6\xCE\xB7\xCE\xB8\xCE\xB9";

// What the dialog shows; selection -1 is no item selected.
struct Shown {
    int print = 0, copy = 0, edit = 0, usePassword = 0;
    std::string password;
    int selection = 1;
    bool fieldEnabled = false;
};

std::ostream& operator<<(std::ostream& out, const Shown& s) {
    return out << "boxes " << s.print << s.copy << s.edit << s.usePassword << ", field [" << s.password << "] "
               << (s.fieldEnabled ? "enabled" : "disabled") << ", selection " << s.selection;
}
bool operator==(const Shown& a, const Shown& b) {
    return a.print == b.print && a.copy == b.copy && a.edit == b.edit && a.usePassword == b.usePassword &&
           a.password == b.password && a.selection == b.selection && a.fieldEnabled == b.fieldEnabled;
}

// The boxes, the password and the selection, as a table row spells them;
// the field is enabled with its box.
Shown ShownAs(int print, int copy, int edit, int use, const char* password, int selection) {
    Shown s;
    s.print = print;
    s.copy = copy;
    s.edit = edit;
    s.usePassword = use;
    s.password = password;
    s.selection = selection;
    s.fieldEnabled = use != 0;
    return s;
}

int CheckOf(HWND dialog, int id) { return static_cast<int>(::SendDlgItemMessageA(dialog, id, BM_GETCHECK, 0, 0)); }

Shown Read(HWND dialog) {
    Shown s;
    s.print = CheckOf(dialog, IDC_PREVENT_PRINTING);
    s.copy = CheckOf(dialog, IDC_PREVENT_COPYING);
    s.edit = CheckOf(dialog, IDC_PREVENT_EDITING);
    s.usePassword = CheckOf(dialog, IDC_USE_PERMISSION_PASSWORD);
    s.password = driver::ItemText(dialog, IDC_PERMISSION_PASSWORD_EDIT);
    s.selection = static_cast<int>(::SendDlgItemMessageA(dialog, IDC_ENCRYPTION_LIST, CB_GETCURSEL, 0, 0));
    s.fieldEnabled = ::IsWindowEnabled(::GetDlgItem(dialog, IDC_PERMISSION_PASSWORD_EDIT)) != FALSE;
    return s;
}

HWND ListEdit(HWND dialog) {
    return ::FindWindowExA(::GetDlgItem(dialog, IDC_ENCRYPTION_LIST), nullptr, "Edit", nullptr);
}

// Sets the controls as a user would: boxes by clicking them, the password by
// typing, an item by choosing it, no item by typing a text of no item.
void Set(HWND dialog, const Shown& s) {
    const int boxes[][2] = {{IDC_PREVENT_PRINTING, s.print},
                            {IDC_PREVENT_COPYING, s.copy},
                            {IDC_PREVENT_EDITING, s.edit},
                            {IDC_USE_PERMISSION_PASSWORD, s.usePassword}};
    for (const auto& box : boxes) {
        if (CheckOf(dialog, box[0]) != box[1]) ::SendMessageA(::GetDlgItem(dialog, box[0]), BM_CLICK, 0, 0);
    }
    ::SendDlgItemMessageA(dialog, IDC_PERMISSION_PASSWORD_EDIT, WM_SETTEXT, 0,
                          reinterpret_cast<LPARAM>(s.password.c_str()));
    if (s.selection >= 0) {
        ::SendDlgItemMessageA(dialog, IDC_ENCRYPTION_LIST, CB_SETCURSEL, static_cast<WPARAM>(s.selection), 0);
    } else {
        HWND edit = ListEdit(dialog);
        ::SendMessageA(edit, EM_SETSEL, 0, -1);
        for (char c : std::string("AES 512-bit")) ::SendMessageA(edit, WM_CHAR, static_cast<WPARAM>(c), 1);
    }
}

void Save(HWND dialog) { ::PostMessageA(::GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0); }

// Opens Settings, shows `s`, saves and waits for the dialog to close.
void SaveSettings(const ProgramRun& run, const Shown& s) {
    HWND dialog = run.OpenSettings();
    ASSERT_NE(dialog, nullptr);
    Set(dialog, s);
    Save(dialog);
    ASSERT_TRUE(WaitClosed(dialog)) << "Save did not close the dialog";
}

// What the next opening shows, read and closed again with Cancel.
Shown ShownAtNextOpening(const ProgramRun& run) {
    HWND dialog = run.OpenSettings();
    EXPECT_NE(dialog, nullptr);
    if (dialog == nullptr) return Shown{};
    Shown s = Read(dialog);
    ::PostMessageA(::GetDlgItem(dialog, IDCANCEL), BM_CLICK, 0, 0);
    EXPECT_TRUE(WaitClosed(dialog));
    return s;
}

TEST(SettingsDialog, FirstOpeningShowsTheDefaults) {
    ProgramRun run;
    HWND dialog = run.OpenSettings();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(driver::Text(dialog), "Sealmoor");
    EXPECT_FALSE(::IsWindowEnabled(run.Main())) << "not modal to the main dialog";

    Shown defaults;
    EXPECT_EQ(Read(dialog), defaults);
    HWND field = ::GetDlgItem(dialog, IDC_PERMISSION_PASSWORD_EDIT);
    EXPECT_NE(::SendMessageA(field, EM_GETPASSWORDCHAR, 0, 0), 0) << "password not masked";
    EXPECT_EQ(::SendMessageA(field, EM_GETLIMITTEXT, 0, 0), 256);
    HWND list = ::GetDlgItem(dialog, IDC_ENCRYPTION_LIST);
    ASSERT_EQ(::SendMessageA(list, CB_GETCOUNT, 0, 0), 3);
    const char* items[] = {"RC4 128-bit", "AES 128-bit", "AES 256-bit"};
    for (int i = 0; i < 3; ++i) {
        char text[64] = "";
        ::SendMessageA(list, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        EXPECT_STREQ(text, items[i]);
    }
    EXPECT_EQ(::GetWindowLongA(list, GWL_STYLE) & 3, CBS_DROPDOWN);
    EXPECT_EQ(FocusOf(dialog), ::GetDlgItem(dialog, IDOK)) << "the focus is not on Save";

    const LOGFONTA heading = driver::FontOf(::GetDlgItem(dialog, IDC_SETTINGS_HEADING));
    EXPECT_EQ(heading.lfHeight, 22);
    EXPECT_EQ(heading.lfWeight, FW_BOLD);
    EXPECT_STREQ(heading.lfFaceName, "MS Shell Dlg");

    // The two shaded buttons with their tips.
    const std::pair<int, const char*> tips[] = {{IDOK, "Click here to Save the Settings"},
                                                {IDCANCEL, "Click here to Close without saving any changes."}};
    for (const auto& [id, text] : tips) {
        HWND button = ::GetDlgItem(dialog, id);
        EXPECT_EQ(::GetWindowLongA(button, GWL_STYLE) & BS_TYPEMASK, BS_OWNERDRAW) << id;
        HWND tip = FindToolTip(button, reinterpret_cast<UINT_PTR>(button));
        ASSERT_NE(tip, nullptr) << id;
        EXPECT_EQ(driver::ToolText(tip, button, reinterpret_cast<UINT_PTR>(button)), text);
    }
}

// The labels and the heading lie on the shaded background; the boxes, the
// field and the list keep the system's colours.
TEST(SettingsDialog, TextsDrawnOnTheShadedBackground) {
    ProgramRun run;
    HWND dialog = run.OpenSettings();
    ASSERT_NE(dialog, nullptr);
    const HBRUSH hollow = static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
    for (int id : {IDC_SETTINGS_HEADING, IDC_PREVENT_PRINTING_LABEL, IDC_PREVENT_COPYING_LABEL,
                   IDC_PREVENT_EDITING_LABEL, IDC_USE_PERMISSION_PASSWORD_LABEL, IDC_ENCRYPTION_LABEL}) {
        const driver::ColourAnswer answer = driver::AskColour(dialog, ::GetDlgItem(dialog, id));
        EXPECT_EQ(answer.brush, hollow) << id;
        EXPECT_EQ(answer.backgroundMode, TRANSPARENT) << id;
        EXPECT_EQ(answer.text, RGB(0, 0, 0)) << id;
    }
    for (int id : {IDC_PREVENT_PRINTING, IDC_USE_PERMISSION_PASSWORD}) {
        EXPECT_NE(driver::AskColour(dialog, ::GetDlgItem(dialog, id)).brush, hollow) << id;
    }
    // The pillow shading: lighter toward the upper left than the lower right.
    const Pixels pixels = CaptureClient(dialog);
    ASSERT_GT(pixels.width, 100);
    EXPECT_GT(Brightness(pixels.At(2, 2)), Brightness(pixels.At(pixels.width - 3, pixels.height - 3)));
}

// Cancel, Esc and the close box after changing every control: the main
// dialog's settings stay as they were saved.
TEST(SettingsDialog, LeavingWithoutSaveChangesNothing) {
    ProgramRun run;
    Shown saved;
    saved.print = 1;
    saved.usePassword = 1;
    saved.password = "keep";
    saved.fieldEnabled = true;
    saved.selection = 2;
    SaveSettings(run, saved);
    ASSERT_EQ(ShownAtNextOpening(run), saved);

    Shown changed;
    changed.copy = 1;
    changed.edit = 1;
    changed.password = "changed";
    changed.selection = 0;
    const char* ways[] = {"Cancel", "Esc", "close box"};
    for (const char* way : ways) {
        SCOPED_TRACE(way);
        HWND dialog = run.OpenSettings();
        ASSERT_NE(dialog, nullptr);
        Set(dialog, changed);
        ASSERT_EQ(Read(dialog).usePassword, 0);
        if (std::strcmp(way, "Cancel") == 0) {
            ::PostMessageA(::GetDlgItem(dialog, IDCANCEL), BM_CLICK, 0, 0);
        } else if (std::strcmp(way, "Esc") == 0) {
            PostKey(::GetDlgItem(dialog, IDC_PREVENT_COPYING), VK_ESCAPE);
        } else {
            ::PostMessageA(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
        }
        ASSERT_TRUE(WaitClosed(dialog));
        EXPECT_TRUE(::IsWindowEnabled(run.Main()));
        EXPECT_EQ(ShownAtNextOpening(run), saved);
    }
}

// Each row is saved and then read back at the next opening: exactly what
// was shown is stored, the password trimmed.
TEST(SettingsDialog, SaveStoresWhatWasShown) {
    struct Row {
        const char* name;
        Shown set;
        Shown reopened;
    };
    const auto S = ShownAs;
    const Row rows[] = {
        {"printing", S(1, 0, 0, 0, "", 1), S(1, 0, 0, 0, "", 1)},
        {"copying", S(0, 1, 0, 0, "", 1), S(0, 1, 0, 0, "", 1)},
        {"editing", S(0, 0, 1, 0, "", 1), S(0, 0, 1, 0, "", 1)},
        {"RC4", S(0, 0, 0, 0, "", 0), S(0, 0, 0, 0, "", 0)},
        {"AES 256", S(0, 0, 0, 0, "", 2), S(0, 0, 0, 0, "", 2)},
        {"password", S(0, 0, 0, 1, "perm", 1), S(0, 0, 0, 1, "perm", 1)},
        {"password trimmed", S(1, 1, 1, 1, " \t own pw \t ", 2), S(1, 1, 1, 1, "own pw", 2)},
        {"8 bytes after trimming", S(0, 0, 0, 1, "  12345678  ", 0), S(0, 0, 0, 1, "12345678", 0)},
        // The limit counts characters: "\u00E9\u00E8\u00E0\u00E7\u00FC" (10 bytes) and 8 Japanese
        // characters (24 bytes) are kept whole.
        {"5 accented letters", S(0, 0, 0, 1, kAccented, 1), S(0, 0, 0, 1, kAccented, 1)},
        {"8 Japanese characters", S(0, 1, 0, 1, kEightJapanese, 2), S(0, 1, 0, 1, kEightJapanese, 2)},
        // Every reader sends these alike with the encryption chosen beside them.
        {"smart apostrophe, AES 256", S(0, 0, 0, 1, kSmartApostrophe, 2), S(0, 0, 0, 1, kSmartApostrophe, 2)},
        {"Latin-1, RC4", S(0, 0, 0, 1, "M\xC3\xBCller", 0), S(0, 0, 0, 1, "M\xC3\xBCller", 0)},
        // Unticking withdraws the password: the field is empty and disabled
        // at the next opening, and stays empty when ticked again.
        {"unticked", S(0, 0, 0, 0, "typed", 1), S(0, 0, 0, 0, "", 1)},
        {"no item selected", S(0, 1, 0, 0, "", -1), S(0, 1, 0, 0, "", -1)},
        {"all off", S(0, 0, 0, 0, "", 1), S(0, 0, 0, 0, "", 1)},
    };
    ProgramRun run;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SaveSettings(run, row.set);
        EXPECT_EQ(ShownAtNextOpening(run), row.reopened);
    }

    // After the password was withdrawn, ticking the box shows an empty field.
    SaveSettings(run, S(0, 0, 0, 1, "perm", 1));
    SaveSettings(run, S(0, 0, 0, 0, "", 1));
    HWND dialog = run.OpenSettings();
    ASSERT_NE(dialog, nullptr);
    ::SendDlgItemMessageA(dialog, IDC_USE_PERMISSION_PASSWORD, BM_CLICK, 0, 0);
    EXPECT_EQ(Read(dialog), S(0, 0, 0, 1, "", 1));

    // Enter saves too.
    Set(dialog, S(1, 0, 0, 1, "enter", 2));
    PostKey(::GetDlgItem(dialog, IDC_PERMISSION_PASSWORD_EDIT), VK_RETURN);
    ASSERT_TRUE(WaitClosed(dialog));
    EXPECT_EQ(ShownAtNextOpening(run), S(1, 0, 0, 1, "enter", 2));
}

// A refused Save shows its box, owned by the Settings dialog, and leaves the
// dialog open with everything as entered; nothing is stored.
TEST(SettingsDialog, RefusedSaveKeepsTheDialogOpen) {
    struct Row {
        const char* field;
        std::string message;
        int selection = 0;  // RC4 128-bit
    };
    // A permission password that some readers cannot send with the
    // encryption chosen beside it.
    auto notSendable = [](const char* character, const char* encryption) {
        return std::string("Error: This password has the character \xE2\x80\x9C") + character +
               "\xE2\x80\x9D, which some PDF readers cannot send with " + encryption +
               " encryption. Please choose a different password.";
    };
    const Row rows[] = {
        {"", kNoPasswordMessage},
        {"   ", kNoPasswordMessage},
        {"\t \t", kNoPasswordMessage},
        {"123456789", kTooLongMessage},
        {"  123456789  ", kTooLongMessage},
        {"pass word", kTooLongMessage},
        {kNineGreek, kTooLongMessage},
        {kSmartApostrophe, notSendable("\xE2\x80\x99", "RC4 128-bit")},
        {"\xE2\x82\xAC"
         "5",
         notSendable("\xE2\x82\xAC", "AES 128-bit"), 1},
        {"\xEF\xAC\x81ne", notSendable("\xEF\xAC\x81", "AES 256-bit"), 2},
        {"\xEF\xBC\xA1\xEF\xBC\xA2", notSendable("\xEF\xBC\xA1", "AES 256-bit"), 2},
    };
    ProgramRun run;
    HWND dialog = run.OpenSettings();
    ASSERT_NE(dialog, nullptr);
    const HICON information = ::LoadIconA(nullptr, MAKEINTRESOURCEA(32516));
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string("[") + row.field + "]");
        Shown entered;
        entered.print = 1;
        entered.usePassword = 1;
        entered.password = row.field;
        entered.selection = row.selection;
        entered.fieldEnabled = true;
        Set(dialog, entered);
        Save(dialog);
        const driver::MessageBoxSeen box = driver::AnswerMessageBox(dialog, IDOK);
        ASSERT_TRUE(box.shown);
        EXPECT_EQ(box.caption, "Sealmoor");
        EXPECT_EQ(box.text, row.message);
        EXPECT_EQ(box.icon, information);
        ASSERT_TRUE(::IsWindow(dialog)) << "the dialog closed";
        EXPECT_EQ(Read(dialog), entered);
    }
    ::PostMessageA(::GetDlgItem(dialog, IDCANCEL), BM_CLICK, 0, 0);
    ASSERT_TRUE(WaitClosed(dialog));
    EXPECT_EQ(ShownAtNextOpening(run), Shown{});
}

// A click on a label flips the box beside it; the permission password's
// label also enables or disables the field, which keeps its text.
TEST(SettingsDialog, LabelClicksFlipTheirBoxes) {
    ProgramRun run;
    HWND dialog = run.OpenSettings();
    ASSERT_NE(dialog, nullptr);
    const int pairs[][2] = {{IDC_PREVENT_PRINTING_LABEL, IDC_PREVENT_PRINTING},
                            {IDC_PREVENT_COPYING_LABEL, IDC_PREVENT_COPYING},
                            {IDC_PREVENT_EDITING_LABEL, IDC_PREVENT_EDITING},
                            {IDC_USE_PERMISSION_PASSWORD_LABEL, IDC_USE_PERMISSION_PASSWORD}};
    HWND field = ::GetDlgItem(dialog, IDC_PERMISSION_PASSWORD_EDIT);
    ::SendMessageA(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("kept"));
    // Every label once on, then every one off: two clicks in a row on one
    // label would be a double click, which is no click.
    for (int state : {BST_CHECKED, BST_UNCHECKED}) {
        for (const auto& pair : pairs) {
            SCOPED_TRACE(::testing::Message() << "label " << pair[0] << " to " << state);
            Shown expected = Read(dialog);
            int& box = pair[1] == IDC_PREVENT_PRINTING  ? expected.print
                       : pair[1] == IDC_PREVENT_COPYING ? expected.copy
                       : pair[1] == IDC_PREVENT_EDITING ? expected.edit
                                                        : expected.usePassword;
            box = state;
            if (pair[1] == IDC_USE_PERMISSION_PASSWORD) expected.fieldEnabled = state == BST_CHECKED;
            ClickCentreOf(::GetDlgItem(dialog, pair[0]));
            EXPECT_TRUE(driver::WaitUntil([&] { return CheckOf(dialog, pair[1]) == state; }));
            EXPECT_EQ(Read(dialog), expected);
        }
    }
    // Clicking the box itself does the same to the field.
    ::SendDlgItemMessageA(dialog, IDC_USE_PERMISSION_PASSWORD, BM_CLICK, 0, 0);
    EXPECT_TRUE(::IsWindowEnabled(field));
    ::SendDlgItemMessageA(dialog, IDC_USE_PERMISSION_PASSWORD, BM_CLICK, 0, 0);
    EXPECT_FALSE(::IsWindowEnabled(field));
    EXPECT_EQ(driver::Text(field), "kept");
}


// A protected file as an independent reader should find it.
struct Expected {
    const char* name;
    const char* userPassword;
    const char* ownerPassword;  // nullptr: one the job made up, which the user password is not
    int revision;
    QPDF::encryption_method_e method;
    bool print, copy, edit;
    const char* pdfinfoLine;  // pdfinfo's "Encrypted:" with the user password
};

// Copies `file` where the host's readers look after this program
// (SEALMOOR_READER_FOLDER, a Unix path) and notes what they should find.
void KeepForTheReaders(const fs::path& file, const Expected& e) {
    char folder[MAX_PATH] = "";
    if (::GetEnvironmentVariableA("SEALMOOR_READER_FOLDER", folder, sizeof folder) == 0) return;
    const std::string target = WindowsPath(folder);
    const std::string ansi = file.u8string();
    EXPECT_TRUE(::CopyFileA(ansi.c_str(), (target + "\\" + e.name + ".pdf").c_str(), FALSE));
    std::ofstream manifest(target + "\\expected.tsv", std::ios::app | std::ios::binary);
    manifest << e.name << ".pdf\t" << e.userPassword << '\t' << (e.ownerPassword ? e.ownerPassword : "-") << '\t'
             << e.revision << '\t' << e.pdfinfoLine << '\n';
}

// The bytes a typed password is stored as: UTF-8 for revision 6,
// PDFDocEncoding for the older ones.
std::string Stored(const char* typed, int revision) {
    std::string stored = typed;
    if (revision != 6) QUtil::utf8_to_pdf_doc(typed, stored, '?');
    return stored;
}

::testing::AssertionResult Matches(const fs::path& file, const Expected& e) {
    try {
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        pdf.processFile(file.u8string().c_str(), Stored(e.userPassword, e.revision).c_str());
        int R = 0, P = 0, V = 0;
        QPDF::encryption_method_e stream, string, fileMethod;
        if (!pdf.isEncrypted(R, P, V, stream, string, fileMethod)) return ::testing::AssertionFailure() << "clear";
        if (R != e.revision || stream != e.method) {
            return ::testing::AssertionFailure() << "R=" << R << " method " << stream;
        }
        const bool print = pdf.allowPrintHighRes(), printLow = pdf.allowPrintLowRes();
        // Accessibility is not among them: the library always allows it from
        // revision 4 on.
        const bool copy = pdf.allowExtractAll(), assembly = pdf.allowModifyAssembly();
        const bool edit = pdf.allowModifyOther(), annotate = pdf.allowModifyAnnotation(), forms = pdf.allowModifyForm();
        if (print != e.print || printLow != e.print || copy != e.copy || assembly != e.copy || edit != e.edit ||
            annotate != e.edit || forms != e.edit) {
            return ::testing::AssertionFailure() << "P=" << P;
        }
        const bool userIsOwner = e.ownerPassword != nullptr && std::strcmp(e.userPassword, e.ownerPassword) == 0;
        if (pdf.ownerPasswordMatched() != userIsOwner) {
            return ::testing::AssertionFailure() << "the user password has the wrong rights";
        }
    } catch (std::exception& error) {
        return ::testing::AssertionFailure() << "does not open with the user password: " << error.what();
    }
    if (e.ownerPassword == nullptr) return ::testing::AssertionSuccess();
    try {
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        pdf.processFile(file.u8string().c_str(), Stored(e.ownerPassword, e.revision).c_str());
        if (!pdf.ownerPasswordMatched()) return ::testing::AssertionFailure() << "no owner rights";
    } catch (std::exception& error) {
        return ::testing::AssertionFailure() << "does not open with the owner password: " << error.what();
    }
    return ::testing::AssertionSuccess();
}

// Runs the Protect command and answers its outcome box.
void Protect(const ProgramRun& run, const std::string& source, const std::string& target, const char* password) {
    ::SetDlgItemTextA(run.Main(), IDC_SOURCE_EDIT, source.c_str());
    ::SetDlgItemTextA(run.Main(), IDC_TARGET_EDIT, target.c_str());
    ::SetDlgItemTextA(run.Main(), IDC_PASSWORD_EDIT, password);
    ::PostMessageA(::GetDlgItem(run.Main(), IDOK), BM_CLICK, 0, 0);
    HWND box = driver::WaitFor([&] { return driver::FindOwnedDialog(run.Main()); }, 30000);
    ASSERT_NE(box, nullptr) << "no outcome";
    EXPECT_EQ(driver::ItemText(box, 0xFFFF).rfind("Congratulations!!!", 0), 0u) << driver::ItemText(box, 0xFFFF);
    ::PostMessageA(box, WM_COMMAND, ::GetDlgItem(box, IDNO) != nullptr ? IDNO : IDOK, 0);
    ASSERT_TRUE(WaitClosed(box));
    ASSERT_TRUE(driver::WaitUntil([&] { return !run.JobRunning(); }, 15000));
}

// The settings saved in the dialog govern the next job: each restriction
// and encryption type, the permission password with owner rights, and its
// withdrawal, checked here and by the host's readers after this program.
TEST(SettingsDialog, SettingsGovernTheNextJob) {
    ShellRecorder recorder;
    fixtures::TempFolder folder;
    fixtures::WritePlainPdf(folder / "source.pdf");
    const std::string source = (folder / "source.pdf").u8string();
    const auto S = ShownAs;
    struct Job {
        Shown settings;
        Expected expected;
    };
    const Job jobs[] = {
        {S(1, 0, 0, 0, "", 0),
         {"rc4-no-printing", "user1", nullptr, 4, QPDF::e_rc4, false, true, true,
          "yes (print:no copy:yes change:yes addNotes:yes algorithm:RC4)"}},
        {S(0, 1, 0, 0, "", 1),
         {"aes128-no-copying", "user2", nullptr, 4, QPDF::e_aes, true, false, true,
          "yes (print:yes copy:no change:yes addNotes:yes algorithm:AES)"}},
        {S(0, 0, 1, 1, "perm3", 2),
         {"aes256-no-editing-permission", "user3", "perm3", 6, QPDF::e_aesv3, true, true, false,
          "yes (print:yes copy:yes change:no addNotes:no algorithm:AES-256)"}},
        {S(1, 1, 1, 1, "  own 4\t", 1),
         {"aes128-all-restricted-trimmed", "user4", "own 4", 4, QPDF::e_aes, false, false, false,
          "yes (print:no copy:no change:no addNotes:no algorithm:AES)"}},
        // Unticked after a saved password: the user password is the owner's.
        {S(0, 0, 0, 0, "", 2),
         {"aes256-permission-withdrawn", "user5", "user5", 6, QPDF::e_aesv3, true, true, true,
          "yes (print:yes copy:yes change:yes addNotes:yes algorithm:AES-256)"}},
        // No item selected: AES 128-bit.
        {S(0, 0, 0, 0, "", -1),
         {"no-selection-aes128", "user6", "user6", 4, QPDF::e_aes, true, true, true,
          "yes (print:yes copy:yes change:yes addNotes:yes algorithm:AES)"}},
        // Passwords outside ASCII reach the file as typed: the older
        // encryptions hold the Latin-1 range, AES 256-bit every script.
        {S(0, 0, 0, 0, "", 1),
         {"aes128-latin1", "M\xC3\xBCller", "M\xC3\xBCller", 4, QPDF::e_aes, true, true, true,
          "yes (print:yes copy:yes change:yes addNotes:yes algorithm:AES)"}},
        {S(0, 0, 0, 0, "", 0),
         {"rc4-latin1", "\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9", 4, QPDF::e_rc4, true, true, true,
          "yes (print:yes copy:yes change:yes addNotes:yes algorithm:RC4)"}},
        {S(0, 0, 0, 0, "", 2),
         {"aes256-greek", "\xCE\xA9\xCE\xBC\xCE\xAD\xCE\xB3", "\xCE\xA9\xCE\xBC\xCE\xAD\xCE\xB3", 6, QPDF::e_aesv3,
          true, true, true, "yes (print:yes copy:yes change:yes addNotes:yes algorithm:AES-256)"}},
        // Beyond the Basic Multilingual Plane: an ideograph of plane 2.
        {S(0, 0, 0, 0, "", 2),
         {"aes256-plane2", "\xF0\xA0\x80\x80pw", "\xF0\xA0\x80\x80pw", 6, QPDF::e_aesv3, true, true, true,
          "yes (print:yes copy:yes change:yes addNotes:yes algorithm:AES-256)"}},
        {S(0, 1, 0, 1, "\xE5\xAF\x86\xE9\x92\xA5", 2),
         {"aes256-cjk-permission", "\xE5\xAF\x86\xE7\xA0\x81", "\xE5\xAF\x86\xE9\x92\xA5", 6, QPDF::e_aesv3, true,
          false, true, "yes (print:yes copy:no change:yes addNotes:yes algorithm:AES-256)"}},
    };
    ASSERT_EQ(::GetACP(), static_cast<UINT>(CP_UTF8)) << "the program's manifest asks for UTF-8";
    ProgramRun run;
    for (const Job& job : jobs) {
        SCOPED_TRACE(job.expected.name);
        SaveSettings(run, job.settings);
        const fs::path target = folder / (std::string(job.expected.name) + ".pdf");
        Protect(run, source, target.u8string(), job.expected.userPassword);
        EXPECT_TRUE(Matches(target, job.expected));
        KeepForTheReaders(target, job.expected);
    }
}

}  // namespace
