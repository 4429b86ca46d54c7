/*
 * Converts between the nine data bytes of a pHYs chunk and three fields: two big-endian 32-bit
 * densities at offsets 0 and 4, then a unit byte at offset 8. The base class handles the stream,
 * so reading decodes after it and writing encodes before it.
 */
#include "png/ChunkpHYs.h"

#include "png/PngSupport.h"

namespace korvaf::png {

void TChunkpHYs::Assign(const TChunk &source)
{
    TChunk::Assign(source);
    if (const auto *physical = dynamic_cast<const TChunkpHYs *>(&source)) {
        PPUnitX = physical->PPUnitX;
        PPUnitY = physical->PPUnitY;
        UnitType = physical->UnitType;
    }
}

bool TChunkpHYs::ReadChunk(QIODevice &stream, TChunkName name, std::uint32_t size)
{
    const bool ok = TChunk::ReadChunk(stream, name, size);
    // Data of another size leaves the three fields as they were; the result still reports the base
    // read alone.
    if (DataSize() == 9) {
        PPUnitX = ReadBigEndian32(Data());
        PPUnitY = ReadBigEndian32(Data() + 4);
        UnitType = Data()[8];
    }
    return ok;
}

bool TChunkpHYs::WriteChunk(QIODevice &stream)
{
    ResizeData(9);
    PutBigEndian32(Data(), PPUnitX);
    PutBigEndian32(Data() + 4, PPUnitY);
    Data()[8] = UnitType;
    return TChunk::WriteChunk(stream);
}

} // namespace korvaf::png
