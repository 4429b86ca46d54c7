/*
 * Moves pixels between the header's image buffer and one zlib stream cut into IDAT chunks. Reading
 * pulls compressed bytes through a TIdatInput, inflates one filtered row at a time, undoes its
 * filter against the row above and stores the samples; writing goes the other way through a filter
 * chooser and a deflater. Both directions take the passes in the same order and skip the empty
 * ones. The header must exist first; its image buffer is prepared on demand.
 */
#include "png/ChunkIDAT.h"

#include "png/Adam7.h"
#include "png/ChunkIHDR.h"
#include "png/IdatInput.h"
#include "png/PixelRows.h"
#include "png/PngStreamIO.h"
#include "png/PngSupport.h"
#include "png/RowFilters.h"

#include <zlib.h>

#include <algorithm>
#include <vector>

namespace korvaf::png {

namespace {

constexpr std::uint32_t InputPiece = 65535;

// Inflates the rows of the image data, pulling compressed bytes from the
// IDAT chunks as they are needed.
class TRowInflater
{
public:
    TRowInflater(TPngOwner &owner, TIdatInput &input)
        : m_owner(owner)
        , m_input(input)
        , m_buffer(InputPiece)
    {
        const int result = inflateInit(&m_z);
        if (result != Z_OK)
            RaisePngError(m_owner, TPngErrorKind::ZLIBError, ZlibErrorMessage(result));
    }
    ~TRowInflater() { inflateEnd(&m_z); }
    TRowInflater(const TRowInflater &) = delete;
    TRowInflater &operator=(const TRowInflater &) = delete;

    // Returns only when count bytes are in row; a short stream raises. Input left over stays in
    // m_z for the next call, so rows need not line up with pieces or chunks.
    void Fill(std::uint8_t *row, std::size_t count)
    {
        m_z.next_out = row;
        m_z.avail_out = uInt(count);
        while (m_z.avail_out > 0) {
            // Inflate first: what zlib holds already may end the stream.
            const int result = inflate(&m_z, Z_NO_FLUSH);
            if (result == Z_OK)
                continue;
            // No progress with no input left, as on the very first call, means that zlib is
            // starved, not that the data are bad.
            if (result == Z_BUF_ERROR && m_z.avail_in == 0) {
                m_z.avail_in = m_input.Read(m_buffer.data(), InputPiece);
                m_z.next_in = m_buffer.data();
                continue;
            }
            // The stream may end exactly with the last byte of a row. A further Fill would get
            // Z_STREAM_END with room left and raise.
            if (result == Z_STREAM_END && m_z.avail_out == 0)
                return;
            // Anything else is damage, a stream that ends before the last
            // row included.
            RaisePngError(m_owner, TPngErrorKind::ZLIBError, ZlibErrorMessage(result));
        }
    }

private:
    TPngOwner &m_owner;
    TIdatInput &m_input;
    std::vector<std::uint8_t> m_buffer;
    // Zeroed, since inflateInit reads the allocator and input fields.
    z_stream m_z{};
};

// Deflates rows and cuts the output into IDAT chunks of the owner's
// maximum size.
class TRowDeflater
{
public:
    // rawSize: all the bytes that will be fed. A chunk size above what they
    // can deflate to allocates no more than that.
    TRowDeflater(TPngOwner &owner, QIODevice &stream, int level, std::uint32_t chunkSize, std::uint64_t rawSize)
        : m_owner(owner)
        , m_stream(stream)
    {
        const int result = deflateInit(&m_z, level);
        if (result != Z_OK)
            RaisePngError(m_owner, TPngErrorKind::ZLIBError, ZlibErrorMessage(result));
        const std::uint64_t bound = std::uint64_t(deflateBound(&m_z, uLong(rawSize))) + 64;
        m_buffer.resize(std::size_t(std::min<std::uint64_t>(chunkSize, bound)));
        m_z.next_out = m_buffer.data();
        m_z.avail_out = uInt(m_buffer.size());
    }
    ~TRowDeflater() { deflateEnd(&m_z); }
    TRowDeflater(const TRowDeflater &) = delete;
    TRowDeflater &operator=(const TRowDeflater &) = delete;

    // Returns true only once zlib has taken every byte, so the caller may reuse them at once.
    // Output may still sit inside zlib until Finish.
    bool Feed(const std::uint8_t *bytes, std::size_t count)
    {
        m_z.next_in = const_cast<Bytef *>(bytes);
        m_z.avail_in = uInt(count);
        while (m_z.avail_in > 0) {
            Check(deflate(&m_z, Z_NO_FLUSH));
            if (m_z.avail_out == 0 && !WriteFull())
                return false;
        }
        return true;
    }

    // Comes once, after the last row. Z_FINISH is repeated with an emptied buffer until zlib
    // reports the end; what the buffer then holds becomes the last chunk.
    bool Finish()
    {
        for (;;) {
            const int result = deflate(&m_z, Z_FINISH);
            Check(result);
            if (result == Z_STREAM_END)
                break;
            if (m_z.avail_out == 0 && !WriteFull())
                return false;
        }
        const auto rest = std::uint32_t(m_buffer.size() - m_z.avail_out);
        return rest == 0 || WriteIdat(rest);
    }

    std::uint32_t ChunkCount() const { return m_chunkCount; }
    std::uint64_t CompressedSize() const { return m_compressedSize; }

private:
    // Z_BUF_ERROR only means that this call could make no progress; zlib can go on after it.
    void Check(int result)
    {
        if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR)
            RaisePngError(m_owner, TPngErrorKind::ZLIBError, ZlibErrorMessage(result));
    }

    bool WriteFull()
    {
        if (!WriteIdat(std::uint32_t(m_buffer.size())))
            return false;
        m_z.next_out = m_buffer.data();
        m_z.avail_out = uInt(m_buffer.size());
        return true;
    }

    bool WriteIdat(std::uint32_t size)
    {
        ++m_chunkCount;
        m_compressedSize += size;
        return WriteChunkBytes(m_stream, MakeChunkName("IDAT"), m_buffer.data(), size);
    }

    TPngOwner &m_owner;
    QIODevice &m_stream;
    std::vector<std::uint8_t> m_buffer;
    z_stream m_z{};
    std::uint32_t m_chunkCount = 0;
    std::uint64_t m_compressedSize = 0;
};

// Maps a row of a pass to its place in the full image: with Row 4 and RowStep 8, passRow 2 is
// image row 20.
TRowPlace PlaceOf(const TPassGeometry &pass, std::uint32_t passRow)
{
    return {pass.Row + passRow * pass.RowStep, pass.Column, pass.ColumnStep, pass.Width};
}

} // namespace

// Returns true or raises. The two counts change only after all the rows have been decoded.
bool TChunkIDAT::ReadChunk(QIODevice &stream, TChunkName name, std::uint32_t size)
{
    SetName(name);
    ResizeData(0);
    TChunkIHDR &header = RequireHeader();
    if (!header.ImageDataPrepared())
        header.PrepareImageData();
    // The gamma table may have been filled since the header built its ramp, so the ramp is made
    // again.
    if (header.IsGreyscale())
        header.BuildGreyRamp(Owner().GammaTable());

    const unsigned bpp = FilterBytesPerPixel(header.ColorType, header.BitDepth);
    const TGammaTable &gamma = Owner().GammaTable();
    TIdatInput input(Owner(), stream, size);
    {
        TRowInflater inflater(Owner(), input);
        std::vector<std::uint8_t> row;
        std::vector<std::uint8_t> previous;
        for (int p = 0; p < PassCount(header.InterlaceMethod); ++p) {
            const TPassGeometry pass = ImagePass(header.InterlaceMethod, p, header.Width, header.Height);
            // A pass without pixels has no bytes in the stream, not even filter types.
            if (pass.Width == 0 || pass.Height == 0)
                continue;
            const auto rowBytes = std::size_t(BytesForPixels(pass.Width, header.ColorType, header.BitDepth));
            // One byte more than the samples, for the filter type in front. The row above starts
            // as zeros in each pass, as PNG filters require.
            row.assign(rowBytes + 1, 0);
            previous.assign(rowBytes, 0);
            for (std::uint32_t r = 0; r < pass.Height; ++r) {
                inflater.Fill(row.data(), row.size());
                if (!UnfilterRow(row[0], row.data() + 1, previous.data(), rowBytes, bpp))
                    RaiseError(TPngErrorKind::InvalidFilter);
                StoreSamples(header, gamma, row.data() + 1, PlaceOf(pass, r));
                // The next row's filter refers to the unfiltered bytes of this one.
                std::copy(row.begin() + 1, row.end(), previous.begin());
            }
        }
    }
    input.Finish();
    ImageChunkCount = input.ChunkCount();
    CompressedSize = input.CompressedSize();
    return true;
}

// Returns false when a chunk can't be written, with the counts left as they were; zlib failures
// raise. An IHDR written before has turned a depth of 2 into 4, which needs the same 4-bit bitmap,
// so the buffer still counts as prepared.
bool TChunkIDAT::WriteChunk(QIODevice &stream)
{
    TChunkIHDR &header = RequireHeader();
    if (!header.ImageDataPrepared())
        header.PrepareImageData();

    const std::uint8_t interlace = Owner().InterlaceMethod() == 1 ? 1 : 0;
    const int level = std::clamp(Owner().CompressionLevel(), -1, 9);
    // A size of 0 would leave the deflater no room for output, hence at least 1.
    const std::uint32_t chunkSize = std::clamp<std::uint32_t>(Owner().MaxIdatSize(), 1, MaxChunkLength);
    const unsigned bpp = FilterBytesPerPixel(header.ColorType, header.BitDepth);
    const TGammaTable &inverse = Owner().InverseGamma();

    // Each row adds one filter byte: 10 RGB pixels of 8 bits over 5 rows give (1 + 30) * 5 = 155.
    std::uint64_t rawSize = 0;
    for (int p = 0; p < PassCount(interlace); ++p) {
        const TPassGeometry pass = ImagePass(interlace, p, header.Width, header.Height);
        if (pass.Width != 0 && pass.Height != 0)
            rawSize += (1 + BytesForPixels(pass.Width, header.ColorType, header.BitDepth)) * pass.Height;
    }

    TRowDeflater deflater(Owner(), stream, level, chunkSize, rawSize);
    const auto fullRow = std::size_t(BytesForPixels(header.Width, header.ColorType, header.BitDepth));
    std::vector<std::uint8_t> current(fullRow);
    std::vector<std::uint8_t> previous(fullRow);
    for (int p = 0; p < PassCount(interlace); ++p) {
        const TPassGeometry pass = ImagePass(interlace, p, header.Width, header.Height);
        if (pass.Width == 0 || pass.Height == 0)
            continue;
        const auto rowBytes = std::size_t(BytesForPixels(pass.Width, header.ColorType, header.BitDepth));
        std::fill(previous.begin(), previous.end(), 0);
        TFilterChooser chooser(Owner().Filters(), rowBytes);
        for (std::uint32_t r = 0; r < pass.Height; ++r) {
            LoadSamples(header, inverse, current.data(), PlaceOf(pass, r));
            const std::uint8_t type = chooser.Choose(current.data(), previous.data(), bpp);
            if (!deflater.Feed(&type, 1) || !deflater.Feed(chooser.Output(), rowBytes))
                return false;
            // The samples just loaded, not the filtered output, become the row above; swapping
            // saves a copy.
            current.swap(previous);
        }
    }
    if (!deflater.Finish())
        return false;
    ImageChunkCount = deflater.ChunkCount();
    CompressedSize = deflater.CompressedSize();
    return true;
}

} // namespace korvaf::png
