#include "classlib/ctrl.h"

#include <iterator>
#include <string>

#include "classlib/app.h"
#include "text/wide_text_win.h"

void DDX_Control(CDataExchange* dx, int id, CWnd& control) {
    // A dialog may exchange its data many times; a control that already has a window is left as it
    // is.
    if (control.m_hWnd == nullptr) control.SubclassDlgItem(static_cast<UINT>(id), dx->m_pDlgWnd);
}

int CButton::GetCheck() const { return static_cast<int>(SendMessage(BM_GETCHECK)); }
void CButton::SetCheck(int state) { SendMessage(BM_SETCHECK, static_cast<WPARAM>(state)); }

void CEdit::SetLimitText(UINT limit) { SendMessage(EM_LIMITTEXT, limit, 0); }

void CComboBox::ResetContent() { SendMessage(CB_RESETCONTENT); }
int CComboBox::AddString(const char* text) {
    const std::wstring wide = WideFromUtf8(text != nullptr ? text : "");
    return static_cast<int>(SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide.c_str())));
}
int CComboBox::GetCurSel() const { return static_cast<int>(SendMessage(CB_GETCURSEL)); }
int CComboBox::SetCurSel(int index) { return static_cast<int>(SendMessage(CB_SETCURSEL, static_cast<WPARAM>(index))); }
DWORD_PTR CComboBox::GetItemData(int index) const {
    return static_cast<DWORD_PTR>(SendMessage(CB_GETITEMDATA, static_cast<WPARAM>(index)));
}
int CComboBox::SetItemData(int index, DWORD_PTR data) {
    return static_cast<int>(SendMessage(CB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(data)));
}

CToolTipCtrl::~CToolTipCtrl() {
    // The system destroys an owned window together with its owner, so the handle may be dead by
    // now.
    if (m_hWnd != nullptr && ::IsWindow(m_hWnd)) ::DestroyWindow(m_hWnd);
    m_hWnd = nullptr;
}

BOOL CToolTipCtrl::Create(CWnd* owner, DWORD style) {
    if (m_hWnd != nullptr) return FALSE;
    INITCOMMONCONTROLSEX classes{sizeof(INITCOMMONCONTROLSEX), ICC_WIN95_CLASSES};
    ::InitCommonControlsEx(&classes);
    m_hWnd = ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | style, CW_USEDEFAULT, CW_USEDEFAULT,
                               CW_USEDEFAULT, CW_USEDEFAULT, owner != nullptr ? owner->m_hWnd : nullptr, nullptr,
                               AfxGetInstanceHandle(), nullptr);
    return m_hWnd != nullptr;
}

// The window and the id together name a tool, so updating or reading a tip takes the same pair
// that added it.
TOOLINFOW CToolTipCtrl::ToolInfo(CWnd* wnd, UINT_PTR id) const {
    TOOLINFOW info{};
    // The size every version of the library takes, with or without the
    // version 6 manifest.
    info.cbSize = TTTOOLINFOW_V2_SIZE;
    info.hwnd = wnd != nullptr ? wnd->m_hWnd : nullptr;
    info.uId = id;
    return info;
}

BOOL CToolTipCtrl::AddTool(CWnd* wnd, const char* text, const RECT* rect, UINT_PTR id) {
    if (m_hWnd == nullptr || wnd == nullptr) return FALSE;
    TOOLINFOW info = ToolInfo(wnd, id);
    if (rect != nullptr) {
        info.rect = *rect;
    } else {
        info.uFlags = TTF_IDISHWND;
        // Here the handle replaces the `id` passed in. To reach such a tool later, UpdateTipText
        // and GetText need the handle as their `id`.
        info.uId = reinterpret_cast<UINT_PTR>(wnd->m_hWnd);
    }
    info.hinst = AfxGetInstanceHandle();
    // The tooltip keeps a copy of the text.
    std::wstring wide = WideFromUtf8(text != nullptr ? text : "");
    // The structure wants a writable pointer; even an empty string has its closing zero here.
    info.lpszText = &wide[0];
    return static_cast<BOOL>(SendMessage(TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info)));
}

void CToolTipCtrl::UpdateTipText(const char* text, CWnd* wnd, UINT_PTR id) {
    if (m_hWnd == nullptr) return;
    TOOLINFOW info = ToolInfo(wnd, id);
    info.hinst = AfxGetInstanceHandle();
    std::wstring wide = WideFromUtf8(text != nullptr ? text : "");
    info.lpszText = &wide[0];
    SendMessage(TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&info));
}

void CToolTipCtrl::RelayEvent(MSG* msg) {
    if (m_hWnd != nullptr) SendMessage(TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(msg));
}

// Answers 0 with an empty buffer when there is no tooltip window, and leaves a null or zero-sized
// buffer alone.
int CToolTipCtrl::GetText(char* buffer, int size, CWnd* wnd, UINT_PTR id) const {
    if (buffer == nullptr || size <= 0) return 0;
    buffer[0] = '\0';
    if (m_hWnd == nullptr) return 0;
    // Before version 6 the message has no length: read into a buffer large
    // enough for any tip.
    wchar_t text[1024] = L"";
    TOOLINFOW info = ToolInfo(wnd, id);
    info.lpszText = text;
    SendMessage(TTM_GETTEXTW, std::size(text), reinterpret_cast<LPARAM>(&info));
    text[std::size(text) - 1] = L'\0';
    return CopyWholeCharacters(Utf8FromWide(text), buffer, size);
}

// Setting a width also lets tips run over several lines; -1 takes the limit away.
int CToolTipCtrl::SetMaxTipWidth(int width) { return static_cast<int>(SendMessage(TTM_SETMAXTIPWIDTH, 0, width)); }
void CToolTipCtrl::SetTipBkColor(COLORREF color) { SendMessage(TTM_SETTIPBKCOLOR, color, 0); }
void CToolTipCtrl::SetTipTextColor(COLORREF color) { SendMessage(TTM_SETTIPTEXTCOLOR, color, 0); }
