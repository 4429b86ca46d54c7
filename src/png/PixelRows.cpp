/*
 * Moves one row of pixels between PNG sample order and the header's image buffer. StoreSamples
 * fills the bitmap, extra plane and alpha plane; LoadSamples reads the same places back with the
 * inverse gamma table. Both choose the layout from the header's colour type and bit depth. The
 * sample index runs without gaps while the column advances by ColumnStep, so a row of an interlace
 * pass reaches its spaced columns.
 */
#include "png/PixelRows.h"

#include "png/ChunkIHDR.h"
#include "png/PngSupport.h"

#include <cstring>

namespace korvaf::png {

namespace {

// Samples of fewer than 8 bits are packed from the high bits down.
unsigned SampleAt(const std::uint8_t *samples, std::uint32_t i, unsigned depth)
{
    // Computed in 64 bits so that a large index times the depth cannot wrap.
    const std::uint64_t bit = std::uint64_t(i) * depth;
    // For depth 2 and i = 5 the bit offset is 10, which is byte 1 with a shift of 8 - 2 - 2 = 4,
    // so the sample sits in bits 5 and 4.
    const unsigned shift = 8 - depth - unsigned(bit % 8);
    return (samples[bit / 8] >> shift) & ((1u << depth) - 1);
}

// Only sets bits and clears none, so the target must be zero beforehand; LoadSamples zeroes the
// whole row for this.
void PutSample(std::uint8_t *samples, std::uint32_t i, unsigned depth, unsigned value)
{
    const std::uint64_t bit = std::uint64_t(i) * depth;
    const unsigned shift = 8 - depth - unsigned(bit % 8);
    samples[bit / 8] = std::uint8_t(samples[bit / 8] | ((value & ((1u << depth) - 1)) << shift));
}

// 2-bit grey levels live in the 4-bit bitmap as 0, 5, 10, 15, so that the
// 16-entry grey ramp shows them at 0, 85, 170, 255.
constexpr unsigned GreyScale2To4 = 5;

} // namespace

void StoreSamples(TChunkIHDR &header, const TGammaTable &gamma, const std::uint8_t *samples,
                  const TRowPlace &place)
{
    const unsigned depth = header.BitDepth;
    // The bitmap's depth can differ from the PNG depth: 2-bit samples are held in 4-bit positions,
    // so indices are placed with this value and samples are located with depth.
    const unsigned bits = header.Bitmap.BitsPerPixel();
    std::uint8_t *row = header.Bitmap.ScanLine(place.Y);
    std::uint8_t *extra = header.ExtraScanline(place.Y);
    std::uint8_t *alpha = header.AlphaScanline(place.Y);

    std::uint32_t x = place.Column;
    // With Column 4, ColumnStep 8 and Count 3, samples 0, 1 and 2 go to columns 4, 12 and 20.
    for (std::uint32_t i = 0; i < place.Count; ++i, x += place.ColumnStep) {
        switch (header.ColorType) {
        case COLOR_GRAYSCALE:
        case COLOR_PALETTE:
            if (depth == 16) {
                // PNG stores 16-bit samples high byte first. 0x1234 puts 0x12 in the bitmap and
                // 0x34 in the extra plane, so LoadSamples can rebuild the full value.
                row[x] = samples[2 * i];
                extra[x] = samples[2 * i + 1];
            } else if (depth == 8) {
                row[x] = samples[i];
            } else {
                unsigned value = SampleAt(samples, i, depth);
                // Grey level 2 becomes 10. A palette index is not scaled, since it would then
                // select another colour.
                if (depth == 2 && header.ColorType == COLOR_GRAYSCALE)
                    value *= GreyScale2To4;
                SetBitmapIndex(row, x, bits, value);
            }
            break;
        case COLOR_GRAYSCALEALPHA:
            if (depth == 16) {
                // Each pixel is grey high, grey low, alpha high, alpha low. The alpha plane has
                // one byte per pixel, so s[3] is not kept.
                const std::uint8_t *s = samples + 4 * std::size_t(i);
                row[x] = s[0];
                extra[x] = s[1];
                alpha[x] = s[2];
            } else {
                row[x] = samples[2 * i];
                alpha[x] = samples[2 * i + 1];
            }
            break;
        case COLOR_RGB:
        case COLOR_RGBALPHA: {
            const bool hasAlpha = header.ColorType == COLOR_RGBALPHA;
            // The sample stride follows the channel count, doubled at depth 16: RGB with alpha
            // then takes 8 bytes per pixel. The bitmap stride stays at 3 because alpha has its own
            // plane.
            const unsigned channels = hasAlpha ? 4 : 3;
            std::uint8_t *p = row + 3 * std::size_t(x);
            if (depth == 16) {
                const std::uint8_t *s = samples + 2 * channels * std::size_t(i);
                std::uint8_t *e = extra + 3 * std::size_t(x);
                // The high bytes of red, green and blue are s[0], s[2] and s[4]. They alone go
                // through the gamma table; the low bytes are stored as read.
                p[0] = gamma[s[4]];
                e[0] = s[5];
                p[1] = gamma[s[2]];
                e[1] = s[3];
                p[2] = gamma[s[0]];
                e[2] = s[1];
                if (hasAlpha)
                    alpha[x] = s[6];
            } else {
                const std::uint8_t *s = samples + channels * std::size_t(i);
                p[0] = gamma[s[2]];
                p[1] = gamma[s[1]];
                p[2] = gamma[s[0]];
                if (hasAlpha)
                    alpha[x] = s[3];
            }
            break;
        }
        default:
            break;
        }
    }
}

void LoadSamples(const TChunkIHDR &header, const TGammaTable &inverse, std::uint8_t *samples,
                 const TRowPlace &place)
{
    const unsigned depth = header.BitDepth;
    const unsigned bits = header.Bitmap.BitsPerPixel();
    const std::uint8_t *row = header.Bitmap.ScanLine(place.Y);
    const std::uint8_t *extra = header.ExtraScanline(place.Y);
    const std::uint8_t *alpha = header.AlphaScanline(place.Y);
    // Besides preparing for PutSample, this leaves the unused low bits of a partly filled last
    // byte at zero.
    std::memset(samples, 0, std::size_t(BytesForPixels(place.Count, header.ColorType, header.BitDepth)));

    std::uint32_t x = place.Column;
    for (std::uint32_t i = 0; i < place.Count; ++i, x += place.ColumnStep) {
        switch (header.ColorType) {
        case COLOR_GRAYSCALE:
        case COLOR_PALETTE:
            if (depth == 16) {
                samples[2 * i] = row[x];
                samples[2 * i + 1] = extra[x];
            } else if (depth == 8) {
                samples[i] = row[x];
            } else {
                unsigned value = BitmapIndex(row, x, bits);
                if (depth == 2 && header.ColorType == COLOR_GRAYSCALE)
                    value = (value + GreyScale2To4 / 2) / GreyScale2To4;
                PutSample(samples, i, depth, value);
            }
            break;
        case COLOR_GRAYSCALEALPHA:
            if (depth == 16) {
                std::uint8_t *s = samples + 4 * std::size_t(i);
                s[0] = row[x];
                s[1] = extra[x];
                s[2] = alpha[x];
                // The one stored alpha byte fills both halves, so 0x80 becomes 0x8080 and 255
                // becomes 65535, which keeps full opacity full.
                s[3] = alpha[x];
            } else {
                samples[2 * i] = row[x];
                samples[2 * i + 1] = alpha[x];
            }
            break;
        case COLOR_RGB:
        case COLOR_RGBALPHA: {
            const bool hasAlpha = header.ColorType == COLOR_RGBALPHA;
            const unsigned channels = hasAlpha ? 4 : 3;
            const std::uint8_t *p = row + 3 * std::size_t(x);
            if (depth == 16) {
                std::uint8_t *s = samples + 2 * channels * std::size_t(i);
                const std::uint8_t *e = extra + 3 * std::size_t(x);
                // Reading p from index 2 down turns blue, green, red back into PNG's red, green,
                // blue. The low bytes bypass the table, as they did when stored.
                s[0] = inverse[p[2]];
                s[1] = e[2];
                s[2] = inverse[p[1]];
                s[3] = e[1];
                s[4] = inverse[p[0]];
                s[5] = e[0];
                if (hasAlpha) {
                    s[6] = alpha[x];
                    s[7] = alpha[x];
                }
            } else {
                std::uint8_t *s = samples + channels * std::size_t(i);
                s[0] = inverse[p[2]];
                s[1] = inverse[p[1]];
                s[2] = inverse[p[0]];
                if (hasAlpha)
                    s[3] = alpha[x];
            }
            break;
        }
        default:
            break;
        }
    }
}

} // namespace korvaf::png
