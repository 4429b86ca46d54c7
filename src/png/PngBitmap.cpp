/*
 * Manages a bottom-up pixel buffer, reads and writes single palette indices in its rows, and
 * builds a fixed palette. Allocate must run before ScanLine is used, because it sets the height
 * and row size from which row addresses are computed.
 */
#include "png/PngBitmap.h"

namespace korvaf::png {

void TPngBitmap::Allocate(std::uint32_t width, std::uint32_t height, unsigned bitsPerPixel)
{
    m_width = width;
    m_height = height;
    m_bitsPerPixel = bitsPerPixel;
    m_rowBytes = std::uint32_t(RowBytesFor(width, bitsPerPixel));
    // The product is formed in std::size_t. Old contents are replaced, so a reused bitmap starts
    // at zero as well.
    m_bits.assign(std::size_t(m_rowBytes) * height, 0);
}

void TPngBitmap::Clear()
{
    *this = TPngBitmap();
}

std::uint8_t *TPngBitmap::ScanLine(std::uint32_t y)
{
    // With 10 rows of 8 bytes, y = 0 gives offset 72, the last row in memory. y must be below the
    // height; it is not checked.
    return m_bits.data() + std::size_t(m_height - 1 - y) * m_rowBytes;
}

const std::uint8_t *TPngBitmap::ScanLine(std::uint32_t y) const
{
    return m_bits.data() + std::size_t(m_height - 1 - y) * m_rowBytes;
}

std::uint64_t TPngBitmap::RowBytesFor(std::uint64_t width, unsigned bitsPerPixel)
{
    // 5 pixels of 24 bits are 120 bits, rounded up to 128, which makes 16 bytes.
    return ((bitsPerPixel * width + 31) & ~std::uint64_t(31)) / 8;
}

unsigned BitmapIndex(const std::uint8_t *row, std::uint32_t x, unsigned bitsPerPixel)
{
    switch (bitsPerPixel) {
    case 1: return (row[x >> 3] >> (7 - (x & 7))) & 1u;
    case 4: return (x & 1) ? row[x >> 1] & 0x0Fu : row[x >> 1] >> 4;
    default: return row[x];
    }
}

void SetBitmapIndex(std::uint8_t *row, std::uint32_t x, unsigned bitsPerPixel, unsigned index)
{
    switch (bitsPerPixel) {
    case 1: {
        const std::uint8_t mask = std::uint8_t(0x80u >> (x & 7));
        // The pixel's bit is cleared before it is set, so an old value can be overwritten and the
        // seven neighbours survive.
        row[x >> 3] = std::uint8_t((row[x >> 3] & ~mask) | ((index & 1u) ? mask : 0));
        break;
    }
    case 4:
        if (x & 1)
            row[x >> 1] = std::uint8_t((row[x >> 1] & 0xF0u) | (index & 0x0Fu));
        else
            row[x >> 1] = std::uint8_t((row[x >> 1] & 0x0Fu) | ((index & 0x0Fu) << 4));
        break;
    default:
        row[x] = std::uint8_t(index);
        break;
    }
}

TPngPalette HalftonePalette()
{
    TPngPalette palette;
    palette.reserve(256);
    // Six levels in steps of 51 run from 0 to 255 and give 216 colours, leaving 40 entries for
    // greys.
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                palette.push_back({std::uint8_t(b * 51), std::uint8_t(g * 51), std::uint8_t(r * 51), 0});
    const int greys = 256 - int(palette.size());
    for (int i = 0; i < greys; ++i) {
        // Adding half the divisor rounds to nearest: i = 1 gives (255 + 19) / 39 = 7, and i = 39
        // gives exactly 255.
        const auto v = std::uint8_t((i * 255 + (greys - 1) / 2) / (greys - 1));
        palette.push_back({v, v, v, 0});
    }
    return palette;
}

} // namespace korvaf::png
