// What the dialogs share of their looks: the bold font of headings and links,
// and the shaded background.
#pragma once

#include <windows.h>

#include "classlib/gdi.h"
#include "ui/indexed_dib.h"

// `height` pixels, bold, antialiased, ANSI character set, "MS Shell Dlg".
BOOL CreateBoldDialogFont(CFont& font, int height);

// Regenerates `picture` at width x height, with a new grain, and draws it at
// (0, 0) of `dc` through an off-screen bitmap, so that it appears at once.
// Draws nothing when the off-screen bitmap cannot be made. In high contrast
// the area takes the system's window colour instead.
void DrawShadedBackground(HDC dc, CIndexedDib& picture, int width, int height);

// The answer to WM_CTLCOLOR* for a text that lies on the dialog's background:
// transparent over the shading, in `textColor` (CLR_INVALID keeps the colour
// the dc has); in high contrast the system's window text on its window colour.
HBRUSH TextOnBackground(HDC dc, COLORREF textColor);

// Repaints `dialog` and all its controls after the system's colours or
// settings changed, once each control has heard of the change.
void RefreshAfterSystemChange(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
