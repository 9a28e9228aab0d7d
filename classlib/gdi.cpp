/*
 * Wraps GDI fonts and device contexts so that handles and selections are undone in the right
 * order. A device context saves its state before the first selection; the derived destructors
 * restore it while their handle is still valid, and the base destructor's own restore then finds
 * nothing left to do. WindowDpi stands apart: it asks for the window's DPI, then the screen's, and
 * settles for 96.
 */
#include "classlib/gdi.h"

#include <cwchar>
#include <string>

#include "classlib/wnd.h"
#include "text/wide_text_win.h"

UINT WindowDpi(HWND window) {
    using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
    // Looked up at run time: Windows before 10 1607 has no such function.
    static const auto getDpiForWindow = reinterpret_cast<GetDpiForWindowFn>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    if (getDpiForWindow != nullptr && window != nullptr) {
        const UINT dpi = getDpiForWindow(window);
        if (dpi != 0) return dpi;
    }
    const WindowDc screen(nullptr);
    const int dpi = screen.IsValid() ? ::GetDeviceCaps(screen.Get(), LOGPIXELSY) : 0;
    return dpi > 0 ? static_cast<UINT>(dpi) : 96;
}

BOOL CFont::CreateFontIndirect(const LOGFONTW* logFont) {
    Reset(::CreateFontIndirectW(logFont));
    return IsValid();
}

BOOL CFont::CreateFont(int height, int weight, BOOL italic, BOOL underline, const char* face) {
    LOGFONTW logFont{};
    logFont.lfHeight = height;
    logFont.lfWeight = weight;
    logFont.lfItalic = static_cast<BYTE>(italic ? 1 : 0);
    logFont.lfUnderline = static_cast<BYTE>(underline ? 1 : 0);
    logFont.lfCharSet = DEFAULT_CHARSET;
    logFont.lfQuality = DEFAULT_QUALITY;
    // The structure starts zeroed, so copying at most 31 characters leaves the terminating zero in
    // place.
    std::wcsncpy(logFont.lfFaceName, WideFromUtf8(face != nullptr ? face : "").c_str(), LF_FACESIZE - 1);
    return CreateFontIndirect(&logFont);
}

BOOL CFont::DeleteObject() {
    const BOOL held = IsValid();
    Reset();
    return held;
}

HGDIOBJ CDC::SelectObject(HGDIOBJ object) {
    // Saved once, before the first selection: a single RestoreDC then undoes all later selections,
    // along with colours and modes set after that point.
    if (savedState == 0) savedState = ::SaveDC(m_hDC);
    return ::SelectObject(m_hDC, object);
}

void CDC::RestoreSelections() {
    if (savedState != 0 && m_hDC != nullptr) ::RestoreDC(m_hDC, savedState);
    savedState = 0;
}

CPaintDC::CPaintDC(CWnd* wnd) : window(wnd->m_hWnd) { m_hDC = ::BeginPaint(window, &m_ps); }

CPaintDC::~CPaintDC() {
    RestoreSelections();
    ::EndPaint(window, &m_ps);
}

CClientDC::CClientDC(CWnd* wnd) : owned(wnd->m_hWnd) { m_hDC = owned.Get(); }

// The selections are put back before the device context goes back to its window.
CClientDC::~CClientDC() { RestoreSelections(); }
