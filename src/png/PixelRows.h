#pragma once

#include "png/PngOwner.h"

#include <cstdint>

namespace korvaf::png {

class TChunkIHDR;

// Where the samples of one row of a pass go: image row Y, columns
// Column, Column + ColumnStep, ... for Count pixels.
struct TRowPlace
{
    std::uint32_t Y = 0;
    std::uint32_t Column = 0;
    std::uint32_t ColumnStep = 1;
    std::uint32_t Count = 0;
};

// One unfiltered row of PNG samples into the header's image buffer: colours
// in blue, green, red order through the gamma table, the low bytes of
// 16-bit samples into the extra plane, alpha into the alpha plane, 2-bit
// samples into 4-bit positions (palette indices unchanged, grey levels
// scaled to the 4-bit range), other indices and grey levels copied.
void StoreSamples(TChunkIHDR &header, const TGammaTable &gamma, const std::uint8_t *samples,
                  const TRowPlace &place);

// The reverse: one row of PNG samples for the header's colour type and depth
// taken from the image buffer, colours through the inverse gamma table,
// 16-bit samples from the bitmap and extra plane, 16-bit alpha widened from
// its 8 bits.
void LoadSamples(const TChunkIHDR &header, const TGammaTable &inverse, std::uint8_t *samples,
                 const TRowPlace &place);

} // namespace korvaf::png
