/*
 * Measures the host's buffer once, from the request found in it, and holds later answers to that
 * size.
 */
#include "context/exports/BufferHost.h"

#include "platform/text/Win1252.h"

#include <algorithm>
#include <cstring>

namespace korvaf {

BufferHost::BufferHost(char *Buffer)
    : m_buffer(Buffer),
      m_capacita(Buffer ? std::strlen(Buffer) + 1 : 0),
      m_richiesta(Buffer ? fromWin1252(QByteArrayView(Buffer, qsizetype(m_capacita - 1)))
                         : QString())
{
}

int BufferHost::Scrivi(const QString &Risposta)
{
    if (m_capacita == 0)
        return 0;
    const QByteArray byte = toWin1252(Risposta);
    // A request "ABCDE" gives capacity 6, so an 8-byte answer is cut to 5 and 5 is returned.
    const std::size_t n = std::min(std::size_t(byte.size()), m_capacita - 1);
    std::memcpy(m_buffer, byte.constData(), n);
    m_buffer[n] = '\0';
    return int(n);
}

} // namespace korvaf
