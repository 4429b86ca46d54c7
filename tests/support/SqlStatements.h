#pragma once

// Statements a test runs to lay out its data. Header-only: include it from
// programs that link korvaf_firebird.

#include "platform/firebird/TIBDatabase.h"
#include "platform/firebird/TIBSQL.h"
#include "platform/firebird/TIBTransaction.h"
#include "support/ScratchDatabase.h"

#include <QStringList>

namespace korvaf::test {

// Runs statements on a connected database in a transaction of their own,
// each committed before the next (so that a table is there for the rows
// that follow). Parameters are not parsed: ":NAME" stays as it is, as in
// an EXECUTE BLOCK.
inline void runStatements(TIBDatabase &database, const QStringList &statements)
{
    TIBTransaction transaction;
    transaction.SetDefaultDatabase(&database);
    transaction.StartTransaction();
    for (const QString &statement : statements) {
        TIBSQL sql;
        sql.SetDatabase(&database);
        sql.SetTransaction(&transaction);
        sql.SetParamCheck(false);
        sql.SQL() << statement;
        sql.ExecQuery();
        transaction.CommitRetaining();
    }
    transaction.Commit();
}

// The same in a connection of their own to the database name.
inline void runOn(const QString &name, const QStringList &statements)
{
    TIBDatabase database;
    connectAsAdmin(database, name);
    runStatements(database, statements);
}

} // namespace korvaf::test
