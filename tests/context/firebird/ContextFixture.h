#pragma once

#include "platform/firebird/TIBDatabase.h"
#include "platform/firebird/TIBSQL.h"
#include "platform/firebird/TIBTransaction.h"
#include "support/FirebirdTestTarget.h"
#include "support/QtPrinters.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace korvaf::test {

// An archive made for each test, on the embedded engine or through the
// test server, with a way to open more connections to it.
class ArchiveFixture : public ::testing::TestWithParam<FirebirdTarget>
{
protected:
    void SetUp() override
    {
        KORVAF_SKIP_WITHOUT_SERVER(GetParam());
        name = databaseName(GetParam(), dir, QStringLiteral("archivio.fdb"));
        db.SetDatabaseName(name);
        db.SetParams({QStringLiteral("USER \"SYSDBA\""), QStringLiteral("PASSWORD \"lanternox\""),
                      QStringLiteral("PAGE_SIZE 4096")});
        db.CreateDatabase();
        db.SetParams(adminConnectionParams());
    }

    void connect(TIBDatabase &other)
    {
        other.SetDatabaseName(name);
        other.SetParams(adminConnectionParams());
        other.Open();
    }

    // Runs statements in a transaction of their own, committed.
    void run(const QStringList &statements, TIBDatabase *database = nullptr)
    {
        TIBTransaction transaction;
        transaction.SetDefaultDatabase(database ? database : &db);
        transaction.StartTransaction();
        for (const QString &statement : statements) {
            TIBSQL sql;
            sql.SetDatabase(transaction.DefaultDatabase());
            sql.SetTransaction(&transaction);
            sql.SetParamCheck(false);
            sql.SQL() << statement;
            sql.ExecQuery();
            transaction.CommitRetaining();
        }
        transaction.Commit();
    }

    // The rows of a query, each as its columns' texts joined by "|".
    QStringList rows(const QString &query)
    {
        TIBTransaction transaction;
        transaction.SetDefaultDatabase(&db);
        transaction.StartTransaction();
        TIBSQL sql;
        sql.SetDatabase(&db);
        sql.SetTransaction(&transaction);
        sql.SetParamCheck(false);
        sql.SQL() << query;
        QStringList result;
        for (sql.ExecQuery(); !sql.Eof(); sql.Next()) {
            QStringList columns;
            for (int i = 0; i < sql.FieldCount(); ++i)
                columns << (sql.Fields(i).IsNull() ? QStringLiteral("null") : sql.Fields(i).AsString());
            result << columns.join(QLatin1Char('|'));
        }
        return result;
    }

    TempDir dir;
    QString name;
    TIBDatabase db;
};

} // namespace korvaf::test
