#include "ui/dialog_look.h"

#include <cstring>
#include <utility>

#include "classlib/gdi_objects.h"
#include "ui/dpi_scale.h"
#include "ui/shade_painter.h"

BOOL CreateBoldDialogFont(CFont& font, int height, UINT dpi) {
    LOGFONTA logFont{};
    logFont.lfHeight = ScaleToDpi(height, dpi);
    logFont.lfWeight = FW_BOLD;
    logFont.lfCharSet = ANSI_CHARSET;
    logFont.lfOutPrecision = OUT_DEFAULT_PRECIS;
    logFont.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    logFont.lfQuality = ANTIALIASED_QUALITY;
    logFont.lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
    std::strncpy(logFont.lfFaceName, "MS Shell Dlg", LF_FACESIZE - 1);
    return font.CreateFontIndirect(&logFont);
}

BOOL ShowPictureForDpi(HWND picture, CBitmap& bitmap, const UINT (&ids)[4], UINT dpi) {
    UINT id = ids[0];
    switch (NearestPictureScale(dpi)) {
        case 125: id = ids[1]; break;
        case 150: id = ids[2]; break;
        case 200: id = ids[3]; break;
        default: break;
    }
    CBitmap loaded;
    if (!loaded.Load(id)) return FALSE;
    ::SendMessageA(picture, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(static_cast<HBITMAP>(loaded)));
    const SIZE size = loaded.Size();
    ::SetWindowPos(picture, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The static shows it from now on; the one shown before is ours to free.
    bitmap = std::move(loaded);
    return TRUE;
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
