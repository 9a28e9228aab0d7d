// The dialogs at the display's DPI: CTest runs this program once per DPI
// (SEALMOOR_TEST_DPI, given to the Wine prefix as its LogPixels). Every
// control lies inside its dialog and its group, none overlaps another, every
// text fits its control, and what is drawn grows with the DPI: ink heights
// and icon sizes are read from the screen and compared with what they are at
// 96 DPI, scaled.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "classlib/wnd.h"
#include "res/resource.h"
#include "tests/windows/dialog_driver.h"
#include "tests/windows/program_run.h"
#include "tests/windows/screen_input.h"

namespace {

unsigned TestDpi() {
    const char* value = std::getenv("SEALMOOR_TEST_DPI");
    return value != nullptr ? static_cast<unsigned>(std::atoi(value)) : 96;
}

// `valueAt96` at the test's DPI.
double Scaled(double valueAt96) { return valueAt96 * TestDpi() / 96.0; }

// A measured size against its size at 96 DPI, scaled: within 15 per cent,
// or 2 pixels where that is less. Fonts and pictures come in whole pixels,
// and where the dialog's layout grows less than the DPI a font stays small
// enough for its text to fit.
void ExpectScaled(int measured, int at96, const char* what) {
    // The figures in the log, for a look across the DPIs.
    std::printf("at %u DPI: %s %d pixels (%d at 96 DPI)\n", TestDpi(), what, measured, at96);
    const double expected = Scaled(at96);
    const double tolerance = expected * 0.15 > 2.0 ? expected * 0.15 : 2.0;
    EXPECT_NEAR(measured, expected, tolerance) << what << ": " << at96 << " pixels at 96 DPI";
}

std::string ClassOf(HWND wnd) {
    char name[64] = "";
    ::GetClassNameA(wnd, name, sizeof name);
    return name;
}

std::string TextOf(HWND wnd) {
    char text[512] = "";
    ::GetWindowTextA(wnd, text, sizeof text);
    return text;
}

bool IsGroupBox(HWND wnd) {
    return ClassOf(wnd) == "Button" && (::GetWindowLongA(wnd, GWL_STYLE) & BS_TYPEMASK) == BS_GROUPBOX;
}

// A child's rectangle in its dialog's client coordinates.
RECT RectIn(HWND dialog, HWND child) {
    RECT rect{};
    ::GetWindowRect(child, &rect);
    ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

std::string Describe(HWND child) {
    return ClassOf(child) + " " + std::to_string(::GetDlgCtrlID(child)) + " \"" + TextOf(child) + "\"";
}

// Pairs of controls that lie on each other by design: the links on the
// banner's lower edge.
struct Allowed {
    int first;
    int second;
};

// Every visible control inside the client area, inside the group box that
// holds its centre, and overlapping no other (group boxes hold others, and
// the pairs in `allowed` may overlap).
void ExpectLaidOut(HWND dialog, const std::vector<Allowed>& allowed) {
    RECT client{};
    ::GetClientRect(dialog, &client);
    std::vector<HWND> children;
    for (HWND child = ::GetWindow(dialog, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
        if (::IsWindowVisible(child)) children.push_back(child);
    }
    ASSERT_GT(children.size(), 3u);
    for (HWND child : children) {
        SCOPED_TRACE(Describe(child));
        const RECT rect = RectIn(dialog, child);
        RECT inside{};
        ::IntersectRect(&inside, &rect, &client);
        // Etched lines run from edge to edge, a pixel more or less.
        const bool line = ClassOf(child) == "Static" &&
                          (::GetWindowLongA(child, GWL_STYLE) & SS_TYPEMASK) == SS_ETCHEDHORZ;
        if (!line) {
            EXPECT_TRUE(::EqualRect(&inside, &rect)) << "outside the dialog";
        }
        for (HWND group : children) {
            if (group == child || !IsGroupBox(group) || IsGroupBox(child)) continue;
            const RECT frame = RectIn(dialog, group);
            const POINT centre{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
            if (!::PtInRect(&frame, centre)) continue;
            EXPECT_TRUE(rect.left > frame.left && rect.right < frame.right && rect.bottom < frame.bottom &&
                        rect.top > frame.top)
                << "not inside its group";
        }
    }
    for (size_t i = 0; i < children.size(); ++i) {
        for (size_t j = i + 1; j < children.size(); ++j) {
            HWND a = children[i];
            HWND b = children[j];
            if (IsGroupBox(a) || IsGroupBox(b)) continue;
            const int idA = ::GetDlgCtrlID(a);
            const int idB = ::GetDlgCtrlID(b);
            bool exempt = false;
            for (const Allowed& pair : allowed) {
                exempt |= (pair.first == idA && pair.second == idB) || (pair.first == idB && pair.second == idA);
            }
            if (exempt) continue;
            RECT ra = RectIn(dialog, a);
            RECT rb = RectIn(dialog, b);
            RECT overlap{};
            EXPECT_FALSE(::IntersectRect(&overlap, &ra, &rb)) << Describe(a) << " overlaps " << Describe(b);
        }
    }
}

// Every static text's words fit its control in the control's own font,
// wrapped as the control wraps them.
void ExpectTextsFit(HWND dialog) {
    for (HWND child = ::GetWindow(dialog, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
        const LONG style = ::GetWindowLongA(child, GWL_STYLE);
        const LONG type = style & SS_TYPEMASK;
        const std::string text = TextOf(child);
        if (ClassOf(child) != "Static" || text.empty() ||
            (type != SS_LEFT && type != SS_RIGHT && type != SS_CENTER && type != SS_LEFTNOWORDWRAP))
            continue;
        SCOPED_TRACE(Describe(child));
        RECT client{};
        ::GetClientRect(child, &client);
        HDC dc = ::GetDC(child);
        HGDIOBJ old = ::SelectObject(dc, reinterpret_cast<HFONT>(::SendMessageA(child, WM_GETFONT, 0, 0)));
        RECT needed = client;
        const UINT wrap = type == SS_LEFTNOWORDWRAP ? DT_SINGLELINE : DT_WORDBREAK;
        ::DrawTextA(dc, text.c_str(), -1, &needed, DT_CALCRECT | wrap | ((style & SS_NOPREFIX) ? DT_NOPREFIX : 0));
        ::SelectObject(dc, old);
        ::ReleaseDC(child, dc);
        EXPECT_LE(needed.right - needed.left, client.right) << "too wide";
        EXPECT_LE(needed.bottom - needed.top, client.bottom) << "too high";
    }
}

bool Black(COLORREF c) { return GetRValue(c) < 60 && GetGValue(c) < 60 && GetBValue(c) < 60; }
// With the softened edges of large letters, as far as half dark.
bool Dark(COLORREF c) { return GetRValue(c) < 128 && GetGValue(c) < 128 && GetBValue(c) < 128; }
bool NearWhite(COLORREF c) { return GetRValue(c) > 235 && GetGValue(c) > 235 && GetBValue(c) > 235; }
bool IconRed(COLORREF c) { return GetRValue(c) > 150 && GetGValue(c) < 40 && GetBValue(c) < 70; }
bool FolderYellow(COLORREF c) { return GetRValue(c) > 180 && GetGValue(c) > 120 && GetBValue(c) < 100; }

// The box of the pixels of one kind over `control`, read from its dialog.
Box InkOver(HWND dialog, HWND control, bool (*kind)(COLORREF)) {
    return FindBox(CaptureClient(dialog), RectIn(dialog, control), kind);
}

// The main dialog in front, the pointer out of its way.
class MainDialog : public ProgramRun {
public:
    MainDialog() {
        ::SetForegroundWindow(Main());
        MovePointerTo(POINT{0, 0});
        Pump(300);
    }
};

TEST(Dpi, TheProgramSeesTheDisplaysDpiAndAsksForItsOwnDrawing) {
    HDC screen = ::GetDC(nullptr);
    EXPECT_EQ(::GetDeviceCaps(screen, LOGPIXELSY), static_cast<int>(TestDpi()));
    ::ReleaseDC(nullptr, screen);
    // This program carries Sealmoor.exe's manifest.
    using GetContext = HANDLE(WINAPI*)();
    using GetAwareness = int(WINAPI*)(HANDLE);
    HMODULE user32 = ::GetModuleHandleA("user32.dll");
    auto getContext = reinterpret_cast<GetContext>(
        reinterpret_cast<void*>(::GetProcAddress(user32, "GetThreadDpiAwarenessContext")));
    auto getAwareness = reinterpret_cast<GetAwareness>(
        reinterpret_cast<void*>(::GetProcAddress(user32, "GetAwarenessFromDpiAwarenessContext")));
    ASSERT_NE(getContext, nullptr);
    ASSERT_NE(getAwareness, nullptr);
    EXPECT_EQ(getAwareness(getContext()), 2) << "per monitor";  // DPI_AWARENESS_PER_MONITOR_AWARE
}

// sealmoor-cli.exe declares the same awareness in its own manifest.
TEST(Dpi, TheCommandLineToolsManifestAsksForItsOwnDrawing) {
    HMODULE cli = ::LoadLibraryExA(SEALMOOR_CLI_EXE, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(cli, nullptr);
    HRSRC found = ::FindResourceA(cli, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24));  // RT_MANIFEST
    ASSERT_NE(found, nullptr);
    const char* bytes = static_cast<const char*>(::LockResource(::LoadResource(cli, found)));
    const std::string manifest(bytes, ::SizeofResource(cli, found));
    ::FreeLibrary(cli);
    EXPECT_NE(manifest.find(">PerMonitorV2, PerMonitor</dpiAwareness>"), std::string::npos);
    EXPECT_NE(manifest.find(">true/pm</dpiAware>"), std::string::npos);
}

TEST(Dpi, MainDialogLayout) {
    MainDialog run;
    ExpectLaidOut(run.Main(),
                  {{IDC_BANNER, IDC_UPGRADE_LINK}, {IDC_BANNER, IDC_ABOUT_LINK}, {IDC_BANNER, IDC_NEW_VERSION_LINK}});
    ExpectTextsFit(run.Main());
    // The banner reaches into the group box, over its frame and no
    // control, by no more than at 96 DPI, where the picture's proportions
    // at the client's width put its lower edge 11 pixels into it.
    RECT banner = RectIn(run.Main(), run.Item(IDC_BANNER));
    for (HWND child = ::GetWindow(run.Main(), GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
        if (!IsGroupBox(child)) continue;
        EXPECT_LE(banner.bottom - RectIn(run.Main(), child).top, Scaled(11) + 2);
    }
}

// Texts and pictures of the main dialog, measured on the screen.
TEST(Dpi, MainDialogGrowsWithTheDpi) {
    MainDialog run;
    HWND dialog = run.Main();
    struct Text {
        int id;
        bool (*ink)(COLORREF);
        int heightAt96;  // the ink's height: capitals and "d" to the bottom of "p"
        const char* what;
    };
    const Text texts[] = {
        {IDC_UPGRADE_LINK, NearWhite, 9, "\"Get PRO Version\" ink"},
        {IDC_LIMIT_NOTE_LINK, Black, 11, "passwords note ink"},
    };
    for (const Text& t : texts) {
        SCOPED_TRACE(t.id);
        const Box ink = InkOver(dialog, run.Item(t.id), t.ink);
        ASSERT_GT(ink.count, 10);
        ExpectScaled(ink.Height(), t.heightAt96, t.what);
    }

    // The Protect caption (to the right of its icon) and the icons.
    HWND protect = run.Item(IDOK);
    const Pixels protectPixels = CaptureClient(protect);
    const Box icon = FindBox(protectPixels, RECT{0, 0, protectPixels.width / 3, protectPixels.height}, IconRed);
    const Box caption = FindBox(protectPixels,
                                RECT{icon.right + 2, 3, protectPixels.width - 3, protectPixels.height - 3}, Black);
    ExpectScaled(caption.Height(), 10, "Protect caption ink");
    ExpectScaled(icon.Height(), 19, "Protect icon");
    struct Icon {
        int id;
        bool (*colour)(COLORREF);
        int heightAt96;
        const char* what;
    };
    const Icon icons[] = {{IDC_BROWSE_SOURCE, FolderYellow, 9, "Browse icon"},
                          {IDC_SETTINGS, IconRed, 22, "Settings icon"}};
    for (const Icon& i : icons) {
        SCOPED_TRACE(i.id);
        const Pixels pixels = CaptureClient(run.Item(i.id));
        ExpectScaled(FindBox(pixels, RECT{0, 0, pixels.width, pixels.height}, i.colour).Height(), i.heightAt96, i.what);
    }

    // The banner's picture is one drawn near the size it shows at: it is
    // stretched no more than at 96 DPI, where the picture drawn for it is
    // 560 pixels wide and the client area 649.
    HWND banner = run.Item(IDC_BANNER);
    BITMAP picture{};
    ASSERT_NE(::GetObjectA(reinterpret_cast<HGDIOBJ>(::SendMessageA(banner, STM_GETIMAGE, IMAGE_BITMAP, 0)),
                           sizeof picture, &picture),
              0);
    RECT shown{};
    ::GetClientRect(banner, &shown);
    EXPECT_LE(static_cast<double>(shown.right) / picture.bmWidth, 649.0 / 560 + 0.02)
        << shown.right << " pixels wide from " << picture.bmWidth;
}

TEST(Dpi, SettingsDialog) {
    MainDialog run;
    HWND settings = run.OpenSettings();
    ASSERT_NE(settings, nullptr);
    Pump(300);
    ExpectLaidOut(settings, {});
    ExpectTextsFit(settings);
    const Box heading = InkOver(settings, ::GetDlgItem(settings, IDC_SETTINGS_HEADING), Dark);
    ExpectScaled(heading.Height(), 18, "Settings heading ink");
    // Inside the focus rectangle.
    const Pixels save = CaptureClient(::GetDlgItem(settings, IDOK));
    ExpectScaled(FindBox(save, RECT{6, 6, save.width - 6, save.height - 6}, Black).Height(), 8, "Save caption ink");
    ::PostMessageA(settings, WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(WaitClosed(settings));
}

TEST(Dpi, AboutDialog) {
    MainDialog run;
    HWND about = run.OpenAboutFromLink();
    ASSERT_NE(about, nullptr);
    Pump(300);
    ExpectLaidOut(about, {});
    ExpectTextsFit(about);
    const Box version = InkOver(about, ::GetDlgItem(about, IDC_VERSION_LABEL), Black);
    ExpectScaled(version.Height(), 11, "version line ink");
    // The picture: its shield, and the picture itself as large as drawn.
    HWND picture = nullptr;
    for (HWND child = ::GetWindow(about, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
        if ((::GetWindowLongA(child, GWL_STYLE) & SS_TYPEMASK) == SS_BITMAP) picture = child;
    }
    ASSERT_NE(picture, nullptr);
    const Pixels pixels = CaptureClient(picture);
    ExpectScaled(pixels.width, 72, "About picture");
    ExpectScaled(FindBox(pixels, RECT{0, 0, pixels.width, pixels.height}, IconRed).Height(), 62,
                 "About picture's shield");
    ::PostMessageA(about, WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(WaitClosed(about));
}

// A move to a monitor of another DPI: the window takes the rectangle it is
// offered, and the icons, captions and banner follow the new DPI. Wine's
// dialog manager leaves the controls where they are (Windows scales them
// for the new DPI, and the link fonts grow with them), so the move is
// watched from 96 DPI to larger ones, where everything still shows.
TEST(Dpi, MainDialogFollowsADpiChange) {
    if (TestDpi() != 96) GTEST_SKIP() << "watched from 96 DPI";
    MainDialog run;
    HWND dialog = run.Main();
    RECT before{};
    ::GetWindowRect(dialog, &before);
    HWND protect = run.Item(IDOK);
    const auto measure = [protect](int& icon, int& caption) {
        const Pixels pixels = CaptureClient(protect);
        const Box iconBox = FindBox(pixels, RECT{0, 0, pixels.width / 3, pixels.height}, IconRed);
        icon = iconBox.Height();
        caption = FindBox(pixels, RECT{iconBox.right + 2, 3, pixels.width - 3, pixels.height - 3}, Black).Height();
    };
    int iconBefore = 0;
    int captionBefore = 0;
    measure(iconBefore, captionBefore);

    struct Case {
        unsigned dpi;
        int bannerPictureWidth;
    };
    for (const Case& c : {Case{144, 840}, Case{192, 1120}}) {
        SCOPED_TRACE(c.dpi);
        const RECT suggested{before.left, before.top, before.left + MulDiv(before.right - before.left, c.dpi, 96),
                             before.top + MulDiv(before.bottom - before.top, c.dpi, 96)};
        ::SendMessageA(dialog, kWmDpiChanged, MAKEWPARAM(c.dpi, c.dpi), reinterpret_cast<LPARAM>(&suggested));
        Pump(300);

        RECT after{};
        ::GetWindowRect(dialog, &after);
        EXPECT_TRUE(::EqualRect(&after, &suggested));
        int iconAfter = 0;
        int captionAfter = 0;
        measure(iconAfter, captionAfter);
        const double ratio = c.dpi / 96.0;
        EXPECT_NEAR(iconAfter, iconBefore * ratio, iconBefore * ratio * 0.15 + 1);
        EXPECT_NEAR(captionAfter, captionBefore * ratio, captionBefore * ratio * 0.15 + 1);
        // The banner shows the picture drawn for the new DPI, across the new width.
        HWND banner = run.Item(IDC_BANNER);
        BITMAP picture{};
        ::GetObjectA(reinterpret_cast<HGDIOBJ>(::SendMessageA(banner, STM_GETIMAGE, IMAGE_BITMAP, 0)), sizeof picture,
                     &picture);
        EXPECT_EQ(picture.bmWidth, c.bannerPictureWidth);
        RECT client{};
        ::GetClientRect(dialog, &client);
        EXPECT_EQ(RectIn(dialog, banner).right, client.right);
    }
}

}  // namespace
