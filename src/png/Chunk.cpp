/*
 * Holds one PNG chunk's name and data and moves them between stream and memory. ReadChunk starts
 * after the length and name have been read: it checks the length, reads the data and verifies the
 * checksum, and WriteChunk sends the stored name and data out. Failures are raised through the
 * owner, whose chunk list also supplies the header.
 */
#include "png/Chunk.h"

#include "png/ChunkIHDR.h"
#include "png/PngStreamIO.h"
#include "png/PngSupport.h"

#include <algorithm>
#include <cstring>

namespace korvaf::png {

namespace {

// Data are read in pieces that grow with what actually arrives, so that a
// length field alone never makes a large allocation.
constexpr std::uint32_t FirstReadPiece = 64 * 1024;

// Drops the first six characters, so "TChunkIHDR" gives "IHDR".
QString ClassNameTail(const char *className)
{
    const QString name = QString::fromLatin1(className);
    return name.mid(6);
}

} // namespace

TChunk::TChunk(TPngOwner &owner)
    : TChunk(owner, StaticClassName)
{
}

TChunk::TChunk(TPngOwner &owner, const char *className)
    : m_owner(owner)
    , m_data(1, 0)
{
    const QByteArray tail = ClassNameTail(className).toLatin1();
    if (tail.size() == 4)
        m_name = ChunkNameFromBytes(reinterpret_cast<const std::uint8_t *>(tail.constData()));
}

TChunk::~TChunk() = default;

QString TChunk::ChunkName() const
{
    // Comes from the class, not from m_name, which ReadChunk sets to the name it is given.
    return ClassNameTail(ClassName());
}

void TChunk::Assign(const TChunk &source)
{
    // The owner is not copied: the chunk stays with its own.
    m_name = source.m_name;
    m_data = source.m_data;
}

void TChunk::ResizeData(std::uint32_t size)
{
    // One zero byte always follows the data and is not part of its size, so even an empty chunk
    // has a byte to point at.
    m_data.resize(std::size_t(size) + 1);
    m_data[size] = 0;
}

bool TChunk::ReadChunk(QIODevice &stream, TChunkName name, std::uint32_t size)
{
    m_name = name;
    if (size > MaxChunkLength)
        RaiseError(TPngErrorKind::InvalidChunkLength);
    // A sequential stream cannot tell what is left, so there a short file shows up only while
    // reading.
    if (!stream.isSequential() && qint64(size) > stream.size() - stream.pos())
        RaiseError(TPngErrorKind::UnexpectedEnd);

    ResizeData(0);
    std::uint32_t have = 0;
    while (have < size) {
        // A size of 200000 is reached as 65536, 131072, 200000. The 64-bit arithmetic keeps the
        // doubling from overflowing.
        const std::uint32_t next =
            std::min<std::uint64_t>(size, std::max<std::uint64_t>(FirstReadPiece, std::uint64_t(have) * 2));
        ResizeData(next);
        if (!ReadExact(stream, Data() + have, next - have))
            RaiseError(TPngErrorKind::UnexpectedEnd);
        have = next;
    }

    std::uint8_t crcBytes[4];
    if (!ReadExact(stream, crcBytes, 4))
        RaiseError(TPngErrorKind::UnexpectedEnd);
    // The checksum covers the name and the data, not the length.
    if (ReadBigEndian32(crcBytes) != ChunkCrc(m_name, Data(), DataSize()))
        RaiseError(TPngErrorKind::InvalidCRC);
    return true;
}

bool TChunk::WriteChunk(QIODevice &stream)
{
    return WriteChunkBytes(stream, m_name, Data(), DataSize());
}

void TChunk::RaiseError(TPngErrorKind kind) const
{
    RaisePngError(m_owner, kind);
}

void TChunk::RaiseError(TPngErrorKind kind, const QString &message) const
{
    RaisePngError(m_owner, kind, message);
}

TChunkIHDR *TChunk::Header() const
{
    TChunkList &chunks = m_owner.Chunks();
    if (chunks.empty())
        return nullptr;
    // Null also when the first chunk is of another type; a header further down the list is not
    // looked for.
    return dynamic_cast<TChunkIHDR *>(chunks.front().get());
}

TChunkIHDR &TChunk::RequireHeader() const
{
    TChunkIHDR *header = Header();
    if (!header)
        RaiseError(TPngErrorKind::HeaderNotPresent);
    return *header;
}

} // namespace korvaf::png
