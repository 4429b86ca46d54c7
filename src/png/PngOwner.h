#pragma once

#include "png/PngBitmap.h"
#include "png/PngErrors.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace korvaf::png {

class TChunk;

using TChunkList = std::vector<std::unique_ptr<TChunk>>;
using TGammaTable = std::array<std::uint8_t, 256>;

// The row filters an encoder may use (bit values of the owner's filter set).
enum TPngFilter : unsigned {
    pfNone = 1,
    pfSub = 2,
    pfUp = 4,
    pfAverage = 8,
    pfPaeth = 16,
};

// Default for TPngOwner::MaxImageBufferSize: 256 MiB of pixels and planes.
constexpr std::uint64_t DefaultMaxImageBufferSize = std::uint64_t(256) << 20;

// What the chunks need of the image that owns them.
class TPngOwner
{
public:
    virtual ~TPngOwner() = default;

    // The chunks of the image; the first one must be the header (IHDR).
    virtual TChunkList &Chunks() = 0;

    virtual std::uint8_t InterlaceMethod() const = 0; // 0 or 1
    virtual void SetInterlaceMethod(std::uint8_t method) = 0;
    virtual unsigned Filters() const = 0; // TPngFilter bits
    virtual int CompressionLevel() const = 0; // zlib level, -1..9
    virtual std::uint32_t MaxIdatSize() const = 0;

    // Sample value -> displayed value, and back.
    virtual TGammaTable &GammaTable() = 0;
    virtual TGammaTable &InverseGamma() = 0;

    // Takes over the palette that a PLTE chunk has read.
    virtual void SetPalette(const TPngPalette &palette) = 0;

    // Raises the exception of the given class with the message. Should not
    // return; if it does the chunk raises the exception itself.
    virtual void RaiseError(TPngErrorKind kind, const QString &message) = 0;

    // The most bytes a header may claim for its bitmap and planes; a file
    // asking for more is refused before anything is allocated.
    virtual std::uint64_t MaxImageBufferSize() const = 0;
};

// Raises through the owner, and for sure.
[[noreturn]] void RaisePngError(TPngOwner &owner, TPngErrorKind kind, const QString &message);
[[noreturn]] void RaisePngError(TPngOwner &owner, TPngErrorKind kind);

} // namespace korvaf::png
