#pragma once

#include "platform/firebird/TIBDatabase.h"
#include "platform/firebird/TIBSQL.h"
#include "platform/firebird/TIBTransaction.h"
#include "support/FirebirdTestTarget.h"
#include "support/QtPrinters.h"
#include "support/ScratchDatabase.h"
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
        createScratchDatabase(db, name);
        tr.SetDefaultDatabase(&db);
        db.SetDefaultTransaction(&tr);
        tr.StartTransaction();
    }

    // Runs a statement in tr (no parameter parsing).
    void exec(const QString &sql, TIBTransaction *transaction = nullptr)
    {
        TIBSQL q;
        prepare(q, sql, transaction);
        q.ExecQuery();
    }

    // The first column of the first row.
    QVariant scalar(const QString &sql, TIBTransaction *transaction = nullptr)
    {
        TIBSQL q;
        prepare(q, sql, transaction);
        q.ExecQuery();
        return q.Fields(0).AsVariant();
    }

    // A second connection to the same database.
    void openSecond(TIBDatabase &other) { connectAsAdmin(other, name); }

    TempDir dir;
    QString name;
    TIBDatabase db;
    TIBTransaction tr;

private:
    // q holding sql, in transaction (tr when none), its parameters not parsed.
    void prepare(TIBSQL &q, const QString &sql, TIBTransaction *transaction)
    {
        q.SetDatabase(transaction ? transaction->DefaultDatabase() : &db);
        q.SetTransaction(transaction ? transaction : &tr);
        q.SetParamCheck(false);
        q.SQL() << sql;
    }
};

} // namespace korvaf::test
