#pragma once

#include "platform/localtables/LocalFieldDef.h"

#include <QByteArrayView>
#include <QDate>

namespace korvaf {

class LocalTableFile;

// Rows added at the end of an open table in one run, each built field by
// field: beginRow, a setter per field that has a value (the others stay
// empty), endRow. A format that can writes the row straight in its own
// layout, with no value passing through a variant; the table ends as the
// same rows appended one by one would leave it, and a value the table
// cannot hold is refused with the same error.
//
// finish writes what is still held; the appender must not outlive the
// open table. Rows ended before a failure are kept, as with AppendRecord.
class LocalRowAppender
{
public:
    virtual ~LocalRowAppender();

    virtual void beginRow() = 0;
    // Fields by position. A text is in Windows-1252, cut at the field's
    // size and at its first zero byte.
    virtual void setText(int field, QByteArrayView win1252) = 0;
    // Smallint and Integer fields.
    virtual void setInteger(int field, qint64 value) = 0;
    // Float and Currency fields.
    virtual void setFloat(int field, double value) = 0;
    virtual void setBoolean(int field, bool value) = 0;
    virtual void setDate(int field, QDate value) = 0;
    virtual void setTime(int field, int msecsOfDay) = 0;
    virtual void setDateTime(int field, QDate date, int msecsOfDay) = 0;
    virtual void endRow() = 0;
    virtual void finish() = 0;
};

// The appender of any format: each row goes to LocalTableFile::append as
// a record of variants.
class RecordAppender : public LocalRowAppender
{
public:
    RecordAppender(LocalTableFile &file, const QList<TLocalFieldDef> &fields);

    void beginRow() override;
    void setText(int field, QByteArrayView win1252) override;
    void setInteger(int field, qint64 value) override;
    void setFloat(int field, double value) override;
    void setBoolean(int field, bool value) override;
    void setDate(int field, QDate value) override;
    void setTime(int field, int msecsOfDay) override;
    void setDateTime(int field, QDate date, int msecsOfDay) override;
    void endRow() override;
    void finish() override {}

private:
    QVariant &value(int field);

    LocalTableFile &m_file;
    qsizetype m_fieldCount;
    TLocalRecord m_record;
};

} // namespace korvaf
