#pragma once

#include "platform/firebird/TIBDatabase.h"
#include "platform/firebird/TIBSQL.h"
#include "platform/firebird/TIBTransaction.h"
#include "support/FirebirdTestTarget.h"
#include "support/QtPrinters.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace korvaf::test {

// A new database for each test, created the way the library creates its
// archives, on the embedded engine or through the test server; connected,
// with a started default transaction tr.
class DatabaseFixture : public ::testing::TestWithParam<FirebirdTarget>
{
protected:
    void SetUp() override
    {
        KORVAF_SKIP_WITHOUT_SERVER(GetParam());
        name = databaseName(GetParam(), dir, QStringLiteral("test.fdb"));
        db.SetDatabaseName(name);
        db.SetParams({QStringLiteral("USER \"SYSDBA\""),
                      QStringLiteral("PASSWORD \"") + testServerPassword() + QLatin1Char('"'),
                      QStringLiteral("PAGE_SIZE 4096")});
        db.CreateDatabase();
        db.SetParams(adminConnectionParams());
        tr.SetDefaultDatabase(&db);
        db.SetDefaultTransaction(&tr);
        tr.StartTransaction();
    }

    // Runs a statement in tr (no parameter parsing).
    void exec(const QString &sql, TIBTransaction *transaction = nullptr)
    {
        TIBSQL q;
        q.SetDatabase(transaction ? transaction->DefaultDatabase() : &db);
        q.SetTransaction(transaction ? transaction : &tr);
        q.SetParamCheck(false);
        q.SQL() << sql;
        q.ExecQuery();
    }

    // The first column of the first row.
    QVariant scalar(const QString &sql, TIBTransaction *transaction = nullptr)
    {
        TIBSQL q;
        q.SetDatabase(transaction ? transaction->DefaultDatabase() : &db);
        q.SetTransaction(transaction ? transaction : &tr);
        q.SetParamCheck(false);
        q.SQL() << sql;
        q.ExecQuery();
        return q.Fields(0).AsVariant();
    }

    // A second connection to the same database.
    void openSecond(TIBDatabase &other)
    {
        other.SetDatabaseName(name);
        other.SetParams(adminConnectionParams());
        other.Open();
    }

    TempDir dir;
    QString name;
    TIBDatabase db;
    TIBTransaction tr;
};

} // namespace korvaf::test
