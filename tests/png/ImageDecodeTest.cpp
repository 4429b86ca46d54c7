// Images of every colour type, bit depth and interlace method, made by
// another encoder, decode to their pixels.
//
// Qt's PNG writer makes the reference files it can: greyscale 8 and 16,
// palette 1 and 8, RGB and RGBA 8 and 16, never interlaced. The others
// (greyscale 1, 2, 4; palette 2, 4; grey with alpha; every interlaced
// file) are built by hand with zlib from the known samples, with the row
// filter cycling through all five types; Qt's reader checks those files.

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

QByteArray ReferenceFile(const TReferenceImage &image, int interlace)
{
    if (interlace == 0 && QtWrites(image.ColorType, image.Depth))
        return EncodeWithQt(image);
    return EncodeByHand(image, interlace, 3);
}

} // namespace

TEST(ImageDecode, ReferenceFilesAreWhatTheySay)
{
    for (const TFormat &f : AllFormats)
        for (int interlace : {0, 1}) {
            const TReferenceImage image = MakePattern(13, 11, f.ColorType, f.Depth);
            const THeaderFields header = HeaderOf(ReferenceFile(image, interlace));
            EXPECT_EQ(header.ColorType, f.ColorType) << qPrintable(Describe(f, {13, 11}, interlace));
            EXPECT_EQ(header.Depth, f.Depth) << qPrintable(Describe(f, {13, 11}, interlace));
            EXPECT_EQ(header.Interlace, interlace) << qPrintable(Describe(f, {13, 11}, interlace));
        }
}

TEST(ImageDecode, HandBuiltFilesReadInQtAsTheirSamples)
{
    for (const TFormat &f : AllFormats)
        for (const TSize &s : TestSizes)
            for (int interlace : {0, 1}) {
                const TReferenceImage image = MakePattern(s.Width, s.Height, f.ColorType, f.Depth);
                const QImage read = QImage::fromData(EncodeByHand(image, interlace, 2), "png")
                                        .convertToFormat(QImage::Format_RGBA64);
                ASSERT_FALSE(read.isNull()) << qPrintable(Describe(f, s, interlace));
                for (std::uint32_t y = 0; y < s.Height; ++y)
                    for (std::uint32_t x = 0; x < s.Width; ++x)
                        ASSERT_EQ(QtColor(read, x, y), ExpectedColor(image, x, y))
                            << qPrintable(Describe(f, s, interlace)) << " at " << x << "," << y;
            }
}

TEST(ImageDecode, EveryFormatDecodesToItsPixels)
{
    for (const TFormat &f : AllFormats)
        for (const TSize &s : TestSizes)
            for (int interlace : {0, 1}) {
                const QString what = Describe(f, s, interlace);
                const TReferenceImage image = MakePattern(s.Width, s.Height, f.ColorType, f.Depth);
                TPngFile png;
                ASSERT_NO_THROW(Load(png, ReferenceFile(image, interlace))) << qPrintable(what);
                const TChunkIHDR *header = png.Header();
                ASSERT_NE(header, nullptr);
                EXPECT_EQ(png.InterlaceMethod(), interlace) << qPrintable(what);
                const bool alphaHigh = HasAlpha(f.ColorType) && f.Depth == 16;
                for (std::uint32_t y = 0; y < s.Height; ++y)
                    for (std::uint32_t x = 0; x < s.Width; ++x) {
                        const TRgba16 expected = ExpectedColor(image, x, y);
                        const TRgba16 decoded = DecodedColor(*header, x, y);
                        ASSERT_TRUE(SameColor(expected, decoded, alphaHigh))
                            << qPrintable(what) << " at " << x << "," << y << ": expected "
                            << qPrintable(ToText(expected)) << ", decoded " << qPrintable(ToText(decoded));
                    }
            }
}

TEST(ImageDecode, ImageDataOverThreeChunksDecodeAsOneStream)
{
    const TReferenceImage image = MakePattern(33, 9, 2, 8);
    TPngFile png;
    Load(png, EncodeByHand(image, 0, 3));
    const auto *idat = dynamic_cast<const TChunkIDAT *>(png.Chunks()[1].get());
    ASSERT_NE(idat, nullptr);
    EXPECT_EQ(idat->ImageChunkCount, 3u);
    for (std::uint32_t y = 0; y < 9; ++y)
        for (std::uint32_t x = 0; x < 33; ++x)
            ASSERT_EQ(DecodedColor(*png.Header(), x, y), ExpectedColor(image, x, y));
}

TEST(ImageDecode, TheBitmapIsBottomUpWithPaddedRows)
{
    // 5 pixels of 24 bits take 15 bytes, padded to 16; the first PNG row
    // is the last row in memory.
    TReferenceImage image = MakePattern(5, 2, 2, 8);
    TPngFile png;
    Load(png, EncodeByHand(image, 0));
    const TPngBitmap &bitmap = png.Header()->Bitmap;
    EXPECT_EQ(bitmap.RowBytes(), 16u);
    EXPECT_EQ(bitmap.BitsPerPixel(), 24u);
    ASSERT_EQ(bitmap.Bits().size(), 32u);
    const std::uint8_t *top = bitmap.Bits().data() + 16;
    EXPECT_EQ(top[0], image.Sample(0, 0, 2)); // blue first
    EXPECT_EQ(top[1], image.Sample(0, 0, 1));
    EXPECT_EQ(top[2], image.Sample(0, 0, 0));
    EXPECT_EQ(top[15], 0); // padding
}

TEST(ImageDecode, TwoBitGreyLevelsShowAsTheirFullRange)
{
    // Levels 0..3 are kept in 4-bit positions as 0, 5, 10, 15 so that the
    // grey ramp shows 0, 85, 170, 255 (not 0, 68, 136, 204).
    TReferenceImage image;
    image.Width = 4;
    image.Height = 1;
    image.ColorType = 0;
    image.Depth = 2;
    image.Samples = {0, 1, 2, 3};
    TPngFile png;
    Load(png, EncodeByHand(image, 0));
    const TChunkIHDR &header = *png.Header();
    const unsigned expectedIndex[] = {0, 5, 10, 15};
    const std::uint8_t expectedGrey[] = {0, 85, 170, 255};
    for (std::uint32_t x = 0; x < 4; ++x) {
        const unsigned index = BitmapIndex(header.Bitmap.ScanLine(0), x, 4);
        EXPECT_EQ(index, expectedIndex[x]);
        EXPECT_EQ(header.Bitmap.Colors[index].Red, expectedGrey[x]);
    }
}
