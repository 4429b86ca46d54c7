/*
 * Holds the gamma value in the chunk's four data bytes and, when read, turns it into the owner's
 * two lookup tables. Only the tables change, not colours already converted with them.
 */
#include "png/ChunkgAMA.h"

#include "png/PngSupport.h"

#include <algorithm>
#include <cmath>

namespace korvaf::png {

TChunkgAMA::TChunkgAMA(TPngOwner &owner)
    : TChunk(owner, StaticClassName)
{
    SetGamma(1);
}

std::uint32_t TChunkgAMA::Gamma()
{
    if (DataSize() != 4)
        SetGamma(1);
    return ReadBigEndian32(Data());
}

void TChunkgAMA::SetGamma(std::uint32_t value)
{
    ResizeData(4);
    PutBigEndian32(Data(), value);
}

void TChunkgAMA::Assign(const TChunk &source)
{
    const auto *gamma = dynamic_cast<const TChunkgAMA *>(&source);
    if (!gamma)
        RaiseError(TPngErrorKind::Error);
    TChunk::Assign(source);
    // Called for its side effect: data of another length become four bytes holding 1.
    Gamma();
}

bool TChunkgAMA::ReadChunk(QIODevice &stream, TChunkName name, std::uint32_t size)
{
    const bool ok = TChunk::ReadChunk(stream, name, size);
    // A gAMA of another length is damaged: it leaves the tables alone
    // rather than darkening the whole image with the stand-in value 1.
    if (DataSize() == 4)
        FillGammaTables(Gamma(), Owner().GammaTable(), Owner().InverseGamma());
    return ok;
}

void TChunkgAMA::FillGammaTables(std::uint32_t value, TGammaTable &gamma, TGammaTable &inverse)
{
    // 0 would mean a division by zero below.
    if (value == 0)
        return;
    const double exponent = 1.0 / (double(value) / 100000.0 * 2.2);
    // For a value of 100000 the exponent is 1 / 2.2, so 64 becomes 136 and inverse[136] is 64.
    // When several i share a level the last one wins; levels that no i reaches keep their old
    // entry.
    for (int i = 0; i < 256; ++i) {
        const double v = 255.0 * std::pow(i / 255.0, exponent);
        const auto level = std::uint8_t(std::lround(std::clamp(v, 0.0, 255.0)));
        gamma[std::size_t(i)] = level;
        inverse[level] = std::uint8_t(i);
    }
}

} // namespace korvaf::png
