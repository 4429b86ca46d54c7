#pragma once

#include "png/ChunktEXt.h"

namespace korvaf::png {

// A keyword and its text compressed with zlib.
class TChunkzTXt : public TChunktEXt
{
public:
    static constexpr const char *StaticClassName = "TChunkzTXt";

    // Texts longer than this are not inflated (they stay empty).
    static constexpr std::size_t MaxTextSize = std::size_t(16) << 20;

    explicit TChunkzTXt(TPngOwner &owner)
        : TChunktEXt(owner, StaticClassName)
    {
    }
    const char *ClassName() const override { return StaticClassName; }
    bool ReadChunk(QIODevice &stream, TChunkName name, std::uint32_t size) override;
    bool WriteChunk(QIODevice &stream) override;
};

} // namespace korvaf::png
