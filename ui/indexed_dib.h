// A palettised device-independent bitmap kept in one memory block: header,
// colour table and pixel rows back to back, in exactly the form the Win32
// display calls take. Rows are stored bottom-up: stored row 0 is the bottom
// row of the picture.
#pragma once

#include <cstdint>
#include <memory>

#ifdef _WIN32
struct HDC__;
#endif

// The 40-byte BITMAPINFOHEADER, field for field.
struct DibHeader {
    std::uint32_t size = 40;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint16_t planes = 0;
    std::uint16_t bitCount = 0;
    std::uint32_t compression = 0;  // BI_RGB
    std::uint32_t imageSize = 0;
    std::int32_t xPixelsPerMeter = 0;
    std::int32_t yPixelsPerMeter = 0;
    std::uint32_t colorsUsed = 0;
    std::uint32_t colorsImportant = 0;
};
static_assert(sizeof(DibHeader) == 40, "DibHeader must have the layout of BITMAPINFOHEADER");

// A colour as Windows keeps it: 0x00BBGGRR.
using ColorRef = std::uint32_t;

constexpr ColorRef MakeColorRef(int red, int green, int blue) {
    return static_cast<ColorRef>((red & 0xFF) | ((green & 0xFF) << 8) | ((blue & 0xFF) << 16));
}

class CIndexedDib {
public:
    CIndexedDib() = default;
    CIndexedDib(const CIndexedDib&) = delete;
    CIndexedDib& operator=(const CIndexedDib&) = delete;

    // Sets the picture up for width x height pixels of `bitsPerPixel`
    // (normalised to 1, 4, 8 or 24) in a new block, or in the previous one
    // when that has exactly the size needed. The colour table and the pixels
    // are left uninitialised. Returns the block; null, with the picture left
    // empty, for a negative size, a size whose block would not fit in 32
    // bits, or when the memory is not there.
    std::uint8_t* Allocate(std::int32_t width, std::int32_t height, std::uint16_t bitsPerPixel);

    // Writes colour-table entry `index` (taken modulo 256) as blue, green,
    // red, 0. Nothing without a colour table or for an index past its end.
    void SetPaletteColor(int index, int red, int green, int blue);

    // Moves every colour-table entry `percent` (at most 100) of the way
    // toward `color`, in integer steps: c = (c * (100 - p) + t * p) / 100.
    void TintPalette(ColorRef color, int percent);

    // The first stored row (the bottom one); null without a block.
    std::uint8_t* PixelRows() const;
    // Bytes per stored row: every row is padded to a multiple of 4.
    std::int32_t RowStride() const { return stride; }

    // Colour-table entry `index` as 0x00BBGGRR; 0 when there is none.
    ColorRef PaletteColor(int index) const;
    const DibHeader& Header() const { return header; }
    std::uint16_t ColorCount() const { return colorCount; }
    bool IsEmpty() const { return block == nullptr; }

#ifdef _WIN32
    // Copies the whole picture, unscaled, with its top-left corner at (x, y)
    // of `dc`. False without a block or without a device context.
    bool PaintAt(HDC__* dc, int x, int y) const;
#endif

private:
    std::uint8_t* ColorTable() const;
    void Free();

    std::unique_ptr<std::uint8_t[]> block;
    std::int64_t blockSize = 0;
    DibHeader header;
    std::int32_t stride = 0;
    std::uint16_t colorCount = 0;
};
