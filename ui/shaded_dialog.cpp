/*
 * Paints a dialog in two steps, the background and then the overridable PaintOver, and hands
 * colour and setting changes on to one shared refresh.
 */
#include "ui/shaded_dialog.h"

#include "classlib/gdi.h"
#include "ui/dialog_look.h"

BEGIN_MESSAGE_MAP(CShadedDialog, CDialog)
    ON_WM_PAINT()
    ON_WM_SYSCOLORCHANGE()
    ON_WM_SETTINGCHANGE()
END_MESSAGE_MAP()

void CShadedDialog::OnPaint() {
    CPaintDC dc(this);
    PaintBackground(dc);
    PaintOver(dc);
}

void CShadedDialog::PaintOver(HDC) {}

void CShadedDialog::PaintBackground(HDC dc) {
    RECT client{};
    GetClientRect(&client);
    DrawShadedBackground(dc, backgroundImage, client.right, client.bottom);
}

void CShadedDialog::OnSysColorChange() {
    // The refresh takes the raw message parameters, which this handler is not given, so they come
    // from the message being handled.
    const MSG message = GetCurrentMessage();
    RefreshAfterSystemChange(m_hWnd, message.message, message.wParam, message.lParam);
}

void CShadedDialog::OnSettingChange(UINT, const char*) {
    const MSG message = GetCurrentMessage();
    RefreshAfterSystemChange(m_hWnd, message.message, message.wParam, message.lParam);
}

void CShadedDialog::MoveToSuggestedRect(const RECT* suggested) {
    if (suggested == nullptr) return;
    // SetWindowPos takes a width and height, so the edges are subtracted; the flags leave stacking
    // order and activation alone.
    SetWindowPos(nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                 suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
}
