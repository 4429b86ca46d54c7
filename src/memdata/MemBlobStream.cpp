/*
 * Gives stream access to one blob field of an in-memory dataset. The constructor chooses the
 * source: the record buffer when cached, otherwise the stored record. Reads use either one, writes
 * only the buffer. The field is marked as modified and the dataset told of the change only when
 * the stream is destroyed.
 */
#include "memdata/MemBlobStream.h"

#include "memdata/MemoryData.h"
#include "memdata/MemoryRecord.h"
#include "platform/dataset/ApplicationException.h"
#include "platform/dataset/BinaryFields.h"
#include "platform/dataset/DatabaseError.h"

#include <algorithm>
#include <cstring>

namespace korvaf {

TMemBlobStream::TMemBlobStream(TBlobField *field, TBlobStreamMode mode)
    : m_field(field), m_dataSet(static_cast<TMemoryData *>(field->DataSet())), m_mode(mode)
{
    // Without an active record the stream stays unopened: reads and writes return 0 and the size
    // is 0.
    if (!m_dataSet->GetActiveRecBuf(m_buffer))
        return;
    if (!field->Modified() && mode != bmRead) {
        if (field->ReadOnly())
            databaseError(QString::fromLatin1(dberr::FieldReadOnly).arg(field->DisplayName()));
        if (m_dataSet->State() != dsEdit && m_dataSet->State() != dsInsert)
            databaseError(QString::fromLatin1(dberr::NotEditing));
        m_cached = true;
    } else {
        m_cached = m_buffer == m_dataSet->ActiveBuffer();
    }
    m_opened = true;
    // Must follow m_opened, which Truncate tests. It also sets m_modified, so opening with bmWrite
    // counts as a change even if nothing is written.
    if (mode == bmWrite)
        Truncate();
}

TMemBlobStream::~TMemBlobStream()
{
    if (m_opened && m_modified)
        m_field->SetModified(true);
    if (m_modified) {
        try {
            // An exception leaving a destructor would end the program, so it is handed to the
            // application's handler.
            m_dataSet->DataEvent(deFieldChange, reinterpret_cast<qintptr>(m_field));
        } catch (...) {
            handleApplicationException(std::current_exception());
        }
    }
}

QByteArray *TMemBlobStream::BufferBlob() const
{
    if (!m_buffer || m_field->Offset() >= m_dataSet->m_blobCount)
        return nullptr;
    return m_dataSet->BufferBlobs(m_buffer) + m_field->Offset();
}

QByteArray TMemBlobStream::SourceBlob() const
{
    if (m_cached) {
        const QByteArray *blob = BufferBlob();
        return blob ? *blob : QByteArray();
    }
    const int count = int(m_dataSet->m_records.size());
    if (count == 0 || m_field->Offset() >= m_dataSet->m_blobCount)
        return QByteArray();
    // A position outside the list takes the nearest record: of 3 records, -1 reads the first and 5
    // the last.
    const int pos = std::clamp(m_dataSet->m_recordPos, 0, count - 1);
    return m_dataSet->m_records[size_t(pos)]->Blobs()[m_field->Offset()];
}

qint64 TMemBlobStream::Read(void *buffer, qint64 count)
{
    if (!m_opened)
        return 0;
    const QByteArray blob = SourceBlob();
    // With 10 bytes, position 8 and a count of 5, this gives 2; past the end it gives 0.
    const qint64 n = std::max<qint64>(0, std::min(count, blob.size() - m_position));
    if (n > 0)
        std::memcpy(buffer, blob.constData() + m_position, size_t(n));
    m_position += n;
    return n;
}

qint64 TMemBlobStream::Write(const void *buffer, qint64 count)
{
    if (!m_opened || !m_cached || m_mode == bmRead || count <= 0)
        return 0;
    if (m_dataSet->State() == dsFilter)
        databaseError(QString::fromLatin1(dberr::NotEditing));
    QByteArray *blob = BufferBlob();
    if (!blob)
        return 0;
    // Grows the blob but never shrinks it: 10 bytes with 5 written at position 8 become 13.
    if (blob->size() < m_position + count)
        blob->resize(m_position + count);
    std::memcpy(blob->data() + m_position, buffer, size_t(count));
    m_position += count;
    m_modified = true;
    return count;
}

qint64 TMemBlobStream::Seek(qint64 offset, TSeekOrigin origin)
{
    switch (origin) {
    case soBeginning: m_position = offset; break;
    case soCurrent: m_position += offset; break;
    // Offsets from the end are added, so -4 lands four bytes before it.
    case soEnd: m_position = Size() + offset; break;
    }
    return m_position;
}

qint64 TMemBlobStream::Size()
{
    return m_opened ? SourceBlob().size() : 0;
}

void TMemBlobStream::Truncate()
{
    if (!m_opened || !m_cached || m_mode == bmRead)
        return;
    if (QByteArray *blob = BufferBlob())
        blob->clear();
    m_modified = true;
}

} // namespace korvaf
