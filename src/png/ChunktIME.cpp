/*
 * Maps the seven data bytes of a tIME chunk to date and time fields: a big-endian 16-bit year,
 * then one byte each for month, day, hour, minute and second. Values pass through in both
 * directions without a range check.
 */
#include "png/ChunktIME.h"

#include "png/PngSupport.h"

namespace korvaf::png {

void TChunktIME::Assign(const TChunk &source)
{
    TChunk::Assign(source);
    if (const auto *time = dynamic_cast<const TChunktIME *>(&source)) {
        Year = time->Year;
        Month = time->Month;
        Day = time->Day;
        Hour = time->Hour;
        Minute = time->Minute;
        Second = time->Second;
    }
}

bool TChunktIME::ReadChunk(QIODevice &stream, TChunkName name, std::uint32_t size)
{
    const bool ok = TChunk::ReadChunk(stream, name, size);
    // Data of another length leaves all six fields unchanged, and the result is that of the base
    // read.
    if (DataSize() == 7) {
        const std::uint8_t *data = Data();
        Year = ReadBigEndian16(data);
        Month = data[2];
        Day = data[3];
        Hour = data[4];
        Minute = data[5];
        Second = data[6];
    }
    return ok;
}

bool TChunktIME::WriteChunk(QIODevice &stream)
{
    ResizeData(7);
    std::uint8_t *data = Data();
    PutBigEndian16(data, Year);
    data[2] = Month;
    data[3] = Day;
    data[4] = Hour;
    data[5] = Minute;
    data[6] = Second;
    return TChunk::WriteChunk(stream);
}

} // namespace korvaf::png
