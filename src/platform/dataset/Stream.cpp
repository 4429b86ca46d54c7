/*
 * Implements sizing, reading to the end and copying on top of Read, Write and Seek, so a new
 * stream type needs only those three. The byte array stream supplies them in memory, with one
 * position shared by reads and writes.
 */
#include "platform/dataset/Stream.h"

#include <algorithm>
#include <cstring>

namespace korvaf {

qint64 TStream::Size()
{
    // Measuring moves the position to the end, so it is saved first and restored afterwards.
    const qint64 position = Seek(0, soCurrent);
    const qint64 size = Seek(0, soEnd);
    Seek(position, soBeginning);
    return size;
}

QByteArray TStream::ReadAll()
{
    const qint64 remaining = std::max<qint64>(0, Size() - Position());
    QByteArray bytes(remaining, Qt::Uninitialized);
    const qint64 read = Read(bytes.data(), remaining);
    bytes.truncate(read);
    return bytes;
}

qint64 TStream::CopyFrom(TStream &source, qint64 count)
{
    // Only a zero count rewinds the source; any other count copies from where it stands.
    if (count == 0) {
        source.SetPosition(0);
        count = source.Size();
    }
    char chunk[8192];
    qint64 copied = 0;
    while (copied < count) {
        const qint64 n = source.Read(chunk, std::min<qint64>(count - copied, sizeof chunk));
        if (n <= 0)
            break;
        Write(chunk, n);
        copied += n;
    }
    return copied;
}

qint64 TBytesStream::Read(void *buffer, qint64 count)
{
    // With 10 bytes and the position at 8, asking for 5 gives 2; at or past the end it gives 0.
    const qint64 n = std::max<qint64>(0, std::min(count, m_bytes.size() - m_position));
    if (n > 0)
        std::memcpy(buffer, m_bytes.constData() + m_position, size_t(n));
    m_position += n;
    return n;
}

qint64 TBytesStream::Write(const void *buffer, qint64 count)
{
    if (count <= 0)
        return 0;
    if (m_position + count > m_bytes.size())
        m_bytes.resize(m_position + count);
    std::memcpy(m_bytes.data() + m_position, buffer, size_t(count));
    m_position += count;
    return count;
}

qint64 TBytesStream::Seek(qint64 offset, TSeekOrigin origin)
{
    switch (origin) {
    case soBeginning: m_position = offset; break;
    case soCurrent: m_position += offset; break;
    case soEnd: m_position = m_bytes.size() + offset; break;
    }
    // Only the lower bound is enforced, so a position may lie beyond the end.
    m_position = std::max<qint64>(0, m_position);
    return m_position;
}

} // namespace korvaf
