#pragma once

#include "platform/firebird/TIBDatabase.h"
#include "platform/firebird/TIBSQL.h"
#include "platform/firebird/TIBTransaction.h"
#include "support/QtPrinters.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace korvaf::test {

// An embedded database of its own for each test, with the window's
// transaction the settings routines run in.
class SettingsDatabase : public ::testing::Test
{
protected:
    void SetUp() override
    {
        db.SetDatabaseName(dir.file("archivio.fdb"));
        db.SetParams({QStringLiteral("USER \"SYSDBA\""), QStringLiteral("PASSWORD \"lanternox\""),
                      QStringLiteral("PAGE_SIZE 4096")});
        db.CreateDatabase();
        db.SetParams({QStringLiteral("user_name=SYSDBA"), QStringLiteral("password=lanternox")});
        transaction.SetDefaultDatabase(&db);
    }

    // Runs statements, each committed.
    void run(const QStringList &statements)
    {
        TIBTransaction own;
        own.SetDefaultDatabase(&db);
        own.StartTransaction();
        for (const QString &statement : statements) {
            TIBSQL sql;
            sql.SetDatabase(&db);
            sql.SetTransaction(&own);
            sql.SetParamCheck(false);
            sql.SQL() << statement;
            sql.ExecQuery();
            own.CommitRetaining();
        }
        own.Commit();
    }

    // The rows of a query, as seen from a connection of its own (so only
    // what is committed), each row's columns joined by "|".
    QStringList committedRows(const QString &query)
    {
        TIBDatabase other;
        other.SetDatabaseName(db.DatabaseName());
        other.SetParams(db.Params());
        other.Open();
        TIBTransaction own;
        own.SetDefaultDatabase(&other);
        own.StartTransaction();
        TIBSQL sql;
        sql.SetDatabase(&other);
        sql.SetTransaction(&own);
        sql.SetParamCheck(false);
        sql.SQL() << query;
        QStringList rows;
        for (sql.ExecQuery(); !sql.Eof(); sql.Next()) {
            QStringList columns;
            for (int i = 0; i < sql.FieldCount(); ++i)
                columns << (sql.Fields(i).IsNull() ? QStringLiteral("null")
                                                    : sql.Fields(i).AsString().trimmed());
            rows << columns.join(QLatin1Char('|'));
        }
        return rows;
    }

    TempDir dir;
    TIBDatabase db;
    TIBTransaction transaction;
};

} // namespace korvaf::test
