#pragma once

#include "png/Chunk.h"

namespace korvaf::png {

// The image gamma x 100000, kept in the data. Reading it fills the owner's
// gamma and inverse gamma tables.
class TChunkgAMA : public TChunk
{
public:
    static constexpr const char *StaticClassName = "TChunkgAMA";

    explicit TChunkgAMA(TPngOwner &owner);
    const char *ClassName() const override { return StaticClassName; }
    void Assign(const TChunk &source) override;
    bool ReadChunk(QIODevice &stream, TChunkName name, std::uint32_t size) override;

    // When the data is not exactly 4 bytes it becomes 4 bytes holding 1.
    std::uint32_t Gamma();
    void SetGamma(std::uint32_t value);

    // gamma[i] = 255 x (i / 255) ^ (1 / (value / 100000 x 2.2)), rounded;
    // inverse[gamma[i]] = i. Nothing changes for a value of 0.
    static void FillGammaTables(std::uint32_t value, TGammaTable &gamma, TGammaTable &inverse);
};

} // namespace korvaf::png
