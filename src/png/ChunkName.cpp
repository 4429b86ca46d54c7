/*
 * Converts chunk names between their 32-bit value, their four bytes in file order and Latin-1
 * text, which has a character for every byte value.
 */
#include "png/ChunkName.h"

#include "png/PngSupport.h"

namespace korvaf::png {

TChunkName ChunkNameFromBytes(const std::uint8_t *bytes)
{
    return ReadBigEndian32(bytes);
}

void ChunkNameToBytes(TChunkName name, std::uint8_t *bytes)
{
    PutBigEndian32(bytes, name);
}

QString ChunkNameText(TChunkName name)
{
    std::uint8_t bytes[4];
    ChunkNameToBytes(name, bytes);
    return QString::fromLatin1(reinterpret_cast<const char *>(bytes), 4);
}

} // namespace korvaf::png
