#include "dialogs/about_dlg.h"

#include <utility>

#include "build_settings.h"
#include "ui/dialog_look.h"
#include "ui/dpi_scale.h"
#include "ui/high_contrast.h"

namespace {

constexpr int kVersionHeight = 16;

const UINT kPictureIds[4] = {IDB_ABOUT_PICTURE, IDB_ABOUT_PICTURE_125, IDB_ABOUT_PICTURE_150,
                             IDB_ABOUT_PICTURE_200};

// The picture is the one static that shows a bitmap.
HWND PictureStatic(HWND dialog) {
    for (HWND child = ::GetWindow(dialog, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
        char className[16] = "";
        ::GetClassNameA(child, className, sizeof className);
        if (lstrcmpiA(className, "Static") == 0 && (::GetWindowLongA(child, GWL_STYLE) & SS_TYPEMASK) == SS_BITMAP)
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
    ON_WM_PAINT()
    ON_WM_CTLCOLOR()
    ON_WM_SYSCOLORCHANGE()
    ON_WM_SETTINGCHANGE()
    ON_WM_DPICHANGED()
END_MESSAGE_MAP()

BOOL CAboutDlg::OnInitDialog() {
    // Binding gives the link an underlined copy of the dialog's font.
    CDialog::OnInitDialog();

    websiteLink.SetLinkAddress(kNewVersionPageAddress);
    websiteLink.SetToolTipEnabled(TRUE);
    websiteLink.SetNormalColor(RGB(0, 0, 0));
    websiteLink.SetHoverColor(RGB(0, 0, 255));
    websiteLink.SetToolTipText("Click here to view more details about 'Sealmoor'");

    const UINT dpi = WindowDpi(m_hWnd);
    MakeVersionFont(dpi);
    ShowPictureFor(dpi, false);
    // The focus on the dialog itself: Enter closes it, as Esc does; Tab
    // reaches the link, and Enter there opens its page.
    SetFocus();
    return FALSE;
}

// Without the font the label falls back to the system font.
void CAboutDlg::MakeVersionFont(UINT dpi) {
    CFont font;
    const HWND label = versionLabel;
    CreateFittingBoldDialogFont(font, kVersionHeight, dpi, &label, 1);
    versionLabel.SetFont(font);
    versionFont = std::move(font);
}

void CAboutDlg::ShowPictureFor(UINT dpi, bool always) {
    HWND pictureStatic = PictureStatic(m_hWnd);
    if (pictureStatic != nullptr && (always || NearestPictureScale(dpi) != 100))
        ShowPictureForDpi(pictureStatic, picture, kPictureIds, dpi);
}

void CAboutDlg::OnDpiChanged(UINT dpi, const RECT* suggested) {
    // The dialog manager scales the template's layout and font where it does
    // that (per-monitor v2); what the dialog made itself follows here.
    Default();
    if (suggested != nullptr) {
        SetWindowPos(nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                       suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    MakeVersionFont(dpi);
    ShowPictureFor(dpi, true);
    websiteLink.UnderlineFont(GetFont());
    Invalidate(FALSE);
}

// Every paint draws a new grain.
void CAboutDlg::OnPaint() {
    CPaintDC dc(this);
    RECT client{};
    GetClientRect(&client);
    DrawShadedBackground(dc, backgroundImage, client.right, client.bottom);
}

// The texts lie straight on the shaded background; the link has chosen its
// own colour in the default answer.
HBRUSH CAboutDlg::OnCtlColor(HDC dc, HWND control, UINT ctlColor) {
    HBRUSH brush = CDialog::OnCtlColor(dc, control, ctlColor);
    switch (::GetDlgCtrlID(control)) {
        case IDC_WEBSITE_LINK:
            // In high contrast the link keeps its own colours and brush.
            if (HighContrastOn()) return brush;
            ::SetBkMode(dc, TRANSPARENT);
            return static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
        case IDC_VERSION_LABEL:
        case IDC_RIGHTS_NOTICE:
            return TextOnBackground(dc, CLR_INVALID);
        default:
            return brush;
    }
}

// Runs when the system's colours change.
void CAboutDlg::OnSysColorChange() {
    const MSG message = GetCurrentMessage();
    RefreshAfterSystemChange(m_hWnd, message.message, message.wParam, message.lParam);
}

// Runs when a system setting changes, high contrast among them.
void CAboutDlg::OnSettingChange(UINT, const char*) {
    const MSG message = GetCurrentMessage();
    RefreshAfterSystemChange(m_hWnd, message.message, message.wParam, message.lParam);
}
