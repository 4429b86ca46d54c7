#pragma once

#include "png/PngOwner.h"

#include <QIODevice>
#include <QString>

namespace korvaf::png {

class TChunkIHDR;

// A PNG image held as its chunks: loads a file chunk by chunk (the image
// data into the header's bitmap) and saves the chunks back. The owner of the
// chunks it holds.
class TPngFile : public TPngOwner
{
public:
    TPngFile();
    ~TPngFile() override;
    TPngFile(const TPngFile &) = delete;
    TPngFile &operator=(const TPngFile &) = delete;

    // Replaces the chunks with those of the stream; raises the chunk
    // layer's exceptions on a damaged file and is then left empty.
    void LoadFromStream(QIODevice &stream);
    void LoadFromFile(const QString &fileName);

    // Signature and every chunk; false when a chunk could not be written.
    bool SaveToStream(QIODevice &stream);
    // Raises EPngFileError when the file cannot be written.
    bool SaveToFile(const QString &fileName);

    void Clear();

    // The first chunk when it is the header, else null.
    TChunkIHDR *Header() const;

    void SetFilters(unsigned filters) { m_filters = filters; }
    void SetCompressionLevel(int level);
    void SetMaxIdatSize(std::uint32_t size);
    void SetMaxImageBufferSize(std::uint64_t size) { m_maxImageBufferSize = size; }

    // TPngOwner
    TChunkList &Chunks() override { return m_chunks; }
    std::uint8_t InterlaceMethod() const override { return m_interlaceMethod; }
    void SetInterlaceMethod(std::uint8_t method) override;
    unsigned Filters() const override { return m_filters; }
    int CompressionLevel() const override { return m_compressionLevel; }
    std::uint32_t MaxIdatSize() const override { return m_maxIdatSize; }
    TGammaTable &GammaTable() override { return m_gamma; }
    TGammaTable &InverseGamma() override { return m_inverseGamma; }
    void SetPalette(const TPngPalette &palette) override;
    void RaiseError(TPngErrorKind kind, const QString &message) override;
    std::uint64_t MaxImageBufferSize() const override { return m_maxImageBufferSize; }

private:
    void ReadChunks(QIODevice &stream);
    void ResetGamma();

    TChunkList m_chunks;
    std::uint8_t m_interlaceMethod = 0;
    unsigned m_filters = pfNone | pfSub | pfUp | pfAverage | pfPaeth;
    int m_compressionLevel = 6;
    std::uint32_t m_maxIdatSize = 0x10000;
    std::uint64_t m_maxImageBufferSize = DefaultMaxImageBufferSize;
    TGammaTable m_gamma{};
    TGammaTable m_inverseGamma{};
};

} // namespace korvaf::png
