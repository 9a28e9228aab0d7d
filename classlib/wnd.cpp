#include "classlib/wnd.h"

#include "classlib/app.h"
#include "classlib/barrier.h"
#include "classlib/cstring.h"
#include "classlib/ctrl.h"
#include "text/bounded_text.h"
#include "text/wide_text_win.h"

namespace {

// The window property that leads from a window to its CWnd.
const wchar_t kObjectProperty[] = L"classlib.CWnd";

}  // namespace

// Returns the bytes copied, without the zero. One byte of `size` is kept for that zero, so a
// buffer of 8 takes at most 7 bytes of text; with a null buffer or no room nothing is written, not
// even the zero.
int CopyWholeCharacters(const std::string& text, char* buffer, int size) {
    if (buffer == nullptr || size <= 0) return 0;
    const std::size_t n = Utf8PrefixLength(text.data(), text.size(), static_cast<std::size_t>(size) - 1);
    text.copy(buffer, n);
    buffer[n] = '\0';
    return static_cast<int>(n);
}

// One character more than the reported length is allocated for the zero, then the string is cut to
// what was really copied. A null window, such as a missing dialog item, gives an empty text.
std::wstring WindowTextWide(HWND window) {
    // The length may be more than the text (never less); the copy tells.
    std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(::GetWindowTextW(window, &text[0], static_cast<int>(text.size()))));
    return text;
}

std::string WindowTextUtf8(HWND window) { return Utf8FromWide(WindowTextWide(window)); }

bool ReadSecretText(HWND window, Secret& text) {
    WideSecret wide;
    // The length may be more than the text (never less); the copy tells.
    wide.Resize(static_cast<std::size_t>(::GetWindowTextLengthW(window)) + 1);
    wide.Resize(static_cast<std::size_t>(::GetWindowTextW(window, wide.data(), static_cast<int>(wide.size()))));
    return Utf8SecretFromWide(wide, text);
}

void ShowSecretText(HWND window, const Secret& text) {
    WideSecret wide;
    WideSecretFromUtf8(text, wide);
    ::SetWindowTextW(window, wide.c_str());
}

BOOL CCmdTarget::OnWndMsg(UINT, WPARAM, LPARAM, LRESULT*) { return FALSE; }

// An object that dies before its window must detach, or the property and StdWndProc would lead
// later messages to freed memory. After WM_NCDESTROY `m_hWnd` is null and nothing is left to do.
CWnd::~CWnd() {
    if (m_hWnd != nullptr && ::IsWindow(m_hWnd)) UnsubclassWindow();
}

// Gives nullptr for a window that no CWnd is attached to. The property holds a CWnd pointer, so it
// has to be stored as one, not as a pointer to a derived class.
CWnd* CWnd::FromHandlePermanent(HWND hWnd) {
    if (hWnd == nullptr) return nullptr;
    return static_cast<CWnd*>(::GetPropW(hWnd, kObjectProperty));
}

BOOL CWnd::SubclassWindow(HWND hWnd) {
    // One object per window and one window per object: a second attachment on either side is
    // refused.
    if (m_hWnd != nullptr || hWnd == nullptr || FromHandlePermanent(hWnd) != nullptr) return FALSE;
    // Set before the procedure is installed, because StdWndProc finds the object through it and
    // would otherwise send messages to DefWindowProcW, past the control's own procedure.
    if (!::SetPropW(hWnd, kObjectProperty, this)) return FALSE;
    m_hWnd = hWnd;
    // Installed as a wide procedure, so that text typed into a control reaches
    // it, and the control's own procedure, whole: a narrow one in between would
    // turn every character the code page lacks into '?'.
    oldWndProc = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrW(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CWnd::StdWndProc)));
    PreSubclassWindow();
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent) {
    if (parent == nullptr) return FALSE;
    return SubclassWindow(::GetDlgItem(parent->m_hWnd, static_cast<int>(id)));
}

// Puts the former procedure back and returns the window, which stays alive; nullptr when none was
// attached.
HWND CWnd::UnsubclassWindow() {
    HWND hWnd = m_hWnd;
    if (hWnd == nullptr) return nullptr;
    if (oldWndProc != nullptr) {
        ::SetWindowLongPtrW(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(oldWndProc));
    }
    ::RemovePropW(hWnd, kObjectProperty);
    oldWndProc = nullptr;
    m_hWnd = nullptr;
    return hWnd;
}

LRESULT CALLBACK CWnd::StdWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    CWnd* wnd = FromHandlePermanent(hWnd);
    if (wnd == nullptr) return ::DefWindowProcW(hWnd, message, wParam, lParam);
    LRESULT result = 0;
    // Messages nest: if OnSize sends WM_SETFONT to its own window, the inner call replaces the
    // current message, and restoring it lets Default in OnSize still pass on WM_SIZE.
    CurrentMessage saved = wnd->currentMessage;
    wnd->currentMessage = {message, wParam, lParam};
    try {
        result = wnd->WindowProc(message, wParam, lParam);
    } catch (...) {
        // A handler failed; the message counts as handled rather than let
        // the exception unwind through the system's frames.
        AfxReportCaughtException("a window procedure");
        result = 0;
    }
    wnd->currentMessage = saved;
    // Done after WindowProc, so that the former procedure has also seen WM_NCDESTROY, and done
    // even if a handler threw. The object is not touched after PostNcDestroy.
    if (message == WM_NCDESTROY) {
        // The window is gone: the object lives on without it.
        ::RemovePropW(hWnd, kObjectProperty);
        wnd->oldWndProc = nullptr;
        wnd->m_hWnd = nullptr;
        wnd->PostNcDestroy();
    }
    return result;
}

// WM_COMMAND and WM_DRAWITEM go to the child first, so what the child takes never reaches this
// window's map. Colour messages are not reflected here: the map sees them first, and
// CWnd::OnWndMsg or OnCtlColor offers them to the child.
LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    // A control's notification goes to the control's own object first.
    if (message == WM_COMMAND && lParam != 0 &&
        ReflectChildNotify(reinterpret_cast<HWND>(lParam), message, wParam, lParam, &result)) {
        return result;
    }
    // An owner-drawn control draws itself.
    if (message == WM_DRAWITEM && lParam != 0) {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        // For a menu, hwndItem is a menu handle, not a window.
        if (item->CtlType != ODT_MENU && ReflectChildNotify(item->hwndItem, message, wParam, lParam, &result)) {
            return result;
        }
    }
    if (OnWndMsg(message, wParam, lParam, &result)) return result;
    return DefWindowProc(message, wParam, lParam);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (oldWndProc != nullptr) return ::CallWindowProcW(oldWndProc, m_hWnd, message, wParam, lParam);
    return ::DefWindowProcW(m_hWnd, message, wParam, lParam);
}

// Replays the message as it arrived: arguments a handler has changed for itself have no effect on
// it.
LRESULT CWnd::Default() { return DefWindowProc(currentMessage.message, currentMessage.wParam, currentMessage.lParam); }

// FALSE means the caller should go on with the message: the child has no object, did not take it,
// or is this very window, as with WM_CTLCOLORDLG, which names the dialog itself.
BOOL CWnd::ReflectChildNotify(HWND child, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    CWnd* control = FromHandlePermanent(child);
    if (control == nullptr || control == this) return FALSE;
    return control->OnChildNotify(message, wParam, lParam, result);
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    // The offset keeps a child's reflected notification apart from the same message sent by the
    // child's own children.
    return OnWndMsg(WM_REFLECT_BASE + message, wParam, lParam, result);
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    // Without an OnCtlColor of its own, a window still lets its children
    // choose their colours.
    if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) {
        return ReflectChildNotify(reinterpret_cast<HWND>(lParam), message, wParam, lParam, result);
    }
    return CCmdTarget::OnWndMsg(message, wParam, lParam, result);
}

// These defaults run when a map entry names a handler the class does not override, or when an
// override calls its base; they hand the message to the former procedure.
void CWnd::OnSysCommand(UINT, LPARAM) { Default(); }
void CWnd::OnDestroy() { Default(); }
void CWnd::OnPaint() { Default(); }
void CWnd::OnSize(UINT, int, int) { Default(); }
BOOL CWnd::OnEraseBkgnd(HDC) { return static_cast<BOOL>(Default()); }
void CWnd::OnActivate(UINT, CWnd*, BOOL) { Default(); }
HCURSOR CWnd::OnQueryDragIcon() { return reinterpret_cast<HCURSOR>(Default()); }
void CWnd::OnDropFiles(HDROP) { Default(); }

// An ON_WM_CTLCOLOR entry takes the message before CWnd::OnWndMsg can reflect it, so the child is
// asked here instead. The arguments do not carry the message number, hence the use of the current
// message.
HBRUSH CWnd::OnCtlColor(HDC, HWND control, UINT) {
    LRESULT result = 0;
    if (ReflectChildNotify(control, currentMessage.message, currentMessage.wParam, currentMessage.lParam, &result)) {
        return reinterpret_cast<HBRUSH>(result);
    }
    return reinterpret_cast<HBRUSH>(Default());
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
    return ::SendMessageW(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
    return ::PostMessageW(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::EnableWindow(BOOL enable) { return ::EnableWindow(m_hWnd, enable); }
BOOL CWnd::IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
void CWnd::SetWindowText(const char* text) {
    ::SetWindowTextW(m_hWnd, WideFromUtf8(text != nullptr ? text : "").c_str());
}

int CWnd::GetWindowText(char* buffer, int size) const {
    return CopyWholeCharacters(WindowTextUtf8(m_hWnd), buffer, size);
}

void CWnd::GetWindowText(CString& text) const { text = CString(WindowTextUtf8(m_hWnd)); }

int CWnd::GetDlgItemText(int id, char* buffer, int size) const {
    return CopyWholeCharacters(WindowTextUtf8(::GetDlgItem(m_hWnd, id)), buffer, size);
}

int CWnd::GetDlgItemText(int id, CString& text) const {
    text = CString(WindowTextUtf8(::GetDlgItem(m_hWnd, id)));
    return text.GetLength();
}

HWND CWnd::GetDlgItem(int id) const { return ::GetDlgItem(m_hWnd, id); }

void CWnd::SetDlgItemText(int id, const char* text) {
    ::SetDlgItemTextW(m_hWnd, id, WideFromUtf8(text != nullptr ? text : "").c_str());
}
HMENU CWnd::GetSystemMenu(BOOL revert) const { return ::GetSystemMenu(m_hWnd, revert); }
HWND CWnd::GetParent() const { return ::GetParent(m_hWnd); }
int CWnd::GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
DWORD CWnd::GetStyle() const { return static_cast<DWORD>(::GetWindowLongW(m_hWnd, GWL_STYLE)); }

// Bits are removed before others are added, so a bit in both ends up set: style 5 with remove 4
// and add 2 becomes 3.
void CWnd::ModifyStyle(DWORD remove, DWORD add) {
    ::SetWindowLongW(m_hWnd, GWL_STYLE, static_cast<LONG>((GetStyle() & ~remove) | add));
}

void CWnd::GetClientRect(RECT* rect) const { ::GetClientRect(m_hWnd, rect); }
void CWnd::GetWindowRect(RECT* rect) const { ::GetWindowRect(m_hWnd, rect); }

BOOL CWnd::SetWindowPos(HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
    return ::SetWindowPos(m_hWnd, insertAfter, x, y, cx, cy, flags);
}

BOOL CWnd::ShowWindow(int command) { return ::ShowWindow(m_hWnd, command); }
BOOL CWnd::IsIconic() const { return ::IsIconic(m_hWnd); }
void CWnd::Invalidate(BOOL erase) { ::InvalidateRect(m_hWnd, nullptr, erase); }
void CWnd::UpdateWindow() { ::UpdateWindow(m_hWnd); }

BOOL CWnd::RedrawWindow(const RECT* update, HRGN region, UINT flags) {
    return ::RedrawWindow(m_hWnd, update, region, flags);
}

// The window uses the font without owning it, so the caller must keep it alive as long as the
// window may draw with it.
void CWnd::SetFont(HFONT font, BOOL redraw) { SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), redraw); }
HFONT CWnd::GetFont() const { return reinterpret_cast<HFONT>(SendMessage(WM_GETFONT)); }
HWND CWnd::SetFocus() { return ::SetFocus(m_hWnd); }
HWND CWnd::SetCapture() { return ::SetCapture(m_hWnd); }

HICON CWnd::SetIcon(HICON icon, BOOL bigIcon) {
    return reinterpret_cast<HICON>(
        SendMessage(WM_SETICON, bigIcon ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(icon)));
}

void CWnd::DragAcceptFiles(BOOL accept) { ::DragAcceptFiles(m_hWnd, accept); }

int CWnd::MessageBox(const char* text, const char* caption, UINT type) const {
    return ::MessageBoxW(m_hWnd, WideFromUtf8(text != nullptr ? text : "").c_str(),
                         WideFromUtf8(caption != nullptr ? caption : AfxGetAppName()).c_str(), type);
}

CDialog::CDialog(UINT dialogTemplateId, CWnd* parentWnd) : templateId(dialogTemplateId), parent(parentWnd) {}

CDialog::~CDialog() = default;

INT_PTR CDialog::DoModal() {
    // Without a parent, a dialog is modal to the application's main window.
    HWND owner = parent != nullptr ? parent->m_hWnd : nullptr;
    CWnd* mainWnd = AfxGetMainWnd();
    if (owner == nullptr && mainWnd != nullptr && mainWnd != this && ::IsWindow(mainWnd->m_hWnd)) {
        owner = mainWnd->m_hWnd;
    }
    return ::DialogBoxParamW(AfxGetInstanceHandle(), MAKEINTRESOURCEW(templateId), owner, &CDialog::DialogProc,
                             reinterpret_cast<LPARAM>(this));
}

// The dialog's own procedure sees only WM_INITDIALOG: from then on the window
// is subclassed, and everything passes through WindowProc first.
INT_PTR CALLBACK CDialog::DialogProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_INITDIALOG) return FALSE;
    CDialog* dialog = reinterpret_cast<CDialog*>(lParam);
    // TRUE lets the system set the default focus. Attaching also fails if WM_INITDIALOG comes
    // round again through Default, and so OnInitDialog is not run twice.
    if (dialog == nullptr || !dialog->SubclassWindow(hWnd)) return TRUE;
    // This message did not come through StdWndProc, so it is recorded here for Default and
    // GetCurrentMessage.
    dialog->currentMessage = {message, wParam, lParam};
    try {
        return dialog->OnInitDialog();
    } catch (...) {
        AfxReportCaughtException("OnInitDialog");
        return TRUE;
    }
}

void CDialog::EndDialog(int result) { ::EndDialog(m_hWnd, result); }

void CDialog::NextDlgCtrl(HWND control) { SendMessage(WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control), TRUE); }

// The flag reaches DoDataExchange through `dx`: OnInitDialog passes FALSE, OnOK TRUE. The result
// is TRUE whenever the exchange returns, so only an exception can stop a caller.
BOOL CDialog::UpdateData(BOOL saveAndValidate) {
    CDataExchange dx(this, saveAndValidate);
    DoDataExchange(&dx);
    return TRUE;
}

BOOL CDialog::OnInitDialog() {
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::DoDataExchange(CDataExchange*) {}

// If the exchange throws, EndDialog is not reached; StdWndProc catches the exception and the
// dialog stays open.
void CDialog::OnOK() {
    UpdateData(TRUE);
    EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

// Reached only for what a derived class's map has not taken, so an entry there for IDOK or
// IDCANCEL replaces the handling below.
BOOL CDialog::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    // Tab moves the focus by WM_NEXTDLGCTL to the next or previous control
    // (a program names the control instead), and the dialog manager asks
    // for focus cues when the keyboard moves the focus.
    if ((message == WM_NEXTDLGCTL && LOWORD(lParam) == 0) ||
        (message == WM_CHANGEUISTATE && LOWORD(wParam) == UIS_CLEAR && (HIWORD(wParam) & UISF_HIDEFOCUS) != 0)) {
        // Only noted: the message still goes on to the dialog manager, which moves the focus.
        keyboardNavigated = true;
    }
    // A high word of 0 means a menu item or a button click (BN_CLICKED is 0); accelerators carry 1
    // and pass by.
    if (message == WM_COMMAND && HIWORD(wParam) == 0) {
        if (LOWORD(wParam) == IDOK) {
            OnOK();
            *result = 0;
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            OnCancel();
            *result = 0;
            return TRUE;
        }
        // Commands no window takes go to the application.
        CCmdTarget* app = AfxGetApp();
        if (app != nullptr && app->OnWndMsg(message, wParam, lParam, result)) return TRUE;
    }
    return CWnd::OnWndMsg(message, wParam, lParam, result);
}
