// Images written by the layer read back, in Qt and in the layer, with the
// pixels they were decoded with.

#include "ImageFormats.h"
#include "PngStreams.h"
#include "PngTestSupport.h"

#include "png/ChunkIDAT.h"
#include "png/ChunkIHDR.h"
#include "png/PngFile.h"

#include <QImage>

#include <gtest/gtest.h>

using namespace korvaf::png;
using namespace korvaf::png::test;

namespace {

// Filter sets the encoder is run with, one after the other.
constexpr unsigned FilterSets[] = {
    pfNone | pfSub | pfUp | pfAverage | pfPaeth,
    0,
    pfSub,
    pfUp,
    pfAverage,
    pfPaeth,
    pfUp | pfPaeth,
};

} // namespace

// Each image is loaded with the other interlace method than the one it is saved with, so Save has
// to regroup the pixels into rows of the new layout.
TEST(ImageEncode, EveryFormatWrittenByTheLayerReadsBackInQtAndInTheLayer)
{
    int run = 0;
    for (const TFormat &f : AllFormats)
        for (const TSize &s : TestSizes)
            for (int interlace : {0, 1}) {
                const QString what = Describe(f, s, interlace);
                const TReferenceImage image = MakePattern(s.Width, s.Height, f.ColorType, f.Depth, 7);
                TPngFile png;
                Load(png, EncodeByHand(image, 1 - interlace));
                // Set after Load, because loading takes the interlace method from the file and
                // would replace a value set earlier.
                png.SetInterlaceMethod(std::uint8_t(interlace));
                // A format takes 4 sizes x 2 interlace methods = 8 runs in a row, and there are 7
                // filter sets, so each format meets every set at least once.
                png.SetFilters(FilterSets[run++ % std::size(FilterSets)]);
                png.SetMaxIdatSize(64);
                const QByteArray written = Save(png);

                const THeaderFields header = HeaderOf(written);
                EXPECT_EQ(header.ColorType, f.ColorType) << qPrintable(what);
                // Two-bit grey is held in 4-bit positions and comes out at depth 4. Level 1 of 3
                // becomes 5 of 15, so the colour stays the same though the depth doesn't.
                EXPECT_EQ(header.Depth, f.Depth == 2 ? 4 : f.Depth) << qPrintable(what);
                EXPECT_EQ(header.Interlace, interlace) << qPrintable(what);

                const QImage qt = QImage::fromData(written, "png").convertToFormat(QImage::Format_RGBA64);
                // A failed read gives a null image, which QtColor would throw on; stopping here
                // names the format instead.
                ASSERT_FALSE(qt.isNull()) << qPrintable(what);
                TPngFile again;
                ASSERT_NO_THROW(Load(again, written)) << qPrintable(what);

                // 16-bit alpha is kept to 8 bits and written widened.
                const bool alphaHigh = HasAlpha(f.ColorType) && f.Depth == 16;
                for (std::uint32_t y = 0; y < s.Height; ++y)
                    for (std::uint32_t x = 0; x < s.Width; ++x) {
                        const TRgba16 expected = ExpectedColor(image, x, y);
                        const TRgba16 inQt = QtColor(qt, x, y);
                        ASSERT_TRUE(SameColor(expected, inQt, alphaHigh))
                            << qPrintable(what) << " at " << x << "," << y << ": expected "
                            << qPrintable(ToText(expected)) << ", Qt read " << qPrintable(ToText(inQt));
                        // SameColor skips the low alpha byte in this case, so it is checked here:
                        // 0xAB37 in the source has to come back as 0xABAB.
                        if (alphaHigh) {
                            ASSERT_EQ(inQt.A & 0xFF, inQt.A >> 8) << qPrintable(what);
                        }
                        ASSERT_TRUE(SameColor(expected, DecodedColor(*again.Header(), x, y), alphaHigh))
                            << qPrintable(what) << " at " << x << "," << y;
                    }
            }
}

TEST(ImageEncode, ImageDataIsCutAtTheOwnersMaximumIdatSize)
{
    // A row is 1 + 40 x 4 = 161 bytes, so 30 rows hold 4830 bytes. Stored without compression and
    // cut at 100, they need at least 49 chunks, which is why more than 40 are expected below.
    const TReferenceImage image = MakePattern(40, 30, 6, 8);
    TPngFile png;
    Load(png, EncodeByHand(image, 0));
    png.SetMaxIdatSize(100);
    png.SetCompressionLevel(0); // stored blocks: plenty of output
    const QByteArray written = Save(png);

    std::vector<qsizetype> sizes;
    for (const TRawChunk &chunk : SplitChunks(written))
        if (chunk.Name == "IDAT")
            sizes.push_back(chunk.Data.size());
    ASSERT_GT(sizes.size(), 40u);
    // Chunks before the last must be exactly full; the last one takes the remainder and may not be
    // empty.
    for (std::size_t i = 0; i + 1 < sizes.size(); ++i)
        EXPECT_EQ(sizes[i], 100);
    EXPECT_GT(sizes.back(), 0);
    EXPECT_LE(sizes.back(), 100);
    // This colour type has no PLTE, so the image data object follows IHDR directly at index 1.
    // After Save its count is that of the chunks just written, not of those loaded.
    const auto *idat = dynamic_cast<const TChunkIDAT *>(png.Chunks()[1].get());
    ASSERT_NE(idat, nullptr);
    EXPECT_EQ(idat->ImageChunkCount, sizes.size());
}

// With a single filter on offer the encoder has no choice to make, so the type byte of each row is
// known beforehand. The empty set counts as no filtering, type 0.
TEST(ImageEncode, RowsCarryTheFilterTheOwnersSetAllows)
{
    struct Case
    {
        unsigned filters;
        int expectedType;
    } cases[] = {
        {0, 0}, {pfNone, 0}, {pfSub, 1}, {pfUp, 2}, {pfAverage, 3}, {pfPaeth, 4},
    };
    const TReferenceImage image = MakePattern(20, 6, 2, 8);
    for (const Case &c : cases) {
        TPngFile png;
        Load(png, EncodeByHand(image, 0));
        png.SetFilters(c.filters);
        const QByteArray rows = InflatedImageData(Save(png));
        // One filter type byte and 20 RGB pixels make 61 bytes, so the type bytes of the 6 rows
        // stand at 0, 61, 122 and so on.
        const int rowBytes = 1 + 20 * 3;
        ASSERT_EQ(rows.size(), rowBytes * 6);
        for (int r = 0; r < 6; ++r)
            EXPECT_EQ(int(rows[r * rowBytes]), c.expectedType) << "filters " << c.filters << " row " << r;
    }
}

TEST(ImageEncode, AFlatImageCompressesWithTheSubFilterWhenOffered)
{
    // A horizontal ramp: Sub makes every byte after the first pixel equal,
    // Up leaves the ramp; with Sub and Up on offer Sub wins every row.
    TReferenceImage image;
    image.Width = 32;
    image.Height = 4;
    image.ColorType = 0;
    image.Depth = 8;
    // The last sample is 31 x 7 + 3 x 50 = 367; PackRow keeps its low 8 bits, 111. Sub works
    // modulo 256, so the step stays 7 across the wrap. Under Up, row 0 keeps its ramp and later
    // rows become bytes of 50.
    for (std::uint32_t y = 0; y < 4; ++y)
        for (std::uint32_t x = 0; x < 32; ++x)
            image.Samples.push_back(std::uint16_t(x * 7 + y * 50));
    TPngFile png;
    Load(png, EncodeByHand(image, 0));
    png.SetFilters(pfUp | pfSub);
    const QByteArray rows = InflatedImageData(Save(png));
    // Rows are 33 bytes apart: the type byte and 32 grey samples.
    for (int r = 0; r < 4; ++r)
        EXPECT_EQ(int(rows[r * 33]), 1) << "row " << r;
}

TEST(ImageEncode, AHugeMaximumIdatSizeWritesOneChunk)
{
    const TReferenceImage image = MakePattern(13, 11, 2, 8);
    TPngFile png;
    Load(png, EncodeByHand(image, 0));
    // This is 2^31 - 1, the largest chunk length PNG allows.
    png.SetMaxIdatSize(0x7FFFFFFF);
    const QByteArray written = Save(png);
    int idats = 0;
    for (const TRawChunk &chunk : SplitChunks(written))
        idats += chunk.Name == "IDAT";
    EXPECT_EQ(idats, 1);
    const QImage qt = QImage::fromData(written, "png").convertToFormat(QImage::Format_RGBA64);
    ASSERT_FALSE(qt.isNull());
    // The last pixel of the 13 x 11 image comes from the end of the stream, so a cut stream would
    // show here.
    EXPECT_EQ(QtColor(qt, 12, 10), ExpectedColor(image, 12, 10));
}
