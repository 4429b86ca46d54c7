/*
 * Loads a PNG stream into a list of chunk objects and writes that list back behind the signature.
 * Loading empties the old image, checks the signature, then takes each chunk's length and name
 * here and hands the rest to an object created for that name, until IEND arrives. The chunks work
 * with this object as their owner and find settings, gamma tables and the chunk list through it.
 * Errors are thrown, and a failed load leaves no chunks behind.
 */
#include "png/PngFile.h"

#include "png/Chunk.h"
#include "png/ChunkIHDR.h"
#include "png/ChunkRegistry.h"
#include "png/PngStreamIO.h"
#include "png/PngSupport.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <cstring>

namespace korvaf::png {

namespace {

constexpr TChunkName IHDRName = MakeChunkName("IHDR");
constexpr TChunkName IDATName = MakeChunkName("IDAT");
constexpr TChunkName IENDName = MakeChunkName("IEND");

} // namespace

TPngFile::TPngFile()
{
    ResetGamma();
}

TPngFile::~TPngFile() = default;

// Filters, compression level and size limits stay as they are, so settings made before a load
// still hold after it.
void TPngFile::Clear()
{
    m_chunks.clear();
    m_interlaceMethod = 0;
    ResetGamma();
}

// Both tables become the identity, where each sample value maps to itself.
void TPngFile::ResetGamma()
{
    for (int i = 0; i < 256; ++i) {
        m_gamma[std::size_t(i)] = std::uint8_t(i);
        m_inverseGamma[std::size_t(i)] = std::uint8_t(i);
    }
}

// The pointer belongs to the chunk list and dies with it on Clear or the next load.
TChunkIHDR *TPngFile::Header() const
{
    return m_chunks.empty() ? nullptr : dynamic_cast<TChunkIHDR *>(m_chunks.front().get());
}

void TPngFile::SetCompressionLevel(int level)
{
    // Level -1 asks zlib for its default; values outside the range go to the nearest end, so 12
    // becomes 9.
    m_compressionLevel = std::clamp(level, -1, 9);
}

void TPngFile::SetMaxIdatSize(std::uint32_t size)
{
    // Zero becomes 1, and the upper bound keeps the value within what a chunk's length field may
    // hold.
    m_maxIdatSize = std::clamp<std::uint32_t>(size, 1, MaxChunkLength);
}

void TPngFile::SetInterlaceMethod(std::uint8_t method)
{
    m_interlaceMethod = method == 1 ? 1 : 0;
}

void TPngFile::SetPalette(const TPngPalette &palette)
{
    TChunkIHDR *header = Header();
    if (!header)
        RaisePngError(*this, TPngErrorKind::HeaderNotPresent);
    // Entries past 256 are dropped. A shorter palette leaves the later colours untouched, and
    // ColorCount tells how many were set.
    const std::size_t count = std::min<std::size_t>(palette.size(), 256);
    std::copy_n(palette.begin(), count, header->Bitmap.Colors.begin());
    header->Bitmap.ColorCount = unsigned(count);
}

void TPngFile::RaiseError(TPngErrorKind kind, const QString &message)
{
    ThrowPngError(kind, message);
}

void TPngFile::LoadFromFile(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        RaisePngError(*this, TPngErrorKind::FileError,
                      QStringLiteral("Impossibile aprire il file \"%1\": %2").arg(fileName, file.errorString()));
    LoadFromStream(file);
}

void TPngFile::LoadFromStream(QIODevice &stream)
{
    // ReadChunks appends and takes an empty list as the sign that the header is still due, so the
    // old chunks must go first.
    Clear();
    try {
        ReadChunks(stream);
    } catch (...) {
        Clear();
        throw;
    }
}

void TPngFile::ReadChunks(QIODevice &stream)
{
    std::uint8_t signature[8];
    if (!ReadExact(stream, signature, 8) || std::memcmp(signature, PngSignature, 8) != 0)
        RaisePngError(*this, TPngErrorKind::InvalidSignature);

    bool imageDecoded = false;
    // Only IEND or an exception ends the loop; a stream that stops without IEND fails at the next
    // read of a chunk head.
    for (;;) {
        std::uint8_t head[8];
        if (!ReadExact(stream, head, 8))
            RaisePngError(*this, TPngErrorKind::UnexpectedEnd);
        const std::uint32_t size = ReadBigEndian32(head);
        const TChunkName name = ChunkNameFromBytes(head + 4);
        if (size > MaxChunkLength)
            RaisePngError(*this, TPngErrorKind::InvalidChunkLength);

        // The header comes first and only once.
        if (m_chunks.empty() && name != IHDRName)
            RaisePngError(*this, TPngErrorKind::HeaderNotPresent);
        if (!m_chunks.empty() && name == IHDRName)
            RaisePngError(*this, TPngErrorKind::InvalidIHDR);

        if (name == IDATName && imageDecoded) {
            // What follows the image rows (the end of the zlib stream, or
            // empty chunks) is checked and dropped: saving writes it anew.
            TChunk rest(*this);
            // The data still has to be read, so that the stream stands at the next chunk head.
            rest.ReadChunk(stream, name, size);
            continue;
        }

        std::unique_ptr<TChunk> chunk = CreateChunk(*this, name);
        chunk->ReadChunk(stream, name, size);
        // A chunk joins the list only after it has been read, so a failing one never gets in, and
        // later chunks find the header in front.
        m_chunks.push_back(std::move(chunk));
        if (name == IDATName)
            imageDecoded = true;
        if (name == IENDName)
            break;
    }
}

bool TPngFile::SaveToStream(QIODevice &stream)
{
    bool ok = WriteExact(stream, PngSignature, 8);
    // WriteChunk stands left of the && so that it runs for each chunk even after a failure, while
    // ok stays false from then on.
    for (const auto &chunk : m_chunks)
        ok = chunk->WriteChunk(stream) && ok;
    return ok;
}

bool TPngFile::SaveToFile(const QString &fileName)
{
    // QSaveFile writes to a temporary file and replaces the target on commit, so an exception
    // while saving leaves the old file as it was.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        RaisePngError(*this, TPngErrorKind::FileError,
                      QStringLiteral("Impossibile scrivere il file \"%1\": %2").arg(fileName, file.errorString()));
    const bool ok = SaveToStream(file);
    if (!file.commit())
        RaisePngError(*this, TPngErrorKind::FileError,
                      QStringLiteral("Impossibile scrivere il file \"%1\": %2").arg(fileName, file.errorString()));
    return ok;
}

} // namespace korvaf::png
