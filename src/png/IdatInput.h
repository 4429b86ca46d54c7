#pragma once

#include "png/PngOwner.h"

#include <QIODevice>

#include <cstdint>

namespace korvaf::png {

// The compressed image data as one byte stream over consecutive IDAT
// chunks: each chunk's CRC is checked when it is used up, and the next
// chunk must be an IDAT.
class TIdatInput
{
public:
    // The stream stands at the data of the first IDAT chunk.
    TIdatInput(TPngOwner &owner, QIODevice &stream, std::uint32_t firstSize);

    // Reads 1 to maxCount bytes (at most 65535), never past the end of the
    // current chunk; raises when no more image data can be had.
    std::uint32_t Read(std::uint8_t *buffer, std::uint32_t maxCount);

    // Skips what is left of the current chunk and checks its CRC; the
    // stream then stands at the next chunk.
    void Finish();

    std::uint32_t ChunkCount() const { return m_chunkCount; }
    std::uint64_t CompressedSize() const { return m_compressedSize; }

private:
    void CheckCrc();
    void NextChunk();

    TPngOwner &m_owner;
    QIODevice &m_stream;
    std::uint32_t m_remaining;
    std::uint32_t m_crc;
    std::uint32_t m_chunkCount = 1;
    std::uint64_t m_compressedSize;
};

} // namespace korvaf::png
