/*
 * Carries palette colours between the chunk's red, green, blue triples and the colour tables, with
 * gamma applied on the way in and its inverse on the way out. The gamma table is used as it stands
 * when the palette is read, so a gAMA counts only if it was read before.
 */
#include "png/ChunkPLTE.h"

#include "png/ChunkIHDR.h"

namespace korvaf::png {

void TChunkPLTE::Assign(const TChunk &source)
{
    const auto *palette = dynamic_cast<const TChunkPLTE *>(&source);
    if (!palette)
        RaiseError(TPngErrorKind::Error);
    TChunk::Assign(source);
    Count = palette->Count;
}

bool TChunkPLTE::ReadChunk(QIODevice &stream, TChunkName name, std::uint32_t size)
{
    const bool ok = TChunk::ReadChunk(stream, name, size);
    // Empty data pass and give a Count of 0.
    if (DataSize() % 3 != 0 || DataSize() / 3 > 256)
        RaiseError(TPngErrorKind::InvalidPalette);

    Count = DataSize() / 3;
    const TGammaTable &gamma = Owner().GammaTable();
    TPngPalette palette(Count);
    for (unsigned i = 0; i < Count; ++i) {
        const std::uint8_t *rgb = Data() + 3 * i;
        // TRGBQuad starts with blue, so the triple is turned round.
        palette[i] = {gamma[rgb[2]], gamma[rgb[1]], gamma[rgb[0]], 0};
    }
    Owner().SetPalette(palette);
    return ok;
}

bool TChunkPLTE::WriteChunk(QIODevice &stream)
{
    const TChunkIHDR &header = RequireHeader();
    unsigned count = Count != 0 ? Count : header.Bitmap.ColorCount;
    // Count is a public field, so it is limited here.
    if (count > 256)
        count = 256;
    const TGammaTable &inverse = Owner().InverseGamma();
    ResizeData(count * 3);
    for (unsigned i = 0; i < count; ++i) {
        const TRGBQuad &entry = header.Bitmap.Colors[i];
        std::uint8_t *rgb = Data() + 3 * i;
        rgb[0] = inverse[entry.Red];
        rgb[1] = inverse[entry.Green];
        rgb[2] = inverse[entry.Blue];
    }
    return TChunk::WriteChunk(stream);
}

} // namespace korvaf::png
