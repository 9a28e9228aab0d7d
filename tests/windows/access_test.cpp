// The dialogs for users of the keyboard, of screen readers and of high
// contrast, driven through their windows under Wine: the Tab walk, links
// worked by Enter and Space, the focus after a job, the controls' names, the
// contrast of every text measured from the screen, and a press right after
// a job's box.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "app/harrowgate_dlg.h"
#include "build_settings.h"
#include "handles/system_handles_win.h"
#include "protect/dialog_message.h"
#include "tests/support/pdf_fixtures.h"
#include "tests/windows/dialog_driver.h"
#include "tests/windows/look_dialog.h"
#include "tests/windows/program_run.h"
#include "tests/windows/recorded_starts.h"
#include "tests/windows/wine_host.h"
#include "ui/high_contrast.h"
#include "ui/named_check_box.h"

namespace fs = std::filesystem;
using fixtures::TempFolder;

namespace {

// The path as the dialog's fields hold it.
std::string Utf8(const fs::path& file) { return file.u8string(); }

// A key typed where the focus is, as the keyboard delivers it.
void Type(HWND dialog, UINT key) {
    HWND focus = FocusOf(dialog);
    PostKey(focus != nullptr ? focus : dialog, key);
}

// Presses Tab and waits for the focus to move; the control that has it.
HWND TabFrom(HWND dialog) {
    HWND before = FocusOf(dialog);
    Type(dialog, VK_TAB);
    driver::WaitUntil([&] { return FocusOf(dialog) != before; });
    // The move may pass through a window on its way (a list to its edit
    // part): a message sent now is answered once the dialog's thread is back
    // in its loop, the move complete.
    DWORD_PTR answer = 0;
    ::SendMessageTimeoutA(dialog, WM_NULL, 0, 0, SMTO_BLOCK, 5000, &answer);
    return FocusOf(dialog);
}

// The control of `dialog` that holds `focus` (a list's edit part is the list's).
HWND ControlHolding(HWND dialog, HWND focus) {
    while (focus != nullptr && ::GetParent(focus) != dialog) focus = ::GetParent(focus);
    return focus;
}

// The ids Tab reaches from the focus now, until it comes back round.
std::vector<int> TabWalk(HWND dialog) {
    std::vector<int> ids;
    HWND start = ControlHolding(dialog, FocusOf(dialog));
    for (int step = 0; step < 30; ++step) {
        HWND next = ControlHolding(dialog, TabFrom(dialog));
        if (next == nullptr) break;
        ids.push_back(::GetDlgCtrlID(next));
        if (next == start) break;
    }
    return ids;
}

// Gives `control` the focus by Tab, as a keyboard user does, so that the
// dialog shows focus cues.
bool TabTo(HWND dialog, HWND control) {
    for (int step = 0; step < 30 && FocusOf(dialog) != control; ++step) TabFrom(dialog);
    return FocusOf(dialog) == control;
}

std::string WithoutMnemonic(std::string text) {
    const std::string::size_type amp = text.find('&');
    if (amp != std::string::npos) text.erase(amp, 1);
    return text;
}

// The colours of High Contrast Black, and the system's own to go back to.
class HighContrastColours {
public:
    HighContrastColours() {
        const std::pair<int, COLORREF> scheme[] = {
            {COLOR_WINDOW, RGB(0, 0, 0)},
            {COLOR_WINDOWTEXT, RGB(255, 255, 255)},
            {COLOR_BTNFACE, RGB(0, 0, 0)},
            {COLOR_BTNTEXT, RGB(255, 255, 255)},
            {COLOR_HOTLIGHT, RGB(255, 255, 0)},
            {COLOR_HIGHLIGHT, RGB(26, 235, 255)},
            {COLOR_HIGHLIGHTTEXT, RGB(0, 0, 0)},
            {COLOR_GRAYTEXT, RGB(63, 242, 63)},
            {COLOR_BTNSHADOW, RGB(128, 128, 128)},
            {COLOR_BTNHIGHLIGHT, RGB(255, 255, 255)},
            {COLOR_3DLIGHT, RGB(192, 192, 192)},
            {COLOR_3DDKSHADOW, RGB(128, 128, 128)},
            {COLOR_WINDOWFRAME, RGB(255, 255, 255)},
        };
        for (const auto& [element, colour] : scheme) {
            elements.push_back(element);
            onColours.push_back(colour);
            offColours.push_back(::GetSysColor(element));
        }
    }
    ~HighContrastColours() { Switch(false); }

    // What the system does when the user turns high contrast on or off:
    // the flag (which Wine does not keep), the colours, and the news of both.
    void Switch(bool on) {
        SetHighContrastOverride(on ? 1 : 0);
        const std::vector<COLORREF>& colours = on ? onColours : offColours;
        ::SetSysColors(static_cast<int>(elements.size()), elements.data(), colours.data());
        DWORD_PTR answer = 0;
        ::SendMessageTimeoutA(HWND_BROADCAST, WM_SETTINGCHANGE, SPI_SETHIGHCONTRAST, 0, SMTO_ABORTIFHUNG, 5000,
                              &answer);
        Pump(200);
    }

private:
    std::vector<int> elements;
    std::vector<COLORREF> onColours;
    std::vector<COLORREF> offColours;
};

double Luminance(COLORREF c) {
    auto channel = [](int value) {
        const double s = value / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(GetRValue(c)) + 0.7152 * channel(GetGValue(c)) + 0.0722 * channel(GetBValue(c));
}

// WCAG 2.x: 1 for equal colours, 21 for black against white.
double ContrastRatio(COLORREF a, COLORREF b) {
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A text as it shows in `area` of `pixels`: its background is the commonest
// colour there, its ink the colour that stands out most from it.
struct TextSeen {
    COLORREF background = 0;
    double ratio = 1;
    int inkPixels = 0;  // pixels at 4.5:1 or more against the background
};

TextSeen MeasureText(const Pixels& pixels, RECT area) {
    std::vector<std::pair<COLORREF, int>> counts;
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) {
            const COLORREF c = pixels.At(x, y);
            auto it = std::find_if(counts.begin(), counts.end(), [&](const auto& entry) { return entry.first == c; });
            if (it == counts.end()) {
                counts.emplace_back(c, 1);
            } else {
                ++it->second;
            }
        }
    }
    TextSeen seen;
    if (counts.empty()) return seen;
    seen.background = std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
                          return a.second < b.second;
                      })->first;
    for (const auto& [colour, count] : counts) {
        const double ratio = ContrastRatio(colour, seen.background);
        seen.ratio = std::max(seen.ratio, ratio);
        if (ratio >= 4.5) seen.inkPixels += count;
    }
    return seen;
}

// `control`'s rectangle in the client coordinates of `dialog`, inset.
RECT AreaOf(HWND dialog, HWND control, int inset = 0) {
    RECT area{};
    ::GetWindowRect(control, &area);
    ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&area), 2);
    ::InflateRect(&area, -inset, -inset);
    return area;
}

struct TextPlace {
    int id;
    int inset;     // leaves out a button's edge and focus cue
    int leftSkip;  // leaves out an icon beside the caption
};

// Every text of `places` in `dialog`, measured from the screen: readable
// against what lies behind it.
void ExpectReadable(HWND dialog, const std::vector<TextPlace>& places) {
    ::RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    const Pixels pixels = CaptureClient(dialog);
    for (const TextPlace& place : places) {
        SCOPED_TRACE(place.id);
        RECT area = AreaOf(dialog, ::GetDlgItem(dialog, place.id), place.inset);
        area.left += place.leftSkip;
        const TextSeen seen = MeasureText(pixels, area);
        std::printf("contrast of control %d: %.1f:1 against %06lX\n", place.id, seen.ratio,
                    static_cast<unsigned long>(seen.background));
        EXPECT_GE(seen.ratio, 4.5) << "background " << std::hex << seen.background;
        EXPECT_GE(seen.inkPixels, 10) << "no text to be seen";
    }
}

// How many pixels of `area` are exactly `colour`.
int CountColour(HWND dialog, RECT area, COLORREF colour) {
    const Pixels pixels = CaptureClient(dialog);
    int count = 0;
    for (int y = std::max(0L, area.top); y < std::min<LONG>(pixels.height, area.bottom); ++y) {
        for (int x = std::max(0L, area.left); x < std::min<LONG>(pixels.width, area.right); ++x) {
            count += pixels.At(x, y) == colour ? 1 : 0;
        }
    }
    return count;
}

// Tab walks the main dialog as it reads: the links on the banner from the
// left, each field with its Browse button, the note, Protect and Settings.
TEST(Keyboard, MainDialogTabWalkInReadingOrder) {
    ProgramRun run;
    ::SetForegroundWindow(run.Main());
    ASSERT_EQ(FocusOf(run.Main()), run.Item(IDC_SOURCE_EDIT));
    const std::vector<int> expected = {
        IDC_BROWSE_SOURCE, IDC_TARGET_EDIT,      IDC_BROWSE_TARGET, IDC_PASSWORD_EDIT, IDC_LIMIT_NOTE_LINK, IDOK,
        IDC_SETTINGS,      IDC_NEW_VERSION_LINK, IDC_ABOUT_LINK,    IDC_UPGRADE_LINK,  IDC_SOURCE_EDIT};
    EXPECT_EQ(TabWalk(run.Main()), expected);
    // Enter on a field still protects: here it finds no source.
    run.SetText(IDC_SOURCE_EDIT, "");
    Type(run.Main(), VK_RETURN);
    const driver::MessageBoxSeen box = driver::AnswerMessageBox(run.Main(), IDOK);
    EXPECT_EQ(box.text, "Please select the Source PDF file");
}

// Each link, focused by Tab, does on Enter or Space what its click does.
TEST(Keyboard, EnterOrSpaceOnALinkDoesWhatItsClickDoes) {
    if (!UnderWine()) GTEST_SKIP() << "changes the file associations of the machine";
    ShellRecorder recorder;
    ProgramRun run;
    ::SetForegroundWindow(run.Main());
    struct Case {
        int id;
        UINT key;
        const char* opened;  // nullptr: the About dialog opens
    };
    const Case cases[] = {
        {IDC_UPGRADE_LINK, VK_RETURN, kUpgradePageAddress},
        {IDC_LIMIT_NOTE_LINK, VK_SPACE, kUpgradePageAddress},
        {IDC_NEW_VERSION_LINK, VK_RETURN, kNewVersionPageAddress},
        {IDC_ABOUT_LINK, VK_SPACE, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_TRUE(TabTo(run.Main(), run.Item(c.id)));
        recorder.Clear();
        Type(run.Main(), c.key);
        if (c.opened != nullptr) {
            ASSERT_TRUE(recorder.WaitForLines(1));
            ASSERT_TRUE(recorder.WaitForStartsToEnd());
            ASSERT_EQ(recorder.Lines().size(), 1u);
            EXPECT_NE(recorder.Lines()[0].find(c.opened), std::string::npos) << recorder.Lines()[0];
            EXPECT_EQ(driver::FindMessageBox(run.Main()), nullptr) << "Enter reached the Protect button";
        } else {
            HWND about = run.WaitForDialogWith(IDC_WEBSITE_LINK);
            ASSERT_NE(about, nullptr);
            // Worked by keyboard: Tab reaches the link, Enter opens its page,
            // Esc closes the dialog and the focus is back where it was.
            ASSERT_TRUE(TabTo(about, ::GetDlgItem(about, IDC_WEBSITE_LINK)));
            Type(about, VK_RETURN);
            ASSERT_TRUE(recorder.WaitFor(kNewVersionPageAddress));
            EXPECT_TRUE(::IsWindow(about));
            Type(about, VK_ESCAPE);
            ASSERT_TRUE(WaitClosed(about));
            EXPECT_TRUE(driver::WaitUntil([&] { return FocusOf(run.Main()) == run.Item(c.id); }));
        }
    }
}

// Settings by keyboard: Tab reaches the buttons, the four boxes and the
// list (the field only while its box is ticked); Space and the boxes'
// mnemonics tick them.
TEST(Keyboard, SettingsWalkedAndTickedByKeyboard) {
    ProgramRun run;
    HWND dialog = run.OpenSettings();
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(FocusOf(dialog), ::GetDlgItem(dialog, IDOK));
    EXPECT_EQ(TabWalk(dialog),
              (std::vector<int>{IDCANCEL, IDC_PREVENT_PRINTING, IDC_PREVENT_COPYING, IDC_PREVENT_EDITING,
                                IDC_USE_PERMISSION_PASSWORD, IDC_ENCRYPTION_LIST, IDOK}));

    HWND useBox = ::GetDlgItem(dialog, IDC_USE_PERMISSION_PASSWORD);
    ASSERT_TRUE(TabTo(dialog, useBox));
    Type(dialog, VK_SPACE);
    ASSERT_TRUE(driver::WaitUntil([&] { return ::SendMessageA(useBox, BM_GETCHECK, 0, 0) == BST_CHECKED; }));
    EXPECT_TRUE(
        driver::WaitUntil([&] { return ::IsWindowEnabled(::GetDlgItem(dialog, IDC_PERMISSION_PASSWORD_EDIT)); }));
    EXPECT_EQ(TabFrom(dialog), ::GetDlgItem(dialog, IDC_PERMISSION_PASSWORD_EDIT));

    // Alt+P, as TranslateMessage hands it on.
    HWND printBox = ::GetDlgItem(dialog, IDC_PREVENT_PRINTING);
    ::PostMessageA(FocusOf(dialog), WM_SYSCHAR, 'p', 0x20000001);
    EXPECT_TRUE(driver::WaitUntil([&] { return ::SendMessageA(printBox, BM_GETCHECK, 0, 0) == BST_CHECKED; }));
}

// After a job the focus is where the user goes on: Protect after a success,
// the field a failure is about otherwise; the same for a refused request.
TEST(Keyboard, FocusAfterAJobOrARefusal) {
    TempFolder folder;
    if (!UnderWine()) GTEST_SKIP() << "changes the file associations of the machine";
    ShellRecorder recorder;
    fixtures::WritePlainPdf(folder / "report.pdf");
    fixtures::WriteBytes(folder / "broken.pdf", "not a PDF at all");
    ProgramRun run;
    ::SetForegroundWindow(run.Main());
    struct Case {
        const char* source;
        std::string target;
        const char* password;
        int answer;
        int focus;
        bool held;  // the target is held by a program that lets others write but not replace it
    };
    fixtures::WriteBytes(folder / "held.pdf", "%PDF-1.4 open in another program\n");
    const Case cases[] = {
        {"report.pdf", Utf8(folder / "out.pdf"), "pw", IDNO, IDOK, false},
        {"broken.pdf", Utf8(folder / "out2.pdf"), "pw", IDOK, IDC_SOURCE_EDIT, false},
        {"report.pdf", "", "pw", IDOK, IDC_TARGET_EDIT, false},
        {"report.pdf", Utf8(folder / "out3.pdf"), "", IDOK, IDC_PASSWORD_EDIT, false},
        {"missing.pdf", Utf8(folder / "out4.pdf"), "pw", IDOK, IDC_SOURCE_EDIT, false},
        // Passes the Protect command's probe; the job cannot replace it.
        {"report.pdf", Utf8(folder / "held.pdf"), "pw", IDOK, IDC_TARGET_EDIT, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.source) + " -> " + c.target);
        CHandle holder(c.held ? ::CreateFileW((folder / "held.pdf").wstring().c_str(), GENERIC_READ,
                                              FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                              FILE_ATTRIBUTE_NORMAL, nullptr)
                              : INVALID_HANDLE_VALUE);
        ASSERT_EQ(holder.IsValid(), c.held);
        run.Fill(Utf8(folder / c.source), c.target, c.password);
        ASSERT_TRUE(TabTo(run.Main(), run.Item(IDOK)));
        Type(run.Main(), VK_SPACE);
        const driver::MessageBoxSeen box = driver::AnswerMessageBox(run.Main(), c.answer, 20000);
        ASSERT_TRUE(box.shown);
        // The dialog's own words for a target it cannot replace, not the system's.
        if (c.held) {
            EXPECT_EQ(box.text, std::string("Unable to password protect PDF file.\n\n") + kTargetNotWritableMessage);
        }
        EXPECT_TRUE(driver::WaitUntil([&] { return FocusOf(run.Main()) == run.Item(c.focus); }))
            << box.text << "\nfocus on " << ::GetDlgCtrlID(FocusOf(run.Main()));
        ASSERT_TRUE(driver::WaitUntil([&] { return !run.JobRunning(); }, 15000));
    }
}

// Every button and check box is named by the words a sighted user sees
// beside it or in its tip; the buttons that show only an icon keep it so.
TEST(Names, EveryButtonAndCheckBoxHasItsName) {
    ProgramRun run;
    struct Named {
        int id;
        const char* name;
    };
    const Named mainDialog[] = {
        {IDOK, "Protect PDF File"},
        {IDC_BROWSE_SOURCE, "Select the Source PDF file"},
        {IDC_BROWSE_TARGET, "Select the Target PDF file"},
        {IDC_SETTINGS, "Click here to set customize Settings"},
        {IDC_NEW_VERSION_LINK, "Get New Version"},
    };
    for (const Named& n : mainDialog) {
        SCOPED_TRACE(n.id);
        HWND control = run.Item(n.id);
        EXPECT_EQ(WithoutMnemonic(driver::Text(control)), n.name);
        if (n.id == IDOK || n.id == IDC_NEW_VERSION_LINK) continue;
        // The name is the tip's text.
        HWND tip = FindToolTip(control, reinterpret_cast<UINT_PTR>(control));
        ASSERT_NE(tip, nullptr);
        EXPECT_EQ(driver::ToolText(tip, control, reinterpret_cast<UINT_PTR>(control)), n.name);
    }

    HWND dialog = run.OpenSettings();
    ASSERT_NE(dialog, nullptr);
    const Named settings[] = {{IDOK, "Save"}, {IDCANCEL, "Cancel"}};
    for (const Named& n : settings) EXPECT_EQ(driver::ItemText(dialog, n.id), n.name) << n.id;
    const std::pair<int, int> boxes[] = {{IDC_PREVENT_PRINTING, IDC_PREVENT_PRINTING_LABEL},
                                         {IDC_PREVENT_COPYING, IDC_PREVENT_COPYING_LABEL},
                                         {IDC_PREVENT_EDITING, IDC_PREVENT_EDITING_LABEL},
                                         {IDC_USE_PERMISSION_PASSWORD, IDC_USE_PERMISSION_PASSWORD_LABEL}};
    for (const auto& [box, label] : boxes) {
        SCOPED_TRACE(box);
        const std::string name = driver::ItemText(dialog, box);
        EXPECT_EQ(WithoutMnemonic(name), driver::ItemText(dialog, label));
        // The box shows the same with its name as without: the label alone
        // carries the words on the screen.
        HWND window = ::GetDlgItem(dialog, box);
        auto* named = dynamic_cast<CNamedCheckBox*>(CWnd::FromHandlePermanent(window));
        ASSERT_NE(named, nullptr);
        // Painted anew and read until two readings agree: a reading taken
        // while the box paints is half old, half new.
        auto shown = [&] {
            ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
            std::vector<COLORREF> last = CaptureClient(window).colors;
            for (int reading = 0; reading < 20; ++reading) {
                std::vector<COLORREF> next = CaptureClient(window).colors;
                if (next == last) break;
                last = std::move(next);
            }
            return last;
        };
        const std::vector<COLORREF> withName = shown();
        named->SetName("");
        const std::vector<COLORREF> withoutName = shown();
        named->SetName(name.c_str());
        EXPECT_EQ(withName, withoutName) << "the box draws its name";
    }
}

// With High Contrast Black turned on while the program runs, every text of
// the three dialogs stands at 4.5:1 or more against what lies behind it,
// and the focus cues show in the highlight colour; turned off again, the
// shading is back.
TEST(HighContrast, EveryTextReadableAndTheShadingBackWhenOff) {
    if (!UnderWine()) GTEST_SKIP() << "changes the system's colours";
    ProgramRun run;
    ::SetForegroundWindow(run.Main());
    MovePointerTo(POINT{0, 0});
    HighContrastColours colours;
    colours.Switch(true);

    ExpectReadable(run.Main(), {{IDC_SOURCE_LABEL, 0, 0},
                                {IDC_TARGET_LABEL, 0, 0},
                                {IDC_PASSWORD_LABEL, 0, 0},
                                {IDC_UPGRADE_LINK, 0, 0},
                                {IDC_ABOUT_LINK, 0, 0},
                                {IDC_LIMIT_NOTE_LINK, 0, 0},
                                {IDOK, 5, 40}});
    const COLORREF highlight = RGB(26, 235, 255);
    for (int id : {IDC_ABOUT_LINK, IDC_BROWSE_SOURCE}) {
        SCOPED_TRACE(id);
        const RECT area = AreaOf(run.Main(), run.Item(id));
        EXPECT_EQ(CountColour(run.Main(), area, highlight), 0);
        ASSERT_TRUE(TabTo(run.Main(), run.Item(id)));
        EXPECT_GT(CountColour(run.Main(), area, highlight), 10) << "no focus cue";
    }

    HWND settings = run.OpenSettings();
    ASSERT_NE(settings, nullptr);
    ExpectReadable(settings, {{IDC_SETTINGS_HEADING, 0, 0},
                              {IDC_PREVENT_PRINTING_LABEL, 0, 0},
                              {IDC_PREVENT_COPYING_LABEL, 0, 0},
                              {IDC_PREVENT_EDITING_LABEL, 0, 0},
                              {IDC_USE_PERMISSION_PASSWORD_LABEL, 0, 0},
                              {IDC_ENCRYPTION_LABEL, 0, 0},
                              {IDOK, 6, 0},
                              {IDCANCEL, 6, 0}});
    // A focused check box shows its cue around its label.
    RECT label = AreaOf(settings, ::GetDlgItem(settings, IDC_PREVENT_COPYING_LABEL));
    ::InflateRect(&label, 3, 2);
    EXPECT_EQ(CountColour(settings, label, highlight), 0);
    ASSERT_TRUE(TabTo(settings, ::GetDlgItem(settings, IDC_PREVENT_COPYING)));
    EXPECT_GT(CountColour(settings, label, highlight), 10) << "no focus cue";
    ::PostMessageA(settings, WM_COMMAND, IDCANCEL, 0);
    ASSERT_TRUE(WaitClosed(settings));

    HWND about = run.OpenAboutFromMenu(IDM_ABOUTBOX);
    ASSERT_NE(about, nullptr);
    ExpectReadable(about, {{IDC_VERSION_LABEL, 0, 0}, {IDC_RIGHTS_NOTICE, 0, 0}, {IDC_WEBSITE_LINK, 0, 0}});
    ::PostMessageA(about, WM_COMMAND, IDCANCEL, 0);
    ASSERT_TRUE(WaitClosed(about));

    // Off again: the background is shaded (many colours), the caption black.
    colours.Switch(false);
    const Pixels pixels = CaptureClient(run.Main());
    std::vector<COLORREF> seen;
    for (int x = 20; x < 200; ++x) {
        const COLORREF c = pixels.At(x, pixels.height - 8);
        if (std::find(seen.begin(), seen.end(), c) == seen.end()) seen.push_back(c);
    }
    EXPECT_GT(seen.size(), 10u) << "the background is still plain";
    RECT caption = AreaOf(run.Main(), run.Item(IDOK), 5);
    caption.left += 40;
    EXPECT_GT(CountColour(run.Main(), caption, RGB(0, 0, 0)), 10) << "the caption is not black again";
}

// A success box answered and Protect pressed at once, while the worker
// still waits for the viewer to come up: the second job runs, its box
// appears with the next count's text, and each job opens its own target.
TEST(LostPress, ProtectRightAfterTheBoxRunsTheNextJob) {
    TempFolder folder;
    if (!UnderWine()) GTEST_SKIP() << "changes the file associations of the machine";
    ShellRecorder recorder(1000);
    fixtures::WritePlainPdf(folder / "report.pdf");
    ProgramRun run;
    const std::string first = Utf8(folder / "first.pdf");
    const std::string second = Utf8(folder / "second.pdf");
    run.Fill(Utf8(folder / "report.pdf"), first, "pw");
    run.ClickProtect();
    driver::MessageBoxSeen box = driver::WaitForMessageBox(run.Main(), 20000);
    ASSERT_TRUE(box.shown);
    ASSERT_NE(box.text.find("Do you want to get the PRO version"), std::string::npos) << box.text;
    ASSERT_TRUE(driver::CloseMessageBox(box, IDNO));
    // At once: the worker is still opening the first target.
    run.SetText(IDC_TARGET_EDIT, second);
    run.ClickProtect();

    box = driver::WaitForMessageBox(run.Main(), 20000);
    ASSERT_TRUE(box.shown) << "the press was lost";
    EXPECT_EQ(box.text, "Congratulations!!! Successfully protected PDF file with password and restrictions.");
    ASSERT_TRUE(driver::CloseMessageBox(box, IDOK));
    ASSERT_TRUE(recorder.WaitForLines(2));
    ASSERT_TRUE(recorder.WaitForStartsToEnd());
    const std::string log = recorder.Log();
    EXPECT_NE(log.find(first), std::string::npos) << log;
    EXPECT_NE(log.find(second), std::string::npos) << log;
    EXPECT_TRUE(fs::exists(folder / "second.pdf"));
}

}  // namespace
