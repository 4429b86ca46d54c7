// Chunks written by the layer have the exact bytes and CRCs of the format,
// and read back into the same fields.

#include "PngTestSupport.h"

#include "png/ChunkIDAT.h"
#include "png/ChunkIEND.h"
#include "png/ChunkIHDR.h"
#include "png/ChunkPLTE.h"
#include "png/ChunkgAMA.h"
#include "png/ChunkpHYs.h"
#include "png/ChunktEXt.h"
#include "png/ChunktIME.h"
#include "png/ChunktRNS.h"
#include "png/ChunkzTXt.h"
#include "png/PngFile.h"
#include "png/PngSupport.h"
#include "png/ZlibBuffer.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace korvaf::png;
using namespace korvaf::png::test;

namespace {

// Returns all that WriteChunk puts out: length, name, data and CRC. The check is an EXPECT because
// a gtest ASSERT cannot be used in a function that returns a value; after a failure the bytes
// written so far are still returned.
QByteArray Written(TChunk &chunk)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(chunk.WriteChunk(buffer));
    return bytes;
}

// Feeds whole chunk bytes (length, name, data, CRC) to ReadChunk.
bool ReadInto(TChunk &chunk, QByteArray bytes)
{
    // QBuffer needs an array it may modify, hence the parameter taken by value. The bytes must
    // hold at least the eight of length and name.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    const auto *p = reinterpret_cast<const std::uint8_t *>(bytes.constData());
    // ReadChunk expects the stream to stand at the data, with length and name already consumed;
    // both are passed as arguments taken from the first eight bytes.
    buffer.seek(8);
    return chunk.ReadChunk(buffer, ChunkNameFromBytes(p + 4), ReadBigEndian32(p));
}

// An owner whose first chunk is a prepared header.
TChunkIHDR &AddHeader(TPngFile &png, int colorType, int depth, std::uint32_t width = 4, std::uint32_t height = 2)
{
    // The four fields come before PrepareImageData, which sets up the image storage from them.
    auto header = std::make_unique<TChunkIHDR>(png);
    header->Width = width;
    header->Height = height;
    header->ColorType = std::uint8_t(colorType);
    header->BitDepth = std::uint8_t(depth);
    header->PrepareImageData();
    // The reference is taken before the pointer is moved away. Moving a unique_ptr leaves the
    // object where it is, so the result stays valid as long as png keeps the chunk.
    TChunkIHDR &result = *header;
    // Goes to the front because the owner accepts a header only as its first chunk.
    png.Chunks().insert(png.Chunks().begin(), std::move(header));
    return result;
}

struct ByteCase
{
    const char *what;
    // Receives the owner so that a case can set a palette, a header or an interlace method before
    // it builds the chunk.
    std::function<std::unique_ptr<TChunk>(TPngFile &)> make;
    const char *hex;
};

} // namespace

TEST(ChunkBytes, WrittenChunksHaveTheFormatsBytesAndCrc)
{
    // The hex is the whole chunk: four bytes of length, four of name, the data, four of CRC. IEND
    // has no data, so it is 00000000, 49454e44 and the CRC ae426082.
    const ByteCase cases[] = {
        {"IEND", [](TPngFile &png) { return std::make_unique<TChunkIEND>(png); },
         "0000000049454e44ae426082"},
        {"IHDR 1x1 RGBA 8",
         [](TPngFile &png) {
             auto h = std::make_unique<TChunkIHDR>(png);
             h->Width = 1;
             h->Height = 1;
             h->BitDepth = 8;
             h->ColorType = 6;
             return h;
         },
         "0000000d49484452000000010000000108060000001f15c489"},
        {"IHDR depth 2 saved as 4, interlace from the owner",
         [](TPngFile &png) {
             // The header's own interlace field is left alone, yet the last data byte is 01:
             // writing takes the value from the owner. Width 300 is 0000012c, height 200 is
             // 000000c8, and the depth byte is 04 although 2 was set.
             png.SetInterlaceMethod(1);
             auto h = std::make_unique<TChunkIHDR>(png);
             h->Width = 300;
             h->Height = 200;
             h->BitDepth = 2;
             h->ColorType = 0;
             return h;
         },
         "0000000d494844520000012c000000c80400000001c5435e1e"},
        {"PLTE from the header's palette",
         [](TPngFile &png) {
             AddHeader(png, 3, 2);
             // Palette entries hold blue first and the file holds red first, so {255, 128, 0, 0}
             // is written as 00 80 ff. Three colours give a length of 9, although depth 2 has room
             // for four.
             png.SetPalette({{0, 0, 255, 0}, {255, 128, 0, 0}, {3, 2, 1, 0}});
             return std::make_unique<TChunkPLTE>(png);
         },
         "00000009504c5445ff00000080ff0102030f320ae7"},
        {"tRNS",
         [](TPngFile &png) {
             auto t = std::make_unique<TChunktRNS>(png);
             // The data size decides how many table entries are written. Entry 2 is not set and
             // keeps its initial 255, which gives 00 80 ff.
             t->ResizeData(3);
             t->AlphaTable[0] = 0;
             t->AlphaTable[1] = 128;
             return t;
         },
         "0000000374524e530080ffecf7b318"},
        {"gAMA 1/2.2",
         [](TPngFile &png) {
             auto g = std::make_unique<TChunkgAMA>(png);
             // 45455 is 0000b18f, the gamma multiplied by 100000. A chunk whose gamma was not set
             // writes 1, as the next case shows.
             g->SetGamma(45455);
             return g;
         },
         "0000000467414d410000b18f0bfc6105"},
        {"new gAMA", [](TPngFile &png) { return std::make_unique<TChunkgAMA>(png); },
         "0000000467414d4100000001fc2250db"},
        {"pHYs",
         [](TPngFile &png) {
             auto p = std::make_unique<TChunkpHYs>(png);
             // 2835 is 00000b13; the two values take four bytes each and the unit one, nine in
             // all.
             p->PPUnitX = 2835;
             p->PPUnitY = 2835;
             p->UnitType = 1;
             return p;
         },
         "000000097048597300000b1300000b1301009a9c18"},
        {"tIME",
         [](TPngFile &png) {
             auto t = std::make_unique<TChunktIME>(png);
             // The year takes two bytes, 2024 being 07e8; the other five fields take one byte
             // each.
             t->Year = 2024;
             t->Month = 2;
             t->Day = 29;
             t->Hour = 13;
             t->Minute = 45;
             t->Second = 7;
             return t;
         },
         "0000000774494d4507e8021d0d2d0758e6b372"},
        {"tEXt in Latin-1",
         [](TPngFile &png) {
             auto t = std::make_unique<TChunktEXt>(png);
             t->Keyword = QStringLiteral("Title");
             // Latin-1 stores the accented letter as the single byte e8, so the length is 5 + 1 +
             // 5 = 11 with the zero between keyword and text. An empty chunk still writes that
             // zero and has length 1.
             t->Text = QStringLiteral("Caffè");
             return t;
         },
         "0000000b744558745469746c650043616666e8b1d91d56"},
        {"empty tEXt", [](TPngFile &png) { return std::make_unique<TChunktEXt>(png); },
         "0000000174455874004f46dae7"},
    };
    for (const ByteCase &c : cases) {
        // A new owner for each case keeps a palette or interlace method set by one from reaching
        // the next. It is declared before the chunk so that it outlives it.
        TPngFile png;
        std::unique_ptr<TChunk> chunk = c.make(png);
        const QByteArray expected = QByteArray::fromHex(c.hex);
        EXPECT_EQ(Written(*chunk).toHex(), expected.toHex()) << c.what;
        // The independent bitwise CRC agrees with the expected bytes.
        EXPECT_EQ(BitwiseCrc(expected.mid(4, expected.size() - 8)),
                  ReadBigEndian32(reinterpret_cast<const std::uint8_t *>(expected.constData()) + expected.size() - 4))
            << c.what;
    }
}

TEST(ChunkBytes, SavingAHeaderOfDepthTwoChangesItToFour)
{
    TPngFile png;
    TChunkIHDR &header = AddHeader(png, 3, 2);
    // The bytes are not needed; the call matters for its effect on the live header, whose BitDepth
    // is changed by writing.
    Written(header);
    EXPECT_EQ(header.BitDepth, 4);
}

TEST(ChunkBytes, ChunksReadBackIntoTheirFields)
{
    TPngFile png;
    // Reading a palette stores its colours in the bitmap of the owner's header, so a prepared one
    // has to be in place first.
    AddHeader(png, 3, 8);

    // This header is not added to the owner's chunks, so png.Header() remains the 8-bit one added
    // above.
    TChunkIHDR header(png);
    ASSERT_TRUE(ReadInto(header, QByteArray::fromHex("0000000d494844520000012c000000c80400000001c5435e1e")));
    EXPECT_EQ(header.Width, 300u);
    EXPECT_EQ(header.Height, 200u);
    EXPECT_EQ(header.BitDepth, 4);
    EXPECT_EQ(header.InterlaceMethod, 1);
    EXPECT_EQ(png.InterlaceMethod(), 1); // the owner takes the header's method
    EXPECT_TRUE(header.ImageDataPrepared());

    TChunkPLTE palette(png);
    ASSERT_TRUE(ReadInto(palette, QByteArray::fromHex("00000009504c5445ff00000080ff0102030f320ae7")));
    EXPECT_EQ(palette.Count, 3u);
    const TPngBitmap &bitmap = png.Header()->Bitmap;
    EXPECT_EQ(bitmap.ColorCount, 3u);
    // Red comes first in the file and blue first in memory: ff 00 00 becomes {0, 0, 255, 0}.
    EXPECT_EQ(bitmap.Colors[0], (TRGBQuad{0, 0, 255, 0}));
    EXPECT_EQ(bitmap.Colors[1], (TRGBQuad{255, 128, 0, 0}));
    EXPECT_EQ(bitmap.Colors[2], (TRGBQuad{3, 2, 1, 0}));

    TChunkpHYs physical(png);
    ASSERT_TRUE(ReadInto(physical, QByteArray::fromHex("000000097048597300000b1300000b1301009a9c18")));
    EXPECT_EQ(physical.PPUnitX, 2835u);
    EXPECT_EQ(physical.PPUnitY, 2835u);
    EXPECT_EQ(physical.UnitType, 1);

    TChunktIME time(png);
    ASSERT_TRUE(ReadInto(time, QByteArray::fromHex("0000000774494d4507e8021d0d2d0758e6b372")));
    EXPECT_EQ(time.Year, 2024);
    EXPECT_EQ(time.Month, 2);
    EXPECT_EQ(time.Day, 29);
    EXPECT_EQ(time.Hour, 13);
    EXPECT_EQ(time.Minute, 45);
    EXPECT_EQ(time.Second, 7);

    TChunktEXt text(png);
    ASSERT_TRUE(ReadInto(text, QByteArray::fromHex("0000000b744558745469746c650043616666e8b1d91d56")));
    EXPECT_EQ(text.Keyword, QStringLiteral("Title"));
    EXPECT_EQ(text.Text, QStringLiteral("Caffè"));
}

TEST(ChunkBytes, ATimeChunkOfEightBytesLoadsWithoutSettingTheDate)
{
    TPngFile png;
    TChunktIME time(png);
    // Seven valid date bytes and one too many. The chunk is accepted and keeps its size of 8, but
    // no field is taken from it.
    ASSERT_TRUE(ReadInto(time, ChunkBytes("tIME", QByteArray::fromHex("07e8021d0d2d0700"))));
    EXPECT_EQ(time.DataSize(), 8u);
    EXPECT_EQ(time.Year, 0);
    EXPECT_EQ(time.Second, 0);

    QByteArray damaged = ChunkBytes("tIME", QByteArray::fromHex("07e8021d0d2d0700"));
    // Offset 10 is the third data byte, after eight of length and name. The CRC is checked even
    // when the content would be ignored.
    damaged[10] = char(damaged[10] ^ 1);
    EXPECT_EQ(Raised([&] { ReadInto(time, damaged); }).Type, typeid(EPngInvalidCRC));
}

TEST(ChunkBytes, TransparencyFlagFollowsTheColourType)
{
    struct Case
    {
        int colorType;
        int depth;
        const char *alphaHex;
        // With a palette the flag is 1 if exactly one entry is below 255; two such entries need
        // graded transparency and give 0. For greyscale and RGB the data name one transparent
        // colour, so the flag is 1 whatever the values.
        int flag;
    } cases[] = {
        {3, 8, "ff00ffff", 1},   // one entry below 255
        {3, 8, "ff0080ff", 0},   // two
        {3, 8, "ffffff", 0},     // none
        {3, 8, "", 0},
        {0, 8, "0010", 1},       // greyscale: the transparent grey
        {2, 8, "000100020003", 1},
        {6, 8, "", 0},
    };
    for (const Case &c : cases) {
        TPngFile png;
        AddHeader(png, c.colorType, c.depth);
        TChunktRNS transparency(png);
        ReadInto(transparency, ChunkBytes("tRNS", QByteArray::fromHex(c.alphaHex)));
        EXPECT_EQ(transparency.BitTransparency, c.flag) << c.colorType << " " << c.alphaHex;
        const QByteArray alpha = QByteArray::fromHex(c.alphaHex);
        for (int i = 0; i < 256; ++i) {
            // The data bytes go into the table as they are, also for greyscale: "0010" gives
            // entries 0 and 16. Entries beyond the data are 255, opaque. The cast is needed
            // because a signed char would turn ff into -1.
            const int expected = i < alpha.size() ? std::uint8_t(alpha[i]) : 255;
            ASSERT_EQ(transparency.AlphaTable[std::size_t(i)], expected) << i;
        }
    }
}

TEST(ChunkBytes, GammaChunkFillsTheOwnersTables)
{
    TPngFile png;
    TChunkgAMA gamma(png);
    // 100000 stands for a gamma of 1.0, which leaves the exponent 1/2.2. With 45455, used further
    // down, 0.45455 x 2.2 is about 1 and the levels map to themselves.
    ReadInto(gamma, ChunkBytes("gAMA", Be32(100000)));
    // 255 x (i/255)^(1/2.2)
    EXPECT_EQ(png.GammaTable()[0], 0);
    EXPECT_EQ(png.GammaTable()[64], 136);
    EXPECT_EQ(png.GammaTable()[128], 186);
    EXPECT_EQ(png.GammaTable()[255], 255);
    // Where several levels meet on one value the inverse keeps the last.
    for (std::size_t i = 0; i < 256; ++i) {
        const std::uint8_t value = png.GammaTable()[i];
        // Only values that occur in the table are looked up. The curve is steep near black, where
        // level 1 already gives about 20, so the values just above 0 belong to no level and are
        // not checked.
        const std::size_t back = png.InverseGamma()[value];
        EXPECT_EQ(png.GammaTable()[back], value) << i;
        EXPECT_GE(back, i) << i;
        // The comparison with 255 comes first because back + 1 would otherwise index past the end
        // of the table.
        EXPECT_TRUE(back == 255 || png.GammaTable()[back + 1] != value) << i;
    }

    TPngFile identity;
    TChunkgAMA usual(identity);
    ReadInto(usual, ChunkBytes("gAMA", Be32(45455)));
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(identity.GammaTable()[std::size_t(i)], i);
}

TEST(ChunkBytes, DamagedGammaChunkLeavesTheTablesAlone)
{
    TPngFile png;
    TChunkgAMA gamma(png);
    // Two data bytes instead of four, with a matching CRC, so it is the size that is wrong and not
    // the checksum.
    ReadInto(gamma, ChunkBytes("gAMA", QByteArray::fromHex("b18f")));
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(png.GammaTable()[std::size_t(i)], i);
    // The chunk falls back to the state of a new one, gamma 1 in four bytes, and does not keep the
    // two bytes it was given.
    EXPECT_EQ(gamma.Gamma(), 1u);
    EXPECT_EQ(gamma.DataSize(), 4u);
}

TEST(ChunkBytes, CompressedTextRoundTrips)
{
    struct Case
    {
        QString text;
        QString readBack;
    } cases[] = {
        {QStringLiteral("Perché no? Caffè & più"), QStringLiteral("Perché no? Caffè & più")},
        {QString(5000, QLatin1Char('x')), QString(5000, QLatin1Char('x'))},
        {QString(), QStringLiteral(" ")}, // an empty text is saved as one blank
    };
    for (const Case &c : cases) {
        TPngFile png;
        TChunkzTXt out(png);
        out.Keyword = QStringLiteral("Comment");
        out.Text = c.text;
        const QByteArray bytes = Written(out);
        // Offset 8 skips length and name. The seven letters are followed by the separating zero
        // and by the compression method, also zero; the explicit length 9 keeps the literal from
        // ending at the first of them.
        EXPECT_EQ(bytes.mid(8, 9), QByteArray("Comment\0\0", 9));
        TChunkzTXt in(png);
        ASSERT_TRUE(ReadInto(in, bytes));
        EXPECT_EQ(in.Keyword, QStringLiteral("Comment"));
        EXPECT_EQ(in.Text, c.readBack);
    }
}

TEST(ChunkBytes, CompressedTextThatDoesNotInflateStaysEmpty)
{
    // 20 MiB of one letter shrink to a small chunk, so the text limit has to act on the inflated
    // size and not on the chunk length.
    QByteArray bomb(20 << 20, 'a');
    // In order: data that is not zlib, a method byte of 1, a stream lacking three of its four
    // checksum bytes, a text over the limit, and a keyword with no zero after it. The explicit
    // length 5 keeps both bytes after "Key" in the array.
    const QByteArray cases[] = {
        QByteArray("Key\0\0", 5) + "not zlib at all",
        QByteArray("Key\0\1", 5) + Compress("another method"),
        QByteArray("Key\0\0", 5) + Compress("cut short").chopped(3),
        QByteArray("Key\0\0", 5) + Compress(bomb, 1), // over the text limit
        QByteArray("KeyWithoutZero"),
    };
    for (const QByteArray &data : cases) {
        TPngFile png;
        TChunkzTXt text(png);
        // A preset text shows that a failed read clears the field, and does not merely leave it as
        // it was.
        text.Text = QStringLiteral("before");
        // Bad compressed text must not raise an exception, so a damaged comment does not cost the
        // user the image.
        ASSERT_NO_THROW(ReadInto(text, ChunkBytes("zTXt", data)));
        EXPECT_TRUE(text.Text.isEmpty()) << data.left(20).toHex().constData();
    }
}

TEST(ChunkBytes, ChunkNameComesFromTheClassName)
{
    TPngFile png;
    EXPECT_EQ(TChunkIHDR(png).ChunkName(), QStringLiteral("IHDR"));
    EXPECT_EQ(TChunkzTXt(png).ChunkName(), QStringLiteral("zTXt"));
    // The base class leaves nothing after its prefix, so its name is empty and its numeric name is
    // 0.
    EXPECT_EQ(TChunk(png).ChunkName(), QString());
    EXPECT_EQ(TChunktEXt(png).Name(), MakeChunkName("tEXt"));
    EXPECT_EQ(TChunk(png).Name(), 0u);
    EXPECT_EQ(TChunk(png).DataSize(), 0u);
}

TEST(ChunkBytes, AssignCopiesBetweenChunksOfTheSameClass)
{
    TPngFile png;
    TChunkIHDR &source = AddHeader(png, 6, 8, 3, 2);
    // The bitmap holds three bytes per pixel with alpha kept apart, so byte 4 of a row is the
    // middle component of the second pixel, while alpha index 2 is the third and last pixel.
    source.Bitmap.ScanLine(1)[4] = 77;
    source.AlphaScanline(1)[2] = 99;
    // The copy has no size and no prepared image yet; Assign has to bring the storage along with
    // the fields.
    TChunkIHDR copy(png);
    copy.Assign(source);
    EXPECT_EQ(copy.Width, 3u);
    EXPECT_EQ(copy.ColorType, 6);
    EXPECT_EQ(copy.Bitmap.ScanLine(1)[4], 77);
    EXPECT_EQ(copy.AlphaScanline(1)[2], 99); // the alpha plane comes along

    TChunkgAMA gamma(png);
    gamma.SetGamma(45455);
    TChunkgAMA gammaCopy(png);
    gammaCopy.Assign(gamma);
    EXPECT_EQ(gammaCopy.Gamma(), 45455u);

    TChunkPLTE palette(png);
    palette.Count = 12;
    TChunkPLTE paletteCopy(png);
    paletteCopy.Assign(palette);
    EXPECT_EQ(paletteCopy.Count, 12u);

    TChunktEXt text(png);
    text.Keyword = QStringLiteral("A");
    text.Text = QStringLiteral("B");
    // The compressed text chunk also accepts a plain text chunk as its source, so here the two
    // classes differ.
    TChunkzTXt compressed(png);
    compressed.Assign(text);
    EXPECT_EQ(compressed.Keyword, QStringLiteral("A"));
    EXPECT_EQ(compressed.Text, QStringLiteral("B"));
}

TEST(ChunkBytes, AssignFromAnotherClassIsRefused)
{
    TPngFile png;
    TChunkIEND end(png);
    const QString message = QStringLiteral("The chunks must be compatible to be assigned.");
    TChunkIHDR header(png);
    TChunkPLTE palette(png);
    TChunkgAMA gamma(png);
    // The element type is spelled out because three pointers to different classes would not let
    // the compiler deduce a common one.
    for (TChunk *chunk : std::initializer_list<TChunk *>{&header, &palette, &gamma}) {
        const TRaised raised = Raised([&] { chunk->Assign(end); });
        EXPECT_EQ(raised.Type, typeid(EPngError)) << chunk->ClassName();
        EXPECT_EQ(raised.Message, message) << chunk->ClassName();
    }
}

TEST(ChunkBytes, ChunksThatNeedTheHeaderRefuseToWorkWithoutIt)
{
    const QString message = QStringLiteral(
        "This operation is not valid because the current image contains no valid header.");
    // These chunks are well formed, so the missing header is the only reason left for the
    // exception.
    const QByteArray imageData = ChunkBytes("IDAT", Compress(QByteArray(4, '\0')));
    const QByteArray palette = ChunkBytes("PLTE", QByteArray::fromHex("010203"));
    const QByteArray transparency = ChunkBytes("tRNS", QByteArray::fromHex("00"));
    // No chunk at all, and a first chunk that is not the header.
    for (bool textFirst : {false, true}) {
        // The chunks tested below only refer to this owner and are not added to it, so its list
        // stays empty or holds just the text chunk.
        TPngFile png;
        if (textFirst)
            png.Chunks().push_back(std::make_unique<TChunktEXt>(png));
        struct Case
        {
            const char *what;
            std::function<void()> call;
        } cases[] = {
            {"IDAT read", [&] { TChunkIDAT c(png); ReadInto(c, imageData); }},
            {"IDAT write", [&] { TChunkIDAT c(png); Written(c); }},
            {"PLTE read", [&] { TChunkPLTE c(png); ReadInto(c, palette); }},
            {"PLTE write", [&] { TChunkPLTE c(png); Written(c); }},
            {"tRNS read", [&] { TChunktRNS c(png); ReadInto(c, transparency); }},
        };
        for (const Case &c : cases) {
            const TRaised raised = Raised(c.call);
            // The expected type is the same for reading and writing, and for an empty list as well
            // as for a wrong first chunk.
            EXPECT_EQ(raised.Type, typeid(EPNGHeaderNotPresent)) << c.what << " " << textFirst;
            EXPECT_EQ(raised.Message, message) << c.what << " " << textFirst;
        }
    }
}

TEST(ChunkBytes, AssignCopiesTransparencyTimeAndPhysicalSize)
{
    TPngFile png;
    TChunktRNS transparency(png);
    // The size has to be copied besides the table, since it decides how many entries are written.
    transparency.ResizeData(2);
    transparency.AlphaTable[1] = 7;
    transparency.BitTransparency = 1;
    TChunktRNS transparencyCopy(png);
    transparencyCopy.Assign(transparency);
    EXPECT_EQ(transparencyCopy.AlphaTable, transparency.AlphaTable);
    EXPECT_EQ(transparencyCopy.BitTransparency, 1);
    EXPECT_EQ(transparencyCopy.DataSize(), 2u);

    TChunktIME time(png);
    time.Year = 1999;
    time.Month = 12;
    time.Day = 31;
    time.Hour = 23;
    time.Minute = 59;
    time.Second = 58;
    TChunktIME timeCopy(png);
    timeCopy.Assign(time);
    // Comparing the written bytes covers all date fields at once.
    EXPECT_EQ(Written(timeCopy), Written(time));
    EXPECT_EQ(timeCopy.Second, 58);

    TChunkpHYs physical(png);
    // The two values differ so that a copy with X and Y exchanged would show.
    physical.PPUnitX = 3780;
    physical.PPUnitY = 1890;
    physical.UnitType = 1;
    TChunkpHYs physicalCopy(png);
    physicalCopy.Assign(physical);
    EXPECT_EQ(physicalCopy.PPUnitX, 3780u);
    EXPECT_EQ(physicalCopy.PPUnitY, 1890u);
    EXPECT_EQ(physicalCopy.UnitType, 1);
}
