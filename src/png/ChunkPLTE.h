#pragma once

#include "png/Chunk.h"

namespace korvaf::png {

// The palette: up to 256 entries of red, green, blue. Read, it is handed to
// the owner through the gamma table; written, it comes from the header's
// colour table through the inverse gamma table.
class TChunkPLTE : public TChunk
{
public:
    static constexpr const char *StaticClassName = "TChunkPLTE";

    explicit TChunkPLTE(TPngOwner &owner)
        : TChunk(owner, StaticClassName)
    {
    }
    const char *ClassName() const override { return StaticClassName; }
    void Assign(const TChunk &source) override;
    bool ReadChunk(QIODevice &stream, TChunkName name, std::uint32_t size) override;
    bool WriteChunk(QIODevice &stream) override;

    // Number of entries; 0 when writing means "as many as the header has".
    unsigned Count = 0;
};

} // namespace korvaf::png
