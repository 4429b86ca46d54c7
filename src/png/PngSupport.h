#pragma once

#include <cstddef>
#include <cstdint>

namespace korvaf::png {

// Colour types of the PNG header.
enum : std::uint8_t {
    COLOR_GRAYSCALE = 0,
    COLOR_RGB = 2,
    COLOR_PALETTE = 3,
    COLOR_GRAYSCALEALPHA = 4,
    COLOR_RGBALPHA = 6,
};

// Largest chunk length the format allows.
constexpr std::uint32_t MaxChunkLength = 0x7FFFFFFFu;

// The eight bytes every PNG file starts with.
extern const std::uint8_t PngSignature[8];

// Continues a CRC-32 of the format (reflected polynomial 0xEDB88320) over a
// byte range. The caller starts from 0xFFFFFFFF and complements the result.
std::uint32_t UpdateCrc(std::uint32_t crc, const std::uint8_t *bytes, std::size_t count);

std::uint32_t ByteSwap32(std::uint32_t value);
std::uint16_t ByteSwap16(std::uint16_t value);

// Big-endian values as they stand in a chunk.
std::uint32_t ReadBigEndian32(const std::uint8_t *bytes);
std::uint16_t ReadBigEndian16(const std::uint8_t *bytes);
void PutBigEndian32(std::uint8_t *bytes, std::uint32_t value);
void PutBigEndian16(std::uint8_t *bytes, std::uint16_t value);

// Bytes of one row of PNG samples, without the filter-type byte
// (0 for an unknown colour type).
std::uint64_t BytesForPixels(std::uint64_t width, std::uint8_t colorType, std::uint8_t bitDepth);

// The distance in bytes the row filters look back (at least 1 for valid
// combinations).
unsigned FilterBytesPerPixel(std::uint8_t colorType, std::uint8_t bitDepth);

// The predictor of the Paeth filter.
std::uint8_t PaethPredictor(std::uint8_t left, std::uint8_t above, std::uint8_t upperLeft);

// Whether the format allows the bit depth for the colour type.
bool ValidDepthForColorType(std::uint8_t colorType, std::uint8_t bitDepth);

} // namespace korvaf::png
