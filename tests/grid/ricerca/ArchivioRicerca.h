#pragma once

#include "context/gridtables/CheckDEZTables.h"
#include "platform/firebird/TIBDatabase.h"
#include "platform/firebird/TIBTransaction.h"
#include "support/ScratchDatabase.h"
#include "support/SqlRows.h"
#include "support/SqlStatements.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace korvaf::test {

// An embedded archive with the grid's settings tables and a small table
// of customers whose rows tell the searches apart:
//
//   ID COGNOME    IMPORTO  NATO        ULTIMO
//   1  Rossi        99.00  2020-01-15  2020-02-28 23:30
//   2  dàngelo     100.00  2020-01-31  2020-01-31 00:00
//   3  D´ANGELO    150.50  2020-02-28  2020-03-01 00:00
//   4  Bianchi    1000.00  2020-03-01  2020-02-29 00:00
//   5  ÀNGELA        5.00  NULL        NULL
class ArchivioRicerca : public ::testing::Test
{
protected:
    void SetUp() override
    {
        createScratchDatabase(db, dir.file("archivio.fdb"));
        transazione.SetDefaultDatabase(&db);
        CheckDEZTables(db, transazione);
        runStatements(db, {
            "CREATE TABLE CLIENTI (ID INTEGER NOT NULL PRIMARY KEY, COGNOME VARCHAR(30),"
            " IMPORTO NUMERIC(15,2), NATO DATE, ULTIMO TIMESTAMP, NOTE BLOB SUB_TYPE TEXT)",
            "INSERT INTO CLIENTI VALUES (1, 'Rossi', 99.00, '2020-01-15', '2020-02-28 23:30', 'uno')",
            QString::fromUtf8("INSERT INTO CLIENTI VALUES (2, 'dàngelo', 100.00, '2020-01-31',"
                              " '2020-01-31 00:00', 'due')"),
            QString::fromUtf8("INSERT INTO CLIENTI VALUES (3, 'D´ANGELO', 150.50, '2020-02-28',"
                              " '2020-03-01 00:00', 'tre')"),
            "INSERT INTO CLIENTI VALUES (4, 'Bianchi', 1000.00, '2020-03-01', '2020-02-29 00:00',"
            " 'quattro')",
            QString::fromUtf8("INSERT INTO CLIENTI VALUES (5, 'ÀNGELA', 5.00, NULL, NULL, NULL)"),
        });
    }

    // The IDs a statement's rows hold, in its order, joined by ",".
    QString ids(const QStringList &sql)
    {
        return rowsIn(db, sql.join(QLatin1Char('\n')), ColumnTexts::Trimmed).join(QLatin1Char(','));
    }

    TempDir dir;
    TIBDatabase db;
    TIBTransaction transazione;
};

} // namespace korvaf::test
