/*
 * Moves exact byte counts between a device and memory, and builds the writing of whole chunks on
 * that.
 */
#include "png/PngStreamIO.h"

#include "png/PngSupport.h"

namespace korvaf::png {

bool ReadExact(QIODevice &stream, void *buffer, qint64 count)
{
    auto *out = static_cast<char *>(buffer);
    while (count > 0) {
        const qint64 got = stream.read(out, count);
        if (got <= 0) {
            // A sequential device may give 0 bytes just because none have arrived yet, so each
            // such read waits up to 30 seconds. A negative result fails at once.
            if (got == 0 && stream.isSequential() && stream.waitForReadyRead(30000))
                continue;
            return false;
        }
        out += got;
        count -= got;
    }
    return true;
}

bool WriteExact(QIODevice &stream, const void *buffer, qint64 count)
{
    return count == 0 || stream.write(static_cast<const char *>(buffer), count) == count;
}

std::uint32_t ChunkCrc(TChunkName name, const std::uint8_t *data, std::uint32_t size)
{
    std::uint8_t nameBytes[4];
    ChunkNameToBytes(name, nameBytes);
    // The second call continues from the first, so name and data count as one run of bytes.
    std::uint32_t crc = UpdateCrc(0xFFFFFFFFu, nameBytes, 4);
    crc = UpdateCrc(crc, data, size);
    return ~crc;
}

bool WriteChunkBytes(QIODevice &stream, TChunkName name, const std::uint8_t *data, std::uint32_t size)
{
    std::uint8_t head[8];
    PutBigEndian32(head, size);
    ChunkNameToBytes(name, head + 4);
    std::uint8_t tail[4];
    PutBigEndian32(tail, ChunkCrc(name, data, size));
    // The length field counts the data alone: 5 data bytes make a chunk of 8 + 5 + 4 = 17 bytes.
    return WriteExact(stream, head, 8) && (size == 0 || WriteExact(stream, data, size))
        && WriteExact(stream, tail, 4);
}

} // namespace korvaf::png
