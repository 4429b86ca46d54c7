#pragma once

// Reference PNG files for the chunk-layer tests, made without the layer:
// by Qt's PNG writer where it can, otherwise by hand with zlib from known
// sample values.

#include "png/ChunkIHDR.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <array>
#include <cstdint>
#include <exception>
#include <functional>
#include <typeindex>
#include <vector>

namespace korvaf::png::test {

// The CRC-32 of the format computed bit by bit, independent of the layer.
std::uint32_t BitwiseCrc(const QByteArray &bytes);

// One chunk: length, name, data, CRC (bit by bit).
QByteArray ChunkBytes(const char *name, const QByteArray &data);
QByteArray Signature();
QByteArray Be32(std::uint32_t value);
QByteArray IhdrData(std::uint32_t width, std::uint32_t height, int depth, int colorType, int interlace);
QByteArray Compress(const QByteArray &bytes, int level = 9);

// An image given by its samples: channels per pixel as the colour type has
// them, each in 0 .. 2^depth - 1; palette images also carry their palette.
struct TReferenceImage
{
    std::uint32_t Width = 0;
    std::uint32_t Height = 0;
    int ColorType = 0;
    int Depth = 8;
    std::vector<std::uint16_t> Samples;
    std::vector<std::array<std::uint8_t, 3>> Palette;

    int Channels() const;
    std::uint16_t Sample(std::uint32_t x, std::uint32_t y, int channel) const;
};

// Pseudo-random samples (and palette) that differ from pixel to pixel.
TReferenceImage MakePattern(std::uint32_t width, std::uint32_t height, int colorType, int depth,
                            std::uint32_t seed = 1);

// A colour at 16 bits per channel.
struct TRgba16
{
    std::uint16_t R = 0, G = 0, B = 0, A = 0xFFFF;
    friend bool operator==(const TRgba16 &, const TRgba16 &) = default;
};
QString ToText(const TRgba16 &c);

// What any decoder shows for a pixel: grey levels and samples scaled to
// 16 bits, palette entries looked up, alpha 0xFFFF where there is none.
TRgba16 ExpectedColor(const TReferenceImage &image, std::uint32_t x, std::uint32_t y);

// What the layer has decoded for a pixel: the bitmap through its colour
// table, the extra plane as low bytes, the alpha plane (8 bits) widened.
TRgba16 DecodedColor(const TChunkIHDR &header, std::uint32_t x, std::uint32_t y);

// A pixel read back by Qt at 16 bits per channel.
TRgba16 QtColor(const QImage &image, std::uint32_t x, std::uint32_t y);

// Equal colours; the 16-bit alpha of the layer keeps its high byte only.
bool SameColor(const TRgba16 &expected, const TRgba16 &actual, bool alphaHighByteOnly);

// The PNG samples of one row of pixels as the format packs them.
QByteArray PackRow(const TReferenceImage &image, std::uint32_t y, std::uint32_t firstColumn,
                   std::uint32_t columnStep);

// A PNG file made by hand: filtered rows (the filter type cycles through
// None, Sub, Up, Average, Paeth row by row), Adam7 when interlaced, the
// zlib stream cut into idatPieces IDAT chunks.
QByteArray EncodeByHand(const TReferenceImage &image, int interlace, int idatPieces = 1);

// Whether Qt's PNG writer writes this colour type and depth, and the file
// it writes (never interlaced).
bool QtWrites(int colorType, int depth);
QByteArray EncodeWithQt(const TReferenceImage &image);

// The colour type, depth and interlace method a PNG file's header gives.
struct THeaderFields
{
    int ColorType = -1;
    int Depth = -1;
    int Interlace = -1;
};
THeaderFields HeaderOf(const QByteArray &file);

// The exception a call raises: its class and message.
struct TRaised
{
    std::type_index Type = typeid(void);
    QString Message;
};
TRaised Raised(const std::function<void()> &call);

} // namespace korvaf::png::test

namespace korvaf::png::test {

// The chunks of a PNG file as (name, data), CRCs not checked.
struct TRawChunk
{
    QByteArray Name;
    QByteArray Data;
};
std::vector<TRawChunk> SplitChunks(const QByteArray &file);

// The inflated image data of a file (its IDAT chunks joined).
QByteArray InflatedImageData(const QByteArray &file);

} // namespace korvaf::png::test
