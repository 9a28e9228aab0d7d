/*
 * Gives dialogs their fonts, pictures, background, link settings and control colours, and passes
 * system changes on to their controls. Background and control colours belong together:
 * DrawShadedBackground paints the shading, and the hollow brushes returned for texts and links let
 * it show through. Both sides ask HighContrastOn at each call, so they switch to plain system
 * colours together. Fonts and pictures are handed to controls by handle, so the caller's CFont or
 * CBitmap has to outlive their use.
 */
#include "ui/dialog_look.h"

#include <cwchar>
#include <string>
#include <utility>

#include "classlib/gdi_objects.h"
#include "handles/system_handles_win.h"
#include "text/wide_text_win.h"
#include "ui/dpi_scale.h"
#include "ui/high_contrast.h"
#include "ui/shade_painter.h"

BOOL CreateBoldDialogFont(CFont& font, int height, UINT dpi) {
    LOGFONTW logFont{};
    logFont.lfHeight = ScaleToDpi(height, dpi);
    logFont.lfWeight = FW_BOLD;
    logFont.lfCharSet = ANSI_CHARSET;
    logFont.lfOutPrecision = OUT_DEFAULT_PRECIS;
    logFont.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    logFont.lfQuality = ANTIALIASED_QUALITY;
    logFont.lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
    // The structure starts zeroed and its last unit is never written, so the name stays
    // terminated.
    std::wcsncpy(logFont.lfFaceName, L"MS Shell Dlg", LF_FACESIZE - 1);
    return font.CreateFontIndirect(&logFont);
}

namespace {

// Whether the control's text, wrapped as a static text wraps, fits it in `font`.
bool TextFits(HWND control, HFONT font) {
    const std::wstring text = WindowTextWide(control);
    RECT client{};
    ::GetClientRect(control, &client);
    const WindowDc dc(control);
    // Without a context nothing can be measured; counting that as a fit makes the caller keep the
    // size it is trying.
    if (!dc.IsValid()) return true;
    HGDIOBJ old = ::SelectObject(dc.Get(), font);
    // Starts as the client area because DT_WORDBREAK wraps at this width. DT_CALCRECT then extends
    // the bottom, and widens the rectangle only for a word that is too long for a line.
    RECT needed = client;
    ::DrawTextW(dc.Get(), text.c_str(), -1, &needed, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    ::SelectObject(dc.Get(), old);
    // The client area starts at 0,0, so its right and bottom are its width and height.
    return needed.right - needed.left <= client.right && needed.bottom - needed.top <= client.bottom;
}

}  // namespace

BOOL CreateFittingBoldDialogFont(CFont& font, int height, UINT dpi, const HWND* controls, int count) {
    // Tries the full scaled height first, then one unit less each time. If 20 scales to 30, the
    // heights 30 down to 21 are measured.
    for (int scaled = ScaleToDpi(height, dpi); scaled > height; --scaled) {
        // Heights at `dpi` itself: 96 leaves them as given.
        if (!CreateBoldDialogFont(font, scaled, kBaseDpi)) return FALSE;
        bool fits = true;
        // Stops at the first control whose text does not fit, since one is enough to reject the
        // size.
        for (int i = 0; i < count && fits; ++i) fits = TextFits(controls[i], font);
        if (fits) return TRUE;
    }
    // The last resort above 96 dpi is the given height, taken without measuring. At or below 96
    // the height is scaled for that dpi.
    return CreateBoldDialogFont(font, height, dpi <= kBaseDpi ? dpi : kBaseDpi);
}

void SetFittingBoldFont(CWnd& label, CFont& font, int height, UINT dpi) {
    CFont made;
    const HWND window = label;
    CreateFittingBoldDialogFont(made, height, dpi, &window, 1);
    // The label gets the new font before `font` is replaced, so it no longer uses the old one by
    // then.
    label.SetFont(made);
    font = std::move(made);
}

BOOL ShowPictureForDpi(HWND picture, CBitmap& bitmap, const UINT (&ids)[4], UINT dpi) {
    // The ids run from the unscaled picture through 125 and 150 to 200; any other scale takes the
    // first.
    UINT id = ids[0];
    switch (NearestPictureScale(dpi)) {
        case 125:
            id = ids[1];
            break;
        case 150:
            id = ids[2];
            break;
        case 200:
            id = ids[3];
            break;
        default:
            break;
    }
    CBitmap loaded;
    // A failed load returns before anything is touched, so the earlier picture stays in place.
    if (!loaded.Load(id)) return FALSE;
    ::SendMessageW(picture, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(static_cast<HBITMAP>(loaded)));
    // Read before `loaded` is moved from; the control then takes the picture's own size.
    const SIZE size = loaded.Size();
    ::SetWindowPos(picture, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The static shows it from now on; the one shown before is ours to free.
    bitmap = std::move(loaded);
    return TRUE;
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
    // Without the off-screen context or bitmap nothing is drawn, and `dc` keeps what it had.
    if (memory.m_hDC == nullptr || !bitmap.CreateCompatibleBitmap(dc, width, height)) return;
    // The picture is painted off screen and copied in one step, so no half-drawn state shows.
    memory.SelectObject(bitmap);
    picture.PaintAt(memory, 0, 0);
    ::BitBlt(dc, 0, 0, width, height, memory, 0, 0, SRCCOPY);
}

HBRUSH TextOnBackground(HDC dc, COLORREF textColor) {
    if (HighContrastOn()) {
        ::SetTextColor(dc, ::GetSysColor(COLOR_WINDOWTEXT));
        ::SetBkColor(dc, ::GetSysColor(COLOR_WINDOW));
        ::SetBkMode(dc, OPAQUE);
        // A system brush belongs to Windows, like the stock brush below: the caller must not
        // delete it.
        return ::GetSysColorBrush(COLOR_WINDOW);
    }
    // CLR_INVALID stands for "leave the context's text colour as it is".
    if (textColor != CLR_INVALID) ::SetTextColor(dc, textColor);
    ::SetBkMode(dc, TRANSPARENT);
    // The hollow brush paints nothing, and the transparent mode keeps the letters from filling
    // their cells, so the shading stays visible.
    return static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
}

// Texts are searched before links, so an id in both lists is treated as a text. A control in
// neither list keeps the brush it was given.
HBRUSH ColorOnShadedBackground(HDC dc, HWND control, HBRUSH given, std::initializer_list<int> texts, COLORREF textColor,
                               std::initializer_list<int> links) {
    const int id = ::GetDlgCtrlID(control);
    for (int text : texts) {
        if (text == id) return TextOnBackground(dc, textColor);
    }
    for (int link : links) {
        if (link != id) continue;
        // Under high contrast a link keeps the given brush, unlike a text, which gets the system's
        // window colours.
        if (HighContrastOn()) return given;
        ::SetBkMode(dc, TRANSPARENT);
        return static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
    }
    return given;
}

void SetUpLink(CStaticHyperLink& link, const char* address, const char* tip, COLORREF normal, COLORREF hover) {
    link.SetLinkAddress(address);
    link.SetToolTipEnabled(TRUE);
    link.SetToolTipText(tip);
    link.SetNormalColor(normal);
    link.SetHoverColor(hover);
}

// Hidden, disabled and out of the tab order, so neither mouse nor keyboard reaches the link.
void HideLink(CWnd& link) {
    link.ShowWindow(SW_HIDE);
    link.EnableWindow(FALSE);
    link.ModifyStyle(WS_TABSTOP, 0);
}

namespace {

// Top-level windows hear of the change; their controls only through them.
void RefreshAfterSystemChange(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // Walks the direct children only; RDW_ALLCHILDREN below extends the repaint to deeper ones.
    for (HWND child = ::GetWindow(dialog, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
        ::SendMessageW(child, message, wParam, lParam);
    }
    ::RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME);
}

}  // namespace

void RefreshAfterColorChange(HWND dialog) { RefreshAfterSystemChange(dialog, WM_SYSCOLORCHANGE, 0, 0); }

void RefreshAfterSettingChange(HWND dialog, UINT flags, const char* section) {
    // Held in a local because the children receive a pointer to it; SendMessageW returns only
    // after each has handled the message. A null section is passed on as 0, not as an empty
    // string.
    const std::wstring wideSection = section != nullptr ? WideFromUtf8(section) : std::wstring();
    RefreshAfterSystemChange(dialog, WM_SETTINGCHANGE, flags,
                             section != nullptr ? reinterpret_cast<LPARAM>(wideSection.c_str()) : 0);
}

void PaintShadedClient(const CWnd& dialog, HDC dc, CIndexedDib& picture) {
    RECT client{};
    dialog.GetClientRect(&client);
    DrawShadedBackground(dc, picture, client.right, client.bottom);
}

void MoveToSuggestedRect(CWnd& window, const RECT* suggested) {
    if (suggested == nullptr) return;
    // The rectangle holds edges, while SetWindowPos wants a size: left 100 and right 500 give a
    // width of 400.
    window.SetWindowPos(nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                        suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
}
