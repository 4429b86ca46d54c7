// The grid's "Stampa" item: refused for table and in-memory grids, and for
// a query grid the print of its saved layout and current SQL.

#include "StampaFixture.h"

#include "support/SqlRows.h"

#include "grid/TCSDGrid.h"
#include "grid/print/TCSDGridStampa.h"
#include "grid/print/TStDEZGridForm.h"
#include "memdata/MemoryData.h"
#include "platform/firebird/datasets/TIBQuery.h"
#include "platform/firebird/datasets/TIBTable.h"

#include <QAction>
#include <QPushButton>

using namespace korvaf;
using namespace korvaf::test;

namespace {

// Both tests print as project 12, situation 4 and user 1. The grid saves its layout rows in
// STOASP1 under these three numbers, and the second test reads them back with the same key, so a
// change here must be made in its SELECT too.
class GrigliaStampaTest : public StampaTest
{
protected:
    // The dataset is attached last and still closed: each test opens it after this returns. The
    // settings database and the codes are set before Loaded() runs.
    void prepara(TCSDGrid &griglia, TDataSet &dati)
    {
        griglia.SetSituazione(4);
        griglia.Utente = 1;
        griglia.CodiceProgetto = 12;
        griglia.NomeTabella = "CLIENTI";
        griglia.DirectoryBin = programFolder();
        griglia.DatabaseImpostazioni = &impostazioni;
        griglia.Loaded();
        griglia.SetSorgenteDati(&dati);
    }
};

} // namespace

TEST_F(GrigliaStampaTest, TableAndInMemoryGridsRefuseAndPrintNothing)
{
    TIBTransaction transazione;
    transazione.SetDefaultDatabase(&impostazioni);
    TIBTable tabella;
    tabella.SetDatabase(&impostazioni);
    tabella.SetTransaction(&transazione);
    tabella.SetTableName("CLIENTI");
    TMemoryData memoria;
    memoria.FieldDefs().Add("CODICE", ftString, 10);
    // One pass for each dataset kind. The grid is made inside the loop, so it is destroyed at the
    // end of its pass while the dataset it points to is still alive.
    for (TDataSet *dati : std::initializer_list<TDataSet *>{&tabella, &memoria}) {
        // The check below compares the whole list of warnings, so one left from the pass before
        // would break it.
        scripted.records.clear();
        TCSDGrid griglia;
        prepara(griglia, *dati);
        dati->Open();
        griglia.StampaGriglia();
        EXPECT_EQ(scripted.messages("warning"),
                  QStringList{"Funzionalità non disponibile per questo tipo di vista"});
        EXPECT_TRUE(griglia.findChildren<TCSDGridStampa *>().isEmpty());
        dati->Close();
    }
    // The log is not cleared between the passes, so one look after the loop covers both dataset
    // kinds.
    EXPECT_TRUE(registrato().isEmpty());
}

TEST_F(GrigliaStampaTest, AQueryGridSavesItsLayoutAndPrintsItsCurrentSql)
{
    installaNirp();
    TIBTransaction transazione;
    transazione.SetDefaultDatabase(&impostazioni);
    TIBQuery query;
    query.SetDatabase(&impostazioni);
    query.SetTransaction(&transazione);
    TCSDGrid griglia;
    // The grid and the query start from the same text. The SQL expected at the end is this text
    // with the primary key order added on a new line.
    griglia.SQLIniziale = QStringList{"SELECT CODICE, RAGIONESOCIALE FROM CLIENTI"};
    query.SQL() = griglia.SQLIniziale;
    prepara(griglia, query);
    query.Open();
    griglia.AggiornaVociPopup();
    ASSERT_TRUE(griglia.VoceStampa()->isEnabled());

    // The handler is queued before the menu item is triggered, because the form is modal and
    // trigger() returns only after it has closed. The cast is to a reference, so a window of
    // another type throws std::bad_cast instead of passing unseen.
    scripted.modalHandlers.enqueue([&](QWidget &finestra) {
        auto &f = dynamic_cast<TStDEZGridForm &>(finestra);
        EXPECT_EQ(f.parent(), &griglia);
        f.findChild<QPushButton *>("ButtonAnteprima")->click();
        return 0;
    });
    griglia.VoceStampa()->trigger();
    EXPECT_TRUE(scripted.messages().isEmpty()) << scripted.messages().join("; ").toStdString();
    // The print job is still a child of the grid after the form has closed. The size is asserted
    // because value(0) on an empty list gives a null pointer, which is dereferenced further down.
    ASSERT_EQ(griglia.findChildren<TCSDGridStampa *>().size(), 1);
    // The layout the listing reads was saved first.
    EXPECT_EQ(rowsOf(impostazioni.DatabaseName(),
                     "SELECT NOMECAMPO FROM STOASP1 WHERE CODICEPROGETTO=12 AND "
                     "CODICESITUAZIONE=4 AND CODICEUTENTE=1 ORDER BY POSIZIONE",
                     ColumnTexts::Trimmed),
              (QStringList{"CODICE", "RAGIONESOCIALE"}));
    // The query as the grid shows it: its base SQL and the primary key order.
    EXPECT_EQ(griglia.findChildren<TCSDGridStampa *>().value(0)->SQLStampa, "SELECT CODICE, RAGIONESOCIALE FROM CLIENTI\nORDER BY CLIENTI.CODICE");
    // The three rows are the customers the fixture inserts; they fit on one page.
    const QByteArray log = registrato();
    EXPECT_TRUE(log.contains("=== utente 1")) << log.toStdString();
    EXPECT_TRUE(log.contains("righe 3 pagine 1")) << log.toStdString();
}
