/*
 * Prepares a small Firebird archive with three tables and a few rows, for tests that derive from
 * the fixture. SetUp builds the structure first and the data after it; the tests then use db and
 * transazione directly, or read results through righe(). The rows include NULLs, accented letters
 * and an acute accent in place of an apostrophe.
 */
#pragma once

#include "platform/firebird/TIBDatabase.h"
#include "platform/firebird/TIBTransaction.h"
#include "support/ScratchDatabase.h"
#include "support/SqlRows.h"
#include "support/SqlStatements.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace korvaf::test {

// An embedded archive with ANAGRAFICA (unnamed primary key COD; text, date
// and decimal columns in Windows-1252), SENZACHIAVE (no key at all) and
// DUECHIAVI (a named two-field primary key declared in reverse order, and
// a foreign key).
class RicercaFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        createScratchDatabase(db, dir.file("archivio.fdb"));
        // Only bound to the archive here, not started.
        transazione.SetDefaultDatabase(&db);
        // ANAGRAFICA has to come before DUECHIAVI, whose foreign key refers to it.
        runStatements(
            db,
            {"CREATE TABLE ANAGRAFICA (COD INTEGER NOT NULL PRIMARY KEY, "
             "COGNOME VARCHAR(40) CHARACTER SET WIN1252, CITTA CHAR(10) CHARACTER SET WIN1252, "
             "NATO DATE, PREZZO DOUBLE PRECISION, IMPORTO NUMERIC(12,2), NOTE VARCHAR(20))",
             "CREATE INDEX ANAGRAFICA_COGNOME ON ANAGRAFICA (COGNOME)",
             "CREATE TABLE SENZACHIAVE (A VARCHAR(5), B INTEGER, C DATE)",
             "CREATE TABLE DUECHIAVI (X INTEGER NOT NULL, Y INTEGER NOT NULL, Z INTEGER, "
             "CONSTRAINT PK_DUE PRIMARY KEY (Y, X), "
             "CONSTRAINT FK_DUE FOREIGN KEY (Z) REFERENCES ANAGRAFICA (COD))"});
        // The row of DUECHIAVI has X = 10, Y = 20 and Z = 1. Z points to COD 1, so that row of
        // ANAGRAFICA must already be there.
        runStatements(
            db, {QString::fromUtf8("INSERT INTO ANAGRAFICA VALUES (1, 'D´ANGELO', 'ROMA', "
                                   "'2024-03-15', 1.5, 12.30, 'a')"),
                 QString::fromUtf8("INSERT INTO ANAGRAFICA VALUES (2, 'ÀBCDE SRL', 'MILANO', "
                                   "'2023-01-02', 21.25, NULL, NULL)"),
                 QString::fromUtf8("INSERT INTO ANAGRAFICA VALUES (3, 'Rossi', 'TORINO', NULL, "
                                   "3, 7, 'ok')"),
                 "INSERT INTO SENZACHIAVE VALUES ('x', NULL, '2020-12-31')",
                 "INSERT INTO DUECHIAVI VALUES (10, 20, 1)"});
    }

    // Takes the statement as a list of lines and joins them with line breaks into a single query.
    QStringList righe(const QStringList &sql)
    {
        return rowsIn(db, sql.join(QLatin1Char('\n')), ColumnTexts::Trimmed);
    }

    // Declared first so that it is destroyed last, after the database whose file it holds.
    TempDir dir;
    TIBDatabase db;
    TIBTransaction transazione;
};

} // namespace korvaf::test
