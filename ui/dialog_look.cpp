#include "ui/dialog_look.h"

#include <cstring>

#include "classlib/gdi_objects.h"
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
    ShadeBackground(picture, width, height);
    CBitmap bitmap;  // outlives the context it is selected into
    CMemoryDC memory(dc);
    if (memory.m_hDC == nullptr || !bitmap.CreateCompatibleBitmap(dc, width, height)) return;
    memory.SelectObject(bitmap);
    picture.PaintAt(memory, 0, 0);
    ::BitBlt(dc, 0, 0, width, height, memory, 0, 0, SRCCOPY);
}
