#include "ui/hyperlink_label.h"

#include <utility>

#include "desktop/web_page.h"

BEGIN_MESSAGE_MAP(CStaticHyperLink, CStatic)
    ON_WM_MOUSEMOVE()
    ON_WM_SETCURSOR()
    ON_CONTROL_REFLECT(STN_CLICKED, OnClicked)
    ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

void CStaticHyperLink::PreSubclassWindow() {
    // Without SS_NOTIFY a static control lets the pointer through and
    // reports no clicks.
    ::SetWindowLongA(m_hWnd, GWL_STYLE, ::GetWindowLongA(m_hWnd, GWL_STYLE) | SS_NOTIFY);

    // Made once: a font set later replaces it and is not underlined again.
    UnderlineFont(reinterpret_cast<HFONT>(SendMessage(WM_GETFONT)));

    CStatic::PreSubclassWindow();

    linkCursor = ::LoadCursorA(nullptr, MAKEINTRESOURCEA(32649));  // IDC_HAND

    // TTS_ALWAYSTIP: the tip shows even while the dialog is not active.
    toolTip.Create(this, TTS_ALWAYSTIP);
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    toolTip.AddTool(this, "", &client, kToolId);
    ::ShowWindow(toolTip.m_hWnd, SW_HIDE);
}

void CStaticHyperLink::UnderlineFont(HFONT font) {
    if (font == nullptr) font = static_cast<HFONT>(::GetStockObject(SYSTEM_FONT));
    LOGFONTA logFont{};
    if (::GetObjectA(font, sizeof logFont, &logFont) == 0) return;
    logFont.lfUnderline = TRUE;
    CFont made;
    if (!made.CreateFontIndirect(&logFont)) return;
    // The old font stays until the label no longer uses it.
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(made.GetSafeHandle()), TRUE);
    underlineFont = std::move(made);
}

LRESULT CStaticHyperLink::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) {
        MSG msg{m_hWnd, message, wParam, lParam, static_cast<DWORD>(::GetMessageTime()), {}};
        const DWORD position = ::GetMessagePos();
        msg.pt = POINT{(short)LOWORD(position), (short)HIWORD(position)};
        PreTranslateMessage(&msg);
    }
    return CStatic::WindowProc(message, wParam, lParam);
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

void CStaticHyperLink::RedrawNow() {
    ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

// Hover begins at the first move over the label; the capture brings the
// move that leaves it, which ends the hover.
void CStaticHyperLink::OnMouseMove(UINT, POINT point) {
    Default();
    if (!hovering) {
        hovering = true;
        RedrawNow();
        ::SetCapture(m_hWnd);
        return;
    }
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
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
    ::SetTextColor(dc, hovering ? hoverColor : normalColor);
    ::SetBkMode(dc, TRANSPARENT);
    return static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
}

void CStaticHyperLink::OnClicked() {
    if (notifyParent) {
        // Sent, not posted: whatever the parent does runs to its end first.
        ::SendMessageA(::GetParent(m_hWnd), WM_LINKCLICKED, static_cast<WPARAM>(::GetDlgCtrlID(m_hWnd)), 0);
    } else {
        CString address = linkAddress;
        OpenWebPage(address);
    }
    ::InvalidateRect(m_hWnd, nullptr, TRUE);
}
