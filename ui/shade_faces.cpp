#include "ui/shade_faces.h"

#include <cstring>

namespace {

int Clamp(int value, int low, int high) { return value < low ? low : value > high ? high : value; }

// A copy of `from` with its pixels; the colour table is the caller's to set.
bool CopyPicture(const CIndexedDib& from, CIndexedDib& to) {
    const DibHeader& header = from.Header();
    // The same size and bit depth give both pictures the same row layout, so one block copy fits.
    if (to.Allocate(header.width, header.height, header.bitCount) == nullptr) return false;
    std::memcpy(to.PixelRows(), from.PixelRows(), header.imageSize);
    return true;
}

}  // namespace

void BuildShadeFaces(ShadeFaces& faces, int width, int height, const ShadeColors& colors, ColorRef highlightColor,
                     int granularity, int highlightPercent, int tintPercent) {
    if (faces.normal.Allocate(width, height, 8) == nullptr) return;
    SetShadePalette(faces.normal, colors);
    faces.normal.TintPalette(MakeColorRef(255, 255, 255), Clamp(tintPercent, 0, 100));
    FillShading(faces.normal, granularity);

    if (CopyPicture(faces.normal, faces.hover)) {
        for (int i = 0; i < 256; ++i) {
            const ColorRef c = faces.normal.PaletteColor(i);
            faces.hover.SetPaletteColor(i, c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
        }
        faces.hover.TintPalette(highlightColor, Clamp(highlightPercent, 0, 100));
    }
    if (CopyPicture(faces.normal, faces.disabled)) {
        for (int i = 0; i < 256; ++i) {
            const ColorRef c = faces.normal.PaletteColor(i);
            const int grey = static_cast<int>(((c & 0xFF) * 299 + ((c >> 8) & 0xFF) * 587 + ((c >> 16) & 0xFF) * 114) /
                                              1000);
            faces.disabled.SetPaletteColor(i, grey, grey, grey);
        }
        faces.disabled.TintPalette(MakeColorRef(255, 255, 255), 40);
    }
}
