#pragma once

#include "platform/firebird/TIBDatabase.h"
#include "platform/firebird/TIBSQL.h"
#include "platform/firebird/TIBTransaction.h"
#include "support/FirebirdTestTarget.h"
#include "support/QtPrinters.h"
#include "support/ScratchDatabase.h"
#include "support/SqlRows.h"
#include "support/SqlStatements.h"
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
        createScratchDatabase(db, name);
    }

    void connect(TIBDatabase &other) { connectAsAdmin(other, name); }

    // Runs statements in a transaction of their own, each committed.
    void run(const QStringList &statements, TIBDatabase *database = nullptr)
    {
        runStatements(database ? *database : db, statements);
    }

    // The rows of a query, each as its columns' texts joined by "|".
    QStringList rows(const QString &query) { return rowsIn(db, query); }

    TempDir dir;
    QString name;
    TIBDatabase db;
};

} // namespace korvaf::test
