#pragma once

#include "platform/dataset/DataSetTypes.h"
#include "platform/dataset/Stream.h"

namespace korvaf {

class TBlobField;
class TMemoryData;

// The stream over one blob field of a TMemoryData's current buffer. While
// the dataset is being edited the stream works on the buffer's value
// (Cached); otherwise it reads the stored record. Writing marks the field
// modified, and freeing the stream then tells the dataset that the field
// changed.
class TMemBlobStream : public TStream
{
public:
    TMemBlobStream(TBlobField *field, TBlobStreamMode mode);
    ~TMemBlobStream() override;

    qint64 Read(void *buffer, qint64 count) override;
    qint64 Write(const void *buffer, qint64 count) override;
    qint64 Seek(qint64 offset, TSeekOrigin origin) override;
    qint64 Size() override;
    void Truncate();

    bool Opened() const { return m_opened; }
    bool Cached() const { return m_cached; }
    bool Modified() const { return m_modified; }

private:
    QByteArray SourceBlob() const;
    QByteArray *BufferBlob() const;

    TBlobField *m_field;
    TMemoryData *m_dataSet;
    TRecordBuffer m_buffer = nullptr;
    TBlobStreamMode m_mode;
    bool m_opened = false;
    bool m_modified = false;
    qint64 m_position = 0;
    bool m_cached = false;
};

} // namespace korvaf
