#pragma once

#include "png/Chunk.h"

namespace korvaf::png {

// The image data: one zlib stream of filtered rows over one or more
// consecutive IDAT chunks. Reading decodes them into the header's image
// buffer; writing encodes that buffer into as many IDAT chunks as the
// owner's maximum IDAT size requires. The chunk itself keeps no data.
class TChunkIDAT : public TChunk
{
public:
    static constexpr const char *StaticClassName = "TChunkIDAT";

    explicit TChunkIDAT(TPngOwner &owner)
        : TChunk(owner, StaticClassName)
    {
    }
    const char *ClassName() const override { return StaticClassName; }
    bool ReadChunk(QIODevice &stream, TChunkName name, std::uint32_t size) override;
    bool WriteChunk(QIODevice &stream) override;

    // Of the last read or write: IDAT chunks and bytes of compressed data.
    std::uint32_t ImageChunkCount = 0;
    std::uint64_t CompressedSize = 0;
};

} // namespace korvaf::png
