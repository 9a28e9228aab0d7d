#include "ui/shade_painter.h"

#include <algorithm>
#include <vector>

#include "ui/random_source.h"

namespace {

int Red(ColorRef c) { return static_cast<int>(c & 0xFF); }
int Green(ColorRef c) { return static_cast<int>((c >> 8) & 0xFF); }
int Blue(ColorRef c) { return static_cast<int>((c >> 16) & 0xFF); }

// The steepening of the pillow: -125 at -127, 128 at 128, flat near 0.
// Integer division truncates toward zero, as the shading is defined.
int Cube(int t) { return t * t * t / 16384; }

}  // namespace

void SetShadePalette(CIndexedDib& picture, const ShadeColors& colors) {
    const ColorRef s = colors.shadow;
    const ColorRef f = colors.face;
    const ColorRef l = colors.highlight;
    for (int i = 0; i < 128; ++i) {
        picture.SetPaletteColor(i, (Red(s) * (128 - i) + Red(f) * i) / 128, (Green(s) * (128 - i) + Green(f) * i) / 128,
                                (Blue(s) * (128 - i) + Blue(f) * i) / 128);
    }
    for (int n = 128; n < 256; ++n) {
        picture.SetPaletteColor(n, (Red(f) * (255 - n) + Red(l) * (n - 127)) / 128,
                                (Green(f) * (255 - n) + Green(l) * (n - 127)) / 128,
                                (Blue(f) * (255 - n) + Blue(l) * (n - 127)) / 128);
    }
    picture.TintPalette(kShadeTintColor, kShadeTintPercent);
}

namespace {

// The pixels of one stored row: base value plus noise, one random number
// each. A divisor known at compile time keeps the division out of the loop.
template <int kGranularity>
void FillNoisyRow(std::uint8_t* row, const std::uint8_t* base, int width) {
    // Unsigned, as the numbers are never negative: a multiply and a shift.
    constexpr unsigned kDivisor = kRandomMax / (2 * kGranularity);
    for (int x = 0; x < width; ++x) {
        const unsigned noise = static_cast<unsigned>(NextRandom()) / kDivisor;
        // The noise starts at 0, so subtracting the granularity centres it. The base leaves room
        // for it in the byte: at granularity 8, 8 + 0 - 8 = 0 and 247 + 16 - 8 = 255.
        row[x] = static_cast<std::uint8_t>(base[x] + noise - kGranularity);
    }
}

void FillNoisyRow(std::uint8_t* row, const std::uint8_t* base, int width, int granularity) {
    const int divisor = kRandomMax / (2 * granularity);
    for (int x = 0; x < width; ++x) row[x] = static_cast<std::uint8_t>(base[x] + NextRandom() / divisor - granularity);
}

}  // namespace

void FillShading(CIndexedDib& picture, int granularity) {
    std::uint8_t* rows = picture.PixelRows();
    const DibHeader& header = picture.Header();
    const int width = header.width;
    const int height = header.height;
    if (rows == nullptr || header.bitCount != 8 || width <= 0 || height <= 0) return;
    if (granularity < 0) granularity = 0;
    if (granularity > 127) granularity = 127;
    const int low = granularity;
    const int high = 255 - granularity;

    // The column term does not change from row to row.
    std::vector<int> columnCube(static_cast<std::size_t>(width));
    for (int x = 0; x < width; ++x) {
        // Falls from 128 at the left; at width 100 the last column gets 2 - 127 = -125. The 64-bit
        // product keeps large widths from overflowing.
        const int tx = static_cast<int>((static_cast<std::int64_t>(width - x) * 255) / width) - 127;
        columnCube[static_cast<std::size_t>(x)] = Cube(tx);
    }
    std::vector<std::uint8_t> base(static_cast<std::size_t>(width));
    const std::int32_t stride = picture.RowStride();
    for (int r = 0; r < height; ++r) {
        // The row term rises instead, so the first stored row is the darkest.
        const int ty = static_cast<int>((static_cast<std::int64_t>(r) * 255) / height) - 127;
        const int rowCube = Cube(ty);
        for (int x = 0; x < width; ++x) {
            int v = (columnCube[static_cast<std::size_t>(x)] + rowCube) * 120 / 128 + 128;
            // At 100 x 100 the lightest corner reaches (128 + 119) * 120 / 128 + 128 = 359, cut to
            // 247 at granularity 8.
            if (v < low) v = low;
            if (v > high) v = high;
            base[static_cast<std::size_t>(x)] = static_cast<std::uint8_t>(v);
        }
        std::uint8_t* row = rows + static_cast<std::ptrdiff_t>(r) * stride;
        // Zero needs its own branch, as the noisy fill divides by twice the granularity.
        if (granularity == 0) {
            std::copy(base.begin(), base.end(), row);
        } else if (granularity == kBackgroundGranularity) {
            FillNoisyRow<kBackgroundGranularity>(row, base.data(), width);
        } else {
            FillNoisyRow(row, base.data(), width, granularity);
        }
    }
}

void ShadePicture(CIndexedDib& picture, int width, int height, const ShadeColors& colors) {
    if (picture.Allocate(width, height, 8) == nullptr) return;
    SetShadePalette(picture, colors);
    FillShading(picture, kBackgroundGranularity);
}
