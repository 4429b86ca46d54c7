/*
 * Presents one table as an editable dataset by building the SQL itself. PrepareSelect looks the
 * table up in the catalogue, finds its primary key and composes the SELECT with the chosen order.
 * ApplyUpdate later relies on what it found: the relation name and either the key fields or
 * RDB$DB_KEY, used to address a single row. Every change goes through run, which binds values by
 * position, treats zero affected rows as an error and copies returned columns into the new row.
 */
#include "platform/firebird/datasets/TIBTable.h"

#include "platform/dataset/DatabaseError.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/FieldBuffers.h"
#include "platform/firebird/EIBError.h"
#include "platform/firebird/SqlIdentifier.h"
#include "platform/firebird/datasets/IBCatalog.h"

namespace korvaf {

namespace {

QStringList splitNames(const QString &names)
{
    // Blanks around names and empty parts are dropped: "ID; NAME;" gives ID and NAME.
    QStringList out;
    for (const QString &name : names.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        if (!name.trimmed().isEmpty())
            out.append(name.trimmed());
    }
    return out;
}

// The catalogue's name of a column a caller names: as written, else
// without regard to case.
QString findColumn(const QStringList &columns, const QString &name)
{
    // The exact name is tried first because quoted identifiers may differ in case alone: with
    // columns Code and CODE, each must find its own.
    if (columns.contains(name))
        return name;
    for (const QString &column : columns) {
        if (column.compare(name, Qt::CaseInsensitive) == 0)
            return column;
    }
    databaseError(QString::fromLatin1(dberr::FieldNotFound).arg(name));
}

} // namespace

// The index list gets its content through this callback, which reads it from the catalogue of the
// current table.
TIBTable::TIBTable(QObject *owner)
    : TIBCustomDataSet(owner), m_indexDefs([this](TIndexDefs &defs) { readIndexDefs(defs); })
{
}

TIBTable::~TIBTable()
{
    Destroying();
}

void TIBTable::SetTableName(const QString &name)
{
    if (name == m_tableName)
        return;
    CheckInactive();
    m_tableName = name;
    // The relation name and the index definitions belong to the former table and must not serve
    // the new one. The table has to be closed for this; setting the same name again is allowed at
    // any time.
    m_relation.clear();
    m_indexDefs.Clear();
}

void TIBTable::SetReadOnly(bool readOnly)
{
    CheckInactive();
    m_readOnly = readOnly;
}

void TIBTable::reopen()
{
    if (!Active())
        return;
    Close();
    Open();
}

void TIBTable::SetIndexFieldNames(const QString &names)
{
    if (names == m_indexFieldNames && m_indexName.isEmpty())
        return;
    // Field names and an index name exclude each other, so setting one clears the other. An open
    // table is opened again, since the order is part of the SELECT text.
    m_indexFieldNames = names;
    m_indexName.clear();
    reopen();
}

void TIBTable::SetIndexName(const QString &name)
{
    if (name == m_indexName && m_indexFieldNames.isEmpty())
        return;
    m_indexName = name;
    m_indexFieldNames.clear();
    reopen();
}

bool TIBTable::CanModify() const
{
    return !m_readOnly;
}

bool TIBTable::Exists()
{
    // Without a database the answer is just false. CheckExists, by contrast, throws when the table
    // is missing.
    if (!Database())
        return false;
    ActivateConnection();
    return !ibcatalog::resolveRelation(Database(), EffectiveTransaction(), m_tableName).isEmpty();
}

void TIBTable::CheckExists()
{
    ActivateConnection();
    existingRelation();
}

QString TIBTable::existingRelation()
{
    if (m_tableName.trimmed().isEmpty())
        throw EIBError(QStringLiteral("Nome della tabella non impostato"));
    const QString relation = ibcatalog::resolveRelation(Database(), EffectiveTransaction(), m_tableName);
    if (relation.isEmpty())
        throw EIBError(QStringLiteral("La tabella %1 non esiste").arg(m_tableName));
    return relation;
}

void TIBTable::EmptyTable()
{
    if (m_readOnly)
        ReadOnlyError();
    const bool active = Active();
    // An open table is closed first, as its fetched rows would no longer exist. It is opened again
    // only after the DELETE succeeded; if that throws, it stays closed.
    if (active)
        Close();
    ActivateConnection();
    const QString relation =
        ibcatalog::resolveRelation(Database(), EffectiveTransaction(), m_tableName);
    if (relation.isEmpty())
        throw EIBError(QStringLiteral("La tabella %1 non esiste").arg(m_tableName));
    TIBSQL sql;
    sql.SetDatabase(Database());
    sql.SetTransaction(EffectiveTransaction());
    // The text has no named parameters, so it is passed on as it is.
    sql.SetParamCheck(false);
    sql.SQL() << QStringLiteral("DELETE FROM ") + quoteIdentifier(relation);
    sql.ExecQuery();
    if (active)
        Open();
}

void TIBTable::readIndexDefs(TIndexDefs &defs)
{
    ActivateConnection();
    const QString relation =
        ibcatalog::resolveRelation(Database(), EffectiveTransaction(), m_tableName);
    defs.Clear();
    // A table that does not exist gives an empty list and no error.
    if (relation.isEmpty())
        return;
    const auto indices = ibcatalog::relationIndices(Database(), EffectiveTransaction(), relation);
    for (const auto &index : indices) {
        TIndexOptions options;
        if (index.primary)
            options |= ixPrimary;
        if (index.unique)
            options |= ixUnique;
        if (index.descending)
            options |= ixDescending;
        // The fields are joined with semicolons, the form splitNames takes apart again in orderBy
        // and PrepareSelect.
        defs.Add(index.name, index.fields.join(QLatin1Char(';')), options);
    }
}

// An index name takes precedence over field names. The direction of the index applies to each of
// its columns: a descending index on A;B gives A DESC, B DESC. Field names given directly sort
// ascending, and with neither set there is no ORDER BY at all.
QString TIBTable::orderBy(const QStringList &columns) const
{
    QStringList names = splitNames(m_indexFieldNames);
    bool descending = false;
    if (!m_indexName.isEmpty()) {
        const TIndexDef *index = m_indexDefs.Find(m_indexName);
        if (!index)
            databaseError(QStringLiteral("Indice %1 non trovato nella tabella %2")
                              .arg(m_indexName, m_tableName));
        names = splitNames(index->Fields());
        descending = index->Options().testFlag(ixDescending);
    }
    if (names.isEmpty())
        return QString();
    QStringList items;
    for (const QString &name : std::as_const(names))
        items.append(quoteIdentifier(findColumn(columns, name))
                     + (descending ? QStringLiteral(" DESC") : QString()));
    return QStringLiteral(" ORDER BY ") + items.join(QStringLiteral(", "));
}

void TIBTable::PrepareSelect()
{
    m_relation = existingRelation();
    // The index definitions must be current before the key is looked for and before orderBy
    // searches them for m_indexName.
    m_indexDefs.Update();
    m_keyFields.clear();
    for (int i = 0; i < m_indexDefs.Count(); ++i) {
        if (m_indexDefs[i].Options().testFlag(ixPrimary))
            m_keyFields = splitNames(m_indexDefs[i].Fields());
    }
    // A table without a primary key is addressed by RDB$DB_KEY, Firebird's own row identifier.
    m_useDbKey = m_keyFields.isEmpty();
    const QList<ibcatalog::RelationColumn> catalogue =
        ibcatalog::relationColumns(Database(), EffectiveTransaction(), m_relation);
    QStringList columns;
    for (const auto &column : catalogue)
        columns.append(column.name);
    const QString table = quoteIdentifier(m_relation);
    TIBSQL &select = SelectStatement();
    // The SELECT uses an asterisk, so its text stays the same when a column is added or changed.
    // The prepared statement is dropped here so that it does not go on describing the old columns.
    if (catalogue != m_preparedColumns) {
        select.Unprepare();
        m_preparedColumns = catalogue;
    }
    select.SetParamCheck(false);
    // The identifier is selected in front of the table's columns, and keyCondition reads it back
    // from the first hidden slot.
    const QString key = m_useDbKey ? QStringLiteral("RDB$DB_KEY, ") : QString();
    select.SetSQL({QStringLiteral("SELECT ") + key + table + QStringLiteral(".* FROM ") + table
                   + orderBy(columns)});
}

// Appends its values to the list in the order of the question marks it returns. They come from the
// old row, so the row is still found when the edit changes the key itself. A key of A and B gives
// A = ? AND B = ?, with two values.
QString TIBTable::keyCondition(const char *oldRow, QVariantList &values)
{
    if (m_useDbKey) {
        values.append(SlotParamValue(HiddenSlot(0), oldRow));
        return QStringLiteral("RDB$DB_KEY = ?");
    }
    QStringList terms;
    for (const QString &key : std::as_const(m_keyFields)) {
        TField *field = FindField(key);
        if (!field || SlotOf(field) < 0)
            databaseError(QString::fromLatin1(dberr::FieldNotFound).arg(key));
        values.append(SlotParamValue(SlotOf(field), oldRow));
        terms.append(quoteIdentifier(key) + QStringLiteral(" = ?"));
    }
    return terms.join(QStringLiteral(" AND "));
}

// Asks the server for the row as it was stored, including defaults and changes made by triggers.
// With RDB$DB_KEY in the list, a newly inserted row learns its identifier and can be edited or
// deleted later.
QString TIBTable::returning() const
{
    // Blobs keep what was written: their ids belong to the statement.
    QStringList columns;
    for (TField *field : Fields()) {
        if (SlotOf(field) >= 0 && !fieldbuf::isBlobType(field->DataType()))
            columns.append(quoteIdentifier(field->FieldName()));
    }
    if (m_useDbKey)
        columns.append(QStringLiteral("RDB$DB_KEY"));
    if (columns.isEmpty())
        return QString();
    return QStringLiteral(" RETURNING ") + columns.join(QStringLiteral(", "));
}

void TIBTable::run(const QString &text, const QVariantList &values, char *newRow)
{
    if (!m_statement)
        m_statement = std::make_unique<TIBSQL>();
    TIBSQL &sql = *m_statement;
    sql.SetDatabase(Database());
    sql.SetTransaction(EffectiveTransaction());
    sql.SetParamCheck(false);
    sql.SetSQL({text});
    // The parameters are known only once the text is prepared, so this comes before the values are
    // set. There must be one value for each question mark, in the same order.
    sql.Prepare();
    for (int i = 0; i < values.size(); ++i)
        sql.Params(i).SetValue(values.at(i));
    sql.ExecQuery();
    // An update or delete that found no row (an insert always finds one).
    if (sql.RowsAffected() == 0)
        throw EIBError(QStringLiteral("Record non trovato nella tabella %1: è stato modificato o "
                                      "eliminato da un altro utente")
                           .arg(m_tableName));
    // Must come before Close, since it reads the row the statement returned. For a delete newRow
    // is null and nothing is copied.
    ApplyReturnedRow(sql, newRow);
    sql.Close();
}

void TIBTable::ApplyUpdate(TUpdateKind kind, const char *oldRow, char *newRow)
{
    if (m_readOnly)
        ReadOnlyError();
    const QString table = quoteIdentifier(m_relation);
    QVariantList values;
    switch (kind) {
    case ukModify: {
        QStringList sets;
        for (TField *field : Fields()) {
            const int slot = SlotOf(field);
            // Only changed columns go into the UPDATE, so a change another user made to a
            // different column of the row is not overwritten.
            if (slot < 0 || field->ReadOnly()
                || ibrecord::sameSlotValue(Layout().slot(slot), oldRow, newRow))
                continue;
            sets.append(quoteIdentifier(field->FieldName()) + QStringLiteral(" = ?"));
            values.append(SlotParamValue(slot, newRow));
        }
        // An edit that changed nothing sends no statement, and so does not notice that the row may
        // be gone.
        if (sets.isEmpty())
            return;
        // Comes after the loop because the SET values must stand before the key values. Changing
        // NAME in a table keyed by ID gives SET NAME = ? WHERE ID = ? with the values new name,
        // old ID.
        const QString where = keyCondition(oldRow, values);
        run(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ")
                + sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE ") + where
                + returning(),
            values, newRow);
        return;
    }
    case ukInsert: {
        QStringList columns;
        for (TField *field : Fields()) {
            const int slot = SlotOf(field);
            // NULL columns are left out, so the server fills in their defaults, and RETURNING
            // brings these back into the row.
            if (slot < 0 || field->ReadOnly()
                || ibrecord::slotIsNull(Layout().slot(slot), newRow))
                continue;
            columns.append(quoteIdentifier(field->FieldName()));
            values.append(SlotParamValue(slot, newRow));
        }
        // Two filled columns A and B give (A, B) VALUES (?, ?). With none filled, an empty column
        // list would be invalid SQL, so DEFAULT VALUES is used.
        const QString body = columns.isEmpty()
                                 ? QStringLiteral(" DEFAULT VALUES")
                                 : QStringLiteral(" (") + columns.join(QStringLiteral(", "))
                                       + QStringLiteral(") VALUES (")
                                       + QStringList(columns.size(), QStringLiteral("?"))
                                             .join(QStringLiteral(", "))
                                       + QLatin1Char(')');
        run(QStringLiteral("INSERT INTO ") + table + body + returning(), values, newRow);
        return;
    }
    case ukDelete: {
        const QString where = keyCondition(oldRow, values);
        // A deleted row has no new values to show, so there is no RETURNING clause.
        run(QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE ") + where, values,
            nullptr);
        return;
    }
    }
}

} // namespace korvaf
