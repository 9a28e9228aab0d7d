#include "dialogs/about_dlg.h"

#include "build_settings.h"
#include "ui/dialog_look.h"
#include "ui/dpi_scale.h"

namespace {

constexpr int kVersionHeight = 16;

const UINT kPictureIds[4] = {IDB_ABOUT_PICTURE, IDB_ABOUT_PICTURE_125, IDB_ABOUT_PICTURE_150, IDB_ABOUT_PICTURE_200};

// The picture is the one static that shows a bitmap.
HWND PictureStatic(HWND dialog) {
    for (HWND child = ::GetWindow(dialog, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
        wchar_t className[16] = L"";
        ::GetClassNameW(child, className, 16);
        if (lstrcmpiW(className, L"Static") == 0 && (::GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_BITMAP)
            return child;
    }
    return nullptr;
}

}  // namespace

void CAboutDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_VERSION_LABEL, versionLabel);
    DDX_Control(dx, IDC_WEBSITE_LINK, websiteLink);
}

// Enter, Esc and the close box end the dialog through CDialog's defaults;
// Enter on the link, once Tab has given it the focus, opens its page.
BEGIN_MESSAGE_MAP(CAboutDlg, CDialog)
    ON_MESSAGE(WM_SETFOCUS, OnSetFocus)
    ON_WM_PAINT()
    ON_WM_CTLCOLOR()
    ON_WM_SYSCOLORCHANGE()
    ON_WM_SETTINGCHANGE()
    ON_WM_DPICHANGED()
END_MESSAGE_MAP()

BOOL CAboutDlg::OnInitDialog() {
    // Binding gives the link an underlined copy of the dialog's font.
    CDialog::OnInitDialog();

    SetUpLink(websiteLink, kNewVersionPageAddress, "Click here to view more details about 'Sealmoor'", RGB(0, 0, 0),
              RGB(0, 0, 255));
    if (!policies.openWebPages) HideLink(websiteLink);

    const UINT dpi = WindowDpi(m_hWnd);
    SetFittingBoldFont(versionLabel, versionFont, kVersionHeight, dpi);
    ShowPictureFor(dpi, false);
    // The focus goes to the dialog itself when it is shown (see OnSetFocus).
    return FALSE;
}

// The dialog manager would pass the focus on to the first tab stop, the
// link, where Enter opens the page instead of closing the dialog. Kept on
// the dialog, Enter and Esc close it and Tab reaches the link. A control
// that had the focus when the dialog was deactivated gets it back on
// activation, before this message, which then does not come.
LRESULT CAboutDlg::OnSetFocus(WPARAM, LPARAM) { return 0; }

void CAboutDlg::ShowPictureFor(UINT dpi, bool always) {
    HWND pictureStatic = PictureStatic(m_hWnd);
    if (pictureStatic != nullptr && (always || NearestPictureScale(dpi) != 100))
        ShowPictureForDpi(pictureStatic, picture, kPictureIds, dpi);
}

void CAboutDlg::OnDpiChanged(UINT dpi, const RECT* suggested) {
    // The dialog manager scales the template's layout and font where it does
    // that (per-monitor v2); what the dialog made itself follows here.
    Default();
    MoveToSuggestedRect(*this, suggested);
    SetFittingBoldFont(versionLabel, versionFont, kVersionHeight, dpi);
    ShowPictureFor(dpi, true);
    websiteLink.UnderlineFont(GetFont());
    Invalidate(FALSE);
}

// Every paint draws a new grain.
void CAboutDlg::OnPaint() {
    CPaintDC dc(this);
    PaintShadedClient(*this, dc, backgroundImage);
}

// The texts lie straight on the shaded background; the link has chosen its
// own colour in the default answer.
HBRUSH CAboutDlg::OnCtlColor(HDC dc, HWND control, UINT ctlColor) {
    return ColorOnShadedBackground(dc, control, CDialog::OnCtlColor(dc, control, ctlColor),
                                   {IDC_VERSION_LABEL, IDC_RIGHTS_NOTICE}, CLR_INVALID, {IDC_WEBSITE_LINK});
}

void CAboutDlg::OnSysColorChange() { RefreshAfterColorChange(m_hWnd); }

void CAboutDlg::OnSettingChange(UINT flags, const char* section) { RefreshAfterSettingChange(m_hWnd, flags, section); }
