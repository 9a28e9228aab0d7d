// The main dialog under Wine, driven through its windows and messages: the
// dialog runs modally on a thread of its own, the test thread types, clicks
// and answers the message boxes.
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <qpdf/QPDF.hh>

#include "app/file_intake_rules.h"
#include "app/harrowgate_dlg.h"
#include "app/protect_checks.h"
#include "app/protect_worker.h"
#include "build_settings.h"
#include "protect/dialog_message.h"
#include "protect/protect_job.h"
#include "tests/support/pdf_fixtures.h"
#include "tests/windows/dialog_driver.h"
#include "tests/windows/program_run.h"
#include "tests/windows/recorded_starts.h"
#include "tests/windows/wine_host.h"

namespace fs = std::filesystem;
using fixtures::TempFolder;

namespace {

const char kPlaceholder[] = "<Drop your PDF file or select using Browse button>";
// The outcome with the offer, a Yes/No box. The tests expect it from the first and the fourth job
// of a ProgramRun, and the short text below from the jobs between.
const char kLongSuccess[] =
    "Congratulations!!! Successfully protected PDF file with password and restrictions.\n\n"
    "Do you want to get the PRO version for folder operations, command-line, automation & more?";
const char kShortSuccess[] = "Congratulations!!! Successfully protected PDF file with password and restrictions.";

// Reads at most 4095 bytes; a longer text is cut. The buffer starts empty, so a window that gives
// no text yields an empty string.
std::string WindowText(HWND hwnd) {
    char text[4096] = "";
    GetWindowTextA(hwnd, text, sizeof text);
    return text;
}

// The path as the dialog's fields hold it.
std::string Utf8(const fs::path& file) { return file.u8string(); }

using driver::MessageBoxSeen;

// Waits for a message box owned by `owner` and reads it.
bool WaitForBox(HWND owner, MessageBoxSeen& box, int ms = 20000) {
    // `box` is overwritten even when the wait fails. The result lets a test stop with ASSERT_TRUE
    // before it reads a box that never came.
    box = driver::WaitForMessageBox(owner, static_cast<DWORD>(ms));
    return box.shown;
}

// The ASSERT ends only this helper: after a failure the calling test is marked failed but runs on.
void Answer(const MessageBoxSeen& box, int id) {
    ASSERT_TRUE(driver::CloseMessageBox(box, id, 15000)) << "the box stayed open";
}

// The button ids expected for a box type, in the order they are compared with
// MessageBoxSeen::buttons. Only MB_YESNO is told apart; another type counts as a lone OK.
std::vector<int> Buttons(UINT type) {
    if (type == MB_YESNO) return {IDYES, IDNO};
    return {IDOK};
}

// Wine run as root opens read-only files for writing like any other: there
// the read-only cases cannot show anything.
bool ReadOnlyIsEnforced(const fs::path& readOnlyFile) {
    // OPEN_EXISTING without a write leaves the file untouched. A failure of whatever kind counts
    // as enforced, so the file must exist for the answer to mean something.
    HANDLE file = CreateFileA(Utf8(readOnlyFile).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return true;
    CloseHandle(file);
    return false;
}

// Leaves a copy of a protected file, named after its password, where the
// readers of the host look at it after this program (SEALMOOR_READER_FOLDER,
// a Unix path).
void KeepForTheReaders(const fs::path& file, const std::string& password) {
    // Does nothing when the variable is not set. The password becomes the file name, as in
    // pw1.pdf, so it may hold only characters a file name allows; a later file with the same
    // password replaces the earlier copy.
    char folder[MAX_PATH] = "";
    if (GetEnvironmentVariableA("SEALMOOR_READER_FOLDER", folder, sizeof folder) == 0) return;
    std::string copy = WindowsPath(folder) + "\\" + password + ".pdf";
    EXPECT_TRUE(CopyFileA(Utf8(file).c_str(), copy.c_str(), FALSE)) << copy;
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// True when `file` opens with `password` only, with AES 128-bit encryption.
::testing::AssertionResult OpensOnlyWith(const fs::path& file, const std::string& password) {
    // Two separate QPDF objects are used, one for each password. The first pass proves that the
    // file can be read and how it is encrypted, so that a failure in the second can be put down to
    // the missing password.
    try {
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        pdf.processFile(file.u8string().c_str(), password.c_str());
        if (!pdf.isEncrypted()) return ::testing::AssertionFailure() << "not encrypted";
        int R = 0, P = 0, V = 0;
        QPDF::encryption_method_e stream, string, fileMethod;
        pdf.isEncrypted(R, P, V, stream, string, fileMethod);
        // Revision 4 alone does not mean AES, since its crypt filters may also name RC4; the
        // stream method is checked as well.
        if (R != 4 || stream != QPDF::e_aes) return ::testing::AssertionFailure() << "R=" << R;
    } catch (std::exception& e) {
        return ::testing::AssertionFailure() << "does not open with the password: " << e.what();
    }
    // Here the exception is the wanted result: processFile throws when the empty password does not
    // fit.
    try {
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        pdf.processFile(file.u8string().c_str(), "");
        // Reached only when processFile accepted the empty password.
        return ::testing::AssertionFailure() << "opens without a password";
    } catch (std::exception&) {
    }
    return ::testing::AssertionSuccess();
}

// Counts repeats of the text, not bytes: 8 times a 3-byte letter gives 8 characters in 24 bytes.
// Zero times gives an empty string.
std::string Repeat(const std::string& text, int times) {
    std::string repeated;
    for (int i = 0; i < times; ++i) repeated += text;
    return repeated;
}

TEST(MainDialog, StartsWithPlaceholderSelectedAndEmptyFields) {
    ProgramRun run;
    HWND source = run.Item(IDC_SOURCE_EDIT);
    EXPECT_EQ(run.Text(IDC_SOURCE_EDIT), kPlaceholder);
    DWORD start = 0, end = 0;
    // The selection must span the placeholder from 0 to its full length, so that the first text
    // typed or pasted replaces it.
    SendMessageA(source, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, std::strlen(kPlaceholder));
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    // GetFocus would tell only of the calling thread's windows. The dialog runs on another thread,
    // so its focus is asked for by thread id; cbSize must be set first or the call fails.
    ASSERT_TRUE(GetGUIThreadInfo(run.ThreadId(), &info));
    EXPECT_EQ(info.hwndFocus, source);

    EXPECT_EQ(run.Text(IDC_TARGET_EDIT), "");
    EXPECT_EQ(run.Text(IDC_PASSWORD_EDIT), "");
    EXPECT_NE(SendMessageA(run.Item(IDC_PASSWORD_EDIT), EM_GETPASSWORDCHAR, 0, 0), 0) << "password not masked";
    // This limit binds typing and pasting only. The end of this test sets 300 characters through
    // the program and gets all of them back.
    EXPECT_EQ(SendMessageA(run.Item(IDC_TARGET_EDIT), EM_GETLIMITTEXT, 0, 0), 256);
    EXPECT_EQ(WindowText(run.Main()), "Sealmoor");
    EXPECT_NE(SendMessageA(run.Main(), WM_GETICON, ICON_BIG, 0), 0);
    EXPECT_NE(SendMessageA(run.Main(), WM_GETICON, ICON_SMALL, 0), 0);
    EXPECT_EQ(SendMessageA(run.Main(), WM_QUERYDRAGICON, 0, 0), SendMessageA(run.Main(), WM_GETICON, ICON_BIG, 0));

    // The About entry at the end of the system menu, after a separator.
    HMENU menu = GetSystemMenu(run.Main(), FALSE);
    ASSERT_NE(menu, nullptr);
    int count = GetMenuItemCount(menu);
    // The checks below look at the positions count - 1 and count - 2, so at least two entries are
    // needed.
    ASSERT_GE(count, 2);
    EXPECT_EQ(GetMenuItemID(menu, count - 1), static_cast<UINT>(IDM_ABOUTBOX));
    char text[128] = "";
    GetMenuStringA(menu, static_cast<UINT>(count - 1), text, sizeof text, MF_BYPOSITION);
    EXPECT_STREQ(text, "&About Harrowgate...");
    EXPECT_TRUE(GetMenuState(menu, static_cast<UINT>(count - 2), MF_BYPOSITION) & MF_SEPARATOR);

    // A program-set target is not cut at the typing limit.
    std::string longTarget(300, 'x');
    run.SetText(IDC_TARGET_EDIT, longTarget);
    EXPECT_EQ(run.Text(IDC_TARGET_EDIT), longTarget);
}

// The About link and entry open the About dialog (dialogs_tests); other
// links only answer 0.
TEST(MainDialog, LinkClicksAndSystemCommandsKeepTheDialog) {
    ProgramRun run;
    // SendMessage waits for the dialog's thread to handle the message and brings back the
    // handler's answer, so Ended can be asked straight away.
    EXPECT_EQ(SendMessageA(run.Main(), WM_LINKCLICKED, IDC_UPGRADE_LINK, 0), 0);
    EXPECT_FALSE(run.Ended());
    // Esc ends the dialog when no job runs.
    PostMessageA(run.Item(IDC_SOURCE_EDIT), WM_KEYDOWN, VK_ESCAPE, 0x00010001);
    // The key was posted, not sent: it has to come through the dialog's message loop, where Esc is
    // turned into the cancel command. The end therefore comes later and is waited for.
    EXPECT_TRUE(run.WaitEnded());
}

// The checks of the Protect command, each with its box; no job starts and the
// target stays as it was.
class ProtectChecks : public ::testing::Test {
protected:
    // One valid source, one ordinary and one read-only target, and a folder that can stand in the
    // place of a file. The tests compare the folder's listing with this state to see that a
    // refused request left nothing behind.
    ProtectChecks() {
        fixtures::WritePlainPdf(folder / "source.pdf");
        fixtures::WriteBytes(folder / "existing.pdf", "existing target");
        fixtures::WriteBytes(folder / "readonly.pdf", "read-only target");
        SetFileAttributesA(Utf8(folder / "readonly.pdf").c_str(), FILE_ATTRIBUTE_READONLY);
        fs::create_directory(folder / "sub");
    }
    // This body runs before the member `folder` is destroyed. Windows does not delete a file that
    // is still marked read-only, so the mark has to go first.
    ~ProtectChecks() override { SetFileAttributesA(Utf8(folder / "readonly.pdf").c_str(), FILE_ATTRIBUTE_NORMAL); }
    std::string P(const std::string& name) const { return Utf8(folder / name); }

    TempFolder folder;
};

TEST_F(ProtectChecks, EachFailedCheckShowsItsBoxAndStartsNoJob) {
    const std::string source = P("source.pdf");
    const std::string target = P("target.pdf");
    // "source.pdf" is 10 characters long; cutting them off and adding the name in capitals gives
    // another spelling of the same file.
    const std::string upper = source.substr(0, source.size() - 10) + "SOURCE.PDF";
    // Goes into the existing folder sub and out again, so that the text differs but the file is
    // the same. Only a comparison of the files themselves, not of their paths, finds this out.
    const std::string dotted = P("sub") + "\\..\\source.pdf";
    const std::string missingFolderTarget = P("missing") + "\\target.pdf";
    const char* inUse =
        "Unable to create target PDF file [%s]. \n\nPlease make sure the file is not opened by another "
        "application or specify different file name";
    const char* notCreatable =
        "Unable to create target PDF file [%s]. \n\nPlease make sure target folder exists and you have proper "
        "permissions.\n\nIf the problem persists try specifying different target file location or try running "
        "this application as Administrator.";
    // Puts the path into the %s between the brackets, to give the text the box must show for it.
    auto Format = [](const char* format, const std::string& path) {
        char text[2000];
        std::snprintf(text, sizeof text, format, path.c_str());
        return std::string(text);
    };
    // `text` is the whole expected message. `type` gives the expected buttons and also the answer
    // the loop sends; `icon` is compared on its own.
    struct Case {
        const char* name;
        std::string source, target, password;
        std::string text;
        UINT type, icon;
    };
    const std::string sameName =
        "You have specified Same name for both source & target PDF file. \n\nKindly specify different name for "
        "target file & try again";
    const std::string missingSource =
        "Specified 'Source PDF File' does not exist. Make sure you have specified correct File path";
    // A source of three blanks is not empty, so it gets past the first check and fails only at the
    // search for the file. With it a row shows that its password passed the length check, without
    // starting a job. The rows with several faults fix the order: source given, target given,
    // password given, password length, same name, source exists, target can be created.
    const Case cases[] = {
        {"no source", "", target, "pw", "Please select the Source PDF file", MB_OK, MB_ICONINFORMATION},
        {"no target", source, "", "pw", "Please specify the valid name for Target PDF file", MB_OK, MB_ICONINFORMATION},
        {"no password", source, target, "", "Please enter the User Password", MB_OK, MB_ICONINFORMATION},
        {"9-byte password", source, target, "123456789",
         "This edition supports a User Password of up to 8 characters.\n\nDo you want to get the PRO version for "
         "longer passwords?",
         MB_YESNO, MB_ICONINFORMATION},
        {"same text", source, source, "pw", sameName, MB_OK, MB_ICONWARNING},
        {"same text but case", source, upper, "pw", sameName, MB_OK, MB_ICONWARNING},
        {"same file, other text", source, dotted, "pw", sameName, MB_OK, MB_ICONWARNING},
        {"8-byte password passes, blank source", "   ", target, "12345678", missingSource, MB_OK, MB_ICONWARNING},
        // The limit counts characters, not the bytes of their UTF-8.
        {"5 accented letters (10 bytes) pass, blank source", "   ", target, "\xC3\xA9\xC3\xA8\xC3\xA0\xC3\xA7\xC3\xBC",
         missingSource, MB_OK, MB_ICONWARNING},
        {"8 Japanese letters (24 bytes) pass, blank source", "   ", target, Repeat("\xE6\x96\x87", 8), missingSource,
         MB_OK, MB_ICONWARNING},
        {"9 Greek letters", source, target, Repeat("\xCE\xB1", 9),
         "This edition supports a User Password of up to 8 characters.\n\nDo you want to get the PRO version for "
         "longer passwords?",
         MB_YESNO, MB_ICONINFORMATION},
        {"source is a folder", P("sub"), target, "pw", missingSource, MB_OK, MB_ICONWARNING},
        {"target is a folder", source, P("sub"), "pw", Format(notCreatable, P("sub")), MB_OK, MB_ICONWARNING},
        {"target in a missing folder", source, missingFolderTarget, "pw", Format(notCreatable, missingFolderTarget),
         MB_OK, MB_ICONWARNING},
        {"target read-only", source, P("readonly.pdf"), "pw", Format(inUse, P("readonly.pdf")), MB_OK, MB_ICONWARNING},
        // Names the system keeps for devices: refused before the probe opens them.
        {"target CON.pdf", source, P("CON.pdf"), "pw", Format(kTargetNotRegularFileMessage, P("CON.pdf")), MB_OK,
         MB_ICONWARNING},
        {"target NUL", source, "NUL", "pw", Format(kTargetNotRegularFileMessage, "NUL"), MB_OK, MB_ICONWARNING},
        // Several faults at once: the earliest check speaks.
        {"all empty", "", "", "", "Please select the Source PDF file", MB_OK, MB_ICONINFORMATION},
        {"no target, no password", source, "", "", "Please specify the valid name for Target PDF file", MB_OK,
         MB_ICONINFORMATION},
        {"long password, same name", source, source, "123456789",
         "This edition supports a User Password of up to 8 characters.\n\nDo you want to get the PRO version for "
         "longer passwords?",
         MB_YESNO, MB_ICONINFORMATION},
        {"same name, missing source", P("gone.pdf"), P("GONE.pdf"), "pw", sameName, MB_OK, MB_ICONWARNING},
        {"missing source, folder target", P("gone.pdf"), P("sub"), "pw", missingSource, MB_OK, MB_ICONWARNING},
    };
    // The listing is taken before the program starts and compared after each case, so a file left
    // by one case is seen there and not in a later one.
    const std::string before = fixtures::ListFolder(folder.path());
    ProgramRun run;
    const bool readOnlyEnforced = ReadOnlyIsEnforced(folder / "readonly.pdf");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Where read-only is not enforced the probe could open this file, the request would pass
        // and a job would start.
        if (c.target == P("readonly.pdf") && !readOnlyEnforced) continue;
        run.Fill(c.source, c.target, c.password);
        run.ClickProtect();
        MessageBoxSeen box;
        ASSERT_TRUE(WaitForBox(run.Main(), box));
        EXPECT_EQ(box.caption, "Sealmoor");
        EXPECT_EQ(box.text, c.text);
        EXPECT_EQ(driver::IconType(box.icon), c.icon);
        EXPECT_EQ(box.buttons, Buttons(c.type));
        // The Yes/No boxes are the upgrade offers. No declines, so that no web page is opened from
        // this test.
        Answer(box, c.type == MB_YESNO ? IDNO : IDOK);
        // The command has returned: a job it started would be running now.
        ASSERT_TRUE(run.WorkOffQueue());
        EXPECT_FALSE(run.JobRunning()) << "a job started";
        EXPECT_EQ(driver::FindMessageBox(run.Main()), nullptr) << "another box";
        EXPECT_EQ(fixtures::ListFolder(folder.path()), before);
        // The listing holds names only; an overwritten file would still pass it, so the contents
        // are read as well.
        EXPECT_EQ(fixtures::ReadBytes(folder / "readonly.pdf"), "read-only target");
    }
}

// A typed path longer than the request's 999 bytes is refused whole, with a
// box naming its field and the focus there; nothing is cut, nothing starts.
TEST_F(ProtectChecks, PathsLongerThanTheRequestAreRefusedNamingTheField) {
    // 334 Japanese letters are 1002 bytes of UTF-8, though fewer characters
    // than the request's bytes.
    const std::string longName = Repeat("\xE6\x96\x87", 334) + ".pdf";
    // The name alone takes 334 * 3 + 4 = 1006 bytes but only 338 characters. A check that counted
    // characters would let it through.
    const std::string longSource = P("sub") + "\\" + longName;
    const std::string longTarget = P("missing") + "\\" + longName;
    // `field` chooses the wording and the path expected in the box, `control` the edit field that
    // must have the focus afterwards.
    const struct {
        const char* name;
        std::string source, target;
        PathField field;
        int control;
    } cases[] = {
        {"source", longSource, P("target.pdf"), PathField::Source, IDC_SOURCE_EDIT},
        {"target", P("source.pdf"), longTarget, PathField::Target, IDC_TARGET_EDIT},
        {"both: the source first", longSource, longTarget, PathField::Source, IDC_SOURCE_EDIT},
    };
    const std::string before = fixtures::ListFolder(folder.path());
    ProgramRun run;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        run.Fill(c.source, c.target, "pw");
        ::SendMessageA(run.Main(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(run.Item(IDC_PASSWORD_EDIT)), TRUE);
        // The message above has put the focus in the password field. Finding it later in the
        // source or target field therefore proves that the refusal moved it.
        run.ClickProtect();
        MessageBoxSeen box;
        ASSERT_TRUE(WaitForBox(run.Main(), box));
        const std::string path = c.field == PathField::Source ? c.source : c.target;
        // The expected text comes from the program's own function, so this checks which field and
        // which path are reported, not the wording.
        EXPECT_EQ(box.text, PathTooLongMessage(c.field, path));
        EXPECT_EQ(box.buttons, Buttons(MB_OK));
        EXPECT_EQ(driver::IconType(box.icon), static_cast<UINT>(MB_ICONWARNING));
        Answer(box, IDOK);
        ASSERT_TRUE(run.WorkOffQueue());
        EXPECT_FALSE(run.JobRunning()) << "a job started";
        // The focus moves on the dialog's thread after the box has closed, so it is polled and not
        // read once.
        EXPECT_TRUE(driver::WaitUntil([&] { return driver::FocusIn(run.Main()) == run.Item(c.control); }));
        // The fields keep the whole text.
        EXPECT_EQ(run.Text(IDC_SOURCE_EDIT), c.source);
        EXPECT_EQ(run.Text(IDC_TARGET_EDIT), c.target);
    }
    EXPECT_EQ(fixtures::ListFolder(folder.path()), before);
}

TEST_F(ProtectChecks, TargetHeldOpenWithoutSharingGetsTheInUseMessage) {
    // Share mode 0 refuses every further open of the file, from this process too, until the handle
    // is closed.
    HANDLE held = CreateFileA(P("existing.pdf").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    ProgramRun run;
    run.Fill(P("source.pdf"), P("existing.pdf"), "pw");
    run.ClickProtect();
    MessageBoxSeen box;
    ASSERT_TRUE(WaitForBox(run.Main(), box));
    // Only the beginning up to the advice is compared; it is enough to tell this message from the
    // one for a target that cannot be created.
    EXPECT_TRUE(Contains(box.text, "Unable to create target PDF file [" + P("existing.pdf") +
                                       "]. \n\nPlease make "
                                       "sure the file is not opened by another application"))
        << box.text;
    Answer(box, IDOK);
    // The handle has to outlive the check: closed earlier, the target would be free and a job
    // would start.
    CloseHandle(held);
}

TEST_F(ProtectChecks, LongTargetIsCutInTheMessage) {
    ProgramRun run;
    // As long as the request takes (999 bytes): the message cuts it.
    std::string target = P("missing") + "\\";
    // Fills up to exactly 999 bytes: with a folder part of 40 bytes, 999 - 40 - 4 = 955 letters x
    // and then ".pdf". One byte more and the request would be refused as too long, with another
    // box.
    target += std::string(kRequestTextSize - 1 - target.size() - 4, 'x') + ".pdf";
    run.Fill(P("source.pdf"), target, "pw");
    run.ClickProtect();
    MessageBoxSeen box;
    ASSERT_TRUE(WaitForBox(run.Main(), box));
    // The words up to the bracket take 34 bytes, so 965 bytes of the 999-byte path fit and the
    // advice after it is lost.
    EXPECT_EQ(box.text.size(), 999u);
    // rfind with position 0 looks only at the start, so this tests that the text begins with these
    // words.
    EXPECT_EQ(box.text.rfind("Unable to create target PDF file [" + P("missing"), 0), 0u);
    Answer(box, IDOK);
}

// Calls the probe directly, without a dialog. It may have to open or create the target to learn
// whether it can be written, so the names are compared after each case and the contents at the
// end.
TEST(TargetProbe, LeavesTheFileSystemAsItWas) {
    TempFolder folder;
    // The length is given because the text has a zero byte inside: 5 + 2 + 5 + 1 + 4 = 17. The
    // line end and the zero would show a file that was rewritten as text or cut.
    fixtures::WriteBytes(folder / "existing.pdf", std::string("exact\r\nbytes\0kept", 17));
    fixtures::WriteBytes(folder / "readonly.pdf", "ro");
    SetFileAttributesA(Utf8(folder / "readonly.pdf").c_str(), FILE_ATTRIBUTE_READONLY);
    fs::create_directory(folder / "sub");
    // Over MAX_PATH in characters: looked at and probed in the system's long form.
    const fs::path deep = folder / std::string(120, 'd') / std::string(120, 'e');
    // Each folder name stays below the limit for a single name. The two names, existing.pdf and
    // the separators make 255 characters before the temporary folder's own path is added.
    fs::create_directories(deep);
    fixtures::WriteBytes(deep / "existing.pdf", "deep and kept");
    const std::string greek = "\xCE\xA9\xCE\xBC\xCE\xAD\xCE\xB3\xCE\xB1.pdf";
    const std::string japanese = "\xE5\xAF\x86\xE7\xA0\x81.pdf";
    fixtures::WriteBytes(folder / japanese, "japanese and kept");
    struct Case {
        const char* name;
        fs::path target;
        RequestProblem expected;
    };
    // None means that a job may go on to write the target. The device rows vary the case, the
    // extension and trailing dots and blanks; the last one shows that the device name is reported
    // before the missing folder.
    const Case cases[] = {
        {"existing target", folder / "existing.pdf", RequestProblem::None},
        {"new target", folder / "new.pdf", RequestProblem::None},
        {"existing target, Japanese name", folder / japanese, RequestProblem::None},
        {"new target, Greek name", folder / greek, RequestProblem::None},
        {"existing target, long path", deep / "existing.pdf", RequestProblem::None},
        {"new target, long path", deep / "new.pdf", RequestProblem::None},
        {"folder", folder / "sub", RequestProblem::TargetNotCreatable},
        {"read-only file", folder / "readonly.pdf", RequestProblem::TargetInUse},
        {"missing folder", folder / "missing" / "new.pdf", RequestProblem::TargetNotCreatable},
        {"device name", folder / "con.PDF", RequestProblem::TargetNotRegularFile},
        {"device name, dots and spaces", folder / "Lpt3 . .", RequestProblem::TargetNotRegularFile},
        {"device name in a missing folder", folder / "missing" / "aux.pdf", RequestProblem::TargetNotRegularFile},
    };
    const std::string before = fixtures::ListFolder(folder.path());
    const bool readOnlyEnforced = ReadOnlyIsEnforced(folder / "readonly.pdf");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.target == folder / "readonly.pdf" && !readOnlyEnforced) continue;
        EXPECT_EQ(ProbeTargetFile(Utf8(c.target).c_str()), c.expected);
        // For a new target this shows that whatever the probe created is gone again, and for an
        // existing one that it was not removed.
        EXPECT_EQ(fixtures::ListFolder(folder.path()), before);
    }
    EXPECT_EQ(fixtures::ReadBytes(folder / "existing.pdf"), std::string("exact\r\nbytes\0kept", 17));
    EXPECT_EQ(fixtures::ReadBytes(folder / japanese), "japanese and kept");
    EXPECT_EQ(fixtures::ReadBytes(deep / "existing.pdf"), "deep and kept");
    EXPECT_FALSE(fs::exists(deep / "new.pdf"));
    EXPECT_FALSE(fs::exists(folder / "missing"));
    // As in ProtectChecks, the mark is taken off before the folder is destroyed.
    SetFileAttributesA(Utf8(folder / "readonly.pdf").c_str(), FILE_ATTRIBUTE_NORMAL);
}

// Records WM_ENABLE of the three action buttons as the dialog's thread
// receives them.
class EnableRecorder {
public:
    // `instance` and `dialog` are set before the hook, because the dialog's thread may call Hook
    // as soon as it is installed. No module handle is needed for a thread of the same process.
    EnableRecorder(DWORD threadId, HWND recordedDialog) {
        instance = this;
        dialog = recordedDialog;
        hook = SetWindowsHookExA(WH_CALLWNDPROC, &EnableRecorder::Hook, nullptr, threadId);
    }
    // The hook goes first and the pointer after it; Hook checks for null in case a call still
    // comes.
    ~EnableRecorder() {
        UnhookWindowsHookEx(hook);
        instance = nullptr;
    }
    // Hands over the events and leaves the list empty. Called with the result ignored, it drops
    // what earlier steps recorded.
    std::vector<std::string> Take() {
        std::lock_guard<std::mutex> lock(mutex);
        std::vector<std::string> events;
        events.swap(recordedEvents);
        return events;
    }

private:
    // Runs on the dialog's thread, before the window itself gets the message, while Take runs on
    // the test's thread; hence the lock around the list. WH_CALLWNDPROC sees sent messages, and
    // EnableWindow sends WM_ENABLE.
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam) {
        auto* message = reinterpret_cast<CWPSTRUCT*>(lParam);
        EnableRecorder* self = instance;
        if (code == HC_ACTION && self != nullptr && message->message == WM_ENABLE &&
            GetParent(message->hwnd) == self->dialog) {
            int id = GetDlgCtrlID(message->hwnd);
            if (id == IDOK || id == IDC_BROWSE_SOURCE || id == IDC_BROWSE_TARGET) {
                std::lock_guard<std::mutex> lock(self->mutex);
                // One entry for each change: "-1" when the button with id 1 (IDOK) is disabled,
                // "+1" when it is enabled again.
                self->recordedEvents.push_back((message->wParam ? "+" : "-") + std::to_string(id));
            }
        }
        // Passes the message on whether or not it was recorded, so that other hooks on the thread
        // still see it.
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }

    // A hook procedure gets no pointer of its own, so it finds the recorder here. For that reason
    // only one recorder may exist at a time.
    static inline EnableRecorder* instance = nullptr;
    HWND dialog;
    HHOOK hook;
    std::mutex mutex;
    std::vector<std::string> recordedEvents;
};

TEST(ProtectJob, OutcomesOverSeveralJobsAndTheProtectedFileOpened) {
    TempFolder folder;
    // GTEST_SKIP leaves the test at this point, before the recorder is made.
    if (!UnderWine()) GTEST_SKIP() << "changes the file associations of the machine";
    ShellRecorder recorder;
    fixtures::WritePlainPdf(folder / "report.pdf");
    fixtures::WriteEncryptedPdf(folder / "locked.pdf", "secret");
    ProgramRun run;
    // Declared after `run` and so destroyed before it: the hook is removed while the dialog's
    // thread can still be there.
    EnableRecorder enables(run.ThreadId(), run.Main());

    // `source` and `target` are names within the folder. `answer` closes the outcome box, and
    // `upgradeOpened` tells whether the upgrade page must then open as well.
    struct Job {
        const char* source;
        const char* target;
        const char* password;
        std::string text;
        UINT type, icon;
        int answer;
        bool upgradeOpened;
    };
    // The order of the rows matters, since the offer depends on the number of jobs in this run.
    // The third job fails and still counts: the next one is the fourth and gets the offer. Only
    // there is the answer Yes, so only there does the upgrade page open.
    const Job jobs[] = {
        {"report.pdf", "out1.pdf", "pw1", kLongSuccess, MB_YESNO, MB_ICONINFORMATION, IDNO, false},
        {"report.pdf", "out2.pdf", "12345678", kShortSuccess, MB_OK, MB_ICONINFORMATION, IDOK, false},
        {"locked.pdf", "out3.pdf", "pw3",
         std::string("Unable to password protect PDF file.\n\n") + kAlreadyProtectedMessage, MB_OK, MB_ICONWARNING,
         IDOK, false},
        {"report.pdf", "out4.pdf", "pw4", kLongSuccess, MB_YESNO, MB_ICONINFORMATION, IDYES, true},
        {"report.pdf", "out5.pdf", "pw5", kShortSuccess, MB_OK, MB_ICONINFORMATION, IDOK, false},
    };
    for (const Job& job : jobs) {
        SCOPED_TRACE(job.target);
        recorder.Clear();
        // Throws away what the previous job recorded, so that the comparison below sees this job
        // alone.
        enables.Take();
        const fs::path target = folder / job.target;
        run.Fill(Utf8(folder / job.source), Utf8(target), job.password);
        run.PressEnter();
        MessageBoxSeen box;
        ASSERT_TRUE(WaitForBox(run.Main(), box));
        // The buttons were locked in their order and are free again before the box.
        EXPECT_EQ(enables.Take(), (std::vector<std::string>{"-1004", "-1001", "-1", "+1", "+1004", "+1001"}));
        // The Settings button is not among the recorded ones, so its state is looked at here with
        // the others.
        for (int id : {IDOK, IDC_BROWSE_SOURCE, IDC_BROWSE_TARGET, IDC_SETTINGS}) {
            EXPECT_TRUE(IsWindowEnabled(run.Item(id))) << id;
        }
        EXPECT_EQ(box.caption, "Sealmoor");
        EXPECT_EQ(box.text, job.text);
        EXPECT_EQ(driver::IconType(box.icon), job.icon);
        EXPECT_EQ(box.buttons, Buttons(job.type));

        // Closing is refused while the job's box is open.
        PostMessageA(run.Main(), WM_COMMAND, IDCANCEL, 0);
        PostMessageA(run.Main(), WM_SYSCOMMAND, SC_CLOSE, 0);
        // Both requests to close were only posted. Once the queue is worked off they have been
        // handled, and the dialog and the box must still be there.
        ASSERT_TRUE(run.WorkOffQueue()) << "the dialog ended";
        EXPECT_FALSE(run.Ended());
        ASSERT_TRUE(IsWindow(box.window));
        Answer(box, job.answer);
        // The worker goes on for a moment after its box is answered, so the end of the job is
        // waited for before its results are read.
        ASSERT_TRUE(driver::WaitUntil([&] { return !run.JobRunning(); }, 15000));

        // The expected icon tells the two kinds of job apart: information for a success, a warning
        // for the failed one.
        bool success = job.icon == MB_ICONINFORMATION;
        if (success) {
            EXPECT_TRUE(OpensOnlyWith(target, job.password));
            KeepForTheReaders(target, job.password);
            // One start for the protected file and, after Yes to the offer, one for the upgrade
            // page.
            size_t expected = job.upgradeOpened ? 2 : 1;
            ASSERT_TRUE(recorder.WaitForLines(expected));
            // The job has ended: each start it made has begun; once all are
            // done, no line is still to come.
            ASSERT_TRUE(recorder.WaitForStartsToEnd());
            std::vector<std::string> opened = recorder.Lines();
            ASSERT_EQ(opened.size(), expected);
            // The starts race each other: the order of the lines proves nothing.
            auto AnyContains = [&](const std::string& part) {
                for (const std::string& line : opened) {
                    if (Contains(line, part)) return true;
                }
                return false;
            };
            // Compared with the expected value, not just looked for: a page opened without a Yes
            // fails as well.
            EXPECT_EQ(AnyContains(kUpgradePageAddress), job.upgradeOpened) << opened[0];
            EXPECT_TRUE(AnyContains(Utf8(target))) << opened[0];
        } else {
            // Waiting first matters here: an empty log read too early would prove nothing.
            ASSERT_TRUE(recorder.WaitForStartsToEnd());
            EXPECT_TRUE(recorder.Lines().empty()) << "a failed job opened something";
        }
        EXPECT_FALSE(run.Ended());
    }
    // With no job running, the close box ends the dialog.
    PostMessageA(run.Main(), WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_TRUE(run.WaitEnded());
}

// The protected file opens in the PDF viewer whatever its name says: a
// target named x.hta, x.txt or without an extension never reaches the
// program of that type.
TEST(ProtectJob, TheProtectedFileOpensAsAPdfWhateverItsName) {
    // OpenTargetFile is called directly, without a dialog or a job, so the target has to be
    // written by the test itself.
    TempFolder folder;
    if (!UnderWine()) GTEST_SKIP() << "changes the file associations of the machine";
    ShellRecorder recorder;
    // The other types open in the recorder too, marked, so that a start
    // through them is seen rather than missed.
    const std::string wrong = "\"" + recorder.Program() + "\" wrong-type \"%1\"";
    for (const char* type : {".hta", ".txt"}) {
        // Ties the extension to a type of its own, such as SealmoorTest.hta, whose open command is
        // the marked one. RegSetValue creates the keys that are missing.
        const std::string progId = std::string("SealmoorTest") + type;
        ASSERT_EQ(RegSetValueA(HKEY_CLASSES_ROOT, type, REG_SZ, progId.c_str(), 0), ERROR_SUCCESS);
        ASSERT_EQ(
            RegSetValueA(HKEY_CLASSES_ROOT, (progId + "\\shell\\open\\command").c_str(), REG_SZ, wrong.c_str(), 0),
            ERROR_SUCCESS);
    }
    // Two names with types of their own, one without an extension and one with the extension in
    // capitals.
    for (const char* name : {"out.hta", "out.txt", "out", "out.PDF"}) {
        SCOPED_TRACE(name);
        const fs::path target = folder / name;
        fixtures::WritePlainPdf(target);
        recorder.Clear();
        EXPECT_EQ(OpenTargetFile(Utf8(target).c_str()), 1);
        ASSERT_TRUE(recorder.WaitForLines(1));
        ASSERT_TRUE(recorder.WaitForStartsToEnd());
        const std::vector<std::string> opened = recorder.Lines();
        // Exactly one line: the file must neither fail to open nor open twice.
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_TRUE(Contains(opened[0], Utf8(target))) << opened[0];
        // The mark would be in the line if the start had gone through the command of the file's
        // own extension.
        EXPECT_FALSE(Contains(opened[0], "wrong-type")) << opened[0];
    }
}

// A second press queued before the worker could lock the button: the
// running job keeps its request, and no second job starts.
TEST(ProtectJob, APressWhileAJobRunsStartsNothing) {
    TempFolder folder;
    if (!UnderWine()) GTEST_SKIP() << "changes the file associations of the machine";
    ShellRecorder recorder;
    fixtures::WritePlainPdf(folder / "report.pdf", 200);
    ProgramRun run;
    const fs::path target = folder / "out.pdf";
    // The first password is the one the finished file must open with, whatever is typed while the
    // job runs.
    run.Fill(Utf8(folder / "report.pdf"), Utf8(target), "first");
    // Queued together: Enter, a new password typed over the old one, Enter.
    run.PressEnter();
    HWND password = run.Item(IDC_PASSWORD_EDIT);
    // Selects the whole field, so that the typed x replaces "first" and is not added to it. The
    // messages are posted to keep their place between the two presses of Enter.
    PostMessageA(password, EM_SETSEL, 0, -1);
    PostMessageA(password, WM_CHAR, 'x', 1);
    run.PressEnter();

    MessageBoxSeen box;
    ASSERT_TRUE(WaitForBox(run.Main(), box));
    // The long text shows that this is the first job's outcome.
    EXPECT_EQ(box.text, kLongSuccess);
    EXPECT_EQ(run.Text(IDC_PASSWORD_EDIT), "x");  // the queue was worked off under the job
    Answer(box, IDNO);
    ASSERT_TRUE(driver::WaitUntil([&] { return !run.JobRunning(); }, 15000));
    // Had the job read the field again, or had the second press started one of its own, the file
    // would open with "x" instead.
    EXPECT_TRUE(OpensOnlyWith(target, "first"));
    EXPECT_EQ(driver::FindMessageBox(run.Main()), nullptr) << "a second job reported";
    // One start: the protected file, once.
    ASSERT_TRUE(recorder.WaitForStartsToEnd());
    ASSERT_EQ(recorder.Lines().size(), 1u);
    EXPECT_TRUE(Contains(recorder.Lines()[0], Utf8(target))) << recorder.Lines()[0];
}

// Types a new target and password and presses Protect again, on the
// dialog's thread, the moment the buttons unlock after the first job: the
// press comes before that job's outcome box, as one queued by a user would.
class PressAtUnlock {
public:
    // The texts are in place before the hook is set, since the dialog's thread may enter Hook at
    // once. It stays idle until the Protect button is enabled.
    PressAtUnlock(DWORD threadId, HWND dialogWindow, std::string nextTarget, std::string nextPassword)
        : dialog(dialogWindow), target(std::move(nextTarget)), password(std::move(nextPassword)) {
        instance = this;
        hook = SetWindowsHookExA(WH_CALLWNDPROC, &PressAtUnlock::Hook, nullptr, threadId);
    }
    ~PressAtUnlock() {
        UnhookWindowsHookEx(hook);
        instance = nullptr;
    }
    // A copy would remove the same hook a second time, and `instance` can point to only one
    // object.
    PressAtUnlock(const PressAtUnlock&) = delete;
    PressAtUnlock& operator=(const PressAtUnlock&) = delete;

    bool Pressed() const { return pressed; }

private:
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam) {
        auto* message = reinterpret_cast<CWPSTRUCT*>(lParam);
        PressAtUnlock* self = instance;
        // Acts only on the enabling of the Protect button, and only once: the second job unlocks
        // the button too and would otherwise start a third.
        if (code == HC_ACTION && self != nullptr && !self->pressed && message->message == WM_ENABLE &&
            message->wParam && message->hwnd == GetDlgItem(self->dialog, IDOK)) {
            self->pressed = true;
            SetDlgItemTextA(self->dialog, IDC_TARGET_EDIT, self->target.c_str());
            SetDlgItemTextA(self->dialog, IDC_PASSWORD_EDIT, self->password.c_str());
            // Posted, not sent: the hook runs before the button has taken in its WM_ENABLE, so the
            // press waits in the queue until the unlocking call is done. The source field is left
            // as it is, so both jobs protect the same file.
            PostMessageA(self->dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                         reinterpret_cast<LPARAM>(message->hwnd));
        }
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }

    static inline PressAtUnlock* instance = nullptr;
    HWND dialog;
    std::string target;
    std::string password;
    HHOOK hook = nullptr;
    // Set on the dialog's thread and read by the test's thread, hence atomic.
    std::atomic<bool> pressed{false};
};

// A second job started while the first still has its outcome to show and
// its target to open: each job writes, counts and opens what it was asked.
TEST(ProtectJob, ASecondJobAtTheUnlockKeepsItsOwnRequest) {
    TempFolder folder;
    if (!UnderWine()) GTEST_SKIP() << "changes the file associations of the machine";
    ShellRecorder recorder;
    fixtures::WritePlainPdf(folder / "report.pdf");
    ProgramRun run;
    const fs::path first = folder / "first.pdf";
    const fs::path second = folder / "second.pdf";
    run.Fill(Utf8(folder / "report.pdf"), Utf8(first), "pw1");
    // The hook must be in place before the click, or a quick first job could unlock the button
    // unseen.
    PressAtUnlock press(run.ThreadId(), run.Main(), Utf8(second), "pw2");
    run.ClickProtect();

    // The two outcomes, in whichever order their workers show them: the
    // first job was the first, the second the second.
    std::vector<std::string> texts;
    for (int i = 0; i < 2; ++i) {
        MessageBoxSeen box;
        ASSERT_TRUE(WaitForBox(run.Main(), box)) << "outcome " << i + 1 << " missing";
        texts.push_back(box.text);
        // Two buttons mean the box with the offer, which is declined; the other box has only OK.
        Answer(box, box.buttons.size() == 2 ? IDNO : IDOK);
    }
    EXPECT_TRUE(press.Pressed());
    // The short text is the beginning of the long one and so sorts before it, whichever box came
    // first.
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts, (std::vector<std::string>{kShortSuccess, kLongSuccess}));
    ASSERT_TRUE(driver::WaitUntil([&] { return !run.JobRunning(); }, 15000));

    // Different passwords show a mix-up: a job that took up the other's request would leave a file
    // that does not open here.
    EXPECT_TRUE(OpensOnlyWith(first, "pw1"));
    EXPECT_TRUE(OpensOnlyWith(second, "pw2"));
    ASSERT_TRUE(recorder.WaitForLines(2));
    ASSERT_TRUE(recorder.WaitForStartsToEnd());
    const std::vector<std::string> opened = recorder.Lines();
    ASSERT_EQ(opened.size(), 2u);
    // The two starts may be logged in either order, so each path is looked for in both lines.
    const bool firstOpened = Contains(opened[0], Utf8(first)) || Contains(opened[1], Utf8(first));
    const bool secondOpened = Contains(opened[0], Utf8(second)) || Contains(opened[1], Utf8(second));
    EXPECT_TRUE(firstOpened && secondOpened) << opened[0] << "\n" << opened[1];
}

TEST(ProtectJob, PasswordOverTheLimitOffersTheUpgradePageOnYes) {
    TempFolder folder;
    if (!UnderWine()) GTEST_SKIP() << "changes the file associations of the machine";
    ShellRecorder recorder;
    fixtures::WritePlainPdf(folder / "report.pdf");
    ProgramRun run;
    // Nine characters, one more than this edition takes.
    run.Fill(Utf8(folder / "report.pdf"), Utf8(folder / "out.pdf"), "123456789");
    run.ClickProtect();
    MessageBoxSeen box;
    ASSERT_TRUE(WaitForBox(run.Main(), box));
    Answer(box, IDYES);
    // The page opens from the answer to the check's box, with no job involved; the start is waited
    // for because it is another process.
    ASSERT_TRUE(recorder.WaitForLines(1));
    EXPECT_TRUE(Contains(recorder.Lines()[0], kUpgradePageAddress)) << recorder.Lines()[0];
    // The command has returned: a job it started would be running now.
    ASSERT_TRUE(run.WorkOffQueue());
    EXPECT_FALSE(run.JobRunning());
    EXPECT_FALSE(fs::exists(folder / "out.pdf"));
}

// A password that some PDF readers cannot send as typed with the chosen
// encryption: the job refuses it in its failure box, naming the character
// and the encryption, writes nothing, and the focus goes to the password.
TEST(ProtectJob, PasswordSomeReadersCannotSendIsRefused) {
    TempFolder folder;
    fixtures::WritePlainPdf(folder / "report.pdf");
    // `character` is the one the box must name: in the first row the curly apostrophe after the
    // plain letters "it", in the others the first letter. The first password is written as two
    // literals because the 5 would otherwise be read as part of the hex escape before it. All
    // three stay within 8 characters, so the length check does not speak first.
    const struct {
        const char* password;
        int encryption;  // the Settings list's item
        const char* character;
        const char* name;
    } cases[] = {
        {"it\xE2\x80\x99s\xE2\x82\xAC"
         "5",
         1, "\xE2\x80\x99", "AES 128-bit"},  // the default
        {"\xCE\xB1\xCE\xB2", 0, "\xCE\xB1", "RC4 128-bit"},
        {"\xEF\xBC\xA1\xEF\xBC\xA2\xEF\xBC\xA3\xEF\xBC\x91", 2, "\xEF\xBC\xA1", "AES 256-bit"},
    };
    ProgramRun run;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HWND settings = run.OpenSettings();
        ASSERT_NE(settings, nullptr);
        ::SendDlgItemMessageA(settings, IDC_ENCRYPTION_LIST, CB_SETCURSEL, static_cast<WPARAM>(c.encryption), 0);
        ::PostMessageA(::GetDlgItem(settings, IDOK), BM_CLICK, 0, 0);
        // Selecting an item by message does not notify the dialog; the choice counts when OK is
        // handled. The job may start only once Settings has closed.
        ASSERT_TRUE(WaitClosed(settings));

        run.Fill(Utf8(folder / "report.pdf"), Utf8(folder / "out.pdf"), c.password);
        run.ClickProtect();
        MessageBoxSeen box;
        ASSERT_TRUE(WaitForBox(run.Main(), box));
        EXPECT_EQ(box.text, std::string("Unable to password protect PDF file.\n\nError: This password has the "
                                        "character \xE2\x80\x9C") +
                                c.character + "\xE2\x80\x9D, which some PDF readers cannot send with " + c.name +
                                " encryption. Please choose a different password.");
        EXPECT_EQ(box.buttons, Buttons(MB_OK));
        EXPECT_EQ(driver::IconType(box.icon), static_cast<UINT>(MB_ICONWARNING));
        Answer(box, IDOK);
        ASSERT_TRUE(driver::WaitUntil([&] { return !run.JobRunning(); }, 15000));
        // The focus is set on the dialog's thread, so it is polled here too.
        EXPECT_TRUE(driver::WaitUntil([&] { return driver::FocusIn(run.Main()) == run.Item(IDC_PASSWORD_EDIT); }));
        EXPECT_FALSE(fs::exists(folder / "out.pdf"));
    }
    // No target and no leftover of a partly written one: only the source is in the folder.
    EXPECT_EQ(fixtures::ListFolder(folder.path()), "report.pdf;");
}

// A signed source: the question comes before anything is written, with No
// as its default; No ends the job without a word or a file, Yes protects.
// A PDF/A source: the outcome says that the copy is no longer PDF/A.
TEST(ProtectJob, SignedAndPdfASources) {
    TempFolder folder;
    if (!UnderWine()) GTEST_SKIP() << "changes the file associations of the machine";
    ShellRecorder recorder;
    fs::copy_file(fixtures::QpdfTestFile("digitally-signed.pdf"), folder / "contract.pdf");
    ProgramRun run;
    const fs::path target = folder / "out.pdf";
    // No comes first: its checks need a folder without a target, and the Yes round then shows that
    // the declined job was counted.
    for (int answer : {IDNO, IDYES}) {
        SCOPED_TRACE(answer == IDYES ? "yes" : "no");
        recorder.Clear();
        run.Fill(Utf8(folder / "contract.pdf"), Utf8(target), "pw");
        run.ClickProtect();
        MessageBoxSeen question;
        ASSERT_TRUE(WaitForBox(run.Main(), question));
        EXPECT_EQ(question.caption, "Sealmoor");
        EXPECT_EQ(question.text,
                  "This PDF file is digitally signed. A protected copy will show its signatures as invalid. "
                  "Protect it anyway?");
        EXPECT_EQ(driver::IconType(question.icon), MB_ICONWARNING);
        EXPECT_EQ(question.buttons, Buttons(MB_YESNO));
        // The style bit is read from the No button itself; it marks the button that Enter presses.
        EXPECT_NE(GetWindowLongA(GetDlgItem(question.window, IDNO), GWL_STYLE) & BS_DEFPUSHBUTTON, 0)
            << "No is not the default";
        // The question comes from the job's own worker, which waits for the answer, so the job
        // already counts as running.
        EXPECT_TRUE(run.JobRunning());
        EXPECT_EQ(fixtures::ListFolder(folder.path()), "contract.pdf;") << "written before the answer";
        Answer(question, answer);
        if (answer == IDNO) {
            // The worker is done: a box it showed would be open now.
            ASSERT_TRUE(driver::WaitUntil([&] { return !run.JobRunning(); }, 15000));
            // With the worker finished, a box now could only be an outcome, and a declined job
            // must not show one.
            EXPECT_EQ(driver::FindMessageBox(run.Main()), nullptr) << "No was answered with a box";
            EXPECT_EQ(fixtures::ListFolder(folder.path()), "contract.pdf;");
            ASSERT_TRUE(recorder.WaitForStartsToEnd());
            EXPECT_TRUE(recorder.Lines().empty()) << "a declined job opened something";
        } else {
            MessageBoxSeen outcome;
            ASSERT_TRUE(WaitForBox(run.Main(), outcome));
            // The declined job counted: this is the second.
            EXPECT_EQ(outcome.text, kShortSuccess);
            Answer(outcome, IDOK);
            ASSERT_TRUE(driver::WaitUntil([&] { return !run.JobRunning(); }, 15000));
            EXPECT_TRUE(OpensOnlyWith(target, "pw"));
            ASSERT_TRUE(recorder.WaitForLines(1));
            ASSERT_TRUE(recorder.WaitForStartsToEnd());
        }
    }

    // The third job of this run, so the text has the PDF/A note but no upgrade offer.
    fixtures::WritePdfA(folder / "archive.pdf");
    const fs::path archiveCopy = folder / "archive_protected.pdf";
    run.Fill(Utf8(folder / "archive.pdf"), Utf8(archiveCopy), "pw");
    run.ClickProtect();
    MessageBoxSeen outcome;
    ASSERT_TRUE(WaitForBox(run.Main(), outcome));
    EXPECT_EQ(outcome.text, std::string(kShortSuccess) +
                                "\n\nThe source is a PDF/A file. PDF/A does not allow encryption, so the protected "
                                "copy is no longer PDF/A.");
    // The note does not turn the success into a warning.
    EXPECT_EQ(driver::IconType(outcome.icon), MB_ICONINFORMATION);
    Answer(outcome, IDOK);
    ASSERT_TRUE(driver::WaitUntil([&] { return !run.JobRunning(); }, 15000));
    EXPECT_TRUE(OpensOnlyWith(archiveCopy, "pw"));
    ASSERT_TRUE(recorder.WaitForStartsToEnd());

    // Metadata that does not parse is copied as it is, and the user is told.
    fixtures::WritePdfA(folder / "unreadable.pdf", false);
    const fs::path unreadableCopy = folder / "unreadable_protected.pdf";
    run.Fill(Utf8(folder / "unreadable.pdf"), Utf8(unreadableCopy), "pw");
    run.ClickProtect();
    // `outcome` is used again; WaitForBox overwrites what the previous job left in it.
    ASSERT_TRUE(WaitForBox(run.Main(), outcome));
    // The fourth job: the box also offers the upgrade.
    const std::string note =
        "\n\nThe source's metadata names PDF/A but could not be read, so the protected copy may still claim "
        "PDF/A, which does not allow encryption.\n\n";
    // Compares only the success line and the note. The upgrade offer follows them, and the blank
    // line at the end of the note keeps the two apart.
    EXPECT_EQ(outcome.text.substr(0, std::strlen(kShortSuccess) + note.size()), kShortSuccess + note);
    Answer(outcome, IDNO);
    ASSERT_TRUE(driver::WaitUntil([&] { return !run.JobRunning(); }, 15000));
    EXPECT_TRUE(OpensOnlyWith(unreadableCopy, "pw"));
    ASSERT_TRUE(recorder.WaitForStartsToEnd());
}

}  // namespace
