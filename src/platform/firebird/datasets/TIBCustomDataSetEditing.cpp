// Field values, blobs, and posting and deleting rows.
#include "platform/firebird/datasets/TIBCustomDataSet.h"

#include "platform/dataset/DatabaseError.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/FieldBuffers.h"
#include "platform/dataset/Stream.h"
#include "platform/firebird/EIBError.h"
#include "platform/firebird/FirebirdClient.h"
#include "platform/text/Win1252.h"

#include <cstring>

namespace korvaf {

using ibrecord::Slot;

// The stream a blob field writes through: the content goes to the record
// buffer when the stream is let go.
class IBBlobWriteStream : public TBytesStream
{
public:
    IBBlobWriteStream(TIBCustomDataSet *dataSet, TField *field, QByteArray initial)
        : TBytesStream(std::move(initial)), m_dataSet(dataSet), m_field(field)
    {
    }
    // Only a stream that was written to stores its bytes, so opening one and letting it go leaves
    // the field as it was. The dataset is held by a plain pointer: the stream must be let go
    // before the dataset is destroyed and while the record being edited is still current.
    ~IBBlobWriteStream() override
    {
        if (m_written)
            m_dataSet->writeBlob(m_field, Bytes());
    }
    qint64 Write(const void *buffer, qint64 count) override
    {
        // The flag is set whatever the count, so even a write of zero bytes makes the destructor
        // store the content; if that is empty, the field becomes NULL.
        m_written = true;
        return TBytesStream::Write(buffer, count);
    }

private:
    TIBCustomDataSet *m_dataSet;
    TField *m_field;
    bool m_written = false;
};

// The state decides which record the field methods work on. Calculation and filter handlers thus
// see the record being computed or tested, not the active one. Null means there is no record:
// GetFieldData reports NULL then, while SetFieldData raises an error.
TRecordBuffer TIBCustomDataSet::currentBuffer() const
{
    switch (State()) {
    case dsCalcFields: return CalcBuffer();
    case dsFilter: return m_filterBuffer;
    default: return IsEmpty() ? nullptr : ActiveBuffer();
    }
}

// The result tells whether the field has a value, false meaning NULL. A null buffer asks just that
// and copies nothing.
bool TIBCustomDataSet::GetFieldData(TField *field, void *buffer)
{
    TRecordBuffer record = currentBuffer();
    if (!record)
        return false;
    if (field->FieldKind() == fkCalculated || field->FieldKind() == fkLookup) {
        // A calculated or lookup value is stored as one flag byte followed by its data. With an
        // Offset of 10, the flag is at m_calcOffset + 10 and the data starts at m_calcOffset + 11.
        const char *calc = record + m_calcOffset + field->Offset();
        if (!calc[0])
            return false;
        if (buffer)
            std::memcpy(buffer, calc + 1, size_t(field->DataSize()));
        return true;
    }
    const int slot = SlotOf(field);
    if (slot < 0)
        return false;
    const Slot &s = m_layout.slot(slot);
    if (ibrecord::slotIsNull(s, record))
        return false;
    // For a blob the result still says whether there is a value, but nothing is copied: the slot
    // holds an id and an index, and the content comes through CreateBlobStream.
    if (buffer && !fieldbuf::isBlobType(s.type))
        std::memcpy(buffer, ibrecord::slotData(s, record), size_t(s.dataSize));
    return true;
}

void TIBCustomDataSet::checkWritable(TField *field) const
{
    // While calculated fields are being computed, fields of kind fkData are closed to writing, so
    // a calculation cannot alter the stored row. In dsEdit and dsInsert this first test lets any
    // kind through.
    const bool calculating = State() == dsCalcFields;
    if ((State() != dsEdit && State() != dsInsert && !calculating)
        || (calculating && field->FieldKind() == fkData))
        databaseError(QString::fromLatin1(dberr::NotEditing));
    // The read-only mark is not looked at during a calculation, so the handler can fill a
    // calculated field that is marked read-only.
    if (State() != dsCalcFields && field->ReadOnly())
        databaseError(QString::fromLatin1(dberr::FieldReadOnly).arg(field->DisplayName()));
}

// A null buffer sets the field to NULL. The write goes to the record buffer alone; the stored row
// and the database change when the record is posted.
void TIBCustomDataSet::SetFieldData(TField *field, const void *buffer)
{
    checkWritable(field);
    TRecordBuffer record = currentBuffer();
    if (!record)
        databaseError(QString::fromLatin1(dberr::NotEditing));
    // Validation comes before the first byte is changed, so an exception raised there leaves the
    // old value in place.
    if (State() != dsCalcFields)
        field->Validate(buffer);
    if (field->FieldKind() == fkCalculated || field->FieldKind() == fkLookup) {
        char *calc = record + m_calcOffset + field->Offset();
        calc[0] = buffer ? 1 : 0;
        if (buffer)
            std::memcpy(calc + 1, buffer, size_t(field->DataSize()));
        else
            std::memset(calc + 1, 0, size_t(field->DataSize()));
    } else {
        const int slot = SlotOf(field);
        if (slot < 0)
            databaseError(QString::fromLatin1(dberr::FieldNotFound).arg(field->DisplayName()));
        const Slot &s = m_layout.slot(slot);
        // The byte at the slot's offset is the null flag, 1 for a value and 0 for NULL. For NULL
        // the data is zeroed too, so no bytes of the former value stay behind it.
        record[s.offset] = buffer ? 1 : 0;
        char *data = ibrecord::slotData(s, record);
        if (buffer)
            std::memcpy(data, buffer, size_t(s.dataSize));
        else
            std::memset(data, 0, size_t(s.dataSize));
    }
    if (State() != dsCalcFields)
        DataEvent(deFieldChange, reinterpret_cast<qintptr>(field));
}

// An index above 0 means the content is already in m_blobs. Index 0 means it was not loaded yet:
// it is then read through m_select by the id in the slot, kept in m_blobs, and its new index is
// noted in the copies of the row, so the next call needs no read from the server.
QByteArray TIBCustomDataSet::blobContent(int slot, const char *row)
{
    const Slot &s = m_layout.slot(slot);
    if (ibrecord::slotIsNull(s, row))
        return QByteArray();
    const quint32 index = ibrecord::blobIndex(s, row);
    if (index > 0)
        return m_blobs.at(index);
    QByteArray bytes = m_select.ReadBlob(
        reinterpret_cast<const unsigned char *>(ibrecord::slotData(s, row)));
    // Text is converted before it is kept, so m_blobs holds Windows-1252 bytes for text blobs and
    // a later hit must not be converted again.
    if (s.textBlob)
        bytes = ibrecord::textToWin1252(bytes.constData(), int(bytes.size()), s.charset,
                                        m_select.Encoding());
    const quint32 loaded = m_blobs.add(bytes);
    // Every copy of the row that still has the same blob keeps the content.
    auto keep = [&](char *copy) {
        // The index is noted only in a copy that has a value, holds the same blob id and has no
        // index yet. A copy whose blob was rewritten has a zeroed id and its own index, so the
        // edited content is not replaced by the old one.
        if (copy && copy[s.offset]
            && std::memcmp(ibrecord::slotData(s, copy), ibrecord::slotData(s, row),
                           ibrecord::kBlobIdSize) == 0
            && ibrecord::blobIndex(s, copy) == 0)
            ibrecord::setBlobIndex(s, copy, loaded);
    };
    // The record buffer being read may be the row itself or a copy of it.
    TRecordBuffer active = currentBuffer();
    // The stored row gets the index as well. Otherwise each later loadRecord would copy index 0
    // out of the store and the blob would be read again. A record being inserted has no such row
    // and is skipped by its flag.
    if (active && GetBookmarkFlag(active) == bfCurrent) {
        const int position = m_store.positionOf(bookmarkOf(active), m_position);
        if (position >= 0)
            keep(m_store.row(m_store.slotAt(position)));
    }
    keep(active);
    // The const is cast away only to note the index; the value of the row does not change.
    keep(const_cast<char *>(row));
    return bytes;
}

// The caller owns the stream. In bmRead it is a copy of the content, and writing to it does not
// reach the record. bmWrite starts empty and bmReadWrite starts with the present content; both
// store the result when the stream is destroyed.
TStream *TIBCustomDataSet::CreateBlobStream(TField *field, TBlobStreamMode mode)
{
    const int slot = SlotOf(field);
    if (slot < 0 || !fieldbuf::isBlobType(m_layout.slot(slot).type))
        databaseError(QString::fromLatin1(dberr::NotBlobField).arg(field->DisplayName()));
    TRecordBuffer record = currentBuffer();
    if (mode == bmRead)
        return new TBytesStream(record ? blobContent(slot, record) : QByteArray());
    checkWritable(field);
    if (!record)
        databaseError(QString::fromLatin1(dberr::NotEditing));
    return new IBBlobWriteStream(this, field,
                                 mode == bmReadWrite ? blobContent(slot, record) : QByteArray());
}

void TIBCustomDataSet::writeBlob(TField *field, const QByteArray &bytes)
{
    TRecordBuffer record = currentBuffer();
    const int slot = SlotOf(field);
    // This runs in the destructor of the stream, where an escaping exception would end the
    // program, so a missing record or slot just ends the call.
    if (!record || slot < 0)
        return;
    const Slot &s = m_layout.slot(slot);
    // An empty blob reads as NULL, and is written as NULL.
    record[s.offset] = bytes.isEmpty() ? 0 : 1;
    // Content written here has no id on the server yet. The id is zeroed and the index alone leads
    // to the bytes in m_blobs.
    std::memset(ibrecord::slotData(s, record), 0, ibrecord::kBlobIdSize);
    ibrecord::setBlobIndex(s, record, bytes.isEmpty() ? 0 : m_blobs.add(bytes));
    field->SetModified(true);
    DataEvent(deFieldChange, reinterpret_cast<qintptr>(field));
}

void TIBCustomDataSet::InternalInitRecord(TRecordBuffer buffer)
{
    // With all bytes zero, every null flag reads as NULL and every blob index as not loaded. The
    // bookmark and its flag lie behind this range and keep their values.
    std::memset(buffer, 0, size_t(m_calcOffset + CalcFieldsSize()));
}

QVariant TIBCustomDataSet::SlotParamValue(int slot, const char *row)
{
    const Slot &s = m_layout.slot(slot);
    if (!fieldbuf::isBlobType(s.type))
        return ibrecord::parameterValue(s, row);
    // The test is needed because blobContent returns an empty array for NULL, which would be bound
    // as an empty blob instead of NULL.
    if (ibrecord::slotIsNull(s, row))
        return QVariant();
    const QByteArray bytes = blobContent(slot, row);
    // Memo content is kept as Windows-1252 bytes and goes out as a string; other blobs go out as
    // raw bytes.
    if (s.type == ftMemo || s.type == ftFmtMemo)
        return fromWin1252(bytes);
    return bytes;
}

// Parameters are filled by name: CODE takes its value from newRow and OLD_CODE from oldRow. An
// insert has no oldRow and a delete no newRow, so names that refer to the missing row are bound as
// NULL.
void TIBCustomDataSet::BindFieldParams(TIBSQL &sql, const char *oldRow, const char *newRow)
{
    auto known = [this](const QString &name) {
        return FindField(name) || m_hiddenNames.contains(name.toUpper());
    };
    for (int i = 0; i < sql.ParamCount(); ++i) {
        TIBSQLParam &param = sql.Params(i);
        const QString name = param.Name();
        // The prefix counts only if the rest is a known column. If the dataset has a column
        // OLD_PRICE but none called PRICE, the parameter OLD_PRICE means that column in the new
        // row.
        const bool old = name.startsWith(QLatin1String("OLD_"), Qt::CaseInsensitive)
                         && known(name.mid(4));
        const QString key = old ? name.mid(4) : name;
        const char *row = old ? oldRow : newRow;
        if (TField *field = FindField(key)) {
            const int slot = SlotOf(field);
            if (slot >= 0)
                param.SetValue(row ? SlotParamValue(slot, row) : QVariant());
            else
                param.SetValue(old || !row ? QVariant() : field->Value());
            continue;
        }
        // m_hiddenNames and m_hiddenSlots run in parallel: the position of a name in one is the
        // position of its slot in the other. The names are compared in upper case.
        const int hidden = m_hiddenNames.indexOf(key.toUpper());
        if (hidden < 0)
            databaseError(QString::fromLatin1(dberr::FieldNotFound).arg(name));
        param.SetValue(row ? SlotParamValue(m_hiddenSlots.at(hidden), row) : QVariant());
    }
}

// Copies the row a statement returned over newRow, matching columns by name and skipping those the
// dataset does not have. Call it before the statement is closed, since it reads the statement's
// row buffer and blobs.
void TIBCustomDataSet::ApplyReturnedRow(TIBSQL &sql, char *newRow)
{
    if (sql.Eof() || !newRow)
        return;
    const QList<SqlColumn> &columns = sql.Columns();
    const unsigned char *sqlRow = sql.RowBuffer();
    for (const SqlColumn &column : columns) {
        int slot = -1;
        if (TField *field = FindField(column.name))
            slot = SlotOf(field);
        else if (const int hidden = m_hiddenNames.indexOf(column.name.toUpper()); hidden >= 0)
            slot = m_hiddenSlots.at(hidden);
        if (slot < 0)
            continue;
        const Slot &s = m_layout.slot(slot);
        if (column.type == SqlType::Blob && fieldbuf::isBlobType(s.type)) {
            // The statement's blob is read now: its id lives with the statement.
            QByteArray bytes;
            if (!sqlvalue::isNull(column, sqlRow))
                bytes = sql.ReadBlob(sqlRow + column.offset);
            if (s.textBlob)
                bytes = ibrecord::textToWin1252(bytes.constData(), int(bytes.size()), s.charset,
                                                sql.Encoding());
            // As in writeBlob, an empty blob becomes NULL, and the id is zeroed so that m_select
            // is not asked for it later.
            newRow[s.offset] = bytes.isEmpty() ? 0 : 1;
            std::memset(ibrecord::slotData(s, newRow), 0, ibrecord::kBlobIdSize);
            ibrecord::setBlobIndex(s, newRow, bytes.isEmpty() ? 0 : m_blobs.add(bytes));
            continue;
        }
        ibrecord::copyColumn(column, sqlRow, sql.Encoding(), s, newRow, m_blobs);
    }
}

void TIBCustomDataSet::ReadOnlyError() const
{
    databaseError(QString::fromLatin1(dberr::DataSetReadOnly));
}

// The base dataset refuses all changes. An override sends the change to the database and may put
// returned values into the new row; it must throw on failure, because the callers change the
// stored rows as soon as it returns.
void TIBCustomDataSet::ApplyUpdate(TUpdateKind, const char *, char *)
{
    ReadOnlyError();
}

void TIBCustomDataSet::insertRow(TRecordBuffer buffer, bool append)
{
    // The database comes first: if this throws, no row is added to the store. Values it writes
    // into the buffer are part of the copy made below.
    ApplyUpdate(ukInsert, nullptr, buffer);
    const int slot = m_store.newRow();
    std::memcpy(m_store.row(slot), buffer, size_t(m_layout.rowSize()));
    // The status byte is set after the copy, which would otherwise overwrite it with the byte from
    // the buffer.
    m_store.row(slot)[0] = ibrecord::RowLive;
    // The cursor may stand before the first row or behind the last. With 5 rows, -1 becomes 0 and
    // 7 becomes 5.
    int position = qBound(0, m_position, m_store.count());
    if (append) {
        // The remaining rows are fetched first; otherwise rows that arrive later would end up
        // behind the appended one.
        while (fetchBatch()) {
        }
        position = m_store.count();
    }
    m_store.insertAt(position, slot);
    m_position = position;
}

void TIBCustomDataSet::InternalPost()
{
    TDataSet::InternalPost();
    if (!CanModify())
        ReadOnlyError();
    TRecordBuffer buffer = ActiveBuffer();
    if (State() == dsEdit) {
        if (m_position < 0 || m_position >= m_store.count())
            databaseError(QString::fromLatin1(dberr::NoDataFound));
        char *row = m_store.row(m_store.slotAt(m_position));
        if (!row)
            databaseError(QString::fromLatin1(dberr::NoDataFound));
        // The stored row still holds the values from before the edit and serves as the old row. It
        // is overwritten only after the update has succeeded.
        ApplyUpdate(ukModify, row, buffer);
        // The status at the start of the stored row is left alone; only the null flags and data
        // behind it are replaced.
        std::memcpy(row + ibrecord::kStatusSize, buffer + ibrecord::kStatusSize,
                    size_t(m_layout.rowSize() - ibrecord::kStatusSize));
        return;
    }
    // A cursor at or behind the end makes this an append; anywhere else the row goes in at the
    // cursor.
    insertRow(buffer, m_position >= m_store.count());
}

void TIBCustomDataSet::InternalAddRecord(TRecordBuffer buffer, bool append)
{
    if (!CanModify())
        ReadOnlyError();
    if (append)
        InternalLast();
    insertRow(buffer, append);
}

void TIBCustomDataSet::InternalDelete()
{
    if (!CanModify())
        ReadOnlyError();
    if (m_position < 0 || m_position >= m_store.count())
        databaseError(QString::fromLatin1(dberr::NoDataFound));
    const int slot = m_store.slotAt(m_position);
    char *row = m_store.row(slot);
    if (!row)
        databaseError(QString::fromLatin1(dberr::NoDataFound));
    ApplyUpdate(ukDelete, row, nullptr);
    // The row is marked and taken out of the order only after the database has deleted it.
    // m_position is not changed here.
    row[0] = ibrecord::RowDeleted;
    m_store.removeAt(m_position);
}

} // namespace korvaf
