#pragma once

#include "platform/firebird/TIBDatabase.h"
#include "platform/firebird/TIBSQL.h"
#include "platform/firebird/TIBTransaction.h"
#include "support/QtPrinters.h"
#include "support/ScratchDatabase.h"
#include "support/SqlRows.h"
#include "support/SqlStatements.h"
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
        createScratchDatabase(db, dir.file("archivio.fdb"));
        transaction.SetDefaultDatabase(&db);
    }

    // Runs statements, each committed.
    void run(const QStringList &statements) { runStatements(db, statements); }

    // The rows of a query, as seen from a connection of its own (so only
    // what is committed), each row's columns trimmed and joined by "|".
    QStringList committedRows(const QString &query)
    {
        return rowsOf(db.DatabaseName(), query, ColumnTexts::Trimmed);
    }

    TempDir dir;
    TIBDatabase db;
    TIBTransaction transaction;
};

} // namespace korvaf::test
