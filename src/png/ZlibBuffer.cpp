/*
 * Inflates and deflates whole zlib streams in memory. Either function clears output first and
 * leaves it empty when it returns false. Inflating grows the output in pieces up to a limit, while
 * deflating needs a single call.
 */
#include "png/ZlibBuffer.h"

#include <zlib.h>

#include <algorithm>

namespace korvaf::png {

bool InflateBuffer(const std::uint8_t *input, std::size_t size, std::size_t maxOutput, QByteArray &output)
{
    output.clear();
    // zlib's avail_in is a 32-bit count, so a larger input would be cut short.
    if (size > 0xFFFFFFFFu)
        return false;
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        return false;
    z.next_in = const_cast<Bytef *>(input);
    z.avail_in = uInt(size);

    constexpr std::size_t piece = 64 * 1024;
    int result = Z_OK;
    while (result == Z_OK) {
        const std::size_t have = std::size_t(output.size());
        // The limit is reached and the stream has not ended, so the loop gives up instead of
        // growing further.
        if (have >= maxOutput) {
            result = Z_BUF_ERROR;
            break;
        }
        const std::size_t room = std::min(piece, maxOutput - have);
        output.resize(qsizetype(have + room));
        // Set anew each round, because resize may have moved the data.
        z.next_out = reinterpret_cast<Bytef *>(output.data() + have);
        z.avail_out = uInt(room);
        result = inflate(&z, Z_NO_FLUSH);
        // Cuts off the unused room: 65536 bytes held, 65536 offered and 60000 left over make
        // 71072.
        output.resize(qsizetype(have + room - z.avail_out));
        // Z_BUF_ERROR: no progress possible, the input has run out.
    }
    inflateEnd(&z);
    if (result != Z_STREAM_END) {
        output.clear();
        return false;
    }
    return true;
}

bool DeflateBuffer(const std::uint8_t *input, std::size_t size, int level, QByteArray &output)
{
    output.clear();
    if (size > 0xFFFFFFFFu)
        return false;
    z_stream z{};
    if (deflateInit(&z, level) != Z_OK)
        return false;
    // deflateBound gives the worst-case size, so one deflate call with Z_FINISH has room for the
    // whole stream; the surplus is trimmed afterwards.
    output.resize(qsizetype(deflateBound(&z, uLong(size))));
    z.next_in = const_cast<Bytef *>(input);
    z.avail_in = uInt(size);
    z.next_out = reinterpret_cast<Bytef *>(output.data());
    z.avail_out = uInt(output.size());
    const int result = deflate(&z, Z_FINISH);
    output.resize(qsizetype(z.total_out));
    deflateEnd(&z);
    if (result != Z_STREAM_END) {
        output.clear();
        return false;
    }
    return true;
}

} // namespace korvaf::png
