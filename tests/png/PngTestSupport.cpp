/*
 * Builds PNG files from known samples without the layer under test, and brings colours from
 * different readers to one 16-bit RGBA form so that they can be compared. MakePattern supplies
 * samples; EncodeByHand packs, filters, compresses and wraps them in chunks, while EncodeWithQt
 * leaves that to Qt. ExpectedColor works out a pixel from the samples, DecodedColor from the
 * layer's bitmap and QtColor from a QImage, and SameColor judges two of them. SplitChunks and
 * InflatedImageData take a written file apart again. The functions keep no changing state between
 * calls, so the same arguments give the same bytes.
 */
#include "PngTestSupport.h"

#include "png/PngBitmap.h"

#include <QBuffer>
#include <QImageWriter>

#include <zlib.h>

#include <cstdlib>
#include <stdexcept>

namespace korvaf::png::test {

// The CRC-32 of PNG, one bit at a time: the register starts as all ones and is inverted at the
// end. The four bytes of IEND give 0xAE426082.
std::uint32_t BitwiseCrc(const QByteArray &bytes)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (char ch : bytes) {
        // Where char is signed, a byte such as 0x89 would extend to 0xFFFFFF89 and disturb the
        // upper bits without the cast.
        crc ^= std::uint8_t(ch);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
    }
    return ~crc;
}

// Highest byte first, as PNG stores its integers: 100000 is 0x000186A0 and gives 00 01 86 A0.
QByteArray Be32(std::uint32_t value)
{
    QByteArray bytes(4, '\0');
    bytes[0] = char(value >> 24);
    bytes[1] = char(value >> 16);
    bytes[2] = char(value >> 8);
    bytes[3] = char(value);
    return bytes;
}

// The name must have at least four characters, as four are read. The CRC covers name and data but
// not the length, and the length counts the data alone, so an empty chunk takes 12 bytes.
QByteArray ChunkBytes(const char *name, const QByteArray &data)
{
    const QByteArray typed = QByteArray(name, 4) + data;
    return Be32(std::uint32_t(data.size())) + typed + Be32(BitwiseCrc(typed));
}

QByteArray Signature()
{
    return QByteArray("\x89PNG\r\n\x1a\n", 8);
}

// Thirteen bytes: two sizes of 4 and five single bytes. The two zeros are the compression and
// filter methods, for which PNG defines no other value.
QByteArray IhdrData(std::uint32_t width, std::uint32_t height, int depth, int colorType, int interlace)
{
    QByteArray data = Be32(width) + Be32(height);
    data.append(char(depth)).append(char(colorType)).append('\0').append('\0').append(char(interlace));
    return data;
}

QByteArray Compress(const QByteArray &bytes, int level)
{
    // compressBound gives the worst case, so the buffer is large enough for any input. compress2
    // takes size as the room available and sets it to the bytes used, which the resize below
    // needs.
    uLongf size = compressBound(uLong(bytes.size()));
    QByteArray out(qsizetype(size), '\0');
    if (compress2(reinterpret_cast<Bytef *>(out.data()), &size,
                  reinterpret_cast<const Bytef *>(bytes.constData()), uLong(bytes.size()), level)
        != Z_OK)
        throw std::runtime_error("compress2");
    out.resize(qsizetype(size));
    return out;
}

int TReferenceImage::Channels() const
{
    switch (ColorType) {
    case 2: return 3;
    case 4: return 2;
    case 6: return 4;
    default: return 1;
    }
}

// Samples lie row by row with the channels of a pixel side by side. In an RGB image 5 wide,
// channel 1 of pixel (2, 1) is at (1 x 5 + 2) x 3 + 1 = 22. Coordinates must lie inside the image;
// there is no check.
std::uint16_t TReferenceImage::Sample(std::uint32_t x, std::uint32_t y, int channel) const
{
    return Samples[(std::size_t(y) * Width + x) * std::size_t(Channels()) + std::size_t(channel)];
}

namespace {

// Scrambles the bits so that neighbouring inputs give unlike values. It relies on unsigned
// arithmetic wrapping, and the result depends on the input alone.
std::uint32_t Mix(std::uint32_t h)
{
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return h;
}

} // namespace

TReferenceImage MakePattern(std::uint32_t width, std::uint32_t height, int colorType, int depth,
                            std::uint32_t seed)
{
    TReferenceImage image;
    image.Width = width;
    image.Height = height;
    image.ColorType = colorType;
    image.Depth = depth;
    const std::uint32_t levels = depth == 16 ? 0x10000u : (1u << depth);
    // The palette gets an entry for each value the depth can hold, 4 at depth 2, so no sample made
    // below can point past its end.
    if (colorType == 3) {
        for (std::uint32_t i = 0; i < levels; ++i) {
            const std::uint32_t h = Mix(i * 0x9E3779B9u + seed);
            image.Palette.push_back({std::uint8_t(h), std::uint8_t(h >> 8), std::uint8_t(h >> 16)});
        }
    }
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x)
            for (int c = 0; c < image.Channels(); ++c) {
                const std::uint32_t h = Mix(x * 73856093u ^ y * 19349663u ^ std::uint32_t(c) * 83492791u ^ seed);
                // The remainder stays below levels, so the sample fits its depth. At (0, 0)
                // channel 0 the first test below holds, so even a 1 x 1 image starts with the top
                // level, 255 at 8 bits.
                std::uint32_t v = h % levels;
                // The extremes of the range show up often.
                if ((x + y + std::uint32_t(c)) % 7 == 0)
                    v = levels - 1;
                else if ((x + 2 * y + std::uint32_t(c)) % 11 == 0)
                    v = 0;
                image.Samples.push_back(std::uint16_t(v));
            }
    return image;
}

QString ToText(const TRgba16 &c)
{
    return QStringLiteral("(%1,%2,%3,%4)")
        .arg(c.R, 4, 16, QLatin1Char('0'))
        .arg(c.G, 4, 16, QLatin1Char('0'))
        .arg(c.B, 4, 16, QLatin1Char('0'))
        .arg(c.A, 4, 16, QLatin1Char('0'));
}

namespace {

// Goes through 8 bits, as the bitmap does. At depths 1, 2, 4 and 8 the top level divides 255, so
// nothing is rounded: level 3 at depth 4 is 3 x 255 / 15 = 51. Multiplying by 257 repeats the
// byte, 0x33 to 0x3333.
std::uint16_t Scale16(std::uint32_t value, int depth)
{
    if (depth == 16)
        return std::uint16_t(value);
    const std::uint32_t eight = value * 255 / ((1u << depth) - 1);
    return std::uint16_t(eight * 257);
}

} // namespace

TRgba16 ExpectedColor(const TReferenceImage &image, std::uint32_t x, std::uint32_t y)
{
    TRgba16 c;
    const int d = image.Depth;
    switch (image.ColorType) {
    case 0:
        c.R = c.G = c.B = Scale16(image.Sample(x, y, 0), d);
        break;
    case 2:
        c.R = Scale16(image.Sample(x, y, 0), d);
        c.G = Scale16(image.Sample(x, y, 1), d);
        c.B = Scale16(image.Sample(x, y, 2), d);
        break;
    case 3: {
        // Palette entries have 8 bits at each depth; the depth only sizes the index, so Scale16
        // with the image's depth would be wrong here.
        const auto &entry = image.Palette[image.Sample(x, y, 0)];
        c.R = std::uint16_t(entry[0] * 257);
        c.G = std::uint16_t(entry[1] * 257);
        c.B = std::uint16_t(entry[2] * 257);
        break;
    }
    case 4:
        c.R = c.G = c.B = Scale16(image.Sample(x, y, 0), d);
        c.A = Scale16(image.Sample(x, y, 1), d);
        break;
    case 6:
        c.R = Scale16(image.Sample(x, y, 0), d);
        c.G = Scale16(image.Sample(x, y, 1), d);
        c.B = Scale16(image.Sample(x, y, 2), d);
        c.A = Scale16(image.Sample(x, y, 3), d);
        break;
    }
    return c;
}

// Joins up to three planes of the decoded image: the bitmap, the low bytes of 16-bit samples and
// the alpha. The last two pointers are null where the image has no such plane.
TRgba16 DecodedColor(const TChunkIHDR &header, std::uint32_t x, std::uint32_t y)
{
    TRgba16 c;
    const std::uint8_t *row = header.Bitmap.ScanLine(y);
    const std::uint8_t *extra = header.ExtraScanline(y);
    const std::uint8_t *alpha = header.AlphaScanline(y);
    if (header.ColorType == 2 || header.ColorType == 6) {
        const std::uint8_t *p = row + 3 * std::size_t(x);
        if (extra) {
            const std::uint8_t *e = extra + 3 * std::size_t(x);
            // Both planes hold blue first, so red is at offset 2. High byte 0x12 and low byte 0x34
            // join to 0x1234.
            c.R = std::uint16_t(p[2] << 8 | e[2]);
            c.G = std::uint16_t(p[1] << 8 | e[1]);
            c.B = std::uint16_t(p[0] << 8 | e[0]);
        } else {
            c.R = std::uint16_t(p[2] * 257);
            c.G = std::uint16_t(p[1] * 257);
            c.B = std::uint16_t(p[0] * 257);
        }
    } else {
        const unsigned index = BitmapIndex(row, x, header.Bitmap.BitsPerPixel());
        const TRGBQuad &entry = header.Bitmap.Colors[index];
        if (extra) {
            // For 16-bit grey the index is itself the high byte, so the palette entry isn't used.
            // This fits images whose grey ramp is unchanged, not ones with gamma applied.
            c.R = c.G = c.B = std::uint16_t(index << 8 | extra[x]);
        } else {
            c.R = std::uint16_t(entry.Red * 257);
            c.G = std::uint16_t(entry.Green * 257);
            c.B = std::uint16_t(entry.Blue * 257);
        }
    }
    // Alpha has 8 bits here, so the low byte of a 16-bit source can't match; callers then ask
    // SameColor for the high byte alone.
    if (alpha)
        c.A = std::uint16_t(alpha[x] * 257);
    return c;
}

TRgba16 QtColor(const QImage &image, std::uint32_t x, std::uint32_t y)
{
    // The cast below reads 8 bytes a pixel, which is right for this format alone. A null image has
    // another format and stops here too.
    if (image.format() != QImage::Format_RGBA64)
        throw std::logic_error("QtColor wants a Format_RGBA64 image");
    const QRgba64 p = reinterpret_cast<const QRgba64 *>(image.constScanLine(int(y)))[x];
    return {p.red(), p.green(), p.blue(), p.alpha()};
}

bool SameColor(const TRgba16 &expected, const TRgba16 &actual, bool alphaHighByteOnly)
{
    if (expected.R != actual.R || expected.G != actual.G || expected.B != actual.B)
        return false;
    if (alphaHighByteOnly)
        return (expected.A >> 8) == (actual.A >> 8);
    return expected.A == actual.A;
}

// Packs the samples of one row, taking every columnStep-th pixel from firstColumn on. For a width
// of 13, start 4 and step 8 take columns 4 and 12.
QByteArray PackRow(const TReferenceImage &image, std::uint32_t y, std::uint32_t firstColumn,
                   std::uint32_t columnStep)
{
    QByteArray row;
    unsigned accumulator = 0;
    int bits = 0;
    for (std::uint32_t x = firstColumn; x < image.Width; x += columnStep) {
        for (int c = 0; c < image.Channels(); ++c) {
            const std::uint16_t v = image.Sample(x, y, c);
            if (image.Depth == 16) {
                row.append(char(v >> 8)).append(char(v));
            } else if (image.Depth == 8) {
                row.append(char(v));
            } else {
                // The first sample ends up in the highest bits: 0, 1, 2, 3 at depth 2 give 0x1B.
                // Depths 1, 2 and 4 divide 8, so the count meets 8 exactly and no sample straddles
                // two bytes.
                accumulator = (accumulator << image.Depth) | v;
                bits += image.Depth;
                if (bits == 8) {
                    row.append(char(accumulator));
                    accumulator = 0;
                    bits = 0;
                }
            }
        }
    }
    // A part-filled last byte is moved to the top, with zeros below. Samples 1, 2, 3 at depth 2
    // are 6 bits and become 0x6C.
    if (bits > 0)
        row.append(char(accumulator << (8 - bits)));
    return row;
}

namespace {

// Picks whichever of left, above and upper left is nearest to left + above - upper left; ties go
// in that order, which decoders rely on. With 10, 20 and 15 the estimate is 15, so c is returned.
std::uint8_t Paeth(int a, int b, int c)
{
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc)
        return std::uint8_t(a);
    return std::uint8_t(pb <= pc ? b : c);
}

// Predicts from unfiltered bytes of this row and the one above, so previous must be as long as
// row. Type 0 predicts 0 and leaves the bytes as they are.
QByteArray FilterByHand(int type, const QByteArray &row, const QByteArray &previous, int bpp)
{
    QByteArray out(row.size(), '\0');
    for (int i = 0; i < row.size(); ++i) {
        // The left neighbour is the same byte of the previous pixel, bpp bytes back; the first
        // pixel has none and counts it as 0.
        const int a = i >= bpp ? std::uint8_t(row[i - bpp]) : 0;
        const int b = std::uint8_t(previous[i]);
        const int c = i >= bpp ? std::uint8_t(previous[i - bpp]) : 0;
        int predicted = 0;
        switch (type) {
        case 1: predicted = a; break;
        case 2: predicted = b; break;
        // The sum is an int and doesn't wrap: 200 and 100 average to 150.
        case 3: predicted = (a + b) / 2; break;
        case 4: predicted = Paeth(a, b, c); break;
        }
        // Differences wrap modulo 256: 5 - 10 is stored as 251, and a decoder's addition wraps
        // back to 5.
        out[i] = char(std::uint8_t(row[i]) - predicted);
    }
    return out;
}

} // namespace

// idatPieces must be at least 1, as it divides the stream length. Without interlacing the image is
// treated as one pass with start 0 and step 1.
QByteArray EncodeByHand(const TReferenceImage &image, int interlace, int idatPieces)
{
    // Start and step of the seven Adam7 passes; together they visit each pixel once.
    static const int rowStart[7] = {0, 0, 4, 0, 2, 0, 1};
    static const int rowStep[7] = {8, 8, 8, 4, 4, 2, 2};
    static const int columnStart[7] = {0, 4, 0, 2, 0, 1, 0};
    static const int columnStep[7] = {8, 8, 4, 4, 2, 2, 1};

    // Filters work on whole bytes, so depths below 8 count as one byte a pixel: 1-bit grey gives 0
    // and is raised to 1, while 16-bit RGB gives 6.
    const int bpp = std::max(1, image.Channels() * image.Depth / 8);
    QByteArray raw;
    // Counts on across passes, so that short passes don't all begin with filter type 0.
    int rowNumber = 0;
    const int passes = interlace ? 7 : 1;
    for (int p = 0; p < passes; ++p) {
        const std::uint32_t r0 = interlace ? rowStart[p] : 0, dr = interlace ? rowStep[p] : 1;
        const std::uint32_t c0 = interlace ? columnStart[p] : 0, dc = interlace ? columnStep[p] : 1;
        // A pass without pixels adds nothing, not even filter bytes. A 3 x 2 image skips the
        // second, third and fifth passes.
        if (c0 >= image.Width || r0 >= image.Height)
            continue;
        // Each pass is filtered as an image of its own: its first row has zeros above it, not the
        // last row of the pass before.
        QByteArray previous;
        for (std::uint32_t y = r0; y < image.Height; y += dr) {
            const QByteArray row = PackRow(image, y, c0, dc);
            if (previous.isEmpty())
                previous = QByteArray(row.size(), '\0');
            const int type = rowNumber++ % 5;
            raw.append(char(type)).append(FilterByHand(type, row, previous, bpp));
            previous = row;
        }
    }

    QByteArray file = Signature()
        + ChunkBytes("IHDR", IhdrData(image.Width, image.Height, image.Depth, image.ColorType, interlace));
    // PNG wants the palette before the image data.
    if (image.ColorType == 3) {
        QByteArray palette;
        for (const auto &entry : image.Palette)
            palette.append(char(entry[0])).append(char(entry[1])).append(char(entry[2]));
        file += ChunkBytes("PLTE", palette);
    }
    const QByteArray compressed = Compress(raw);
    // Rounded up, so the pieces cover the stream: 100 bytes in 3 pieces give 34, 34 and 32. A very
    // short stream may give fewer chunks than asked for.
    const qsizetype piece = (compressed.size() + idatPieces - 1) / idatPieces;
    for (qsizetype at = 0; at < compressed.size(); at += piece)
        file += ChunkBytes("IDAT", compressed.mid(at, piece));
    return file + ChunkBytes("IEND", {});
}

bool QtWrites(int colorType, int depth)
{
    switch (colorType) {
    case 0: return depth == 8 || depth == 16;
    case 2:
    case 6: return true;
    case 3: return depth == 1 || depth == 8;
    default: return false;
    }
}

// Call it for formats QtWrites accepts. Depth isn't checked here: 4-bit grey would go into an
// 8-bit image.
QByteArray EncodeWithQt(const TReferenceImage &image)
{
    const int w = int(image.Width), h = int(image.Height);
    QImage q;
    switch (image.ColorType) {
    case 0:
        q = QImage(w, h, image.Depth == 16 ? QImage::Format_Grayscale16 : QImage::Format_Grayscale8);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const std::uint16_t v = image.Sample(std::uint32_t(x), std::uint32_t(y), 0);
                if (image.Depth == 16)
                    reinterpret_cast<std::uint16_t *>(q.scanLine(y))[x] = v;
                else
                    q.scanLine(y)[x] = std::uint8_t(v);
            }
        break;
    case 3: {
        q = QImage(w, h, image.Depth == 1 ? QImage::Format_Mono : QImage::Format_Indexed8);
        QList<QRgb> table;
        for (const auto &entry : image.Palette)
            table << qRgb(entry[0], entry[1], entry[2]);
        // The table has to be in place before setPixel, which takes an index here and refuses one
        // beyond the table.
        q.setColorTable(table);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                q.setPixel(x, y, image.Sample(std::uint32_t(x), std::uint32_t(y), 0));
        break;
    }
    case 2:
    case 6: {
        const bool alpha = image.ColorType == 6;
        const bool wide = image.Depth == 16;
        // The QImage format decides the file's colour type and depth: one without alpha is written
        // as RGB, and one of 64 bits as 16-bit samples.
        q = QImage(w, h, wide ? (alpha ? QImage::Format_RGBA64 : QImage::Format_RGBX64)
                              : (alpha ? QImage::Format_ARGB32 : QImage::Format_RGB888));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const auto s = [&](int c) { return image.Sample(std::uint32_t(x), std::uint32_t(y), c); };
                const std::uint16_t a = alpha ? s(3) : (wide ? 0xFFFF : 0xFF);
                if (wide)
                    reinterpret_cast<QRgba64 *>(q.scanLine(y))[x] = QRgba64::fromRgba64(s(0), s(1), s(2), a);
                else if (alpha)
                    reinterpret_cast<QRgb *>(q.scanLine(y))[x] = qRgba(s(0), s(1), s(2), a);
                else
                    q.setPixel(x, y, qRgb(s(0), s(1), s(2)));
            }
        break;
    }
    default:
        throw std::logic_error("Qt does not write this colour type");
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(q))
        throw std::runtime_error(writer.errorString().toStdString());
    return bytes;
}

THeaderFields HeaderOf(const QByteArray &file)
{
    // The signature takes 8 bytes and the whole IHDR chunk 25. Its data start at 16, so depth is
    // at 24, colour type at 25 and interlace at 28. A shorter or different file gives empty
    // fields.
    if (file.size() < 33 || file.mid(12, 4) != "IHDR")
        return {};
    return {std::uint8_t(file[25]), std::uint8_t(file[24]), std::uint8_t(file[28])};
}

// Reports the exception's actual class, as typeid looks through the reference. Anything not
// derived from std::exception passes on to the caller.
TRaised Raised(const std::function<void()> &call)
{
    try {
        call();
    } catch (const std::exception &e) {
        return {typeid(e), QString::fromUtf8(e.what())};
    }
    return {};
}

} // namespace korvaf::png::test

namespace korvaf::png::test {

std::vector<TRawChunk> SplitChunks(const QByteArray &file)
{
    std::vector<TRawChunk> chunks;
    qsizetype at = 8;
    // A chunk has 12 bytes besides its data, so this also keeps the length bytes readable. Data
    // cut off by the end of the file are returned short, and the loop ends; CRCs aren't checked.
    while (at + 12 <= file.size()) {
        const auto *p = reinterpret_cast<const std::uint8_t *>(file.constData() + at);
        const qsizetype size = qsizetype(std::uint32_t(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3]);
        chunks.push_back({file.mid(at + 4, 4), file.mid(at + 8, size)});
        at += 12 + size;
    }
    return chunks;
}

// Joins the data of the IDAT chunks before inflating, since they are one zlib stream cut at
// arbitrary places. The result is the filtered rows, each with its type byte in front.
QByteArray InflatedImageData(const QByteArray &file)
{
    QByteArray compressed;
    for (const TRawChunk &chunk : SplitChunks(file))
        if (chunk.Name == "IDAT")
            compressed += chunk.Data;
    // Room for 4 MiB; a larger image makes uncompress fail, and the function throws.
    QByteArray out(4 << 20, '\0');
    uLongf size = uLongf(out.size());
    if (uncompress(reinterpret_cast<Bytef *>(out.data()), &size,
                   reinterpret_cast<const Bytef *>(compressed.constData()), uLong(compressed.size()))
        != Z_OK)
        throw std::runtime_error("uncompress");
    out.resize(qsizetype(size));
    return out;
}

} // namespace korvaf::png::test
