/*
 * Turns the 13 bytes of the header chunk into fields and back, and builds the image buffer those
 * fields call for. Reading, assigning and the IDAT code go through PrepareImageData, which checks
 * the fields and then sizes the bitmap, the alpha plane and the extra plane. ImageDataPrepared
 * tells whether the buffer still fits the fields after a change of size, depth or colour type.
 * Preparing again wipes the pixels.
 */
#include "png/ChunkIHDR.h"

#include "png/PngSupport.h"

namespace korvaf::png {

namespace {

constexpr std::uint32_t MaxDimension = 65535;
constexpr std::uint32_t HeaderSize = 13;

} // namespace

TChunkIHDR::TChunkIHDR(TPngOwner &owner)
    : TChunk(owner, StaticClassName)
{
}

bool TChunkIHDR::ReadChunk(QIODevice &stream, TChunkName name, std::uint32_t size)
{
    const bool ok = TChunk::ReadChunk(stream, name, size);
    // Longer data pass, and only the first 13 bytes count.
    if (DataSize() < HeaderSize)
        RaiseError(TPngErrorKind::InvalidIHDR);

    const std::uint8_t *data = Data();
    Width = ReadBigEndian32(data);
    Height = ReadBigEndian32(data + 4);
    BitDepth = data[8];
    ColorType = data[9];
    CompressionMethod = data[10];
    FilterMethod = data[11];
    InterlaceMethod = data[12];

    // A size of 0 gets through here and is turned down by PrepareImageData.
    if (Width > MaxDimension || Height > MaxDimension)
        RaiseError(TPngErrorKind::SizeExceeds);
    if (CompressionMethod != 0)
        RaiseError(TPngErrorKind::UnknownCompression);
    if (InterlaceMethod > 1)
        RaiseError(TPngErrorKind::UnknownInterlace);

    Owner().SetInterlaceMethod(InterlaceMethod);
    PrepareImageData();
    return ok;
}

// Rebuilds the data from the fields, so direct changes to Data() are lost. The interlace method
// comes from the owner, not from what was read into the field.
bool TChunkIHDR::WriteChunk(QIODevice &stream)
{
    // The bitmap keeps 2-bit samples in 4-bit positions; they are saved so.
    if (BitDepth == 2)
        BitDepth = 4;
    InterlaceMethod = Owner().InterlaceMethod();

    ResizeData(HeaderSize);
    std::uint8_t *data = Data();
    PutBigEndian32(data, Width);
    PutBigEndian32(data + 4, Height);
    data[8] = BitDepth;
    data[9] = ColorType;
    data[10] = CompressionMethod;
    data[11] = FilterMethod;
    data[12] = InterlaceMethod;
    return TChunk::WriteChunk(stream);
}

void TChunkIHDR::Assign(const TChunk &source)
{
    const auto *header = dynamic_cast<const TChunkIHDR *>(&source);
    if (!header)
        RaiseError(TPngErrorKind::Error);
    // Preparing below clears the planes, so copying from itself would lose the image.
    if (header == this)
        return;

    TChunk::Assign(source);
    Width = header->Width;
    Height = header->Height;
    BitDepth = header->BitDepth;
    ColorType = header->ColorType;
    CompressionMethod = header->CompressionMethod;
    FilterMethod = header->FilterMethod;
    InterlaceMethod = header->InterlaceMethod;
    // Allocates under this owner's limit, and raises if the source's fields are no valid image.
    PrepareImageData();

    // A source without a prepared buffer differs in size, and the new one then stays zeroed.
    if (header->Bitmap.Bits().size() == Bitmap.Bits().size())
        Bitmap.Bits() = header->Bitmap.Bits();
    if (header->ExtraPlane.size() == ExtraPlane.size())
        ExtraPlane = header->ExtraPlane;
    if (header->AlphaPlane.size() == AlphaPlane.size())
        AlphaPlane = header->AlphaPlane;
    // Replaces the table that preparing filled for this owner.
    Bitmap.Colors = header->Bitmap.Colors;
    Bitmap.ColorCount = header->Bitmap.ColorCount;
}

unsigned TChunkIHDR::BitmapBitsFor(std::uint8_t colorType, std::uint8_t bitDepth)
{
    if (colorType == COLOR_RGB || colorType == COLOR_RGBALPHA)
        return 24;
    switch (bitDepth) {
    case 2: return 4;
    case 16: return 8;
    default: return bitDepth;
    }
}

bool TChunkIHDR::IsGreyscale() const
{
    return ColorType == COLOR_GRAYSCALE || ColorType == COLOR_GRAYSCALEALPHA;
}

void TChunkIHDR::PrepareImageData()
{
    // Emptied first, so that a raise below leaves no buffer that belongs to other fields.
    Bitmap.Clear();
    AlphaPlane.clear();
    ExtraPlane.clear();
    BytesPerRow = 0;

    if (Width > MaxDimension || Height > MaxDimension)
        RaiseError(TPngErrorKind::SizeExceeds);
    if (Width == 0 || Height == 0 || !ValidDepthForColorType(ColorType, BitDepth))
        RaiseError(TPngErrorKind::InvalidFormat);

    const unsigned bits = BitmapBitsFor(ColorType, BitDepth);
    const bool hasAlpha = ColorType == COLOR_GRAYSCALEALPHA || ColorType == COLOR_RGBALPHA;
    const std::uint64_t rowBytes = TPngBitmap::RowBytesFor(Width, bits);
    const std::uint64_t pixels = std::uint64_t(Width) * Height;
    const std::uint64_t bitmapBytes = rowBytes * Height;
    // Summed in 64 bits before anything is allocated. 100 x 10 pixels of 16-bit RGB with alpha
    // take 3000 bytes for the bitmap, 1000 for alpha and 3000 for the low bytes, 7000 in all.
    const std::uint64_t total =
        bitmapBytes + (hasAlpha ? pixels : 0) + (BitDepth == 16 ? bitmapBytes : 0);
    if (total > Owner().MaxImageBufferSize())
        RaiseError(TPngErrorKind::ImageTooLarge);

    Bitmap.Allocate(Width, Height, bits);
    BytesPerRow = Bitmap.RowBytes();
    if (hasAlpha)
        AlphaPlane.assign(std::size_t(pixels), 0);
    if (BitDepth == 16)
        ExtraPlane.assign(std::size_t(bitmapBytes), 0);

    if (IsGreyscale()) {
        BuildGreyRamp(Owner().GammaTable());
    } else if (ColorType == COLOR_PALETTE) {
        const TPngPalette halftone = HalftonePalette();
        for (std::size_t i = 0; i < halftone.size(); ++i)
            Bitmap.Colors[i] = halftone[i];
        Bitmap.ColorCount = unsigned(halftone.size());
    }
}

// Compares shapes only, not pixels. Depths 2 and 4 share a 4-bit bitmap, so going from one to the
// other keeps the buffer.
bool TChunkIHDR::ImageDataPrepared() const
{
    return Width != 0 && Bitmap.Width() == Width && Bitmap.Height() == Height
        && Bitmap.BitsPerPixel() == BitmapBitsFor(ColorType, BitDepth)
        && (BitDepth == 16) == !ExtraPlane.empty()
        && (ColorType == COLOR_GRAYSCALEALPHA || ColorType == COLOR_RGBALPHA) == !AlphaPlane.empty();
}

void TChunkIHDR::BuildGreyRamp(const TGammaTable &gamma)
{
    const unsigned bits = Bitmap.BitsPerPixel();
    // Without a bitmap, or at 24 bits, there is no ramp to build.
    if (bits == 0 || bits > 8)
        return;
    const unsigned entries = 1u << bits;
    for (unsigned i = 0; i < entries; ++i) {
        // Spreads the indexes evenly over 0 to 255: at 4 bits, i = 7 gives (1785 + 7) / 15 = 119.
        const unsigned level = (i * 255 + (entries - 1) / 2) / (entries - 1);
        const std::uint8_t v = gamma[level];
        Bitmap.Colors[i] = {v, v, v, 0};
    }
    Bitmap.ColorCount = entries;
}

// Rows run from the top, Width bytes each; y must be below Height.
std::uint8_t *TChunkIHDR::AlphaScanline(std::uint32_t y)
{
    return AlphaPlane.empty() ? nullptr : AlphaPlane.data() + std::size_t(y) * Width;
}

const std::uint8_t *TChunkIHDR::AlphaScanline(std::uint32_t y) const
{
    return AlphaPlane.empty() ? nullptr : AlphaPlane.data() + std::size_t(y) * Width;
}

// Stored bottom row first: with Height 10, row 0 starts at 9 * BytesPerRow.
std::uint8_t *TChunkIHDR::ExtraScanline(std::uint32_t y)
{
    return ExtraPlane.empty() ? nullptr
                              : ExtraPlane.data() + std::size_t(Height - 1 - y) * BytesPerRow;
}

const std::uint8_t *TChunkIHDR::ExtraScanline(std::uint32_t y) const
{
    return ExtraPlane.empty() ? nullptr
                              : ExtraPlane.data() + std::size_t(Height - 1 - y) * BytesPerRow;
}

} // namespace korvaf::png
