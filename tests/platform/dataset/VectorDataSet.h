/*
 * Keeps records in memory and supplies the cursor, buffer and bookmark operations that TDataSet
 * asks of a concrete dataset, so the model can be tested without a database. The rows and their
 * ids are two parallel vectors, and position is the cursor over both. GetRecord copies a row into
 * a buffer, fields read and write that buffer through GetFieldData and SetFieldData, and
 * InternalPost copies it back into the rows. Field definitions must be added before opening, since
 * the fields created then decide the layout of every buffer and row.
 */
#pragma once

// A small dataset over a vector of rows, for the tests of the dataset
// model: every field (data or calculated) has a slot of a flag byte and its
// native value; a buffer ends with the row number (the bookmark) and the
// bookmark flag.
#include "platform/dataset/DataSet.h"
#include "platform/dataset/DatabaseError.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/NumericFields.h"
#include "platform/dataset/StringFields.h"

#include <QStringList>

#include <cstring>
#include <vector>

namespace korvaf::testing {

class VectorDataSet : public TDataSet
{
public:
    explicit VectorDataSet(QObject *owner = nullptr) : TDataSet(owner) {}
    // Called here because, once this destructor has ended, virtual calls no longer reach the
    // overrides of this class.
    ~VectorDataSet() override { Destroying(); }

    // Stored rows (data fields only), each field's native bytes after a
    // flag byte.
    std::vector<QByteArray> rows;
    // The id of the row at the same index in rows, so both vectors must change together. It is
    // what a bookmark holds, and it stays valid when other rows are inserted or deleted.
    std::vector<int> ids;
    int nextId = 1;
    // Runs from -1, before the first row, to rows.size(), past the last. Only the values between
    // are rows.
    int position = -1;
    bool open = false;
    // Not owned. When set, it receives a line for each record buffer allocated.
    QStringList *log = nullptr;

    // Needs an open dataset with the fields ID and NAME, and leaves the cursor on the last row
    // added.
    void AddRowValues(const std::vector<std::pair<int, QString>> &values)
    {
        for (const auto &[number, name] : values) {
            Append();
            FieldByName(QStringLiteral("ID"))->SetAsInteger(number);
            FieldByName(QStringLiteral("NAME"))->SetAsString(name);
            Post();
        }
    }

    // Returns false for a null field or when there is no record. The buffer may be null when the
    // caller only asks whether there is a value, otherwise it must hold DataSize() bytes.
    bool GetFieldData(TField *field, void *buffer) override
    {
        TRecordBuffer b = CurrentBuffer();
        if (!b)
            return false;
        const char *slot = b + SlotOffset(field);
        if (!slot[0])
            return false;
        if (buffer)
            std::memcpy(buffer, slot + 1, size_t(field->DataSize()));
        return true;
    }

    // A null buffer clears the field. State, read-only mark and Validate come before the first
    // write, so an exception from them leaves the old value in place.
    void SetFieldData(TField *field, const void *buffer) override
    {
        if (State() != dsEdit && State() != dsInsert && State() != dsCalcFields)
            databaseError(QString::fromLatin1(dberr::NotEditing));
        if (field->ReadOnly())
            databaseError(QString::fromLatin1(dberr::FieldReadOnly).arg(field->DisplayName()));
        field->Validate(buffer);
        TRecordBuffer b = CurrentBuffer();
        char *slot = b + SlotOffset(field);
        slot[0] = buffer ? 1 : 0;
        if (buffer)
            std::memcpy(slot + 1, buffer, size_t(field->DataSize()));
        else
            std::memset(slot + 1, 0, size_t(field->DataSize()));
        // While calculated fields are being worked out, no change event is sent.
        if (State() != dsCalcFields)
            DataEvent(deFieldChange, reinterpret_cast<qintptr>(field));
    }

protected:
    // Adds up the slots before the field. With two fields of 4 and 21 bytes, for example, the
    // slots start at 0 and 5. A field that is not in the list gives the sum of all, 27, and
    // DataBytes relies on this by passing null. Offsets follow the current field order, so
    // reordering fields would misread rows already stored.
    int SlotOffset(const TField *field) const
    {
        int offset = 0;
        for (TField *f : Fields()) {
            if (f == field)
                return offset;
            offset += f->DataSize() + 1;
        }
        return offset;
    }
    int DataBytes() const { return SlotOffset(nullptr); }
    // Four bytes for the row's id and one for the bookmark flag.
    int BufferBytes() const { return DataBytes() + 5; }
    // Null only when browsing an empty dataset. Calculated fields use their own buffer, so they do
    // not touch the active record.
    TRecordBuffer CurrentBuffer() const
    {
        if (State() == dsCalcFields)
            return CalcBuffer();
        if (State() == dsBrowse && IsEmpty())
            return nullptr;
        return ActiveBuffer();
    }

    TRecordBuffer AllocRecordBuffer() override
    {
        auto *b = new char[size_t(BufferBytes())];
        // Zeroed flag bytes make every field start as null.
        std::memset(b, 0, size_t(BufferBytes()));
        if (log)
            log->append(QStringLiteral("alloc"));
        return b;
    }
    void FreeRecordBuffer(TRecordBuffer &buffer) override
    {
        delete[] buffer;
        buffer = nullptr;
    }
    void GetBookmarkData(TRecordBuffer buffer, void *data) const override
    {
        // Copied as bytes because the id follows slots of any length and may not be aligned for an
        // int.
        std::memcpy(data, buffer + DataBytes(), 4);
    }
    void SetBookmarkData(TRecordBuffer buffer, const void *data) override
    {
        std::memcpy(buffer + DataBytes(), data, 4);
    }
    TBookmarkFlag GetBookmarkFlag(TRecordBuffer buffer) const override
    {
        return TBookmarkFlag(buffer[DataBytes() + 4]);
    }
    void SetBookmarkFlag(TRecordBuffer buffer, TBookmarkFlag flag) override
    {
        buffer[DataBytes() + 4] = char(flag);
    }
    TGetResult GetRecord(TRecordBuffer buffer, TGetMode mode, bool doCheck) override
    {
        const int count = int(rows.size());
        switch (mode) {
        case gmNext:
            if (position >= count - 1) {
                // Resting past the end lets gmPrior return the last row next: with three rows the
                // cursor goes from 2 to 3, and then back to 2. The start works the same way with
                // -1.
                position = count;
                return grEOF;
            }
            ++position;
            break;
        case gmPrior:
            if (position <= 0) {
                position = -1;
                return grBOF;
            }
            --position;
            break;
        case gmCurrent:
            if (position < 0 || position >= count) {
                // With no row under the cursor, doCheck chooses between an exception and a plain
                // error result.
                if (doCheck)
                    databaseError(QStringLiteral("No current row"));
                return grError;
            }
        }
        std::memcpy(buffer, rows[size_t(position)].constData(), size_t(DataBytes()));
        std::memcpy(buffer + DataBytes(), &ids[size_t(position)], 4);
        buffer[DataBytes() + 4] = char(bfCurrent);
        // Must follow the copy, which covers the slots of all fields and would overwrite
        // calculated values.
        GetCalcFields(buffer);
        return grOK;
    }
    int GetRecordSize() const override { return DataBytes(); }
    int GetRecordCount() const override { return int(rows.size()); }
    int GetRecNo() const override { return position + 1; }
    void InternalAddRecord(TRecordBuffer buffer, bool) override { Store(buffer, true); }
    // The rows stay in the vector, so opening again shows them.
    void InternalClose() override
    {
        BindFields(false);
        DestroyFields();
        open = false;
    }
    void InternalDelete() override
    {
        rows.erase(rows.begin() + position);
        ids.erase(ids.begin() + position);
        // The cursor then stands on the row that followed, or on the new last one. Deleting the
        // only row leaves -1.
        if (position >= int(rows.size()))
            position = int(rows.size()) - 1;
    }
    // Stops before the first row, so that the next gmNext returns it. InternalLast mirrors this
    // for gmPrior.
    void InternalFirst() override { position = -1; }
    void InternalLast() override { position = int(rows.size()); }
    // An id that is no longer there leaves the cursor where it was, without an error.
    void InternalGotoBookmark(const void *bookmark) override
    {
        int id;
        std::memcpy(&id, bookmark, 4);
        for (size_t i = 0; i < ids.size(); ++i) {
            if (ids[i] == id)
                position = int(i);
        }
    }
    void InternalSetToRecord(TRecordBuffer buffer) override
    {
        InternalGotoBookmark(buffer + DataBytes());
    }
    void InternalInitFieldDefs() override {}
    void InternalInitRecord(TRecordBuffer buffer) override
    {
        std::memset(buffer, 0, size_t(BufferBytes()));
    }
    void InternalOpen() override
    {
        // Must match the four bytes that the bookmark methods copy.
        SetBookmarkSize(4);
        // Fields that already exist are kept, and only a dataset without any builds them from its
        // definitions.
        if (FieldCount() == 0)
            CreateFields();
        BindFields(true);
        open = true;
        position = -1;
    }
    void InternalPost() override
    {
        TDataSet::InternalPost();
        // An edit replaces the bytes and keeps the row's id, so its bookmarks still hold. A new
        // record is appended if the cursor is past the end, otherwise it goes in at the cursor.
        if (State() == dsEdit)
            rows[size_t(position)] = QByteArray(ActiveBuffer(), DataBytes());
        else
            Store(ActiveBuffer(), position >= int(rows.size()));
    }
    bool IsCursorOpen() const override { return open; }

private:
    void Store(TRecordBuffer buffer, bool append)
    {
        // A cursor at -1, as in a dataset just opened, becomes index 0.
        const int at = append ? int(rows.size()) : std::max(position, 0);
        rows.insert(rows.begin() + at, QByteArray(buffer, DataBytes()));
        ids.insert(ids.begin() + at, nextId++);
        // The cursor moves to the stored row, whose id is new and was not used before.
        position = at;
    }
};

// A dataset with the fields ID (integer) and NAME (text, 20).
inline void defineIdName(VectorDataSet &ds)
{
    // Only definitions are added here, so call this before Open.
    ds.FieldDefs().Add(QStringLiteral("ID"), ftInteger);
    ds.FieldDefs().Add(QStringLiteral("NAME"), ftString, 20);
}

} // namespace korvaf::testing
