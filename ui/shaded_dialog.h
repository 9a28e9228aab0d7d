// A dialog on the shaded background: a new grain at every paint, its
// controls told of changes to the system's colours and settings, and the
// rectangle the system suggests taken at a new DPI.
#pragma once

#include <windows.h>

#include "classlib/message_map.h"
#include "classlib/wnd.h"
#include "ui/indexed_dib.h"

class CShadedDialog : public CDialog {
public:
    using CDialog::CDialog;

protected:
    // Paints the background, then PaintOver in the same context.
    void OnPaint();
    // What a dialog draws over its background; nothing here.
    virtual void PaintOver(HDC dc);
    // The background over the whole client area: for a dialog's own OnPaint.
    void PaintBackground(HDC dc);
    // Runs when the system's colours change: the controls (the buttons
    // rebuild their faces) and then the whole dialog repaint.
    void OnSysColorChange();
    // Runs when a system setting changes, high contrast among them.
    void OnSettingChange(UINT flags, const char* section);
    // For OnDpiChanged: moves the dialog to `suggested`, the rectangle the
    // system gives for the new DPI (screen coordinates); null changes nothing.
    void MoveToSuggestedRect(const RECT* suggested);

    DECLARE_MESSAGE_MAP()

private:
    CIndexedDib backgroundImage;
};
