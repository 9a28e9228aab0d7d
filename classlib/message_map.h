// Message maps: each class's map is one member function, OnWndMsg, that
// tests its entries in order and hands what none takes to its base's map.
#pragma once

#include <windows.h>
#include <shellapi.h>

#include <string>

#include "classlib/wnd.h"
#include "text/wide_text_win.h"

// In the class: DECLARE_MESSAGE_MAP(). In the source file:
//   BEGIN_MESSAGE_MAP(CSomeDlg, CDialog)
//     ON_WM_PAINT()
//     ON_BN_CLICKED(IDOK, OnSomeCommand)
//   END_MESSAGE_MAP()
// The entries are tested in order; what none takes goes to the base's map.
#define DECLARE_MESSAGE_MAP() \
protected:                    \
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                             \
    BOOL theClass::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) { \
        using ThisClass = theClass;                                                        \
        using TheBaseClass = baseClass;                                                    \
        (void)sizeof(ThisClass);                                                           \
        (void)wParam;                                                                      \
        (void)lParam;

#define END_MESSAGE_MAP()                                           \
    return TheBaseClass::OnWndMsg(message, wParam, lParam, result); \
    }

// void OnSysCommand(UINT id, LPARAM lParam)
#define ON_WM_SYSCOMMAND()                               \
    if (message == WM_SYSCOMMAND) {                      \
        OnSysCommand(static_cast<UINT>(wParam), lParam); \
        *result = 0;                                     \
        return TRUE;                                     \
    }
// void OnPaint()
#define ON_WM_PAINT()          \
    if (message == WM_PAINT) { \
        OnPaint();             \
        *result = 0;           \
        return TRUE;           \
    }
// void OnDestroy()
#define ON_WM_DESTROY()          \
    if (message == WM_DESTROY) { \
        OnDestroy();             \
        *result = 0;             \
        return TRUE;             \
    }
// void OnSize(UINT type, int cx, int cy)
#define ON_WM_SIZE()                                                                     \
    if (message == WM_SIZE) {                                                            \
        OnSize(static_cast<UINT>(wParam), (short)LOWORD(lParam), (short)HIWORD(lParam)); \
        *result = 0;                                                                     \
        return TRUE;                                                                     \
    }
// BOOL OnEraseBkgnd(HDC dc)
#define ON_WM_ERASEBKGND()                                     \
    if (message == WM_ERASEBKGND) {                            \
        *result = OnEraseBkgnd(reinterpret_cast<HDC>(wParam)); \
        return TRUE;                                           \
    }
// void OnActivate(UINT state, CWnd* other, BOOL minimized)
#define ON_WM_ACTIVATE()                                                                                            \
    if (message == WM_ACTIVATE) {                                                                                   \
        OnActivate(LOWORD(wParam), CWnd::FromHandlePermanent(reinterpret_cast<HWND>(lParam)), HIWORD(wParam) != 0); \
        *result = 0;                                                                                                \
        return TRUE;                                                                                                \
    }
// HCURSOR OnQueryDragIcon()
#define ON_WM_QUERYDRAGICON()                                   \
    if (message == WM_QUERYDRAGICON) {                          \
        *result = reinterpret_cast<LRESULT>(OnQueryDragIcon()); \
        return TRUE;                                            \
    }
// void OnDropFiles(HDROP drop)
#define ON_WM_DROPFILES()                             \
    if (message == WM_DROPFILES) {                    \
        OnDropFiles(reinterpret_cast<HDROP>(wParam)); \
        *result = 0;                                  \
        return TRUE;                                  \
    }
// void OnDpiChanged(UINT dpi, const RECT* suggested): the window moved to a
// monitor of another DPI (or the DPI changed); `suggested` is the window's
// rectangle in screen coordinates at the new DPI.
#define ON_WM_DPICHANGED()                                                   \
    if (message == kWmDpiChanged) {                                          \
        OnDpiChanged(HIWORD(wParam), reinterpret_cast<const RECT*>(lParam)); \
        *result = 0;                                                         \
        return TRUE;                                                         \
    }
// HBRUSH OnCtlColor(HDC dc, HWND control, UINT ctlColor), for every WM_CTLCOLOR*
#define ON_WM_CTLCOLOR()                                                                                             \
    if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) {                                              \
        *result = reinterpret_cast<LRESULT>(                                                                         \
            OnCtlColor(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam), message - WM_CTLCOLORMSGBOX)); \
        return TRUE;                                                                                                 \
    }
// HBRUSH CtlColor(HDC dc, UINT ctlColor) in a child: its own WM_CTLCOLOR*,
// reflected from the parent. A null brush lets the parent decide.
#define ON_WM_CTLCOLOR_REFLECT()                                                                                    \
    if (message >= WM_REFLECT_BASE + WM_CTLCOLORMSGBOX && message <= WM_REFLECT_BASE + WM_CTLCOLORSTATIC) {         \
        HBRUSH childBrush = CtlColor(reinterpret_cast<HDC>(wParam), message - WM_REFLECT_BASE - WM_CTLCOLORMSGBOX); \
        if (childBrush == nullptr) return FALSE;                                                                    \
        *result = reinterpret_cast<LRESULT>(childBrush);                                                            \
        return TRUE;                                                                                                \
    }
// void handler() for a command (menu item, accelerator or button click) with this id
#define ON_COMMAND(id, handler)                                                   \
    if (message == WM_COMMAND && LOWORD(wParam) == (id) && HIWORD(wParam) == 0) { \
        handler();                                                                \
        *result = 0;                                                              \
        return TRUE;                                                              \
    }
#define ON_BN_CLICKED(id, handler)                                                         \
    if (message == WM_COMMAND && LOWORD(wParam) == (id) && HIWORD(wParam) == BN_CLICKED) { \
        handler();                                                                         \
        *result = 0;                                                                       \
        return TRUE;                                                                       \
    }
// void handler() for a click on a static text with SS_NOTIFY
#define ON_STN_CLICKED(id, handler)                                                         \
    if (message == WM_COMMAND && LOWORD(wParam) == (id) && HIWORD(wParam) == STN_CLICKED) { \
        handler();                                                                          \
        *result = 0;                                                                        \
        return TRUE;                                                                        \
    }
// void handler(UINT id) for notification `code` of the controls firstId to lastId
#define ON_CONTROL_RANGE(code, firstId, lastId, handler)                                    \
    if (message == WM_COMMAND && HIWORD(wParam) == (code) && LOWORD(wParam) >= (firstId) && \
        LOWORD(wParam) <= (lastId) && lParam != 0) {                                        \
        handler(LOWORD(wParam));                                                            \
        *result = 0;                                                                        \
        return TRUE;                                                                        \
    }
// void OnSysColorChange()
#define ON_WM_SYSCOLORCHANGE()          \
    if (message == WM_SYSCOLORCHANGE) { \
        OnSysColorChange();             \
        *result = 0;                    \
        return TRUE;                    \
    }
// void OnSettingChange(UINT flags, const char* section): the section in
// UTF-8, nullptr when the message names none.
#define ON_WM_SETTINGCHANGE()                                                                             \
    if (message == WM_SETTINGCHANGE) {                                                                    \
        const std::string section_ = lParam != 0 ? Utf8FromWide(reinterpret_cast<const wchar_t*>(lParam)) \
                                                 : std::string();                                         \
        OnSettingChange(static_cast<UINT>(wParam), lParam != 0 ? section_.c_str() : nullptr);             \
        *result = 0;                                                                                      \
        return TRUE;                                                                                      \
    }
// void handler() in a child for its own notification `code`, reflected from the parent
#define ON_CONTROL_REFLECT(code, handler)                                      \
    if (message == WM_REFLECT_BASE + WM_COMMAND && HIWORD(wParam) == (code)) { \
        handler();                                                             \
        *result = 0;                                                           \
        return TRUE;                                                           \
    }
// LRESULT handler(WPARAM, LPARAM)
#define ON_MESSAGE(msg, handler)           \
    if (message == (msg)) {                \
        *result = handler(wParam, lParam); \
        return TRUE;                       \
    }

// Entries for controls that handle the pointer and draw themselves.

// void OnMouseMove(UINT flags, POINT point)
#define ON_WM_MOUSEMOVE()                                                                            \
    if (message == WM_MOUSEMOVE) {                                                                   \
        OnMouseMove(static_cast<UINT>(wParam), POINT{(short)LOWORD(lParam), (short)HIWORD(lParam)}); \
        *result = 0;                                                                                 \
        return TRUE;                                                                                 \
    }
// void OnMouseLeave()
#define ON_WM_MOUSELEAVE()          \
    if (message == WM_MOUSELEAVE) { \
        OnMouseLeave();             \
        *result = 0;                \
        return TRUE;                \
    }
// BOOL OnSetCursor(HWND wnd, UINT hitTest, UINT mouseMessage)
#define ON_WM_SETCURSOR()                                                                      \
    if (message == WM_SETCURSOR) {                                                             \
        *result = OnSetCursor(reinterpret_cast<HWND>(wParam), LOWORD(lParam), HIWORD(lParam)); \
        return TRUE;                                                                           \
    }
// void DrawItem(DRAWITEMSTRUCT* item) in an owner-drawn control: its own
// WM_DRAWITEM, reflected from the parent.
#define ON_WM_DRAWITEM_REFLECT()                             \
    if (message == WM_REFLECT_BASE + WM_DRAWITEM) {          \
        DrawItem(reinterpret_cast<DRAWITEMSTRUCT*>(lParam)); \
        *result = TRUE;                                      \
        return TRUE;                                         \
    }
