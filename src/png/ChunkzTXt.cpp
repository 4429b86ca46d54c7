/*
 * Reads and writes a keyword with zlib-compressed text, laid out as keyword, zero byte, method
 * byte 0 and compressed data. Keyword splitting and Assign are inherited from the uncompressed
 * text chunk. An unknown method or a failed inflation leaves the text empty but does not change
 * the result of the read.
 */
#include "png/ChunkzTXt.h"

#include "png/ZlibBuffer.h"

#include <cstring>

namespace korvaf::png {

bool TChunkzTXt::ReadChunk(QIODevice &stream, TChunkName name, std::uint32_t size)
{
    const bool ok = TChunk::ReadChunk(stream, name, size);
    if (DataSize() >= 4) {
        const std::uint32_t keyword = KeywordLength();
        Keyword = QString::fromLatin1(reinterpret_cast<const char *>(Data()), keyword);
        Text.clear();
        // The compression method byte follows the keyword's zero byte.
        const std::uint32_t method = keyword + 1;
        if (method < DataSize() && Data()[method] == 0) {
            QByteArray text;
            // With a 3-letter keyword the method byte is at offset 4 and the compressed bytes
            // start at offset 5.
            if (InflateBuffer(Data() + method + 1, DataSize() - method - 1, MaxTextSize, text))
                Text = QString::fromLatin1(text);
        }
    }
    return ok;
}

bool TChunkzTXt::WriteChunk(QIODevice &stream)
{
    // Empty text is written as one space, so it reads back as " ".
    const QByteArray text = Text.isEmpty() ? QByteArray(" ") : Text.toLatin1();
    QByteArray compressed;
    // A failure returns here, before the chunk's data is changed or anything is written.
    if (!DeflateBuffer(reinterpret_cast<const std::uint8_t *>(text.constData()), std::size_t(text.size()),
                       Owner().CompressionLevel(), compressed))
        return false;

    const QByteArray bytes = Keyword.toLatin1() + '\0' + '\0' + compressed;
    ResizeData(std::uint32_t(bytes.size()));
    std::memcpy(Data(), bytes.constData(), std::size_t(bytes.size()));
    return TChunk::WriteChunk(stream);
}

} // namespace korvaf::png
