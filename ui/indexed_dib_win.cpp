#include "ui/indexed_dib.h"

#include <windows.h>

static_assert(sizeof(DibHeader) == sizeof(BITMAPINFOHEADER), "DibHeader must match BITMAPINFOHEADER");

bool CIndexedDib::PaintAt(HDC dc, int x, int y) const {
    if (block == nullptr || dc == nullptr) return false;
    ::SetStretchBltMode(dc, COLORONCOLOR);
    ::SetDIBitsToDevice(dc, x, y, static_cast<DWORD>(header.width), static_cast<DWORD>(header.height), 0, 0, 0,
                        static_cast<UINT>(header.height), PixelRows(), reinterpret_cast<const BITMAPINFO*>(block.get()),
                        DIB_RGB_COLORS);
    return true;
}
