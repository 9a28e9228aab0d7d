#include "ui/hyperlink_label.h"

#include <string>
#include <utility>

#include "desktop/web_page.h"
#include "ui/high_contrast.h"
#include "ui/link_accessible.h"

BEGIN_MESSAGE_MAP(CStaticHyperLink, CStatic)
    ON_WM_MOUSEMOVE()
    ON_WM_SETCURSOR()
    ON_CONTROL_REFLECT(STN_CLICKED, OnClicked)
    ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

void CStaticHyperLink::PreSubclassWindow() {
    // Without SS_NOTIFY a static control lets the pointer through and
    // reports no clicks.
    ModifyStyle(0, SS_NOTIFY);

    // Made once: a font set later replaces it and is not underlined again.
    UnderlineFont(GetFont());

    CStatic::PreSubclassWindow();

    linkCursor = ::LoadCursorW(nullptr, MAKEINTRESOURCEW(32649));  // IDC_HAND

    // TTS_ALWAYSTIP: the tip shows even while the dialog is not active.
    toolTip.Create(this, TTS_ALWAYSTIP);
    RECT client{};
    GetClientRect(&client);
    toolTip.AddTool(this, "", &client, kToolId);
    toolTip.ShowWindow(SW_HIDE);
}

void CStaticHyperLink::UnderlineFont(HFONT font) {
    if (font == nullptr) font = static_cast<HFONT>(::GetStockObject(SYSTEM_FONT));
    LOGFONTW logFont{};
    if (::GetObjectW(font, sizeof logFont, &logFont) == 0) return;
    logFont.lfUnderline = TRUE;
    CFont made;
    if (!made.CreateFontIndirect(&logFont)) return;
    // The old font stays until the label no longer uses it.
    SetFont(made);
    underlineFont = std::move(made);
}

LRESULT CStaticHyperLink::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) {
        MSG msg{m_hWnd, message, wParam, lParam, static_cast<DWORD>(::GetMessageTime()), {}};
        const DWORD position = ::GetMessagePos();
        msg.pt = POINT{(short)LOWORD(position), (short)HIWORD(position)};
        PreTranslateMessage(&msg);
    }
    switch (message) {
        case WM_GETDLGCODE: {
            // Enter and Space come to the link instead of the dialog's
            // default button; not a static to the dialog, so that Tab stops.
            const MSG* msg = reinterpret_cast<const MSG*>(lParam);
            const LRESULT code = CStatic::WindowProc(message, wParam, lParam) & ~DLGC_STATIC;
            if (msg != nullptr && msg->message == WM_KEYDOWN && (msg->wParam == VK_RETURN || msg->wParam == VK_SPACE)) {
                return code | DLGC_WANTMESSAGE;
            }
            return code;
        }
        case WM_KEYDOWN:
            // Held down, the key repeats: one click per press.
            if ((wParam == VK_RETURN || wParam == VK_SPACE) && (lParam & 0x40000000) == 0) {
                OnClicked();
                return 0;
            }
            break;
        case WM_CHAR:
            if (wParam == '\r' || wParam == ' ') return 0;  // no beep
            break;
        case WM_SETFOCUS:
        case WM_KILLFOCUS: {
            const LRESULT result = CStatic::WindowProc(message, wParam, lParam);
            RedrawWithBackground();
            return result;
        }
        case WM_UPDATEUISTATE: {
            const LRESULT result = CStatic::WindowProc(message, wParam, lParam);
            if (::GetFocus() == m_hWnd) RedrawWithBackground();
            return result;
        }
        case WM_PAINT:
            Paint();
            return 0;
        case WM_GETOBJECT: {
            // Screen readers ask what the label is: a link.
            LRESULT answer = 0;
            if (AnswerLinkObjectRequest(m_hWnd, wParam, lParam, &answer)) return answer;
            break;
        }
        case WM_CAPTURECHANGED:
            // Another window took the pointer (a menu, a drag, the system):
            // no leaving move will come, so the hover ends here.
            if (hovering && reinterpret_cast<HWND>(lParam) != m_hWnd) {
                hovering = false;
                RedrawNow();
            }
            break;
        default:
            break;
    }
    return CStatic::WindowProc(message, wParam, lParam);
}

void CStaticHyperLink::SetHiddenName(const char* name) {
    nameHidden = true;
    SetWindowText(name);
}

void CStaticHyperLink::Paint() {
    if (nameHidden) {
        CPaintDC validated(this);
    } else {
        Default();
    }
    if (::GetFocus() != m_hWnd || !FocusCuesShown(m_hWnd)) return;
    CClientDC dc(this);
    if (dc.m_hDC == nullptr) return;
    DrawFocusCue(dc, FocusCueRect(dc));
}

RECT CStaticHyperLink::FocusCueRect(HDC dc) const {
    RECT client{};
    GetClientRect(&client);
    const std::wstring text = WindowTextWide(m_hWnd);
    if (nameHidden || text.empty()) return client;
    HGDIOBJ old = ::SelectObject(dc, GetFont());
    RECT ink = client;
    UINT format = DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS;
    if ((GetStyle() & SS_NOPREFIX) != 0) format |= DT_NOPREFIX;
    ::DrawTextW(dc, text.c_str(), -1, &ink, format);
    ::SelectObject(dc, old);
    // Centred or right-aligned labels put their text elsewhere in the line.
    const DWORD type = GetStyle() & SS_TYPEMASK;
    const LONG width = ink.right - ink.left;
    if (type == SS_CENTER) ::OffsetRect(&ink, (client.right - width) / 2 - ink.left, 0);
    if (type == SS_RIGHT) ::OffsetRect(&ink, client.right - width - ink.left, 0);
    ::InflateRect(&ink, 1, 1);
    ::IntersectRect(&ink, &ink, &client);
    return ink;
}

void CStaticHyperLink::RedrawWithBackground() {
    HWND parent = GetParent();
    RECT area{};
    GetWindowRect(&area);
    ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&area), 2);
    ::RedrawWindow(parent, &area, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

BOOL CStaticHyperLink::PreTranslateMessage(MSG* msg) {
    toolTip.RelayEvent(msg);
    return FALSE;
}

void CStaticHyperLink::SetLinkText(const CString& text) {
    linkText = text;
    SetWindowText(linkText);
}

BOOL CStaticHyperLink::SetToolTipEnabled(BOOL enabled) {
    toolTipEnabled = enabled != FALSE;
    return toolTipEnabled ? TRUE : FALSE;
}

void CStaticHyperLink::SetToolTipText(const char* text) {
    if (!toolTipEnabled) return;
    toolTip.UpdateTipText(text, this, kToolId);
}

void CStaticHyperLink::RedrawNow() { RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW); }

// Hover begins at the first move over the label; the capture brings the
// move that leaves it, which ends the hover.
void CStaticHyperLink::OnMouseMove(UINT, POINT point) {
    Default();
    if (!hovering) {
        hovering = true;
        RedrawNow();
        SetCapture();
        return;
    }
    RECT client{};
    GetClientRect(&client);
    if (::PtInRect(&client, point)) return;
    hovering = false;
    ::ReleaseCapture();
    RedrawNow();
}

BOOL CStaticHyperLink::OnSetCursor(HWND, UINT, UINT) {
    ::SetCursor(linkCursor);
    return TRUE;
}

HBRUSH CStaticHyperLink::CtlColor(HDC dc, UINT) {
    if (HighContrastOn()) {
        // Opaque, since a link may lie on a picture.
        ::SetTextColor(dc, ::GetSysColor(COLOR_HOTLIGHT));
        ::SetBkColor(dc, ::GetSysColor(COLOR_WINDOW));
        ::SetBkMode(dc, OPAQUE);
        return nameHidden ? static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH)) : ::GetSysColorBrush(COLOR_WINDOW);
    }
    ::SetTextColor(dc, hovering ? hoverColor : normalColor);
    ::SetBkMode(dc, TRANSPARENT);
    return static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
}

void CStaticHyperLink::OnClicked() {
    if (notifyParent) {
        // Sent, not posted: whatever the parent does runs to its end first.
        ::SendMessageW(GetParent(), WM_LINKCLICKED, static_cast<WPARAM>(GetDlgCtrlID()), 0);
    } else {
        CString address = linkAddress;
        OpenWebPage(address);
    }
    Invalidate(TRUE);
}
