/*
 * Splits chunk data at its first zero byte into a Latin-1 keyword and text, and joins the two
 * again for writing. The base class moves the raw bytes, so the fields are decoded after its read
 * and the buffer is rebuilt before its write.
 */
#include "png/ChunktEXt.h"

#include <cstring>

namespace korvaf::png {

void TChunktEXt::Assign(const TChunk &source)
{
    TChunk::Assign(source);
    if (const auto *text = dynamic_cast<const TChunktEXt *>(&source)) {
        Keyword = text->Keyword;
        Text = text->Text;
    }
}

std::uint32_t TChunktEXt::KeywordLength() const
{
    const void *zero = std::memchr(Data(), 0, DataSize());
    // Without a zero byte the whole data counts as keyword, so callers compare the result with
    // DataSize() before stepping past it.
    return zero ? std::uint32_t(static_cast<const std::uint8_t *>(zero) - Data()) : DataSize();
}

bool TChunktEXt::ReadChunk(QIODevice &stream, TChunkName name, std::uint32_t size)
{
    const bool ok = TChunk::ReadChunk(stream, name, size);
    if (DataSize() >= 3) {
        const std::uint32_t keyword = KeywordLength();
        const char *data = reinterpret_cast<const char *>(Data());
        Keyword = QString::fromLatin1(data, keyword);
        // For the 7 bytes "Key", 0, "abc" the keyword length is 3, and the text takes 7 - 3 - 1 =
        // 3 bytes from offset 4.
        Text = keyword < DataSize() ? QString::fromLatin1(data + keyword + 1, DataSize() - keyword - 1)
                                    : QString();
    }
    return ok;
}

bool TChunktEXt::WriteChunk(QIODevice &stream)
{
    const QByteArray bytes = Keyword.toLatin1() + '\0' + Text.toLatin1();
    ResizeData(std::uint32_t(bytes.size()));
    std::memcpy(Data(), bytes.constData(), std::size_t(bytes.size()));
    return TChunk::WriteChunk(stream);
}

} // namespace korvaf::png
