// The main dialog's looks: link fonts and colours, the shaded buttons, the
// banner stretched to the window and the shaded background.
#include <windows.h>

#include <utility>

#include "app/harrowgate_dlg.h"
#include "build_settings.h"
#include "ui/dialog_look.h"
#include "ui/dpi_scale.h"

namespace {

const char kUpgradeTip[] = "Download PRO version for more advanced benefits...";
const char kLimitNoteTip[] =
    "Download PRO version for more advanced benefits like folder operations, command-line, automation & more...";

const UINT kBannerIds[4] = {IDB_BANNER, IDB_BANNER_125, IDB_BANNER_150, IDB_BANNER_200};

}  // namespace

// Bold, not underlined: these replace the underlined fonts the labels made
// for themselves when they were bound.
// The fonts they replace are freed once no label uses them.
void CHarrowgateDlg::MakeLinkFonts(UINT dpi) {
    CFont font;
    const HWND linked[] = {upgradeLink, aboutLink, limitNoteLink};
    CreateFittingBoldDialogFont(font, 13, dpi, linked, 3);
    upgradeLink.SetFont(font);
    aboutLink.SetFont(font);
    limitNoteLink.SetFont(font);
    linkFont = std::move(font);
    CFont newVersionFont;
    CreateBoldDialogFont(newVersionFont, 14, dpi);
    newVersionLink.SetFont(newVersionFont);
    newVersionLinkFont = std::move(newVersionFont);
}

void CHarrowgateDlg::SetUpLinksAndButtons() {
    MakeLinkFonts(WindowDpi(m_hWnd));

    SetUpLink(upgradeLink, kUpgradePageAddress, kUpgradeTip, RGB(250, 255, 255), RGB(0, 0, 0));
    SetUpLink(limitNoteLink, kUpgradePageAddress, kLimitNoteTip, RGB(0, 0, 0), RGB(0, 0, 255));

    // A click opens the About dialog (OnLinkClicked).
    aboutLink.SetNotifyParent(TRUE);

    // A clickable area of the banner, which draws no text: no hover colour.
    newVersionLink.SetLinkAddress(kNewVersionPageAddress);
    newVersionLink.SetToolTipEnabled(TRUE);
    newVersionLink.SetNormalColor(RGB(32, 32, 32));
    newVersionLink.SetToolTipText("Get New Version");
    newVersionLink.SetHiddenName("Get New Version");

    protectButton.SetCaptionFont("MS Shell Dlg", 15, 600, FALSE, FALSE);
    // The icon-only buttons are named after their tips, with a mnemonic, for
    // screen readers and the keyboard; the names are not drawn.
    struct ButtonLook {
        CxShadeButton& button;
        const char* name;
        const char* tip;
        UINT normalIcon;
        UINT alignment;
        UINT disabledIcon;
        UINT hoverIcon;
        int leftOffset;
    };
    const ButtonLook looks[] = {
        {protectButton, nullptr, "Password Protect the PDF file", IDI_PROTECT, BS_LEFT, IDI_PROTECT_DISABLED,
         IDI_PROTECT_HOVER, 8},
        {browseSourceButton, "Select the &Source PDF file", "Select the Source PDF file", IDI_BROWSE, BS_CENTER,
         IDI_BROWSE_DISABLED, IDI_BROWSE_HOVER, 0},
        {browseTargetButton, "Select the &Target PDF file", "Select the Target PDF file", IDI_BROWSE, BS_CENTER,
         IDI_BROWSE_DISABLED, IDI_BROWSE_HOVER, 0},
        {settingsButton, "Click here to set customize S&ettings", "Click here to set customize Settings", IDI_SETTINGS,
         BS_CENTER, IDI_SETTINGS, IDI_SETTINGS_HOVER, 0},
    };
    for (const ButtonLook& look : looks) {
        if (look.name != nullptr) look.button.SetIconOnlyName(look.name);
        look.button.SetHoverTip(look.tip);
        look.button.BuildFaces(8, 20, 5);
        look.button.SetCaptionColors(RGB(0, 0, 0), RGB(255, 0, 0));
        look.button.SetFaceIcons(look.normalIcon, look.alignment, look.disabledIcon, look.hoverIcon, look.leftOffset);
    }
}

void CHarrowgateDlg::ShowBannerFor(UINT dpi, bool always) {
    if (always || NearestPictureScale(dpi) != 100) ShowPictureForDpi(bannerStatic, bannerPicture, kBannerIds, dpi);
    RECT banner{};
    bannerStatic.GetClientRect(&banner);
    bannerWidth = static_cast<uint32_t>(banner.right);
    bannerHeight = static_cast<uint32_t>(banner.bottom);
}

void CHarrowgateDlg::OnDpiChanged(UINT dpi, const RECT* suggested) {
    // The dialog manager scales the template's layout and font where it
    // does that (per-monitor v2); what the dialog made itself follows here.
    Default();
    relayoutInProgress = 1;
    MoveToSuggestedRect(*this, suggested);
    MakeLinkFonts(dpi);
    for (CxShadeButton* button : {&protectButton, &browseSourceButton, &browseTargetButton, &settingsButton})
        button->UpdateForDpi(dpi);
    ShowBannerFor(dpi, true);
    RECT client{};
    GetClientRect(&client);
    ScaleBanner(client.right);
    relayoutInProgress = 0;
    Invalidate(FALSE);
    UpdateWindow();
}

void CHarrowgateDlg::ScaleBanner(int width) {
    // A banner with no picture has no proportions to keep.
    if (bannerWidth == 0 || width < 0) return;
    const uint32_t w = static_cast<uint32_t>(width);
    const uint32_t h = w * bannerHeight / bannerWidth;
    bannerStatic.SetWindowPos(nullptr, 0, 0, static_cast<int>(w), static_cast<int>(h),
                              SWP_NOMOVE | SWP_NOZORDER | SWP_SHOWWINDOW);
}

void CHarrowgateDlg::OnPaint() {
    CPaintDC dc(this);
    if (relayoutInProgress == 1) return;
    RECT client{};
    GetClientRect(&client);
    const int cw = client.right;
    const int ch = client.bottom;
    if (IsIconic()) {
        SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc.m_hDC), 0);
        const int x = (cw - ::GetSystemMetrics(SM_CXICON) + 1) / 2;
        const int y = (ch - ::GetSystemMetrics(SM_CYICON) + 1) / 2;
        dc.DrawIcon(x, y, appIcon);
        return;
    }
    // A new grain at every paint.
    DrawShadedBackground(dc, backgroundImage, cw, ch);
}

void CHarrowgateDlg::OnSize(UINT type, int cx, int cy) {
    CDialog::OnSize(type, cx, cy);
    if (layoutReady == 0 || (type != SIZE_RESTORED && type != SIZE_MAXIMIZED)) return;
    relayoutInProgress = 1;
    ScaleBanner(cx);
    relayoutInProgress = 0;
    Invalidate(FALSE);
    UpdateWindow();
}

// Runs when the window becomes active or inactive. The default handling
// comes first: it keeps the keyboard focus across message boxes and dialogs.
void CHarrowgateDlg::OnActivate(UINT state, CWnd* other, BOOL minimized) {
    CDialog::OnActivate(state, other, minimized);
    if (state == WA_INACTIVE) return;
    Invalidate(TRUE);
    UpdateWindow();
}

// OnPaint covers the whole client area.
BOOL CHarrowgateDlg::OnEraseBkgnd(HDC) { return TRUE; }

// The labels lie straight on the shaded background; the links choose their
// text colours in the default answer.
HBRUSH CHarrowgateDlg::OnCtlColor(HDC dc, HWND control, UINT ctlColor) {
    return ColorOnShadedBackground(dc, control, CDialog::OnCtlColor(dc, control, ctlColor),
                                   {IDC_SOURCE_LABEL, IDC_TARGET_LABEL, IDC_PASSWORD_LABEL}, CLR_INVALID,
                                   {IDC_LIMIT_NOTE_LINK});
}

void CHarrowgateDlg::OnSysColorChange() { RefreshAfterColorChange(m_hWnd); }

void CHarrowgateDlg::OnSettingChange(UINT flags, const char* section) {
    RefreshAfterSettingChange(m_hWnd, flags, section);
}
