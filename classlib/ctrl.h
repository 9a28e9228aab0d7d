// Controls of the common-controls library, and message-map entries for
// controls that handle the pointer and draw themselves.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include "classlib/wnd.h"

// A tooltip window. The object owns its window and destroys it when it ends.
class CToolTipCtrl : public CWnd {
public:
    CToolTipCtrl() = default;
    ~CToolTipCtrl() override;

    // Creates the tooltip window with `owner` as its owner and `style`
    // (TTS_*) added to WS_POPUP.
    BOOL Create(CWnd* owner, DWORD style = 0);
    // Adds tool `id` of `wnd` over `rect` (client coordinates of `wnd`); with
    // no rectangle the tool is the whole window, found by its handle.
    BOOL AddTool(CWnd* wnd, const char* text, const RECT* rect = nullptr, UINT_PTR id = 0);
    void UpdateTipText(const char* text, CWnd* wnd, UINT_PTR id = 0);
    // Hands a message of a tool's window to the tooltip, so that it sees
    // the pointer.
    void RelayEvent(MSG* msg);
    // The text of tool `id` of `wnd`, at most `size` - 1 bytes.
    void GetText(char* buffer, int size, CWnd* wnd, UINT_PTR id = 0) const;
    int SetMaxTipWidth(int width);
    void SetTipBkColor(COLORREF color);
    void SetTipTextColor(COLORREF color);

private:
    TOOLINFOA ToolInfo(CWnd* wnd, UINT_PTR id) const;
};

// void OnMouseMove(UINT flags, POINT point)
#define ON_WM_MOUSEMOVE()                                                                   \
    if (message == WM_MOUSEMOVE) {                                                          \
        OnMouseMove(static_cast<UINT>(wParam), POINT{(short)LOWORD(lParam), (short)HIWORD(lParam)}); \
        *result = 0;                                                                        \
        return TRUE;                                                                        \
    }
// void OnMouseLeave()
#define ON_WM_MOUSELEAVE()         \
    if (message == WM_MOUSELEAVE) { \
        OnMouseLeave();            \
        *result = 0;               \
        return TRUE;               \
    }
// BOOL OnSetCursor(HWND wnd, UINT hitTest, UINT mouseMessage)
#define ON_WM_SETCURSOR()                                                                           \
    if (message == WM_SETCURSOR) {                                                                  \
        *result = OnSetCursor(reinterpret_cast<HWND>(wParam), LOWORD(lParam), HIWORD(lParam));      \
        return TRUE;                                                                                \
    }
// void DrawItem(DRAWITEMSTRUCT* item) in an owner-drawn control: its own
// WM_DRAWITEM, reflected from the parent.
#define ON_WM_DRAWITEM_REFLECT()                                            \
    if (message == WM_REFLECT_BASE + WM_DRAWITEM) {                         \
        DrawItem(reinterpret_cast<DRAWITEMSTRUCT*>(lParam));                \
        *result = TRUE;                                                     \
        return TRUE;                                                        \
    }
