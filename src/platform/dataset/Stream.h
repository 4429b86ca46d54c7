#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace korvaf {

// A byte stream with a position, as blob values are read and written.
class TStream
{
public:
    enum TSeekOrigin { soBeginning, soCurrent, soEnd };

    virtual ~TStream() = default;
    virtual qint64 Read(void *buffer, qint64 count) = 0;
    virtual qint64 Write(const void *buffer, qint64 count) = 0;
    virtual qint64 Seek(qint64 offset, TSeekOrigin origin) = 0;
    virtual qint64 Size();

    qint64 Position() { return Seek(0, soCurrent); }
    void SetPosition(qint64 position) { Seek(position, soBeginning); }
    // Everything from the current position to the end.
    QByteArray ReadAll();
    void WriteAll(const QByteArray &bytes) { Write(bytes.constData(), bytes.size()); }
    // Copies `count` bytes (0: all, from the start) of the source here.
    qint64 CopyFrom(TStream &source, qint64 count = 0);
};

// A stream over a byte array of its own.
class TBytesStream : public TStream
{
public:
    TBytesStream() = default;
    explicit TBytesStream(QByteArray bytes) : m_bytes(std::move(bytes)) {}

    qint64 Read(void *buffer, qint64 count) override;
    qint64 Write(const void *buffer, qint64 count) override;
    qint64 Seek(qint64 offset, TSeekOrigin origin) override;
    qint64 Size() override { return m_bytes.size(); }
    const QByteArray &Bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
    qint64 m_position = 0;
};

} // namespace korvaf
