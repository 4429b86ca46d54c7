#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace korvaf::png {

// One colour-table entry, in the byte order of a device-independent bitmap.
struct TRGBQuad
{
    std::uint8_t Blue = 0;
    std::uint8_t Green = 0;
    std::uint8_t Red = 0;
    std::uint8_t Reserved = 0;

    friend bool operator==(const TRGBQuad &, const TRGBQuad &) = default;
};

using TPngPalette = std::vector<TRGBQuad>;

// The pixel buffer the image-data chunks decode into and encode from: a
// device-independent bitmap of 1, 4, 8 or 24 bits per pixel (24 bits in
// blue, green, red order), each row padded to a multiple of 4 bytes, stored
// bottom-up (the first row in memory is the bottom row of the image), with
// a colour table of up to 256 entries for the indexed formats.
class TPngBitmap
{
public:
    // Zeroed pixels; the caller has checked that the size is acceptable.
    void Allocate(std::uint32_t width, std::uint32_t height, unsigned bitsPerPixel);
    void Clear();

    std::uint32_t Width() const { return m_width; }
    std::uint32_t Height() const { return m_height; }
    unsigned BitsPerPixel() const { return m_bitsPerPixel; }
    std::uint32_t RowBytes() const { return m_rowBytes; }

    // Row y counted from the top of the image.
    std::uint8_t *ScanLine(std::uint32_t y);
    const std::uint8_t *ScanLine(std::uint32_t y) const;

    // Every row, bottom row first.
    std::vector<std::uint8_t> &Bits() { return m_bits; }
    const std::vector<std::uint8_t> &Bits() const { return m_bits; }

    // (bits x width + 31) with the low five bits cleared, divided by 8.
    static std::uint64_t RowBytesFor(std::uint64_t width, unsigned bitsPerPixel);

    std::array<TRGBQuad, 256> Colors{};
    unsigned ColorCount = 0;

private:
    std::uint32_t m_width = 0;
    std::uint32_t m_height = 0;
    unsigned m_bitsPerPixel = 0;
    std::uint32_t m_rowBytes = 0;
    std::vector<std::uint8_t> m_bits;
};

// Index of pixel x in a 1, 4 or 8 bit row, and its setter.
unsigned BitmapIndex(const std::uint8_t *row, std::uint32_t x, unsigned bitsPerPixel);
void SetBitmapIndex(std::uint8_t *row, std::uint32_t x, unsigned bitsPerPixel, unsigned index);

// A fixed 256-colour palette for palette images until their PLTE arrives:
// the 6 x 6 x 6 colour cube followed by a grey ramp.
TPngPalette HalftonePalette();

} // namespace korvaf::png
