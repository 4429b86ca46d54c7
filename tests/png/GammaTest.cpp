// A gAMA chunk changes what the image shows: colour samples, palette
// entries and the grey ramp go through the gamma table when read, and back
// through the inverse table when written.

#include "PngStreams.h"
#include "PngTestSupport.h"

#include "png/ChunkIHDR.h"
#include "png/PngFile.h"


#include <gtest/gtest.h>

#include <cmath>

using namespace korvaf::png;
using namespace korvaf::png::test;

namespace {

// gAMA 100000: every level lifted by the exponent 1 / 2.2, computed here
// without the layer.
std::uint8_t Lifted(int level)
{
    return std::uint8_t(std::lround(255.0 * std::pow(level / 255.0, 1.0 / 2.2)));
}

// The level written back for a shown value: the highest level that shows so.
std::uint8_t WrittenBack(std::uint8_t shown)
{
    int level = -1;
    for (int i = 0; i < 256; ++i)
        if (Lifted(i) == shown)
            level = i;
    return std::uint8_t(level);
}

const QByteArray Gamma100000 = ChunkBytes("gAMA", Be32(100000));

QByteArray DataOf(const QByteArray &file, const char *name)
{
    for (const TRawChunk &chunk : SplitChunks(file))
        if (chunk.Name == name)
            return chunk.Data;
    return {};
}

const std::uint8_t RgbSamples[] = {0, 1, 7, 64, 128, 200, 250, 254, 255};

} // namespace

TEST(Gamma, ColourSamplesAreShownThroughTheGammaTableAndWrittenBackThroughItsInverse)
{
    // Three RGB pixels in one row, unfiltered.
    QByteArray row(1, '\0');
    for (std::uint8_t s : RgbSamples)
        row.append(char(s));
    TPngFile png;
    png.SetFilters(pfNone);
    Load(png, Signature() + ChunkBytes("IHDR", IhdrData(3, 1, 8, 2, 0)) + Gamma100000
                  + ChunkBytes("IDAT", Compress(row)) + ChunkBytes("IEND", {}));

    const std::uint8_t *pixels = png.Header()->Bitmap.ScanLine(0);
    for (int x = 0; x < 3; ++x) {
        EXPECT_EQ(pixels[3 * x + 0], Lifted(RgbSamples[3 * x + 2])) << "blue of " << x;
        EXPECT_EQ(pixels[3 * x + 1], Lifted(RgbSamples[3 * x + 1])) << "green of " << x;
        EXPECT_EQ(pixels[3 * x + 2], Lifted(RgbSamples[3 * x + 0])) << "red of " << x;
    }

    const QByteArray written = Save(png);
    EXPECT_EQ(DataOf(written, "gAMA"), Be32(100000));
    const QByteArray rows = InflatedImageData(written);
    ASSERT_EQ(rows.size(), 1 + 9);
    EXPECT_EQ(rows[0], '\0');
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(std::uint8_t(rows[1 + i]), WrittenBack(Lifted(RgbSamples[i]))) << "sample " << i;

    // Read again, the image shows the same colours.
    TPngFile again;
    Load(again, written);
    EXPECT_EQ(again.Header()->Bitmap.Bits(), png.Header()->Bitmap.Bits());
}

TEST(Gamma, PaletteEntriesAndTheGreyRampGoThroughTheGammaTable)
{
    const QByteArray palette = QByteArray::fromHex("000000" "408020" "ff01c8");
    TPngFile indexed;
    Load(indexed, Signature() + ChunkBytes("IHDR", IhdrData(3, 1, 8, 3, 0)) + Gamma100000
                      + ChunkBytes("PLTE", palette)
                      + ChunkBytes("IDAT", Compress(QByteArray::fromHex("00000102")))
                      + ChunkBytes("IEND", {}));
    const TPngBitmap &bitmap = indexed.Header()->Bitmap;
    for (int i = 0; i < 3; ++i) {
        const auto *rgb = reinterpret_cast<const std::uint8_t *>(palette.constData()) + 3 * i;
        const TRGBQuad expected{Lifted(rgb[2]), Lifted(rgb[1]), Lifted(rgb[0]), 0};
        EXPECT_EQ(bitmap.Colors[std::size_t(i)], expected) << "entry " << i;
    }
    // The palette is written back through the inverse table.
    const QByteArray written = DataOf(Save(indexed), "PLTE");
    ASSERT_EQ(written.size(), 9);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(std::uint8_t(written[i]), WrittenBack(Lifted(std::uint8_t(palette[i]))))
            << "byte " << i;

    // Greyscale of 4 bits: entry i shows level i x 17 lifted.
    TPngFile grey;
    Load(grey, Signature() + ChunkBytes("IHDR", IhdrData(2, 1, 4, 0, 0)) + Gamma100000
                   + ChunkBytes("IDAT", Compress(QByteArray::fromHex("003f")))
                   + ChunkBytes("IEND", {}));
    const TPngBitmap &ramp = grey.Header()->Bitmap;
    ASSERT_EQ(ramp.ColorCount, 16u);
    for (int i = 0; i < 16; ++i) {
        const std::uint8_t v = Lifted(i * 17);
        EXPECT_EQ(ramp.Colors[std::size_t(i)], (TRGBQuad{v, v, v, 0})) << "entry " << i;
    }
    // The indices themselves are not changed.
    EXPECT_EQ(BitmapIndex(ramp.ScanLine(0), 0, 4), 3u);
    EXPECT_EQ(BitmapIndex(ramp.ScanLine(0), 1, 4), 15u);
}
