/*
 * Creates the main dialog's template as a modeless window on the calling thread and ties it to a
 * LookDialog. Create hands `this` to Proc as the creation parameter; Proc attaches the object at
 * WM_INITDIALOG and runs OnInitDialog. Link notifications then gather in linkClicks for the test
 * to read.
 */
#include "tests/windows/look_dialog.h"

#include "classlib/app.h"

BEGIN_MESSAGE_MAP(LookDialog, CDialog)
    ON_MESSAGE(WM_LINKCLICKED, OnLinkClicked)
END_MESSAGE_MAP()

LookDialog::~LookDialog() {
    if (m_hWnd != nullptr) ::DestroyWindow(m_hWnd);
}

bool LookDialog::Create() {
    HWND hWnd = ::CreateDialogParamA(AfxGetInstanceHandle(), MAKEINTRESOURCEA(IDD_HARROWGATE_DIALOG), nullptr,
                                     &LookDialog::Proc, reinterpret_cast<LPARAM>(this));
    if (hWnd == nullptr) return false;
    ::SetForegroundWindow(hWnd);
    ::UpdateWindow(hWnd);
    Pump(100);
    return true;
}

INT_PTR CALLBACK LookDialog::Proc(HWND hWnd, UINT message, WPARAM, LPARAM lParam) {
    // lParam carries the object only in WM_INITDIALOG; messages that come earlier, such as
    // WM_SETFONT, are left to the system.
    if (message != WM_INITDIALOG) return FALSE;
    auto* dialog = reinterpret_cast<LookDialog*>(lParam);
    if (!dialog->SubclassWindow(hWnd)) return TRUE;
    return dialog->OnInitDialog();
}

void LookDialog::DoDataExchange(CDataExchange* dx) {
    DDX_Control(dx, IDC_UPGRADE_LINK, upgradeLink);
    DDX_Control(dx, IDC_ABOUT_LINK, aboutLink);
    DDX_Control(dx, IDC_NEW_VERSION_LINK, newVersionLink);
    DDX_Control(dx, IDC_LIMIT_NOTE_LINK, limitNoteLink);
    DDX_Control(dx, IDOK, protectButton);
    DDX_Control(dx, IDC_BROWSE_SOURCE, browseSourceButton);
    DDX_Control(dx, IDC_SETTINGS, settingsButton);
}

LRESULT LookDialog::OnLinkClicked(WPARAM wParam, LPARAM lParam) {
    linkClicks.push_back({wParam, lParam});
    return 0x5EA1;  // never looked at
}

HWND FindToolTip(HWND tool, UINT_PTR id) {
    for (HWND wnd = ::FindWindowExA(nullptr, nullptr, TOOLTIPS_CLASSA, nullptr); wnd != nullptr;
         wnd = ::FindWindowExA(nullptr, wnd, TOOLTIPS_CLASSA, nullptr)) {
        // Only a tooltip that holds this very pair of window and id answers non-zero, so the walk
        // passes over the others.
        TOOLINFOA info{};
        info.cbSize = TTTOOLINFOA_V2_SIZE;
        info.hwnd = tool;
        info.uId = id;
        if (::SendMessageA(wnd, TTM_GETTOOLINFOA, 0, reinterpret_cast<LPARAM>(&info)) != 0) return wnd;
    }
    return nullptr;
}
