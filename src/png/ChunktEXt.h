#pragma once

#include "png/Chunk.h"

#include <QString>

namespace korvaf::png {

// A keyword and its text, in Latin-1 as the format has them.
class TChunktEXt : public TChunk
{
public:
    static constexpr const char *StaticClassName = "TChunktEXt";

    explicit TChunktEXt(TPngOwner &owner)
        : TChunk(owner, StaticClassName)
    {
    }
    const char *ClassName() const override { return StaticClassName; }
    void Assign(const TChunk &source) override;
    bool ReadChunk(QIODevice &stream, TChunkName name, std::uint32_t size) override;
    bool WriteChunk(QIODevice &stream) override;

    QString Keyword;
    QString Text;

protected:
    TChunktEXt(TPngOwner &owner, const char *className)
        : TChunk(owner, className)
    {
    }

    // Length of the keyword: the bytes before the first zero byte.
    std::uint32_t KeywordLength() const;
};

} // namespace korvaf::png
