#pragma once

#include "png/ChunkName.h"
#include "png/PngOwner.h"

#include <QIODevice>
#include <QString>

#include <cstdint>
#include <vector>

namespace korvaf::png {

class TChunkIHDR;

// One chunk of a PNG image: its name and its data, read from a stream with
// the CRC checked and written back with a fresh CRC. A chunk of a type that
// has no class of its own is a plain TChunk and keeps its data unchanged.
class TChunk
{
public:
    static constexpr const char *StaticClassName = "TChunk";

    explicit TChunk(TPngOwner &owner);
    virtual ~TChunk();
    TChunk(const TChunk &) = delete;
    TChunk &operator=(const TChunk &) = delete;

    virtual const char *ClassName() const { return StaticClassName; }

    // The class name from its 7th character on ("IHDR" for TChunkIHDR).
    virtual QString ChunkName() const;
    // Copies name and data.
    virtual void Assign(const TChunk &source);
    // The stream stands after the chunk's length and name. Raises the
    // owner's exception on a damaged chunk; true when the CRC matched.
    virtual bool ReadChunk(QIODevice &stream, TChunkName name, std::uint32_t size);
    // Length, name, data and CRC; false when nothing could be written.
    virtual bool WriteChunk(QIODevice &stream);

    TPngOwner &Owner() const { return m_owner; }
    TChunkName Name() const { return m_name; }
    void SetName(TChunkName name) { m_name = name; }

    // The data; the buffer always holds one byte more than the size, zero.
    std::uint32_t DataSize() const { return std::uint32_t(m_data.size() - 1); }
    std::uint8_t *Data() { return m_data.data(); }
    const std::uint8_t *Data() const { return m_data.data(); }
    void ResizeData(std::uint32_t size);

protected:
    // Subclasses pass their class name: the chunk name is taken from it when
    // the class name minus "TChunk" has exactly four characters.
    TChunk(TPngOwner &owner, const char *className);

    [[noreturn]] void RaiseError(TPngErrorKind kind) const;
    [[noreturn]] void RaiseError(TPngErrorKind kind, const QString &message) const;

    // The owner's header: its first chunk when that is an IHDR.
    TChunkIHDR *Header() const;
    // The same, raising EPNGHeaderNotPresent when there is none.
    TChunkIHDR &RequireHeader() const;

private:
    TPngOwner &m_owner;
    TChunkName m_name = 0;
    std::vector<std::uint8_t> m_data;
};

} // namespace korvaf::png
