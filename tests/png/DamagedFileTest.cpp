// Damaged and hostile files give the layer's exception with its message,
// and never more than that.

#include "PngTestSupport.h"

#include "png/PngErrors.h"
#include "png/PngFile.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <functional>
#include <typeindex>

using namespace korvaf::png;
using namespace korvaf::png::test;

namespace {

// The texts are compared in full, so a change of wording in the library needs the same change
// here.
const QString CrcMessage = QStringLiteral(
    "This \"Portable Network Graphics\" image is not valid because it contains invalid pieces of data (crc error)");
const QString IhdrMessage = QStringLiteral(
    "The \"Portable Network Graphics\" image could not be loaded because one of its main piece of data (ihdr) "
    "might be corrupted");
const QString MissingIdatMessage =
    QStringLiteral("This \"Portable Network Graphics\" image is invalid because it has missing image parts.");
// Only the beginning of the message: the cases append zlib's own description and code, for example
// "data error (-3)".
const QString ZlibMessage =
    QStringLiteral("Could not decompress the image because it contains invalid compressed data.\r\n Description: ");
const QString PaletteMessage =
    QStringLiteral("The \"Portable Network Graphics\" image contains an invalid palette.");
const QString SizeMessage = QStringLiteral(
    "This \"Portable Network Graphics\" image is not supported because either it's width or height exceeds the "
    "maximum size, which is 65535 pixels length.");
const QString CompressionMessage = QStringLiteral(
    "This \"Portable Network Graphics\" image is encoded with an unknown compression scheme which could not be "
    "decoded.");
const QString InterlaceMessage = QStringLiteral(
    "This \"Portable Network Graphics\" image uses an unknown interlace scheme which could not be decoded.");
const QString HeaderMessage =
    QStringLiteral("This operation is not valid because the current image contains no valid header.");
const QString EndMessage = QStringLiteral(
    "L'immagine \"Portable Network Graphics\" è incompleta: il file finisce prima della fine dei suoi dati.");
const QString LengthMessage = QStringLiteral(
    "L'immagine \"Portable Network Graphics\" non è valida perché un suo blocco di dati dichiara una lunghezza "
    "impossibile.");
const QString FormatMessage = QStringLiteral(
    "L'immagine \"Portable Network Graphics\" non è valida perché la sua intestazione (ihdr) indica una dimensione "
    "nulla o una profondità di colore non ammessa per il suo tipo di colore.");
const QString TooLargeMessage = QStringLiteral(
    "L'immagine \"Portable Network Graphics\" non può essere caricata perché richiede più memoria di quella "
    "consentita.");
const QString FilterMessage = QStringLiteral(
    "L'immagine \"Portable Network Graphics\" non è valida perché una riga dei suoi dati usa un filtro "
    "sconosciuto.");
const QString SignatureMessage =
    QStringLiteral("Il file non è un'immagine \"Portable Network Graphics\": manca la firma iniziale.");

// 8 x 4 RGB, one row per filter type, rows 0..3.
QByteArray Rows(int rows = 4, std::uint8_t filter = 0)
{
    // Each row is the filter byte followed by 24 sample bytes, 8 pixels of 3. Four rows make 100
    // bytes with samples 0 to 95, and the same filter byte stands in front of all of them.
    QByteArray raw;
    for (int y = 0; y < rows; ++y) {
        raw.append(char(filter));
        for (int i = 0; i < 24; ++i)
            raw.append(char(y * 24 + i));
    }
    return raw;
}

// The defaults describe the image that Rows() fills, so a case names only what it changes.
QByteArray Ihdr(std::uint32_t width = 8, std::uint32_t height = 4, int depth = 8, int colorType = 2,
                int interlace = 0)
{
    return ChunkBytes("IHDR", IhdrData(width, height, depth, colorType, interlace));
}

QByteArray End()
{
    return ChunkBytes("IEND", {});
}

// The compressed rows cut into three IDAT chunks.
QByteArray ThreeIdats(const QByteArray &compressed, const QByteArray &between = {})
{
    // Rounded down; the last piece runs to the end and takes the remainder, so 100 bytes are cut
    // into 33, 33 and 34. The bytes in between go after the first piece.
    const qsizetype third = compressed.size() / 3;
    return ChunkBytes("IDAT", compressed.left(third)) + between
        + ChunkBytes("IDAT", compressed.mid(third, third)) + ChunkBytes("IDAT", compressed.mid(2 * third));
}

QByteArray ValidFile()
{
    // The image data begin at offset 33, after 8 bytes of signature and 25 of header chunk (8 + 13
    // + 4). The cases below count their offsets from there.
    return Signature() + Ihdr() + ThreeIdats(Compress(Rows())) + End();
}

QByteArray Flip(QByteArray bytes, qsizetype at)
{
    // Changes one bit in the copy and leaves the length as it was, so the chunk structure still
    // reads correctly and only the CRC can tell.
    bytes[at] = char(bytes[at] ^ 0x01);
    return bytes;
}

// The owner comes from the caller, who can then look at its state after the load. Without an
// exception the Type is typeid(void).
TRaised LoadRaised(QByteArray bytes, TPngFile &png)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return Raised([&] { png.LoadFromStream(buffer); });
}

// A stream that cannot tell its size, as a pipe.
class SequentialStream : public QIODevice
{
public:
    explicit SequentialStream(QByteArray bytes)
        : m_bytes(std::move(bytes))
    {
        // Opened at once, so a test can hand the stream straight to the loader.
        open(QIODevice::ReadOnly);
    }
    // A sequential device cannot seek, and its size() reports only what is available, so a
    // declared length cannot be checked against a total.
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *data, qint64 max) override
    {
        // Delivers no more than what is left; at the end n is 0 and the position stays where it
        // is.
        const qint64 n = std::min<qint64>(max, m_bytes.size() - m_at);
        std::memcpy(data, m_bytes.constData() + m_at, std::size_t(n));
        m_at += n;
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_bytes;
    qint64 m_at = 0;
};

struct Case
{
    const char *what;
    QByteArray file;
    // A type_index because, unlike type_info, it can be copied into the table.
    std::type_index type;
    QString message;
};

} // namespace

TEST(DamagedFile, TheValidFileLoads)
{
    TPngFile png;
    EXPECT_EQ(LoadRaised(ValidFile(), png).Type, typeid(void));
    ASSERT_NE(png.Header(), nullptr);
    // Header, image data and end: the three consecutive IDATs become one chunk.
    EXPECT_EQ(png.Chunks().size(), 3u);
}

TEST(DamagedFile, EachDamageGivesItsException)
{
    const QByteArray valid = ValidFile();
    const QByteArray rows = Compress(Rows());
    QByteArray wrongZlibHeader = rows;
    // The first two bytes of a zlib stream, read as one number, must be a multiple of 31. Flipping
    // 0x20 changes that number by 32, so the check fails. The chunk CRC is computed afterwards and
    // matches, leaving the error to zlib.
    wrongZlibHeader[1] = char(wrongZlibHeader[1] ^ 0x20);

    // 257 x 3 = 771 bytes, a multiple of 3, so only the number of entries is wrong, unlike in the
    // palette of 7 bytes.
    QByteArray bigPalette;
    for (int i = 0; i < 257; ++i)
        bigPalette.append("abc");

    // In the second offset, 33 + 8 + a third reaches the CRC of the first IDAT, 12 passes that CRC
    // and the next length and name, and 2 picks the third data byte. A cut at 31 keeps two of the
    // header's four CRC bytes. Dropping 8 bytes of zlib data loses the checksum and part of the
    // rows, so more data is awaited when IEND comes; Rows(3) is a complete stream with 75 of the
    // 100 bytes, which gives zlib's "stream end".
    const Case cases[] = {
        {"a flipped byte in the header", Flip(valid, 8 + 8 + 5), typeid(EPngInvalidCRC), CrcMessage},
        {"a flipped byte in the second IDAT", Flip(valid, 33 + 8 + rows.size() / 3 + 12 + 2),
         typeid(EPngInvalidCRC), CrcMessage},
        {"a flipped CRC byte of IEND", Flip(valid, valid.size() - 1), typeid(EPngInvalidCRC), CrcMessage},
        {"width 65536", Signature() + Ihdr(65536, 1) + End(), typeid(EPNGSizeExceeds), SizeMessage},
        {"height 70000", Signature() + Ihdr(1, 70000) + End(), typeid(EPNGSizeExceeds), SizeMessage},
        {"a chunk between two IDATs",
         Signature() + Ihdr() + ThreeIdats(rows, ChunkBytes("tEXt", QByteArray("a\0b", 3))) + End(),
         typeid(EPNGMissingMultipleIDAT), MissingIdatMessage},
        {"image data cut short before IEND",
         Signature() + Ihdr() + ChunkBytes("IDAT", rows.left(rows.size() - 8)) + End(),
         typeid(EPNGMissingMultipleIDAT), MissingIdatMessage},
        {"interlace method 2", Signature() + Ihdr(8, 4, 8, 2, 2) + End(), typeid(EPNGUnknownInterlace),
         InterlaceMessage},
        {"compression method 1",
         Signature() + ChunkBytes("IHDR", IhdrData(8, 4, 8, 2, 0).replace(10, 1, "\x01")) + End(),
         typeid(EPNGUnknownCompression), CompressionMessage},
        {"a header of 12 bytes", Signature() + ChunkBytes("IHDR", IhdrData(8, 4, 8, 2, 0).left(12)) + End(),
         typeid(EPngInvalidIHDR), IhdrMessage},
        {"a second header", Signature() + Ihdr() + Ihdr() + End(), typeid(EPngInvalidIHDR), IhdrMessage},
        {"a palette of 7 bytes", Signature() + Ihdr(8, 4, 8, 3) + ChunkBytes("PLTE", "1234567") + End(),
         typeid(EPNGInvalidPalette), PaletteMessage},
        {"a palette of 257 entries", Signature() + Ihdr(8, 4, 8, 3) + ChunkBytes("PLTE", bigPalette) + End(),
         typeid(EPNGInvalidPalette), PaletteMessage},
        {"transparency of 257 bytes", Signature() + Ihdr(8, 4, 8, 3) + ChunkBytes("tRNS", QByteArray(257, 'x')) + End(),
         typeid(EPNGInvalidPalette), PaletteMessage},
        {"image data before the header", Signature() + ChunkBytes("IDAT", rows) + Ihdr() + End(),
         typeid(EPNGHeaderNotPresent), HeaderMessage},
        {"a zlib header that does not check",
         Signature() + Ihdr() + ChunkBytes("IDAT", wrongZlibHeader) + End(), typeid(EPNGZLIBError),
         ZlibMessage + QStringLiteral("data error (-3)")},
        {"a zlib stream that ends before the last row",
         Signature() + Ihdr() + ChunkBytes("IDAT", Compress(Rows(3))) + End(), typeid(EPNGZLIBError),
         ZlibMessage + QStringLiteral("stream end (1)")},
        {"a row filter of type 5", Signature() + Ihdr() + ChunkBytes("IDAT", Compress(Rows(4, 5))) + End(),
         typeid(EPNGInvalidFilter), FilterMessage},
        {"no signature", valid.mid(8), typeid(EPNGInvalidSignature), SignatureMessage},
        {"an empty file", QByteArray(), typeid(EPNGInvalidSignature), SignatureMessage},
        {"a file cut inside the image data", valid.left(60), typeid(EPNGUnexpectedEnd), EndMessage},
        {"a file cut inside a chunk's CRC", valid.left(31), typeid(EPNGUnexpectedEnd), EndMessage},
        {"no IEND", valid.chopped(12), typeid(EPNGUnexpectedEnd), EndMessage},
        {"a chunk that claims 2 GB", Signature() + Ihdr() + Be32(0x7FFFFFFF) + "tEXtabc",
         typeid(EPNGUnexpectedEnd), EndMessage},
        {"a length above 2^31 - 1", Signature() + Ihdr() + Be32(0x80000000u) + "tEXtabc",
         typeid(EPNGInvalidChunkLength), LengthMessage},
        {"an IDAT length above 2^31 - 1",
         Signature() + Ihdr() + ChunkBytes("IDAT", rows.left(5)) + Be32(0xFFFFFFF0u) + "IDATabc",
         typeid(EPNGInvalidChunkLength), LengthMessage},
        {"RGB of 4 bits", Signature() + Ihdr(8, 4, 4, 2) + End(), typeid(EPNGInvalidFormat), FormatMessage},
        {"palette of 16 bits", Signature() + Ihdr(8, 4, 16, 3) + End(), typeid(EPNGInvalidFormat), FormatMessage},
        {"colour type 5", Signature() + Ihdr(8, 4, 8, 5) + End(), typeid(EPNGInvalidFormat), FormatMessage},
        {"depth 3", Signature() + Ihdr(8, 4, 3, 0) + End(), typeid(EPNGInvalidFormat), FormatMessage},
        {"width 0", Signature() + Ihdr(0, 4) + End(), typeid(EPNGInvalidFormat), FormatMessage},
        {"65535 x 65535 RGBA of 16 bits", Signature() + Ihdr(65535, 65535, 16, 6) + End(),
         typeid(EPNGImageTooLarge), TooLargeMessage},
    };
    for (const Case &c : cases) {
        // A new owner per case, so the empty chunk list checked below is the result of this load
        // alone.
        TPngFile png;
        const TRaised raised = LoadRaised(c.file, png);
        // Compares the exact type; an exception of a base or derived class would fail.
        EXPECT_EQ(raised.Type, c.type) << c.what << ": " << raised.Type.name();
        EXPECT_EQ(raised.Message, c.message) << c.what;
        EXPECT_TRUE(png.Chunks().empty()) << c.what; // a failed load leaves nothing half read
    }
}

TEST(DamagedFile, Width65535IsAccepted)
{
    // 65535 pixels of one bit need 8192 bytes, the last bit being padding, and the filter byte
    // comes in front.
    QByteArray row(1 + 8192, '\0');
    TPngFile png;
    const TRaised raised =
        LoadRaised(Signature() + Ihdr(65535, 1, 1, 0) + ChunkBytes("IDAT", Compress(row)) + End(), png);
    // The message is printed on failure, since the type alone would not say which check refused
    // the file.
    EXPECT_EQ(raised.Type, typeid(void)) << qPrintable(raised.Message);
    ASSERT_NE(png.Header(), nullptr);
    EXPECT_EQ(png.Header()->Width, 65535u);
}

TEST(DamagedFile, TheImageLimitIsTheOwners)
{
    // 1000 x 1000 RGBA: 3 MB of bitmap and 1 MB of alpha.
    const QByteArray file = Signature() + Ihdr(1000, 1000, 8, 6) + End();
    // 1000 x 1000 x 3 + 1000 x 1000 = 4,000,000 bytes. One byte less is refused and the exact
    // amount is accepted, so the limit itself is still allowed.
    TPngFile small;
    small.SetMaxImageBufferSize(4'000'000 - 1);
    EXPECT_EQ(LoadRaised(file, small).Type, typeid(EPNGImageTooLarge));
    TPngFile enough;
    enough.SetMaxImageBufferSize(4'000'000);
    // The file has no image data at all and still loads, so the refusal above can only come from
    // the size given in the header.
    EXPECT_EQ(LoadRaised(file, enough).Type, typeid(void));
}

TEST(DamagedFile, ALengthWithoutItsDataEndsQuicklyOnAStreamOfUnknownSize)
{
    // The chunk claims 2^31 - 1 bytes and 100 follow. The loader has to find the end by reading,
    // so memory must not be reserved for the claimed length beforehand.
    SequentialStream stream(Signature() + Ihdr() + Be32(0x7FFFFFFF) + "tEXt" + QByteArray(100, 'x'));
    TPngFile png;
    EXPECT_EQ(Raised([&] { png.LoadFromStream(stream); }).Type, typeid(EPNGUnexpectedEnd));
}

TEST(DamagedFile, ImageDataAfterTheImageIsCheckedAndDropped)
{
    // The zlib checksum in an IDAT of its own, and an empty IDAT after it.
    const QByteArray rows = Compress(Rows());
    // Without its last four bytes the zlib stream still yields all the rows, so the image is
    // complete before the second IDAT arrives.
    const QByteArray file = Signature() + Ihdr() + ChunkBytes("IDAT", rows.chopped(4))
        + ChunkBytes("IDAT", rows.right(4)) + ChunkBytes("IDAT", {}) + End();
    TPngFile png;
    EXPECT_EQ(LoadRaised(file, png).Type, typeid(void));
    // The two later IDATs add no chunks of their own: header, image data and end remain.
    EXPECT_EQ(png.Chunks().size(), 3u);

    QByteArray damaged = file;
    // 12 bytes step back over IEND, and one more reaches the last byte of the chunk before it.
    damaged[damaged.size() - 12 - 1] = char(damaged[damaged.size() - 12 - 1] ^ 0x80); // CRC of the empty IDAT
    TPngFile again;
    EXPECT_EQ(LoadRaised(damaged, again).Type, typeid(EPngInvalidCRC));
}

TEST(DamagedFile, ChunksOfUnknownTypeAreKeptAsTheyAre)
{
    // A one-byte chunk and a private one, placed next to each other so that their order can be
    // checked too.
    const QByteArray extra = ChunkBytes("sRGB", QByteArray(1, '\0')) + ChunkBytes("prIv", "anything");
    const QByteArray file = Signature() + Ihdr() + extra + ThreeIdats(Compress(Rows())) + End();
    TPngFile png;
    ASSERT_EQ(LoadRaised(file, png).Type, typeid(void));
    QByteArray written;
    QBuffer buffer(&written);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(png.SaveToStream(buffer));
    // Searching for both chunks as one string requires the same lengths, names, data and CRCs, in
    // the same order and with nothing between them.
    EXPECT_TRUE(written.contains(extra));
}
