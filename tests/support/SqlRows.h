#pragma once

// The rows of a query as texts a test compares: each row's columns joined
// by "|", NULL as "null". Header-only: include it from programs that link
// korvaf_firebird.

#include "platform/firebird/TIBDatabase.h"
#include "platform/firebird/TIBSQL.h"
#include "platform/firebird/TIBTransaction.h"
#include "support/ScratchDatabase.h"

#include <QStringList>
#include <QVariant>

namespace korvaf::test {

// Whether the texts of the columns are kept as stored or trimmed (the
// blanks a CHAR column is padded with).
enum class ColumnTexts { AsStored, Trimmed };

// Starts transaction on a connected database and readies sql to run the
// query in it, its parameters not parsed.
inline void prepareQuery(TIBDatabase &database, TIBTransaction &transaction, TIBSQL &sql,
                         const QString &query)
{
    transaction.SetDefaultDatabase(&database);
    transaction.StartTransaction();
    sql.SetDatabase(&database);
    sql.SetTransaction(&transaction);
    sql.SetParamCheck(false);
    sql.SQL() << query;
}

// The rows of a query on a connected database, read in a transaction of
// their own.
inline QStringList rowsIn(TIBDatabase &database, const QString &query,
                          ColumnTexts texts = ColumnTexts::AsStored)
{
    TIBTransaction transaction;
    TIBSQL sql;
    prepareQuery(database, transaction, sql, query);
    QStringList rows;
    for (sql.ExecQuery(); !sql.Eof(); sql.Next()) {
        QStringList columns;
        for (int i = 0; i < sql.FieldCount(); ++i) {
            if (sql.Fields(i).IsNull())
                columns << QStringLiteral("null");
            else if (texts == ColumnTexts::Trimmed)
                columns << sql.Fields(i).AsString().trimmed();
            else
                columns << sql.Fields(i).AsString();
        }
        rows << columns.join(QLatin1Char('|'));
    }
    return rows;
}

// The first column of a query's first row on a connected database, read in
// a transaction of its own; invalid when there is no row.
inline QVariant firstValueIn(TIBDatabase &database, const QString &query)
{
    TIBTransaction transaction;
    TIBSQL sql;
    prepareQuery(database, transaction, sql, query);
    sql.ExecQuery();
    return sql.Eof() ? QVariant() : sql.Fields(0).AsVariant();
}

// The rows of a query on the database name as another connection sees them
// (only what is committed).
inline QStringList rowsOf(const QString &name, const QString &query,
                          ColumnTexts texts = ColumnTexts::AsStored)
{
    TIBDatabase database;
    connectAsAdmin(database, name);
    return rowsIn(database, query, texts);
}

} // namespace korvaf::test
