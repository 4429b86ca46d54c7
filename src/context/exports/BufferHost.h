#pragma once

#include <QString>

#include <cstddef>

namespace korvaf {

// A text buffer the host passes in and expects an answer in (the copy
// functions): it holds a zero-terminated Windows-1252 request, and its
// capacity is taken as what the request occupies, its zero included, since
// nothing tells more. An answer never goes past that.
class BufferHost
{
public:
    // Buffer may be null: an empty request with no room for an answer.
    explicit BufferHost(char *Buffer);

    // The request, as it was when the buffer was taken.
    QString Richiesta() const { return m_richiesta; }
    // Bytes the buffer can hold, its zero included (0 for a null buffer).
    std::size_t Capacita() const { return m_capacita; }
    // Writes the answer in Windows-1252, cut to the capacity, with its
    // zero; the number of characters written.
    int Scrivi(const QString &Risposta);

private:
    char *m_buffer;
    std::size_t m_capacita;
    QString m_richiesta;
};

} // namespace korvaf
