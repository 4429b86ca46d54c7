#pragma once

#include "png/Chunk.h"

namespace korvaf::png {

// Physical pixel size: pixels per unit in X and Y, and the unit (1 metre).
class TChunkpHYs : public TChunk
{
public:
    static constexpr const char *StaticClassName = "TChunkpHYs";

    explicit TChunkpHYs(TPngOwner &owner)
        : TChunk(owner, StaticClassName)
    {
    }
    const char *ClassName() const override { return StaticClassName; }
    void Assign(const TChunk &source) override;
    bool ReadChunk(QIODevice &stream, TChunkName name, std::uint32_t size) override;
    bool WriteChunk(QIODevice &stream) override;

    std::uint32_t PPUnitX = 0;
    std::uint32_t PPUnitY = 0;
    std::uint8_t UnitType = 0;
};

} // namespace korvaf::png
