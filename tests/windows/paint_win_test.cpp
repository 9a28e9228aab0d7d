// The picture on a device context, and the background in the system's colours.
#include <windows.h>

#include <gtest/gtest.h>

#include "ui/indexed_dib.h"
#include "ui/random_source.h"
#include "ui/shade_painter.h"

namespace {

// A 32-bit top-down memory surface whose pixels can be read directly.
class Surface {
public:
    Surface(int surfaceWidth, int surfaceHeight) : width(surfaceWidth) {
        BITMAPINFO info{};
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), surfaceWidth, -surfaceHeight, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        memoryDc = CreateCompatibleDC(nullptr);
        bitmap = CreateDIBSection(memoryDc, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits), nullptr, 0);
        oldBitmap = SelectObject(memoryDc, bitmap);
        for (int i = 0; i < surfaceWidth * surfaceHeight; ++i) bits[i] = 0x123456;
    }
    ~Surface() {
        SelectObject(memoryDc, oldBitmap);
        DeleteObject(bitmap);
        DeleteDC(memoryDc);
    }
    HDC dc() const { return memoryDc; }
    // As 0x00BBGGRR.
    COLORREF At(int x, int y) const {
        DWORD p = bits[y * width + x];
        return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    }

private:
    int width;
    HDC memoryDc;
    HBITMAP bitmap;
    HGDIOBJ oldBitmap;
    DWORD* bits = nullptr;
};

TEST(PaintAt, NeedsAPictureAndADeviceContext) {
    Surface surface(4, 4);
    CIndexedDib empty;
    EXPECT_FALSE(empty.PaintAt(surface.dc(), 0, 0));
    CIndexedDib picture;
    ShadeBackground(picture, 2, 2);
    EXPECT_FALSE(picture.PaintAt(nullptr, 0, 0));
    EXPECT_TRUE(picture.PaintAt(surface.dc(), 0, 0));
    CIndexedDib nothing;
    ShadeBackground(nothing, 0, 3);
    EXPECT_TRUE(nothing.PaintAt(surface.dc(), 0, 0));
    EXPECT_EQ(surface.At(3, 3), 0x563412u) << "a picture without pixels shows nothing";
}

// Stored row 0 is the bottom row on the screen; the picture is not scaled
// and nothing around it is touched.
TEST(PaintAt, PlacesThePictureUnscaled) {
    const int width = 5, height = 3, left = 2, top = 1;
    CIndexedDib picture;
    SetRandomStart(1);
    ShadeBackground(picture, width, height);
    Surface surface(10, 6);
    ASSERT_TRUE(picture.PaintAt(surface.dc(), left, top));
    for (int row = 0; row < height; ++row) {
        for (int x = 0; x < width; ++x) {
            const int index = picture.PixelRows()[row * picture.RowStride() + x];
            EXPECT_EQ(surface.At(left + x, top + height - 1 - row), picture.PaletteColor(index))
                << "pixel " << x << ", row " << row;
        }
    }
    for (int y = 0; y < 6; ++y) {
        EXPECT_EQ(surface.At(left - 1, y), 0x563412u);
        EXPECT_EQ(surface.At(left + width, y), 0x563412u);
    }
    for (int x = 0; x < 10; ++x) {
        EXPECT_EQ(surface.At(x, top - 1), 0x563412u);
        EXPECT_EQ(surface.At(x, top + height), 0x563412u);
    }
}

// The background's colours are the system's button shadow, face and
// highlight: set here to the colours of the core's colour table test, whose
// entries they must give.
TEST(ShadeBackground, UsesTheSystemColours) {
    const int elements[] = {COLOR_BTNSHADOW, COLOR_BTNFACE, COLOR_BTNHIGHLIGHT};
    COLORREF before[3];
    for (int i = 0; i < 3; ++i) before[i] = GetSysColor(elements[i]);
    const COLORREF chosen[] = {RGB(100, 0, 50), RGB(200, 100, 0), RGB(255, 255, 255)};
    ASSERT_TRUE(SetSysColors(3, elements, chosen));
    CIndexedDib picture;
    ShadeBackground(picture, 3, 3);
    SetSysColors(3, elements, before);
    EXPECT_EQ(picture.PaletteColor(0), RGB(95, 5, 59));
    EXPECT_EQ(picture.PaletteColor(128), RGB(190, 101, 12));
    EXPECT_EQ(picture.PaletteColor(255), RGB(242, 247, 253));
}

}  // namespace
