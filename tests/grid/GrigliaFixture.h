#pragma once

#include "context/gridtables/CheckDEZTables.h"
#include "grid/TCSDGrid.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/firebird/TIBDatabase.h"
#include "platform/firebird/TIBTransaction.h"
#include "platform/firebird/datasets/TIBQuery.h"
#include "platform/ui/ScriptedUiService.h"
#include "support/ScratchDatabase.h"
#include "support/SqlRows.h"
#include "support/SqlStatements.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>

namespace korvaf::test {

// An embedded archive with the settings tables and a table CLIENTI
// (CODICE primary key, NOME, CITTA) of `righe` rows; grids over a query
// on it for project 3, situation 5, user 7.
class GrigliaFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ui::install(&ui);
        createScratchDatabase(db, dir.file("archivio.fdb"));
        transazione.SetDefaultDatabase(&db);
        CheckDEZTables(db, transazione);
        run({"CREATE TABLE CLIENTI (CODICE INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(40), "
             "CITTA VARCHAR(30))",
             "CREATE INDEX CLIENTI_NOME ON CLIENTI (NOME)"});
    }
    void TearDown() override { ui::install(nullptr); }

    void run(const QStringList &statements) { runStatements(db, statements); }

    // Rows 1..n: NOME "Cliente <n>" (zero-padded), CITTA "Citta <n mod 7>".
    void riempi(int righe)
    {
        run({QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN "
                            "WHILE (I <= %1) DO BEGIN "
                            "INSERT INTO CLIENTI VALUES (:I, 'Cliente ' || LPAD(:I, 7, '0'), "
                            "'Citta ' || MOD(:I, 7)); I = I + 1; END END")
                 .arg(righe)});
    }

    QStringList committedRows(const QString &query)
    {
        return rowsOf(db.DatabaseName(), query, ColumnTexts::Trimmed);
    }

    // A query over CLIENTI and a grid on it, set up as a window does; the
    // query is left closed.
    struct Finestra
    {
        TIBQuery query;
        TCSDGrid griglia;
    };
    std::unique_ptr<Finestra> finestra(const QString &sql = "SELECT * FROM \"CLIENTI\"")
    {
        auto f = std::make_unique<Finestra>();
        f->query.SetDatabase(&db);
        f->query.SetTransaction(&transazione);
        f->griglia.SetSituazione(5);
        f->griglia.Utente = 7;
        f->griglia.CodiceProgetto = 3;
        f->griglia.NomeTabella = "CLIENTI";
        f->griglia.SQLIniziale = QStringList{sql};
        f->query.SQL() = f->griglia.SQLIniziale;
        f->griglia.resize(600, 300);
        f->griglia.Loaded();
        f->griglia.SetSorgenteDati(&f->query);
        return f;
    }

    TempDir dir;
    TIBDatabase db;
    TIBTransaction transazione;
    ui::ScriptedUiService ui;
};

} // namespace korvaf::test
