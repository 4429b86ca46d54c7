/*
 * Declares a chunk that holds a date and time as plain numbers, unpacked by ReadChunk and packed
 * again by WriteChunk.
 */
#pragma once

#include "png/Chunk.h"

namespace korvaf::png {

// The time of the last change of the image.
class TChunktIME : public TChunk
{
public:
    static constexpr const char *StaticClassName = "TChunktIME";

    explicit TChunktIME(TPngOwner &owner)
        : TChunk(owner, StaticClassName)
    {
    }
    const char *ClassName() const override { return StaticClassName; }
    void Assign(const TChunk &source) override;
    bool ReadChunk(QIODevice &stream, TChunkName name, std::uint32_t size) override;
    bool WriteChunk(QIODevice &stream) override;

    // The fields stay zero until a seven-byte chunk is read, another tIME chunk is assigned or a
    // caller sets them.
    std::uint16_t Year = 0;
    std::uint8_t Month = 0;
    std::uint8_t Day = 0;
    std::uint8_t Hour = 0;
    std::uint8_t Minute = 0;
    std::uint8_t Second = 0;
};

} // namespace korvaf::png
