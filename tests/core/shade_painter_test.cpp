// The indexed picture and the pillow shading: sizes, colour table and pixels,
// checked against the shading's definition computed here pixel by pixel.
// Runs natively and under Wine, where the numbers come from the C run-time.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "ui/indexed_dib.h"
#include "ui/random_source.h"
#include "ui/shade_faces.h"
#include "ui/shade_painter.h"

namespace {

int Red(ColorRef c) { return static_cast<int>(c & 0xFF); }
int Green(ColorRef c) { return static_cast<int>((c >> 8) & 0xFF); }
int Blue(ColorRef c) { return static_cast<int>((c >> 16) & 0xFF); }

ColorRef Tinted(ColorRef c, ColorRef t, int p) {
    return MakeColorRef((Red(c) * (100 - p) + Red(t) * p) / 100, (Green(c) * (100 - p) + Green(t) * p) / 100,
                        (Blue(c) * (100 - p) + Blue(t) * p) / 100);
}

// A start value whose first random number is `wanted`: the state after one
// step is wanted << 16, and the step is undone with the multiplier's inverse.
unsigned int StartValueGiving(int wanted) {
    std::uint32_t inverse = 214013u;
    for (int i = 0; i < 5; ++i) inverse *= 2u - 214013u * inverse;
    const std::uint32_t next = static_cast<std::uint32_t>(wanted) << 16;
    return (next - 2531011u) * inverse;
}

std::uint8_t Pixel(const CIndexedDib& picture, int x, int row) {
    return picture.PixelRows()[static_cast<std::ptrdiff_t>(row) * picture.RowStride() + x];
}

const ShadeColors kColors{MakeColorRef(160, 160, 160), MakeColorRef(240, 240, 240), MakeColorRef(255, 255, 255)};

TEST(CIndexedDib, AllocateSizes) {
    struct Case {
        int width, height, bits;
        int bitCount, stride, colors;
    };
    const Case cases[] = {
        {1, 1, 0, 1, 4, 2},    {33, 2, 1, 1, 8, 2},  {3, 1, 2, 4, 4, 16},  {9, 2, 4, 4, 8, 16},
        {5, 3, 5, 8, 8, 256},  {4, 2, 8, 8, 4, 256}, {4, 2, 8, 8, 4, 256}, {3, 2, 9, 24, 12, 0},
        {5, 1, 32, 24, 16, 0}, {0, 7, 8, 8, 0, 256}, {7, 0, 8, 8, 8, 256}, {2, 1, 24, 24, 8, 0},
    };
    // One picture for all: each size replaces the last, in a block of the
    // same size or a new one.
    CIndexedDib picture;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " at " << c.bits << " bits");
        std::uint8_t* block = picture.Allocate(c.width, c.height, static_cast<std::uint16_t>(c.bits));
        ASSERT_NE(block, nullptr);
        const DibHeader& header = picture.Header();
        EXPECT_EQ(header.size, 40u);
        EXPECT_EQ(header.width, c.width);
        EXPECT_EQ(header.height, c.height);
        EXPECT_EQ(header.planes, 1);
        EXPECT_EQ(header.bitCount, c.bitCount);
        EXPECT_EQ(header.compression, 0u);
        EXPECT_EQ(header.imageSize, static_cast<std::uint32_t>(c.stride * c.height));
        EXPECT_EQ(header.colorsUsed, 0u);
        EXPECT_EQ(picture.RowStride(), c.stride);
        EXPECT_EQ(picture.ColorCount(), c.colors);
        EXPECT_EQ(std::memcmp(block, &header, 40), 0);
        EXPECT_EQ(picture.PixelRows(), block + 40 + 4 * c.colors);
    }
}

TEST(CIndexedDib, RefusesSizesThatDoNotFit) {
    const int sizes[][2] = {{-1, 5}, {5, -1}, {0x7FFFFFFF, 2}, {70000, 70000}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(testing::Message() << size[0] << "x" << size[1]);
        CIndexedDib picture;
        picture.Allocate(4, 4, 8);
        EXPECT_EQ(picture.Allocate(size[0], size[1], 8), nullptr);
        EXPECT_TRUE(picture.IsEmpty());
        EXPECT_EQ(picture.PixelRows(), nullptr);
        EXPECT_EQ(picture.RowStride(), 0);
        // Nothing to draw on, and nothing breaks.
        ShadePicture(picture, size[0], size[1], kColors);
        EXPECT_TRUE(picture.IsEmpty());
    }
}

TEST(CIndexedDib, PaletteWrites) {
    CIndexedDib empty;
    empty.SetPaletteColor(0, 1, 2, 3);
    empty.TintPalette(0xFFFFFF, 50);
    EXPECT_EQ(empty.PixelRows(), nullptr);

    CIndexedDib trueColor;
    std::uint8_t* block = trueColor.Allocate(2, 2, 24);
    trueColor.SetPaletteColor(0, 1, 2, 3);  // no colour table: nothing is written
    trueColor.TintPalette(0xFFFFFF, 50);
    EXPECT_EQ(trueColor.PixelRows(), block + 40);
    EXPECT_EQ(trueColor.PaletteColor(0), 0u);

    CIndexedDib picture;
    picture.Allocate(1, 1, 4);
    for (int i = 0; i < 16; ++i) picture.SetPaletteColor(i, 0, 0, 0);
    picture.SetPaletteColor(256 + 3, 0x1FF, 0x102, -1);  // index modulo 256, low 8 bits
    picture.SetPaletteColor(17, 9, 9, 9);                // past the 16 entries
    EXPECT_EQ(picture.PaletteColor(3), MakeColorRef(0xFF, 0x02, 0xFF));
    EXPECT_EQ(std::memcmp(picture.PixelRows() - 4 * 13, "\xFF\x02\xFF\x00", 4), 0);  // blue, green, red, 0
    for (int i = 0; i < 16; ++i) {
        if (i != 3) {
            EXPECT_EQ(picture.PaletteColor(i), 0u) << i;
        }
    }
}

TEST(CIndexedDib, TintPalette) {
    struct Case {
        ColorRef before, color;
        int percent;
        ColorRef after;
    };
    const Case cases[] = {
        {MakeColorRef(255, 0, 100), MakeColorRef(0, 255, 100), 5, MakeColorRef(242, 12, 100)},
        {MakeColorRef(255, 0, 100), MakeColorRef(0, 255, 100), 0, MakeColorRef(255, 0, 100)},
        {MakeColorRef(255, 0, 100), MakeColorRef(1, 2, 3), 100, MakeColorRef(1, 2, 3)},
        {MakeColorRef(255, 0, 100), MakeColorRef(1, 2, 3), 250, MakeColorRef(1, 2, 3)},  // lowered to 100
        {MakeColorRef(99, 99, 99), MakeColorRef(0, 0, 0), 1, MakeColorRef(98, 98, 98)},  // truncated
    };
    for (const Case& c : cases) {
        CIndexedDib picture;
        picture.Allocate(1, 1, 1);
        picture.SetPaletteColor(1, Red(c.before), Green(c.before), Blue(c.before));
        picture.TintPalette(c.color, c.percent);
        EXPECT_EQ(picture.PaletteColor(1), c.after)
            << std::hex << c.before << " toward " << c.color << " by " << std::dec << c.percent;
    }
}

TEST(ShadePicture, ColourTable) {
    const ShadeColors colors{MakeColorRef(100, 0, 50), MakeColorRef(200, 100, 0), MakeColorRef(255, 255, 255)};
    CIndexedDib picture;
    ShadePicture(picture, 3, 3, colors);
    // Each entry blended from the three colours, then tinted 5 % toward
    // RGB(8, 113, 230), both rounded down.
    struct Case {
        int index;
        ColorRef beforeTint, entry;
    };
    const Case cases[] = {
        {0, MakeColorRef(100, 0, 50), MakeColorRef(95, 5, 59)},  // the shadow
        {1, MakeColorRef(100, 0, 49), MakeColorRef(95, 5, 58)},  // (50 * 127 + 0 * 1) / 128 = 49.6
        {64, MakeColorRef(150, 50, 25), MakeColorRef(142, 53, 35)},
        {127, MakeColorRef(199, 99, 0), MakeColorRef(189, 99, 11)},
        {128, MakeColorRef(200, 101, 1), MakeColorRef(190, 101, 12)},  // (127 F + L) / 128, not F
        {200, MakeColorRef(231, 188, 145), MakeColorRef(219, 184, 149)},
        {255, MakeColorRef(255, 255, 255), MakeColorRef(242, 247, 253)},  // the highlight
    };
    for (const Case& c : cases) {
        EXPECT_EQ(picture.PaletteColor(c.index), c.entry) << "entry " << c.index;
    }

    // One colour for all three: every entry is that colour, tinted.
    const ColorRef grey = MakeColorRef(212, 208, 200);
    ShadePicture(picture, 0, 0, {grey, grey, grey});
    for (int i = 0; i < 256; ++i) {
        ASSERT_EQ(picture.PaletteColor(i), MakeColorRef(201, 203, 201)) << "entry " << i;
    }
}

// Whole small pictures from start value 4711, in stored-row order (bottom row
// first): the base value of each pixel plus the noise of its own random
// number, taken row by row, left to right. Worked out apart from this code,
// from the shading's definition and the run-time's generator.
TEST(FillShading, SmallPicturesPixelByPixel) {
    struct Case {
        int width, height, granularity;
        std::vector<std::vector<int>> rows;
    };
    const Case cases[] = {
        {1, 1, 8, {{129}}},
        {3, 2, 8, {{129, 15, 15}, {248, 125, 131}}},
        {5, 3, 8, {{129, 37, 19, 12, 2}, {250, 152, 120, 119, 92}, {253, 152, 138, 136, 102}}},
        {9,
         5,
         3,
         {{129, 67, 33, 15, 9, 13, 9, 0, 0},
          {220, 160, 122, 110, 106, 101, 97, 86, 50},
          {246, 183, 148, 131, 126, 126, 122, 111, 72},
          {249, 186, 149, 132, 129, 130, 123, 110, 72},
          {250, 206, 174, 158, 154, 153, 149, 130, 96}}},
        // Without grain: the base values alone.
        {9,
         5,
         0,
         {{130, 67, 31, 15, 11, 11, 8, 0, 0},
          {223, 158, 124, 108, 104, 104, 100, 84, 49},
          {248, 183, 147, 131, 128, 128, 125, 109, 73},
          {248, 184, 148, 132, 128, 128, 126, 110, 74},
          {255, 208, 173, 157, 153, 153, 149, 133, 98}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " granularity " << c.granularity);
        CIndexedDib picture;
        picture.Allocate(c.width, c.height, 8);
        SetRandomStart(4711);
        FillShading(picture, c.granularity);
        std::vector<std::vector<int>> rows(static_cast<std::size_t>(c.height));
        for (int row = 0; row < c.height; ++row) {
            for (int x = 0; x < c.width; ++x) rows[static_cast<std::size_t>(row)].push_back(Pixel(picture, x, row));
        }
        EXPECT_EQ(rows, c.rows);
    }
}

// One random number per pixel with grain, none without, at any size.
TEST(FillShading, OneRandomNumberPerPixel) {
    struct Case {
        int width, height, granularity;
    };
    const Case cases[] = {{1, 1, 8},     {3, 2, 8},    {5, 7, 8}, {13, 4, 8},
                          {256, 256, 8}, {200, 31, 8}, {9, 5, 3}, {9, 5, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " granularity " << c.granularity);
        CIndexedDib picture;
        picture.Allocate(c.width, c.height, 8);
        SetRandomStart(4711);
        FillShading(picture, c.granularity);
        const int after = NextRandom();
        SetRandomStart(4711);
        const int draws = c.granularity > 0 ? c.width * c.height : 0;
        for (int i = 0; i < draws; ++i) NextRandom();
        EXPECT_EQ(NextRandom(), after);
    }
}

// Values before the noise where the clamp and the truncation toward zero
// show: rounding down instead would give one less in the last rows.
TEST(FillShading, BaseValues256) {
    CIndexedDib picture;
    picture.Allocate(256, 256, 8);
    SetRandomStart(99);
    FillShading(picture, kBackgroundGranularity);
    std::vector<int> noise(256 * 256);
    SetRandomStart(99);
    for (int& n : noise) n = NextRandom() / 2047 - 8;

    struct Case {
        int x, row, value;
    };
    const Case cases[] = {
        {0, 255, 247},                     // top-left corner, clamped from 365
        {255, 0, 8},                       // bottom-right corner, clamped from -106
        {128, 128, 128},                   // the middle
        {0, 128, 247},                     // clamped from 248
        {200, 40, 69},   {148, 128, 128},  // tx = -20: its cube is 0, not -1
        {154, 128, 128},                   // tx = -26: a sum of -1 gives 0, not -1
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Pixel(picture, c.x, c.row) - noise[static_cast<std::size_t>(c.row * 256 + c.x)], c.value)
            << "pixel " << c.x << ", row " << c.row;
    }
}

// A 1 x 1 picture has the base value 130; the random number decides the rest.
TEST(FillShading, NoiseBoundaries) {
    struct Case {
        int random, pixel;
    };
    const Case cases[] = {{0, 122},     {2046, 122},  {2047, 123},  {16375, 129},
                          {16376, 130}, {32751, 137}, {32752, 138}, {32767, 138}};
    for (const Case& c : cases) {
        SetRandomStart(StartValueGiving(c.random));
        CIndexedDib picture;
        ShadePicture(picture, 1, 1, kColors);
        EXPECT_EQ(Pixel(picture, 0, 0), c.pixel) << "random number " << c.random;
    }
}

TEST(ShadePicture, EmptySizesDrawNoNumbers) {
    const int sizes[][2] = {{0, 0}, {0, 9}, {9, 0}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(testing::Message() << size[0] << "x" << size[1]);
        SetRandomStart(7);
        const int first = NextRandom();
        SetRandomStart(7);
        CIndexedDib picture;
        ShadePicture(picture, size[0], size[1], kColors);
        EXPECT_EQ(NextRandom(), first);
        ASSERT_FALSE(picture.IsEmpty());
        EXPECT_EQ(picture.Header().imageSize, 0u);
        EXPECT_EQ(picture.PaletteColor(255), Tinted(kColors.highlight, MakeColorRef(8, 113, 230), 5));
    }
}

TEST(FillShading, LeavesRowPaddingAlone) {
    for (int width : {1, 2, 3, 5, 6, 7}) {
        CIndexedDib picture;
        picture.Allocate(width, 3, 8);
        std::uint8_t* rows = picture.PixelRows();
        std::memset(rows, 0xA5, static_cast<std::size_t>(picture.RowStride()) * 3);
        FillShading(picture, kBackgroundGranularity);
        for (int row = 0; row < 3; ++row) {
            for (int x = width; x < picture.RowStride(); ++x) {
                EXPECT_EQ(rows[row * picture.RowStride() + x], 0xA5) << "width " << width << ", row " << row;
            }
        }
    }
}

TEST(ShadePicture, SameStartValueSameBytes) {
    auto paint = [](unsigned int startValue) {
        SetRandomStart(startValue);
        CIndexedDib picture;
        ShadePicture(picture, 37, 21, kColors);
        std::vector<std::uint8_t> bytes(picture.PixelRows() - 1024 - 40, picture.PixelRows());
        for (int row = 0; row < 21; ++row) {
            const std::uint8_t* start = picture.PixelRows() + row * picture.RowStride();
            bytes.insert(bytes.end(), start, start + 37);  // the padding is never written
        }
        return bytes;
    };
    EXPECT_EQ(paint(12345), paint(12345));
    EXPECT_NE(paint(12345), paint(12346));
}

// The button faces share one grain; their colour tables are the background's
// tinted toward white, then toward the highlight, or made grey.
TEST(BuildShadeFaces, OneGrainThreeColourTables) {
    const ColorRef highlight = MakeColorRef(49, 106, 197);
    ShadeFaces faces;
    SetRandomStart(5);
    BuildShadeFaces(faces, 11, 6, kColors, highlight, 8, 20, 5);
    const int after = NextRandom();

    CIndexedDib background;
    SetRandomStart(5);
    ShadePicture(background, 11, 6, kColors);
    EXPECT_EQ(NextRandom(), after) << "one random number per pixel, once for all three faces";
    for (const CIndexedDib* face : {&faces.normal, &faces.hover, &faces.disabled}) {
        for (int row = 0; row < 6; ++row) {
            EXPECT_EQ(std::memcmp(face->PixelRows() + row * face->RowStride(),
                                  background.PixelRows() + row * background.RowStride(), 11),
                      0);
        }
    }
    for (int i = 0; i < 256; ++i) {
        const ColorRef normal = Tinted(background.PaletteColor(i), 0xFFFFFF, 5);
        ASSERT_EQ(faces.normal.PaletteColor(i), normal) << "entry " << i;
        ASSERT_EQ(faces.hover.PaletteColor(i), Tinted(normal, highlight, 20)) << "entry " << i;
        const ColorRef grey = faces.disabled.PaletteColor(i);
        ASSERT_TRUE(Red(grey) == Green(grey) && Green(grey) == Blue(grey)) << "entry " << i;
    }

    // Percentages past either end are taken as the end.
    BuildShadeFaces(faces, 2, 2, kColors, highlight, 8, -30, 250);
    EXPECT_EQ(faces.normal.PaletteColor(0), 0xFFFFFFu);
    EXPECT_EQ(faces.hover.PaletteColor(0), 0xFFFFFFu);
}

}  // namespace
