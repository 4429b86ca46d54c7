// libFuzzer target over the chunk reader and the image-data decoder.
//
// An input that starts with the PNG signature is loaded twice: as it is,
// and with every chunk's CRC rewritten so that mutations get past the CRC
// check into the chunk parsers. Any other input is image data for a header
// the first four bytes choose:
//   byte 0: width - 1 (mod 64), byte 1: height - 1 (mod 64),
//   byte 2: colour type and depth (one of the 15 the format allows),
//   byte 3: bit 0 interlace, bit 1 the rest is raw filtered rows (the target
//           compresses them) rather than a zlib stream, bits 2-3 the number
//           of IDAT chunks - 1.
// Every file that loads is saved and loaded again; the second load must
// succeed and give the same pixels (unless a gAMA chunk changes them).

#include "png/Chunk.h"
#include "png/ChunkIHDR.h"
#include "png/PngFile.h"
#include "png/PngStreamIO.h"
#include "png/PngSupport.h"
#include "png/ZlibBuffer.h"

#include <QBuffer>
#include <QByteArray>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>

using namespace korvaf::png;

namespace {

constexpr std::uint64_t FuzzImageLimit = std::uint64_t(4) << 20;

[[noreturn]] void Fail(const char *why)
{
    std::fprintf(stderr, "fuzz_png: %s\n", why);
    std::abort();
}

void Prepare(TPngFile &png)
{
    png.SetMaxImageBufferSize(FuzzImageLimit);
    png.SetMaxIdatSize(97); // several IDAT chunks on saving
}

bool Load(TPngFile &png, QByteArray bytes)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    try {
        png.LoadFromStream(buffer);
    } catch (const std::exception &) {
        if (!png.Chunks().empty())
            Fail("a failed load left chunks behind");
        return false;
    }
    return true;
}

bool HasGamma(TPngFile &png)
{
    for (const auto &chunk : png.Chunks())
        if (chunk->Name() == MakeChunkName("gAMA"))
            return true;
    return false;
}

void LoadAndRoundTrip(const QByteArray &bytes)
{
    TPngFile png;
    Prepare(png);
    if (!Load(png, bytes))
        return;

    QByteArray saved;
    {
        QBuffer buffer(&saved);
        buffer.open(QIODevice::WriteOnly);
        try {
            if (!png.SaveToStream(buffer))
                Fail("saving into memory failed");
        } catch (const std::exception &e) {
            std::fprintf(stderr, "%s\n", e.what());
            Fail("saving a loaded image raised");
        }
    }

    TPngFile again;
    Prepare(again);
    if (!Load(again, saved))
        Fail("a saved image does not load again");
    if (HasGamma(png))
        return;

    const TChunkIHDR *first = png.Header();
    const TChunkIHDR *second = again.Header();
    if (!first || !second)
        Fail("header missing after loading");
    if (first->Bitmap.Bits() != second->Bitmap.Bits())
        Fail("pixels differ after saving and loading again");
    if (first->AlphaPlane != second->AlphaPlane)
        Fail("alpha differs after saving and loading again");
    if (first->ExtraPlane != second->ExtraPlane)
        Fail("16-bit low bytes differ after saving and loading again");
}

// Rewrites the CRC of every whole chunk.
QByteArray WithFixedCrcs(QByteArray bytes)
{
    qsizetype at = 8;
    auto *data = reinterpret_cast<std::uint8_t *>(bytes.data());
    while (at + 12 <= bytes.size()) {
        const std::uint32_t length = ReadBigEndian32(data + at);
        if (length > std::uint64_t(bytes.size() - at - 12))
            break;
        const TChunkName name = ChunkNameFromBytes(data + at + 4);
        PutBigEndian32(data + at + 8 + length, ChunkCrc(name, data + at + 8, length));
        at += 12 + qsizetype(length);
    }
    return bytes;
}

void AppendChunk(QByteArray &file, const char *name, const QByteArray &data)
{
    QBuffer buffer(&file);
    buffer.open(QIODevice::WriteOnly | QIODevice::Append);
    WriteChunkBytes(buffer, ChunkNameFromBytes(reinterpret_cast<const std::uint8_t *>(name)),
                    reinterpret_cast<const std::uint8_t *>(data.constData()), std::uint32_t(data.size()));
}

QByteArray SynthesizedFile(const std::uint8_t *data, std::size_t size)
{
    static const std::uint8_t formats[15][2] = {{0, 1}, {0, 2}, {0, 4}, {0, 8}, {0, 16}, {2, 8}, {2, 16}, {3, 1},
                                                {3, 2}, {3, 4}, {3, 8}, {4, 8}, {4, 16}, {6, 8}, {6, 16}};
    if (size < 4)
        return {};
    const std::uint32_t width = 1u + data[0] % 64;
    const std::uint32_t height = 1u + data[1] % 64;
    const std::uint8_t *format = formats[data[2] % 15];
    const int interlace = data[3] & 1;
    const bool rawRows = data[3] & 2;
    const int pieces = 1 + ((data[3] >> 2) & 3);

    QByteArray imageData(reinterpret_cast<const char *>(data + 4), qsizetype(size - 4));
    if (rawRows) {
        QByteArray compressed;
        DeflateBuffer(reinterpret_cast<const std::uint8_t *>(imageData.constData()), std::size_t(imageData.size()),
                      1, compressed);
        imageData = compressed;
    }

    QByteArray file(reinterpret_cast<const char *>(PngSignature), 8);
    std::uint8_t header[13] = {};
    PutBigEndian32(header, width);
    PutBigEndian32(header + 4, height);
    header[8] = format[1];
    header[9] = format[0];
    header[12] = std::uint8_t(interlace);
    AppendChunk(file, "IHDR", QByteArray(reinterpret_cast<const char *>(header), 13));
    const qsizetype piece = (imageData.size() + pieces - 1) / pieces;
    if (piece == 0)
        AppendChunk(file, "IDAT", {});
    for (qsizetype at = 0; piece > 0 && at < imageData.size(); at += piece)
        AppendChunk(file, "IDAT", imageData.mid(at, piece));
    AppendChunk(file, "IEND", {});
    return file;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size >= 8 && std::memcmp(data, PngSignature, 8) == 0) {
        const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
        LoadAndRoundTrip(bytes);
        LoadAndRoundTrip(WithFixedCrcs(bytes));
    } else {
        LoadAndRoundTrip(SynthesizedFile(data, size));
    }
    return 0;
}
