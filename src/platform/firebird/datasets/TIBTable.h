#pragma once

#include "platform/firebird/RelationCatalogue.h"
#include "platform/firebird/datasets/TIBCustomDataSet.h"
#include "platform/firebird/datasets/TIndexDefs.h"

#include <memory>

namespace korvaf {

// A dataset over every row of one table or view, TableName (found in the
// catalogue as written, then in upper case; a name in double quotes is
// taken exactly).
//
// IndexFieldNames (";"-separated fields) or IndexName (an index of
// IndexDefs) gives the order of the rows; without either the rows come in
// the server's natural order. Changing either while the table is open
// opens it again on its first row. IndexDefs lists the table's active
// indices, read when the table opens and on IndexDefs().Update().
//
// Unless ReadOnly, Post and Delete write at once with statements the table
// makes itself, every value a parameter: rows are found by the primary
// key (the values before the edit), or by RDB$DB_KEY for a table without
// one. An edit writes only the columns it changed; an insert writes the
// columns that have a value (the others take the table's defaults); both
// read back what the server stored (defaults, triggers), blobs apart. An
// edit of a row that is no longer there (changed or deleted by someone
// else) raises and writes nothing.
class TIBTable : public TIBCustomDataSet
{
    Q_OBJECT

public:
    explicit TIBTable(QObject *owner = nullptr);
    ~TIBTable() override;

    QString TableName() const { return m_tableName; }
    void SetTableName(const QString &name);
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool readOnly);
    QString IndexFieldNames() const { return m_indexFieldNames; }
    void SetIndexFieldNames(const QString &names);
    QString IndexName() const { return m_indexName; }
    void SetIndexName(const QString &name);
    TIndexDefs &IndexDefs() { return m_indexDefs; }

    // Whether the table exists (connecting and starting the transaction
    // when needed).
    bool Exists();
    // Raises what opening the table would raise when its name is empty or
    // the archive has no such table, reading nothing else (connecting and
    // starting the transaction when needed).
    void CheckExists();
    // Deletes every row of the table (connecting and starting the
    // transaction when needed); an open table shows it empty.
    void EmptyTable();

    bool CanModify() const override;

protected:
    void PrepareSelect() override;
    int HiddenColumnCount() const override { return m_useDbKey ? 1 : 0; }
    void ApplyUpdate(TUpdateKind kind, const char *oldRow, char *newRow) override;

private:
    // The catalogue's name of the table; raises when there is none.
    QString existingRelation();
    void readIndexDefs(TIndexDefs &defs);
    void reopen();
    QString orderBy(const QStringList &columns) const;
    QString keyCondition(const char *oldRow, QVariantList &values);
    QString returning() const;
    void run(const QString &text, const QVariantList &values, char *newRow);

    QString m_tableName;
    QString m_relation; // the catalogue's name
    bool m_readOnly = false;
    QString m_indexFieldNames;
    QString m_indexName;
    TIndexDefs m_indexDefs;
    QStringList m_keyFields;
    // The table's columns as the catalogue told them when the select was
    // prepared: the statement, kept between opens, is prepared again when
    // they change (a column added, dropped, renamed or retyped by DDL).
    QList<ibcatalog::RelationColumn> m_preparedColumns;
    bool m_useDbKey = false;
    std::unique_ptr<TIBSQL> m_statement;
};

} // namespace korvaf
