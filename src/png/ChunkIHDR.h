#pragma once

#include "png/Chunk.h"
#include "png/PngBitmap.h"

#include <cstdint>
#include <vector>

namespace korvaf::png {

// The header: size, bit depth, colour type and methods of the image, and the
// image buffer the image data decode into.
class TChunkIHDR : public TChunk
{
public:
    static constexpr const char *StaticClassName = "TChunkIHDR";

    explicit TChunkIHDR(TPngOwner &owner);
    const char *ClassName() const override { return StaticClassName; }
    void Assign(const TChunk &source) override;
    bool ReadChunk(QIODevice &stream, TChunkName name, std::uint32_t size) override;
    bool WriteChunk(QIODevice &stream) override;

    std::uint32_t Width = 0;
    std::uint32_t Height = 0;
    std::uint8_t BitDepth = 0;
    std::uint8_t ColorType = 0;
    std::uint8_t CompressionMethod = 0;
    std::uint8_t FilterMethod = 0;
    std::uint8_t InterlaceMethod = 0;

    // Builds a zeroed image buffer for the fields above. Raises when they
    // are not a valid image or the buffer would pass the owner's limit.
    void PrepareImageData();
    bool ImageDataPrepared() const;

    // Greyscale types: the colour table becomes the grey ramp of the
    // bitmap's depth, through the gamma table.
    void BuildGreyRamp(const TGammaTable &gamma);
    bool IsGreyscale() const;

    // Bits per bitmap pixel for a colour type and depth: 1, 4 or 8 with a
    // colour table (2 stored as 4, 16 as 8), or 24.
    static unsigned BitmapBitsFor(std::uint8_t colorType, std::uint8_t bitDepth);

    // The image buffer. The bitmap holds the colours (high bytes of 16-bit
    // samples); the alpha plane, width x height bytes for the types with
    // alpha, the alpha samples; the extra plane, laid out as the bitmap,
    // the low bytes of 16-bit samples.
    TPngBitmap Bitmap;
    std::uint32_t BytesPerRow = 0;
    std::vector<std::uint8_t> AlphaPlane;
    std::vector<std::uint8_t> ExtraPlane;

    // Row y counted from the top; null when the image has no such plane.
    std::uint8_t *AlphaScanline(std::uint32_t y);
    const std::uint8_t *AlphaScanline(std::uint32_t y) const;
    std::uint8_t *ExtraScanline(std::uint32_t y);
    const std::uint8_t *ExtraScanline(std::uint32_t y) const;
};

} // namespace korvaf::png
