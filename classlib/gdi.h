// GDI objects and device contexts, each owning its handle.
#pragma once

#include <windows.h>

#include "handles/system_handles_win.h"

class CWnd;

// The dots per inch `window` is drawn at: of its monitor where the system
// tells (Windows 10 1607 and later), else the system's.
UINT WindowDpi(HWND window);

// A font that the object creates and deletes.
class CFont : public GdiObject<HFONT> {
public:
    BOOL CreateFontIndirect(const LOGFONTW* logFont);
    // Height in pixels, weight (FW_*), the face name (UTF-8) and the flags.
    BOOL CreateFont(int height, int weight, BOOL italic, BOOL underline, const char* face);
    // FALSE when there was no font.
    BOOL DeleteObject();
    operator HFONT() const { return Get(); }
    HFONT GetSafeHandle() const { return Get(); }
};

// A device context that someone else owns; the derived classes own theirs.
// Objects selected through SelectObject are put back when it ends.
class CDC {
public:
    explicit CDC(HDC dc = nullptr) : m_hDC(dc) {}
    virtual ~CDC() { RestoreSelections(); }
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    HGDIOBJ SelectObject(HGDIOBJ object);
    COLORREF SetTextColor(COLORREF colour) { return ::SetTextColor(m_hDC, colour); }
    COLORREF SetBkColor(COLORREF colour) { return ::SetBkColor(m_hDC, colour); }
    int SetBkMode(int mode) { return ::SetBkMode(m_hDC, mode); }
    BOOL DrawIcon(int x, int y, HICON icon) { return ::DrawIcon(m_hDC, x, y, icon); }
    operator HDC() const { return m_hDC; }

    HDC m_hDC;

protected:
    void RestoreSelections();

private:
    int savedState = 0;
};

// The device context of one WM_PAINT: BeginPaint here, EndPaint at the end.
class CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd* wnd);
    ~CPaintDC() override;

    PAINTSTRUCT m_ps{};

private:
    HWND window;
};

// The device context of a window's client area, outside WM_PAINT: GetDC
// here, ReleaseDC at the end; m_hDC is null when the system gave none.
class CClientDC : public CDC {
public:
    explicit CClientDC(CWnd* wnd);
    ~CClientDC() override;

private:
    WindowDc owned;
};
