/*
 * Keeps a 256-entry alpha table beside the raw chunk data: reading copies the data into the table,
 * and writing copies the table back over the data at its current length. Reading also needs the
 * image header, whose colour type decides how BitTransparency is set.
 */
#include "png/ChunktRNS.h"

#include "png/ChunkIHDR.h"
#include "png/PngSupport.h"

#include <algorithm>
#include <cstring>

namespace korvaf::png {

void TChunktRNS::Assign(const TChunk &source)
{
    if (const auto *transparency = dynamic_cast<const TChunktRNS *>(&source)) {
        AlphaTable = transparency->AlphaTable;
        BitTransparency = transparency->BitTransparency;
    }
    TChunk::Assign(source);
}

bool TChunktRNS::ReadChunk(QIODevice &stream, TChunkName name, std::uint32_t size)
{
    const bool ok = TChunk::ReadChunk(stream, name, size);
    // Checked before the copy below, which would otherwise run past the 256-byte table.
    if (DataSize() > 256)
        RaiseError(TPngErrorKind::InvalidPalette);
    const TChunkIHDR &header = RequireHeader();

    // Entries the chunk does not cover stay opaque: 3 data bytes set entries 0 to 2 and leave 3 to
    // 255 at 255.
    AlphaTable.fill(255);
    std::memcpy(AlphaTable.data(), Data(), DataSize());
    switch (header.ColorType) {
    case COLOR_GRAYSCALE:
    case COLOR_RGB:
        BitTransparency = 1;
        break;
    case COLOR_PALETTE:
        // A partly opaque entry counts like a fully transparent one, so a single 128 gives 1,
        // while two entries below 255 give 0.
        BitTransparency =
            std::count_if(AlphaTable.begin(), AlphaTable.end(), [](std::uint8_t a) { return a < 255; }) == 1;
        break;
    default:
        break;
    }
    return ok;
}

bool TChunktRNS::WriteChunk(QIODevice &stream)
{
    if (DataSize() <= 256)
        std::memcpy(Data(), AlphaTable.data(), DataSize());
    return TChunk::WriteChunk(stream);
}

} // namespace korvaf::png
