/*
 * Presents the data of consecutive IDAT chunks as one run of bytes and checks the chunk framing on
 * the way. Construct it with the stream at the first chunk's data, call Read as often as needed,
 * then Finish to use up the current chunk. The bytes left in that chunk and its running CRC are
 * the shared state, and both must follow each data read.
 */
#include "png/IdatInput.h"

#include "png/ChunkName.h"
#include "png/PngStreamIO.h"
#include "png/PngSupport.h"

#include <algorithm>

namespace korvaf::png {

namespace {

constexpr std::uint32_t MaxPiece = 65535;
constexpr TChunkName IdatName = MakeChunkName("IDAT");

std::uint32_t CrcOfName(TChunkName name)
{
    std::uint8_t bytes[4];
    ChunkNameToBytes(name, bytes);
    // A PNG chunk's CRC covers its name and data but not its length, so the name goes in first.
    // The register starts at all ones and is inverted only when compared.
    return UpdateCrc(0xFFFFFFFFu, bytes, 4);
}

} // namespace

TIdatInput::TIdatInput(TPngOwner &owner, QIODevice &stream, std::uint32_t firstSize)
    : m_owner(owner)
    , m_stream(stream)
    , m_remaining(firstSize)
    , m_crc(CrcOfName(IdatName))
    , m_compressedSize(firstSize)
{
    if (firstSize > MaxChunkLength)
        RaisePngError(m_owner, TPngErrorKind::InvalidChunkLength);
}

std::uint32_t TIdatInput::Read(std::uint8_t *buffer, std::uint32_t maxCount)
{
    // A loop, not a single test, because an IDAT chunk may have length zero.
    while (m_remaining == 0)
        NextChunk();
    // With 70000 bytes left, a request for 100000 gets 65535, and the next call gets at most 4465.
    const std::uint32_t count = std::min({maxCount, MaxPiece, m_remaining});
    if (!ReadExact(m_stream, buffer, count))
        RaisePngError(m_owner, TPngErrorKind::UnexpectedEnd);
    m_crc = UpdateCrc(m_crc, buffer, count);
    m_remaining -= count;
    return count;
}

void TIdatInput::Finish()
{
    std::uint8_t scrap[4096];
    while (m_remaining > 0) {
        const std::uint32_t count = std::min<std::uint32_t>(sizeof scrap, m_remaining);
        if (!ReadExact(m_stream, scrap, count))
            RaisePngError(m_owner, TPngErrorKind::UnexpectedEnd);
        // Skipped bytes still enter the CRC, or the comparison after the loop would fail.
        m_crc = UpdateCrc(m_crc, scrap, count);
        m_remaining -= count;
    }
    CheckCrc();
}

void TIdatInput::CheckCrc()
{
    std::uint8_t bytes[4];
    if (!ReadExact(m_stream, bytes, 4))
        RaisePngError(m_owner, TPngErrorKind::UnexpectedEnd);
    if (ReadBigEndian32(bytes) != ~m_crc)
        RaisePngError(m_owner, TPngErrorKind::InvalidCRC);
}

void TIdatInput::NextChunk()
{
    // The old chunk's four CRC bytes precede the next chunk's length and name, so they must be
    // read first.
    CheckCrc();
    std::uint8_t head[8];
    if (!ReadExact(m_stream, head, 8))
        RaisePngError(m_owner, TPngErrorKind::UnexpectedEnd);
    const TChunkName name = ChunkNameFromBytes(head + 4);
    if (name != IdatName)
        RaisePngError(m_owner, TPngErrorKind::MissingMultipleIDAT);
    const std::uint32_t size = ReadBigEndian32(head);
    if (size > MaxChunkLength)
        RaisePngError(m_owner, TPngErrorKind::InvalidChunkLength);
    m_remaining = size;
    m_crc = CrcOfName(name);
    ++m_chunkCount;
    m_compressedSize += size;
}

} // namespace korvaf::png
