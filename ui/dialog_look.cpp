#include "ui/dialog_look.h"

#include <cstring>

#include "classlib/gdi_objects.h"
#include "ui/high_contrast.h"
#include "ui/shade_painter.h"

BOOL CreateBoldDialogFont(CFont& font, int height) {
    LOGFONTA logFont{};
    logFont.lfHeight = height;
    logFont.lfWeight = FW_BOLD;
    logFont.lfCharSet = ANSI_CHARSET;
    logFont.lfOutPrecision = OUT_DEFAULT_PRECIS;
    logFont.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    logFont.lfQuality = ANTIALIASED_QUALITY;
    logFont.lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
    std::strncpy(logFont.lfFaceName, "MS Shell Dlg", LF_FACESIZE - 1);
    return font.CreateFontIndirect(&logFont);
}

void DrawShadedBackground(HDC dc, CIndexedDib& picture, int width, int height) {
    if (HighContrastOn()) {
        const RECT all{0, 0, width, height};
        ::FillRect(dc, &all, ::GetSysColorBrush(COLOR_WINDOW));
        return;
    }
    ShadeBackground(picture, width, height);
    CBitmap bitmap;  // outlives the context it is selected into
    CMemoryDC memory(dc);
    if (memory.m_hDC == nullptr || !bitmap.CreateCompatibleBitmap(dc, width, height)) return;
    memory.SelectObject(bitmap);
    picture.PaintAt(memory, 0, 0);
    ::BitBlt(dc, 0, 0, width, height, memory, 0, 0, SRCCOPY);
}

HBRUSH TextOnBackground(HDC dc, COLORREF textColor) {
    if (HighContrastOn()) {
        ::SetTextColor(dc, ::GetSysColor(COLOR_WINDOWTEXT));
        ::SetBkColor(dc, ::GetSysColor(COLOR_WINDOW));
        ::SetBkMode(dc, OPAQUE);
        return ::GetSysColorBrush(COLOR_WINDOW);
    }
    if (textColor != CLR_INVALID) ::SetTextColor(dc, textColor);
    ::SetBkMode(dc, TRANSPARENT);
    return static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
}

// Top-level windows hear of the change; their controls only through them.
void RefreshAfterSystemChange(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    for (HWND child = ::GetWindow(dialog, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
        ::SendMessageA(child, message, wParam, lParam);
    }
    ::RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME);
}
