/*
 * Does the arithmetic of the format: CRC, big-endian numbers, row sizes, filter distances, the
 * Paeth predictor and the check of depth against colour type. The functions keep no state between
 * calls, so results depend on the arguments alone.
 */
#include "png/PngSupport.h"

#include <zlib.h>

#include <cstdlib>

namespace korvaf::png {

const std::uint8_t PngSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};

// The caller's start value 0xFFFFFFFF turns into 0, which is where zlib's crc32 starts. With a
// count of 0 the loop is skipped and crc comes back unchanged, so bytes may then be null.
std::uint32_t UpdateCrc(std::uint32_t crc, const std::uint8_t *bytes, std::size_t count)
{
    // zlib's crc32 is the same table-driven CRC with the complements built in:
    // crc32(c, ...) == ~raw(~c, ...).
    uLong value = ~crc & 0xFFFFFFFFu;
    while (count > 0) {
        // zlib takes the length as a uInt, so a longer range goes through in pieces of at most 1
        // GiB.
        const uInt piece = count > 0x40000000u ? 0x40000000u : uInt(count);
        value = crc32(value, bytes, piece);
        bytes += piece;
        count -= piece;
    }
    return ~std::uint32_t(value);
}

std::uint32_t ByteSwap32(std::uint32_t value)
{
    // Reverses the four bytes: 0x11223344 becomes 0x44332211.
    return (value >> 24) | ((value >> 8) & 0xFF00u) | ((value << 8) & 0xFF0000u) | (value << 24);
}

std::uint16_t ByteSwap16(std::uint16_t value)
{
    return std::uint16_t((value >> 8) | (value << 8));
}

std::uint32_t ReadBigEndian32(const std::uint8_t *bytes)
{
    // Each byte is widened before the shift, since a byte of 128 or more shifted by 24 would not
    // fit a signed int.
    return std::uint32_t(bytes[0]) << 24 | std::uint32_t(bytes[1]) << 16
        | std::uint32_t(bytes[2]) << 8 | bytes[3];
}

std::uint16_t ReadBigEndian16(const std::uint8_t *bytes)
{
    return std::uint16_t(bytes[0] << 8 | bytes[1]);
}

void PutBigEndian32(std::uint8_t *bytes, std::uint32_t value)
{
    bytes[0] = std::uint8_t(value >> 24);
    bytes[1] = std::uint8_t(value >> 16);
    bytes[2] = std::uint8_t(value >> 8);
    bytes[3] = std::uint8_t(value);
}

void PutBigEndian16(std::uint8_t *bytes, std::uint16_t value)
{
    bytes[0] = std::uint8_t(value >> 8);
    bytes[1] = std::uint8_t(value);
}

std::uint64_t BytesForPixels(std::uint64_t width, std::uint8_t colorType, std::uint8_t bitDepth)
{
    unsigned samples = 0;
    switch (colorType) {
    case COLOR_GRAYSCALE:
    case COLOR_PALETTE: samples = 1; break;
    case COLOR_RGB: samples = 3; break;
    case COLOR_GRAYSCALEALPHA: samples = 2; break;
    case COLOR_RGBALPHA: samples = 4; break;
    default: return 0;
    }
    // Adding 7 rounds up to whole bytes: 10 palette pixels of 1 bit give (10 + 7) / 8 = 2 bytes.
    return (width * bitDepth * samples + 7) / 8;
}

unsigned FilterBytesPerPixel(std::uint8_t colorType, std::uint8_t bitDepth)
{
    switch (colorType) {
    // Depths below 8 pack several pixels into a byte, so the filters look back one whole byte. RGB
    // gives 3 at depth 8 and 6 at depth 16.
    case COLOR_GRAYSCALE: return bitDepth == 16 ? 2 : 1;
    case COLOR_RGB: return bitDepth * 3u / 8;
    case COLOR_PALETTE: return 1;
    case COLOR_GRAYSCALEALPHA: return bitDepth * 2u / 8;
    case COLOR_RGBALPHA: return bitDepth * 4u / 8;
    }
    return 0;
}

std::uint8_t PaethPredictor(std::uint8_t left, std::uint8_t above, std::uint8_t upperLeft)
{
    // Computed in int because p can leave the byte range. With left 50, above 60 and upperLeft 50,
    // p is 60, the distances are 10, 0 and 10, and above wins.
    const int p = int(left) + int(above) - int(upperLeft);
    const int pa = std::abs(p - int(left));
    const int pb = std::abs(p - int(above));
    const int pc = std::abs(p - int(upperLeft));
    // Ties go to left, then above, then upperLeft. Reading and writing must use the same order, or
    // rows would not come back as they were.
    if (pa <= pb && pa <= pc)
        return left;
    if (pb <= pc)
        return above;
    return upperLeft;
}

bool ValidDepthForColorType(std::uint8_t colorType, std::uint8_t bitDepth)
{
    switch (colorType) {
    case COLOR_GRAYSCALE:
        return bitDepth == 1 || bitDepth == 2 || bitDepth == 4 || bitDepth == 8 || bitDepth == 16;
    case COLOR_PALETTE:
        return bitDepth == 1 || bitDepth == 2 || bitDepth == 4 || bitDepth == 8;
    case COLOR_RGB:
    case COLOR_GRAYSCALEALPHA:
    case COLOR_RGBALPHA:
        return bitDepth == 8 || bitDepth == 16;
    }
    return false;
}

} // namespace korvaf::png
