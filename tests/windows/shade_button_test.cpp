// The shaded button through a real dialog: still a push button to the
// dialog, its tooltip, and its looks per state read from the screen.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "tests/windows/look_dialog.h"
#include "ui/random_source.h"

namespace {

bool ShieldRed(COLORREF c) { return GetRValue(c) > 150 && GetGValue(c) < 80 && GetBValue(c) < 100; }
bool FolderYellow(COLORREF c) { return GetRValue(c) > 180 && GetGValue(c) > 120 && GetBValue(c) < 100; }
bool CaptionRed(COLORREF c) { return GetRValue(c) > 200 && GetGValue(c) < 70 && GetBValue(c) < 70; }
bool CaptionBlack(COLORREF c) { return GetRValue(c) < 50 && GetGValue(c) < 50 && GetBValue(c) < 50; }

// Mean of each component over an area.
struct Mean {
    double red = 0, green = 0, blue = 0;
};
Mean MeanOf(const Pixels& pixels, RECT area) {
    Mean mean;
    int count = 0;
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) {
            mean.red += GetRValue(pixels.At(x, y));
            mean.green += GetGValue(pixels.At(x, y));
            mean.blue += GetBValue(pixels.At(x, y));
            ++count;
        }
    }
    mean.red /= count;
    mean.green /= count;
    mean.blue /= count;
    return mean;
}

class ShadeButtonTest : public testing::Test {
protected:
    void SetUp() override {
        MovePointerTo(POINT{0, 0});
        ASSERT_TRUE(dialog.Create());
        SetRandomStart(2026);
        // As the main dialog sets its buttons up.
        dialog.protectButton.SetCaptionFont("MS Shell Dlg", 15, 600, FALSE, FALSE);
        struct Setup {
            CxShadeButton& button;
            const char* tip;
            UINT normal, alignment, disabled, hover;
            int offset;
        };
        const Setup setups[] = {
            {dialog.protectButton, "Password Protect the PDF file", IDI_PROTECT, BS_LEFT, IDI_PROTECT_DISABLED,
             IDI_PROTECT_HOVER, 8},
            {dialog.browseSourceButton, "Select the Source PDF file", IDI_BROWSE, BS_CENTER, IDI_BROWSE_DISABLED,
             IDI_BROWSE_HOVER, 0},
            {dialog.settingsButton, "Click here to set customize Settings", IDI_SETTINGS, BS_CENTER, IDI_SETTINGS,
             IDI_SETTINGS_HOVER, 0},
        };
        for (const Setup& s : setups) {
            s.button.SetHoverTip(s.tip);
            s.button.BuildFaces(8, 20, 5);
            s.button.SetCaptionColors(RGB(0, 0, 0), RGB(255, 0, 0));
            s.button.SetFaceIcons(s.normal, s.alignment, s.disabled, s.hover, s.offset);
        }
        // The focus on a field, so that no button shows it unless asked.
        ::SetFocus(dialog.GetDlgItem(IDC_SOURCE_EDIT));
        Pump(100);
    }

    LookDialog dialog;
};

// The dialog still sees push buttons: the default one answers Enter and
// the default moves with the focus, while the buttons keep drawing
// themselves.
TEST_F(ShadeButtonTest, StaysAPushButtonToTheDialog) {
    auto ownerDrawn = [](HWND b) { return (::GetWindowLongA(b, GWL_STYLE) & BS_TYPEMASK) == BS_OWNERDRAW; };
    auto code = [](HWND b) { return ::SendMessageA(b, WM_GETDLGCODE, 0, 0); };
    HWND protect = dialog.protectButton;
    HWND browse = dialog.browseSourceButton;
    EXPECT_TRUE(ownerDrawn(protect));
    EXPECT_TRUE(ownerDrawn(browse));
    EXPECT_EQ(LOWORD(::SendMessageA(dialog, DM_GETDEFID, 0, 0)), IDOK);
    EXPECT_NE(code(protect) & DLGC_DEFPUSHBUTTON, 0);
    EXPECT_NE(code(browse) & DLGC_UNDEFPUSHBUTTON, 0);

    ::SendMessageA(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(browse), TRUE);
    Pump(50);
    EXPECT_NE(code(browse) & DLGC_DEFPUSHBUTTON, 0);
    EXPECT_NE(code(protect) & DLGC_UNDEFPUSHBUTTON, 0);
    EXPECT_TRUE(ownerDrawn(protect));
    EXPECT_TRUE(ownerDrawn(browse));

    ::SendMessageA(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(dialog.GetDlgItem(IDC_SOURCE_EDIT)), TRUE);
    Pump(50);
    EXPECT_NE(code(protect) & DLGC_DEFPUSHBUTTON, 0);
    EXPECT_TRUE(ownerDrawn(protect));
}

TEST_F(ShadeButtonTest, HoverTip) {
    HWND button = dialog.protectButton;
    HWND tip = FindToolTip(button, reinterpret_cast<UINT_PTR>(button));
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(::SendMessageA(tip, TTM_GETMAXTIPWIDTH, 0, 0), 300);
    char text[256] = "";
    TOOLINFOA info{};
    info.cbSize = TTTOOLINFOA_V2_SIZE;
    info.hwnd = button;
    info.uId = reinterpret_cast<UINT_PTR>(button);
    info.lpszText = text;
    ::SendMessageA(tip, TTM_GETTEXTA, sizeof text, reinterpret_cast<LPARAM>(&info));
    EXPECT_STREQ(text, "Password Protect the PDF file");

    EXPECT_FALSE(::IsWindowVisible(tip));
    MovePointerTo(CentreOf(button));
    for (int i = 0; i < 30 && !::IsWindowVisible(tip); ++i) Pump(100);
    EXPECT_TRUE(::IsWindowVisible(tip));
}

// The Protect button per state: icon 138 (26 pixels) at 4 + 8 from the left,
// 135 (28) under the pointer, 150 (grey) when disabled; the caption black,
// red under the pointer and grey when disabled; the face lit toward the
// highlight colour under the pointer and when pressed.
TEST_F(ShadeButtonTest, ProtectButtonLooks) {
    HWND button = dialog.protectButton;
    const Pixels normal = CaptureClient(button);
    ASSERT_GT(normal.width, 60);
    const int w = normal.width, h = normal.height;
    const RECT iconArea{0, 0, 12 + 30, h};
    const RECT captionArea{12 + 26 + 6, 4, w - 5, h - 4};
    const RECT faceArea{w - 12, 5, w - 5, h - 5};

    const Box normalIcon = FindBox(normal, iconArea, ShieldRed);
    ASSERT_GT(normalIcon.count, 50);
    EXPECT_GE(normalIcon.left, 12);
    EXPECT_LE(normalIcon.right, 12 + 25);
    EXPECT_NEAR((normalIcon.top + normalIcon.bottom) / 2.0, (h - 1) / 2.0, 2.0) << "centred vertically";
    EXPECT_GT(FindBox(normal, captionArea, CaptionBlack).count, 20);
    EXPECT_EQ(FindBox(normal, captionArea, CaptionRed).count, 0);

    MovePointerTo(CentreOf(button));
    const Pixels hover = CaptureClient(button);
    const Box hoverIcon = FindBox(hover, iconArea, ShieldRed);
    EXPECT_GT(hoverIcon.Height(), normalIcon.Height()) << "the larger hover icon";
    EXPECT_GT(FindBox(hover, captionArea, CaptionRed).count, 20);
    EXPECT_EQ(FindBox(hover, captionArea, CaptionBlack).count, 0);
    const COLORREF highlight = ::GetSysColor(COLOR_HIGHLIGHT);
    const Mean normalFace = MeanOf(normal, faceArea);
    const Mean hoverFace = MeanOf(hover, faceArea);
    EXPECT_NE(hoverFace.blue - normalFace.blue, 0);
    EXPECT_GT((hoverFace.blue - normalFace.blue) * (GetBValue(highlight) - normalFace.blue), 0)
        << "lit toward the highlight colour";

    // Pressed: the normal icon, one pixel down and right, on the lit face.
    ::SendMessageA(button, BM_SETSTATE, TRUE, 0);
    const Pixels pressed = CaptureClient(button);
    ::SendMessageA(button, BM_SETSTATE, FALSE, 0);
    const Box pressedIcon = FindBox(pressed, iconArea, ShieldRed);
    EXPECT_EQ(pressedIcon.left, normalIcon.left + 1);
    EXPECT_EQ(pressedIcon.top, normalIcon.top + 1);
    EXPECT_EQ(pressedIcon.Height(), normalIcon.Height());
    EXPECT_NEAR(MeanOf(pressed, faceArea).blue, hoverFace.blue, 1.0);

    MovePointerTo(POINT{0, 0});
    ::EnableWindow(button, FALSE);
    const Pixels disabled = CaptureClient(button);
    ::EnableWindow(button, TRUE);
    EXPECT_EQ(FindBox(disabled, iconArea, ShieldRed).count, 0) << "the grey icon";
    EXPECT_EQ(FindBox(disabled, captionArea, CaptionBlack).count, 0);
    EXPECT_EQ(FindBox(disabled, captionArea, CaptionRed).count, 0);
    const COLORREF grey = ::GetSysColor(COLOR_GRAYTEXT);
    EXPECT_GT(FindBox(disabled, captionArea, [grey](COLORREF c) { return Near(c, grey, 24); }).count, 20);
    const Mean disabledFace = MeanOf(disabled, faceArea);
    EXPECT_NEAR(disabledFace.red, disabledFace.blue, 3.0) << "a grey face";

    // Back to normal, the same picture as before: the faces are built once.
    const Pixels again = CaptureClient(button);
    EXPECT_EQ(again.colors, normal.colors);
}

// With the keyboard focus a dotted frame shows 4 pixels inside the edge,
// and nothing else changes.
TEST_F(ShadeButtonTest, FocusShows) {
    HWND button = dialog.protectButton;
    const Pixels unfocused = CaptureClient(button);
    ::SendMessageA(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(button), TRUE);
    const Pixels focused = CaptureClient(button);
    int onFrame = 0, elsewhere = 0;
    for (int y = 0; y < focused.height; ++y) {
        for (int x = 0; x < focused.width; ++x) {
            if (focused.At(x, y) == unfocused.At(x, y)) continue;
            const bool frame = ((x == 4 || x == focused.width - 5) && y >= 4 && y <= focused.height - 5) ||
                               ((y == 4 || y == focused.height - 5) && x >= 4 && x <= focused.width - 5);
            ++(frame ? onFrame : elsewhere);
        }
    }
    EXPECT_GT(onFrame, focused.width / 2);
    EXPECT_EQ(elsewhere, 0);
}

// The icon-only buttons: icons centred both ways, the larger one under the
// pointer, the grey one when disabled; a disabled button with no icon of its
// own for that state still shows a grey face.
TEST_F(ShadeButtonTest, IconButtonsLook) {
    HWND browse = dialog.browseSourceButton;
    const Pixels normal = CaptureClient(browse);
    const RECT all{0, 0, normal.width, normal.height};
    const Box icon = FindBox(normal, all, FolderYellow);
    ASSERT_GT(icon.count, 10);
    EXPECT_NEAR((icon.left + icon.right) / 2.0, (normal.width - 1) / 2.0, 1.5);
    EXPECT_NEAR((icon.top + icon.bottom) / 2.0, (normal.height - 1) / 2.0, 1.5);
    EXPECT_LE(icon.Width(), 14);

    MovePointerTo(CentreOf(browse));
    const Box hoverIcon = FindBox(CaptureClient(browse), all, FolderYellow);
    EXPECT_GT(hoverIcon.Width(), icon.Width());
    MovePointerTo(POINT{0, 0});

    ::EnableWindow(browse, FALSE);
    EXPECT_EQ(FindBox(CaptureClient(browse), all, FolderYellow).count, 0);

    HWND settings = dialog.settingsButton;
    const Pixels enabledSettings = CaptureClient(settings);
    ::EnableWindow(settings, FALSE);
    const Pixels disabledSettings = CaptureClient(settings);
    const RECT corner{3, 3, 7, disabledSettings.height - 3};
    const Mean face = MeanOf(disabledSettings, corner);
    EXPECT_NEAR(face.red, face.blue, 3.0) << "a grey face";
    EXPECT_NE(enabledSettings.colors, disabledSettings.colors);
}

}  // namespace
