#pragma once

#include "png/Chunk.h"

#include <array>

namespace korvaf::png {

// Transparency: alpha per palette entry, or the transparent grey or RGB
// value of the images without alpha.
class TChunktRNS : public TChunk
{
public:
    static constexpr const char *StaticClassName = "TChunktRNS";

    explicit TChunktRNS(TPngOwner &owner)
        : TChunk(owner, StaticClassName)
    {
        AlphaTable.fill(255);
    }
    const char *ClassName() const override { return StaticClassName; }
    void Assign(const TChunk &source) override;
    bool ReadChunk(QIODevice &stream, TChunkName name, std::uint32_t size) override;
    bool WriteChunk(QIODevice &stream) override;

    // 1 when the image has one transparent colour: always for greyscale and
    // RGB, for palette images when exactly one entry is below 255.
    std::uint8_t BitTransparency = 0;
    std::array<std::uint8_t, 256> AlphaTable{};
};

} // namespace korvaf::png
