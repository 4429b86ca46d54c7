#pragma once

#include "platform/localtables/LocalTableFile.h"

#include <QByteArray>
#include <QList>

namespace korvaf {

// A dBase table (.DBF, dBase III layout, language driver Windows ANSI)
// through shapelib. Fields: C text up to 254 characters, N numbers
// (Smallint N 6, Integer N 11, Float N 20.6, Currency N 20.4), L logical,
// D date; dBase has no time, date-time or memo field here. Field names
// have at most 10 characters. Rows marked deleted by another program are
// skipped.
class DBaseTableFile : public LocalTableFile
{
public:
    DBaseTableFile() = default;
    ~DBaseTableFile() override;

    void checkFieldDefs(const QList<TLocalFieldDef> &fields) const override;
    void create(const QString &path, const QList<TLocalFieldDef> &fields) override;
    void open(const QString &path) override;
    void close() override;

    QList<TLocalFieldDef> fields() const override { return m_fields; }
    int recordCount() const override { return int(m_live.size()); }
    TLocalRecord read(int recNo) override;
    void append(const TLocalRecord &values) override;
    void update(int recNo, const TLocalRecord &values) override;
    void empty() override;
    void flush() override;
    QStringList companionExtensions() const override;

private:
    struct RawField
    {
        QByteArray name;
        char type;
        int width;
        int decimals;
    };

    void writeStructure(const QString &path, const QList<RawField> &raw);
    void loadStructure();
    QByteArray encode(const TLocalRecord &values) const;
    [[noreturn]] void fail(const QString &what) const;

    void *m_handle = nullptr; // DBFHandle
    QString m_path;
    bool m_writable = false;
    QList<RawField> m_raw;
    QList<TLocalFieldDef> m_fields;
    QList<int> m_offsets; // from the start of the record, its deletion mark included
    int m_recordLength = 0;
    QList<int> m_live; // file positions of the rows not marked deleted
};

} // namespace korvaf
