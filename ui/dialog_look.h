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
// Draws nothing when the off-screen bitmap cannot be made.
void DrawShadedBackground(HDC dc, CIndexedDib& picture, int width, int height);
