// The main dialog's looks as the program sets them up, in-process: the links'
// fonts, colours, addresses and tips, the buttons' tips, icons and caption
// colours read from the screen, the banner stretched to the window and the
// shaded background.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "app/harrowgate_dlg.h"
#include "build_settings.h"
#include "tests/windows/dialog_driver.h"
#include "tests/windows/look_dialog.h"
#include "tests/windows/program_run.h"

namespace {

// The main dialog, which also tries to stretch the banner with a WM_SIZE
// while its controls are bound, before the layout is ready.
class EarlySizeDialog : public CHarrowgateDlg {
public:
    RECT bannerBefore{};
    RECT bannerAfter{};
    bool sentEarly = false;

protected:
    void DoDataExchange(CDataExchange* dx) override {
        CHarrowgateDlg::DoDataExchange(dx);
        if (sentEarly) return;
        sentEarly = true;
        HWND banner = GetDlgItem(IDC_BANNER);
        ::GetWindowRect(banner, &bannerBefore);
        SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(300, 200));
        ::GetWindowRect(banner, &bannerAfter);
    }
};

// The dialog in front, with the pointer out of its way once it ends.
class RunningDialog : public ProgramRun {
public:
    RunningDialog() : ProgramRun([] { return std::make_unique<EarlySizeDialog>(); }), hwnd(Main()) {
        ::SetForegroundWindow(hwnd);
        Pump(200);
    }
    ~RunningDialog() { MovePointerTo(POINT{0, 0}); }

    EarlySizeDialog& Dialog() const { return static_cast<EarlySizeDialog&>(ProgramRun::Dialog()); }

    const HWND hwnd;
};

// Through the wide message: the narrow one gives at most 80 characters.
std::string ToolText(HWND tool, UINT_PTR id) {
    HWND tip = FindToolTip(tool, id);
    if (tip == nullptr) return "<no tooltip>";
    wchar_t text[1024] = L"";
    TTTOOLINFOW info{};
    info.cbSize = TTTOOLINFOW_V2_SIZE;
    info.hwnd = tool;
    info.uId = id;
    info.lpszText = text;
    ::SendMessageW(tip, TTM_GETTEXTW, sizeof text / sizeof text[0], reinterpret_cast<LPARAM>(&info));
    return driver::Ansi(text);
}

HBRUSH NullBrush() { return static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH)); }

TEST(MainDialogLook, LinksFontsColoursAddressesAndTips) {
    RunningDialog run;
    struct Case {
        int id;
        int fontHeight;
        COLORREF normal;
        COLORREF hover;
        std::string address;
        std::string tip;
    };
    const Case cases[] = {
        {IDC_UPGRADE_LINK, 13, RGB(250, 255, 255), RGB(0, 0, 0), kUpgradePageAddress,
         "Download PRO version for more advanced benefits..."},
        {IDC_ABOUT_LINK, 13, RGB(0, 0, 0), RGB(255, 255, 255), "", ""},
        {IDC_NEW_VERSION_LINK, 14, RGB(32, 32, 32), RGB(255, 255, 255), kNewVersionPageAddress, "Get New Version"},
        {IDC_LIMIT_NOTE_LINK, 13, RGB(0, 0, 0), RGB(0, 0, 255), kUpgradePageAddress,
         "Download PRO version for more advanced benefits like folder operations, command-line, automation & "
         "more..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        HWND label = run.Item(c.id);
        const LOGFONTA font = driver::FontOf(label);
        EXPECT_EQ(font.lfHeight, c.fontHeight);
        EXPECT_EQ(font.lfWeight, FW_BOLD);
        EXPECT_FALSE(font.lfUnderline);
        EXPECT_STREQ(font.lfFaceName, "MS Shell Dlg");

        auto* link = dynamic_cast<CStaticHyperLink*>(CWnd::FromHandlePermanent(label));
        ASSERT_NE(link, nullptr);
        EXPECT_EQ(std::string(link->GetLinkAddress()), c.address);
        EXPECT_EQ(ToolText(label, CStaticHyperLink::kToolId), c.tip);

        driver::ColourAnswer answer = driver::AskColour(run.hwnd, label);
        EXPECT_EQ(answer.text, c.normal);
        EXPECT_EQ(answer.backgroundMode, TRANSPARENT);
        EXPECT_EQ(answer.brush, NullBrush());
        // The label learns of the pointer from its own messages: wait for them.
        auto textColourBecomes = [&](COLORREF colour) {
            return driver::WaitUntil([&] { return driver::AskColour(run.hwnd, label).text == colour; });
        };
        MovePointerTo(CentreOf(label));
        EXPECT_TRUE(textColourBecomes(c.hover));
        MovePointerTo(POINT{0, 0});
        EXPECT_TRUE(textColourBecomes(c.normal));
    }
}

// The three labels and the limit note lie on the background; the other
// controls get the dialog's usual colours.
TEST(MainDialogLook, ControlColours) {
    RunningDialog run;
    struct Case {
        int id;
        UINT message;
        bool onBackground;
    };
    const Case cases[] = {
        {IDC_SOURCE_LABEL, WM_CTLCOLORSTATIC, true},   {IDC_TARGET_LABEL, WM_CTLCOLORSTATIC, true},
        {IDC_PASSWORD_LABEL, WM_CTLCOLORSTATIC, true}, {IDC_LIMIT_NOTE_LINK, WM_CTLCOLORSTATIC, true},
        {IDC_SOURCE_EDIT, WM_CTLCOLOREDIT, false},     {IDC_PASSWORD_EDIT, WM_CTLCOLOREDIT, false},
        {IDC_BANNER, WM_CTLCOLORSTATIC, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const driver::ColourAnswer answer = driver::AskColour(run.hwnd, run.Item(c.id), c.message);
        EXPECT_EQ(answer.backgroundMode == TRANSPARENT, c.onBackground);
        EXPECT_EQ(answer.brush == NullBrush(), c.onBackground);
        EXPECT_NE(answer.brush, nullptr);
    }
}

// The opaque red of the shield and the gear's square; the icons' soft edges,
// mixed with the face, are left out, as the face differs under the pointer.
bool IconRed(COLORREF c) { return GetRValue(c) > 150 && GetGValue(c) < 40 && GetBValue(c) < 70; }
bool FolderYellow(COLORREF c) { return GetRValue(c) > 180 && GetGValue(c) > 120 && GetBValue(c) < 100; }
bool CaptionRed(COLORREF c) { return GetRValue(c) > 200 && GetGValue(c) < 70 && GetBValue(c) < 70; }
bool CaptionBlack(COLORREF c) { return GetRValue(c) < 50 && GetGValue(c) < 50 && GetBValue(c) < 50; }

// Each button's tip, and its icon per state as it shows on the screen: the
// normal one, a larger one under the pointer, the grey one (none of the
// icon's colour) when disabled, except Settings, which keeps its icon.
TEST(MainDialogLook, ButtonsTipsAndIcons) {
    RunningDialog run;
    MovePointerTo(POINT{0, 0});
    struct Case {
        int id;
        const char* tip;
        bool (*iconColour)(COLORREF);
        int normalSize;  // the icon's size; what shows of it is no larger
        bool leftAligned;
        bool colourWhenDisabled;
    };
    const Case cases[] = {
        {IDOK, "Password Protect the PDF file", IconRed, 26, true, false},
        {IDC_BROWSE_SOURCE, "Select the Source PDF file", FolderYellow, 14, false, false},
        {IDC_BROWSE_TARGET, "Select the Target PDF file", FolderYellow, 14, false, false},
        {IDC_SETTINGS, "Click here to set customize Settings", IconRed, 24, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        HWND button = run.Item(c.id);
        EXPECT_EQ(ToolText(button, reinterpret_cast<UINT_PTR>(button)), c.tip);

        const Pixels normal = CaptureClient(button);
        ASSERT_GT(normal.width, 0);
        const RECT iconArea{0, 0, c.leftAligned ? 4 + 8 + 30 : normal.width, normal.height};
        const Box icon = FindBox(normal, iconArea, c.iconColour);
        ASSERT_GT(icon.count, 10);
        EXPECT_LE(icon.Width(), c.normalSize);
        EXPECT_LE(icon.Height(), c.normalSize);
        if (c.leftAligned) {
            EXPECT_GE(icon.left, 4 + 8);
        } else {
            EXPECT_NEAR((icon.left + icon.right) / 2.0, (normal.width - 1) / 2.0, 1.5);
        }
        EXPECT_NEAR((icon.top + icon.bottom) / 2.0, (normal.height - 1) / 2.0, 1.5);

        MovePointerTo(CentreOf(button));
        const Box hoverIcon = FindBox(CaptureClient(button), iconArea, c.iconColour);
        EXPECT_GT(hoverIcon.Height(), icon.Height()) << "the larger hover icon";
        MovePointerTo(POINT{0, 0});

        ::EnableWindow(button, FALSE);
        const Box disabledIcon = FindBox(CaptureClient(button), iconArea, c.iconColour);
        ::EnableWindow(button, TRUE);
        EXPECT_EQ(disabledIcon.count > 0, c.colourWhenDisabled);
    }
}

// The Protect button's caption: the semibold 15-pixel font, black, red under
// the pointer.
TEST(MainDialogLook, ProtectCaption) {
    RunningDialog run;
    MovePointerTo(POINT{0, 0});
    HWND button = run.Item(IDOK);
    const Pixels normal = CaptureClient(button);
    const RECT captionArea{4 + 8 + 26 + 4, 4, normal.width - 5, normal.height - 4};
    const Box black = FindBox(normal, captionArea, CaptionBlack);
    EXPECT_GT(black.count, 20);
    EXPECT_EQ(FindBox(normal, captionArea, CaptionRed).count, 0);
    // "Protect PDF File" in 15-pixel letters: capitals about 10 pixels high,
    // where the dialog's own 8-point font has about 8.
    EXPECT_GE(black.Height(), 10);
    EXPECT_LE(black.Height(), 15);

    MovePointerTo(CentreOf(button));
    const Pixels hover = CaptureClient(button);
    EXPECT_GT(FindBox(hover, captionArea, CaptionRed).count, 20);
    EXPECT_EQ(FindBox(hover, captionArea, CaptionBlack).count, 0);
}

RECT BannerRect(const RunningDialog& run) {
    RECT rect{};
    ::GetWindowRect(run.Item(IDC_BANNER), &rect);
    ::OffsetRect(&rect, -rect.left, -rect.top);
    return rect;
}

// The banner keeps the picture's proportions (560 x 115) at the width of the
// client area, rounded down; WM_SIZE before the layout is ready and while
// minimised leaves it alone.
TEST(MainDialogLook, BannerFollowsTheClientWidth) {
    RunningDialog run;
    EarlySizeDialog& dialog = run.Dialog();
    EXPECT_TRUE(dialog.sentEarly);
    EXPECT_TRUE(::EqualRect(&dialog.bannerBefore, &dialog.bannerAfter)) << "stretched before the layout was ready";
    EXPECT_EQ(dialog.bannerBefore.right - dialog.bannerBefore.left, 560);
    EXPECT_EQ(dialog.bannerBefore.bottom - dialog.bannerBefore.top, 115);

    RECT client{};
    ::GetClientRect(run.hwnd, &client);
    RECT banner = BannerRect(run);
    EXPECT_EQ(banner.right, client.right);
    EXPECT_EQ(banner.bottom, client.right * 115 / 560);

    struct Case {
        UINT type;
        int width;
        int bannerWidth;  // after the message
        int bannerHeight;
    };
    const Case cases[] = {
        {SIZE_RESTORED, 560, 560, 115},  {SIZE_MAXIMIZED, 556, 556, 114}, {SIZE_RESTORED, 557, 557, 114},
        {SIZE_MINIMIZED, 300, 557, 114}, {SIZE_MAXSHOW, 300, 557, 114},   {SIZE_MAXHIDE, 300, 557, 114},
        {SIZE_RESTORED, 1, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " " + std::to_string(c.width));
        ::SendMessageA(run.hwnd, WM_SIZE, c.type, MAKELPARAM(c.width, 300));
        banner = BannerRect(run);
        EXPECT_EQ(banner.right, c.bannerWidth);
        EXPECT_EQ(banner.bottom, c.bannerHeight);
    }

    // Minimised for real, and back.
    ::SendMessageA(run.hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(300, 300));
    ::ShowWindow(run.hwnd, SW_MINIMIZE);
    EXPECT_TRUE(driver::WaitUntil([&] { return ::IsIconic(run.hwnd) != FALSE; }));
    banner = BannerRect(run);
    EXPECT_EQ(banner.right, 300);
    EXPECT_EQ(banner.bottom, 300 * 115 / 560);
    ::ShowWindow(run.hwnd, SW_RESTORE);
    EXPECT_TRUE(driver::WaitUntil([&] { return BannerRect(run).right == client.right; }));
    EXPECT_EQ(BannerRect(run).bottom, client.right * 115 / 560);
}

double MeanBrightness(const Pixels& pixels, RECT area) {
    double sum = 0;
    int count = 0;
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) {
            sum += Brightness(pixels.At(x, y));
            ++count;
        }
    }
    return count > 0 ? sum / count / 3 : 0;
}

int CountDifferent(const Pixels& a, const Pixels& b, RECT area) {
    int count = 0;
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) count += a.At(x, y) != b.At(x, y) ? 1 : 0;
    }
    return count;
}

// The background between the controls: lighter at the upper left than at
// the lower right, with a new grain at every paint.
TEST(MainDialogLook, BackgroundShadedAndNewAtEachPaint) {
    RunningDialog run;
    MovePointerTo(POINT{0, 0});
    const RECT banner = BannerRect(run);
    const Pixels first = CaptureClient(run.hwnd);
    ASSERT_GT(first.width, 100);
    // Strips left of the frame around the fields, just below the banner, and
    // right of and below it at the lower right corner.
    const RECT upperLeft{0, banner.bottom + 2, 6, banner.bottom + 42};
    const RECT lowerRight{first.width - 6, first.height - 40, first.width, first.height};
    EXPECT_GT(MeanBrightness(first, upperLeft), MeanBrightness(first, lowerRight) + 20);

    ::InvalidateRect(run.hwnd, nullptr, FALSE);
    const Pixels second = CaptureClient(run.hwnd);
    // Neighbouring colour-table entries are often the same colour: about
    // half the pixels of a new grain differ from the last.
    const int area = 6 * 40;
    EXPECT_GT(CountDifferent(first, second, upperLeft), area / 4);
    EXPECT_GT(CountDifferent(first, second, lowerRight), area / 4);
    EXPECT_NEAR(MeanBrightness(first, upperLeft), MeanBrightness(second, upperLeft), 4.0);
}

}  // namespace
