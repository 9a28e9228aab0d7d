// What the dialogs share of their looks: the bold font of headings and links,
// the pictures drawn for the display's DPI, and the shaded background.
#pragma once

#include <windows.h>

#include <initializer_list>

#include "classlib/gdi.h"
#include "classlib/gdi_objects.h"
#include "classlib/wnd.h"
#include "ui/hyperlink_label.h"
#include "ui/indexed_dib.h"

// The program's name: the caption of every message box it shows.
constexpr char kProgramName[] = "Sealmoor";

// Bold, antialiased, ANSI character set, "MS Shell Dlg", `height` pixels
// at 96 DPI and as many more as `dpi` calls for.
BOOL CreateBoldDialogFont(CFont& font, int height, UINT dpi);

// The same font for the texts of `controls`, as large as `dpi` calls for
// but smaller where that is needed for every text to fit its control (the
// dialog's layout grows with its own font, which need not grow exactly with
// the DPI); never smaller than `height` itself.
BOOL CreateFittingBoldDialogFont(CFont& font, int height, UINT dpi, const HWND* controls, int count);

// Gives `label` that font for its own text, kept in `font`, which frees the
// one it held before; without it the label shows the system font.
void SetFittingBoldFont(CWnd& label, CFont& font, int height, UINT dpi);

// The bitmap of `ids` (drawn for 100, 125, 150 and 200 %, in that order)
// that suits `dpi`, loaded into `bitmap` and shown by the SS_BITMAP static
// `picture`, which takes its size. FALSE, changing nothing, when it cannot
// be loaded.
BOOL ShowPictureForDpi(HWND picture, CBitmap& bitmap, const UINT (&ids)[4], UINT dpi);

// Regenerates `picture` at width x height, with a new grain, and draws it at
// (0, 0) of `dc` through an off-screen bitmap, so that it appears at once.
// Draws nothing when the off-screen bitmap cannot be made. In high contrast
// the area takes the system's window colour instead.
void DrawShadedBackground(HDC dc, CIndexedDib& picture, int width, int height);
// The same over the whole client area of `dialog`: a dialog's OnPaint.
void PaintShadedClient(const CWnd& dialog, HDC dc, CIndexedDib& picture);
// For a dialog's OnDpiChanged: moves `window` to `suggested`, the rectangle
// the system gives for the new DPI (screen coordinates); null changes nothing.
void MoveToSuggestedRect(CWnd& window, const RECT* suggested);

// The answer to WM_CTLCOLOR* for a text that lies on the dialog's background:
// transparent over the shading, in `textColor` (CLR_INVALID keeps the colour
// the dc has); in high contrast the system's window text on its window colour.
HBRUSH TextOnBackground(HDC dc, COLORREF textColor);

// A dialog's answer to WM_CTLCOLOR* for `control`, where `given` is what the
// control chose for itself or the dialog's default: the texts `texts` (ids)
// lie on the background as TextOnBackground with `textColor` puts them; the
// links `links` keep the colours they chose, over a background that shows
// through (in high contrast over their own brush); other controls keep `given`.
HBRUSH ColorOnShadedBackground(HDC dc, HWND control, HBRUSH given, std::initializer_list<int> texts, COLORREF textColor,
                               std::initializer_list<int> links);

// A link that opens `address`, with the tooltip `tip`, in `normal` and, under
// the pointer, in `hover`.
void SetUpLink(CStaticHyperLink& link, const char* address, const char* tip, COLORREF normal, COLORREF hover);
// Takes a link off the dialog where no web page may be opened: hidden,
// disabled and out of the Tab order.
void HideLink(CWnd& link);

// Repaints `dialog` and all its controls after the system's colours
// (WM_SYSCOLORCHANGE) or a setting, high contrast among them
// (WM_SETTINGCHANGE), changed, once each control has heard of the change.
void RefreshAfterColorChange(HWND dialog);
void RefreshAfterSettingChange(HWND dialog, UINT flags, const char* section);
