#pragma once

#include "png/Chunk.h"

namespace korvaf::png {

// The end of the image; no data.
class TChunkIEND : public TChunk
{
public:
    static constexpr const char *StaticClassName = "TChunkIEND";

    explicit TChunkIEND(TPngOwner &owner)
        : TChunk(owner, StaticClassName)
    {
    }
    const char *ClassName() const override { return StaticClassName; }
};

} // namespace korvaf::png
