#include "ui/indexed_dib.h"

#include <cstring>
#include <limits>
#include <new>

namespace {

// Rounds up to the next supported depth: 0 becomes 1, 5 becomes 8, and 16 or 32 become 24.
std::uint16_t NormaliseBitsPerPixel(std::uint16_t bits) {
    if (bits <= 1) return 1;
    if (bits <= 4) return 4;
    if (bits <= 8) return 8;
    return 24;
}

std::uint16_t ColorCountFor(std::uint16_t bits) {
    switch (bits) {
        case 1:
            return 2;
        case 4:
            return 16;
        case 8:
            return 256;
        default:
            return 0;
    }
}

}  // namespace

void CIndexedDib::Free() {
    block.reset();
    blockSize = 0;
    header = DibHeader{};
    stride = 0;
    colorCount = 0;
}

std::uint8_t* CIndexedDib::Allocate(std::int32_t width, std::int32_t height, std::uint16_t bitsPerPixel) {
    if (width < 0 || height < 0) {
        Free();
        return nullptr;
    }
    const std::uint16_t bits = NormaliseBitsPerPixel(bitsPerPixel);
    const std::uint16_t colors = ColorCountFor(bits);
    // In 64 bits, so that no size wraps; the header keeps 32-bit sizes.
    const std::int64_t rowBytes = ((static_cast<std::int64_t>(width) * bits + 31) / 32) * 4;
    const std::int64_t imageBytes = rowBytes * height;
    // For 5 x 3 pixels at 8 bits a row takes 8 bytes, the image 24 and the block 40 + 1024 + 24 =
    // 1088.
    const std::int64_t blockBytes = static_cast<std::int64_t>(sizeof(DibHeader)) + 4 * colors + imageBytes;
    if (blockBytes > std::numeric_limits<std::int32_t>::max()) {
        Free();
        return nullptr;
    }

    // A block of the same size is taken over as it is: a dialog repainted at
    // an unchanged size then touches no fresh memory, which costs more than
    // the whole shading. Its old contents count as uninitialised.
    std::unique_ptr<std::uint8_t[]> memory;
    if (block != nullptr && blockSize == blockBytes) {
        memory = std::move(block);
    } else {
        Free();
        memory.reset(new (std::nothrow) std::uint8_t[static_cast<std::size_t>(blockBytes)]);
        if (memory == nullptr) return nullptr;
    }
    // A reused block has been moved out by now, so this resets the fields without releasing it.
    Free();
    blockSize = blockBytes;

    header.width = width;
    header.height = height;
    header.planes = 1;
    header.bitCount = bits;
    header.imageSize = static_cast<std::uint32_t>(imageBytes);
    stride = static_cast<std::int32_t>(rowBytes);
    colorCount = colors;
    block = std::move(memory);
    std::memcpy(block.get(), &header, sizeof header);
    return block.get();
}

std::uint8_t* CIndexedDib::ColorTable() const {
    if (block == nullptr || colorCount == 0) return nullptr;
    return block.get() + sizeof(DibHeader);
}

void CIndexedDib::SetPaletteColor(int index, int red, int green, int blue) {
    std::uint8_t* table = ColorTable();
    // An index of -1 becomes 255 here: written at 8 bits, ignored at 4.
    index &= 0xFF;
    if (table == nullptr || index >= colorCount) return;
    std::uint8_t* entry = table + 4 * index;
    entry[0] = static_cast<std::uint8_t>(blue);
    entry[1] = static_cast<std::uint8_t>(green);
    entry[2] = static_cast<std::uint8_t>(red);
    entry[3] = 0;
}

void CIndexedDib::TintPalette(ColorRef color, int percent) {
    std::uint8_t* table = ColorTable();
    if (table == nullptr) return;
    const int p = percent > 100 ? 100 : percent;
    // Stored order of an entry: blue, green, red.
    const int target[3] = {static_cast<int>((color >> 16) & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                           static_cast<int>(color & 0xFF)};
    for (int i = 0; i < colorCount; ++i) {
        std::uint8_t* entry = table + 4 * i;
        for (int c = 0; c < 3; ++c) {
            // The division drops the fraction: 10 moved 30 percent toward 255 gives 8350 / 100 =
            // 83.
            entry[c] = static_cast<std::uint8_t>((entry[c] * (100 - p) + target[c] * p) / 100);
        }
    }
}

std::uint8_t* CIndexedDib::PixelRows() const {
    if (block == nullptr) return nullptr;
    return block.get() + sizeof(DibHeader) + 4 * colorCount;
}

ColorRef CIndexedDib::PaletteColor(int index) const {
    const std::uint8_t* table = ColorTable();
    if (table == nullptr || index < 0 || index >= colorCount) return 0;
    const std::uint8_t* entry = table + 4 * index;
    return MakeColorRef(entry[2], entry[1], entry[0]);
}
