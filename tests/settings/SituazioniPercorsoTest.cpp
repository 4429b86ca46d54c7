// The two lists of a base path's situations and their writing, as a table
// of cases on an archive.
#include "settings/CausaErroreArchivio.h"
#include "settings/SituazioniPercorso.h"

#include "memdata/MemoryData.h"
#include "platform/dataset/Field.h"
#include "platform/firebird/TIBTransaction.h"
#include "support/CallContextFixture.h"
#include "support/CaseName.h"

#include <gtest/gtest.h>

namespace korvaf::test {
namespace {

// One row of the table. The test uses the fields in a fixed order: it stores memorizzate, fills
// the lists, flags and moves to the included side, flags and moves back, then compares both lists
// and the rows written.
struct CasoSituazioni
{
    const char *name;
    QStringList memorizzate;       // rows of path 5 before
    QStringList segnaDisponibili;  // flagged, then moved with ">" when sposta
    bool sposta;
    QStringList segnaIncluse;      // flagged, then moved back with "<" when riporta
    bool riporta;
    QStringList incluse;           // the lists after
    QStringList disponibili;
};

// The available list starts as these nine, in this order, less the names already stored for the
// path.
const QStringList nove = {"OrdC", "OrdF", "Corr", "DDT", "DDTCar", "Fatture", "FattureCar",
                          "CONTATTI", "FileCli"};

// The expected lists pin order as well as content. In SpostaISegnati, FileCli is flagged before
// OrdF, yet OrdF arrives first, because moved rows keep the order of the list they leave and go to
// the end of the other. In OkSenzaIncluse that puts Corr after FileCli, and Magazzino, which is
// not one of the nine, becomes available too.
const CasoSituazioni casi[] = {
    {"PercorsoSenzaSituazioni", {}, {}, false, {}, false, {}, nove},
    {"NomeFuoriDaiNove", {"Magazzino", "DDT"}, {}, false, {}, false,
     {"DDT", "Magazzino"},
     {"OrdC", "OrdF", "Corr", "DDTCar", "Fatture", "FattureCar", "CONTATTI", "FileCli"}},
    {"SpostaSenzaSegnati", {"Corr"}, {}, true, {}, true, {"Corr"},
     {"OrdC", "OrdF", "DDT", "DDTCar", "Fatture", "FattureCar", "CONTATTI", "FileCli"}},
    {"SpostaISegnati", {"Corr"}, {"FileCli", "OrdF"}, true, {}, false,
     {"Corr", "OrdF", "FileCli"},
     {"OrdC", "DDT", "DDTCar", "Fatture", "FattureCar", "CONTATTI"}},
    {"OkSenzaIncluse", {"Corr", "DDT", "Magazzino"}, {}, false, {"Corr", "DDT", "Magazzino"}, true,
     {}, {"OrdC", "OrdF", "DDTCar", "Fatture", "FattureCar", "CONTATTI", "FileCli", "Corr", "DDT",
          "Magazzino"}},
};

// Locate makes the named row current, and Segna takes just the list, so it flags the row Locate
// found. A failed ASSERT leaves this helper but not the test that called it.
void segna(TMemoryData &lista, const QStringList &nomi)
{
    for (const QString &nome : nomi) {
        ASSERT_TRUE(lista.Locate("Nome", nome, TLocateOptions())) << nome.toStdString();
        SituazioniPercorso::Segna(lista);
    }
}

class SituazioniPercorsoTest : public CallContextTest,
                               public ::testing::WithParamInterface<CasoSituazioni>
{
};

TEST_P(SituazioniPercorsoTest, ListsMovesAndTheRowsWritten)
{
    const CasoSituazioni &c = GetParam();
    for (const QString &nome : c.memorizzate)
        runOn(archive(), {QStringLiteral("INSERT INTO PERCORSIBASESITUAZIONI VALUES (5,'%1')").arg(nome)});
    // Another path's rows are not touched.
    runOn(archive(), {"INSERT INTO PERCORSIBASESITUAZIONI VALUES (6,'OrdC')"});
    TIBDatabase db;
    connectAsAdmin(db, archive());
    TIBTransaction t;
    t.SetDefaultDatabase(&db);

    SituazioniPercorso s;
    s.Riempi(SituazioniPercorso::LeggiMemorizzate(db, t, "5"));
    segna(s.Disponibili(), c.segnaDisponibili);
    // Checked before the move, because the rows moved lose their flag.
    EXPECT_EQ(s.Segnati(s.Disponibili()).size(), c.segnaDisponibili.size());
    if (c.sposta)
        SituazioniPercorso::Sposta(s.Disponibili(), s.Incluse());
    // These names are looked up after the first move, so they may be stored names or names that
    // have just arrived.
    segna(s.Incluse(), c.segnaIncluse);
    if (c.riporta)
        SituazioniPercorso::Sposta(s.Incluse(), s.Disponibili());
    EXPECT_EQ(s.Nomi(s.Incluse()), c.incluse);
    EXPECT_EQ(s.Nomi(s.Disponibili()), c.disponibili);
    EXPECT_TRUE(s.Segnati(s.Incluse()).isEmpty()) << "moved rows come unflagged";

    QString fallita;
    // For OkSenzaIncluse the list is empty, and the write has to leave path 5 with no rows at all.
    SituazioniPercorso::Scrivi(db, t, "5", s.Nomi(s.Incluse()), fallita);
    EXPECT_TRUE(fallita.isEmpty());
    // The list keeps its own order while the query sorts by name: Corr, OrdF, FileCli is compared
    // as Corr, FileCli, OrdF.
    QStringList attese = c.incluse;
    attese.sort();
    EXPECT_EQ(archiveRows("SELECT NOMESITUAZIONE FROM PERCORSIBASESITUAZIONI WHERE IDPERCORSO=5 "
                          "ORDER BY NOMESITUAZIONE"),
              attese);
    EXPECT_EQ(archiveRows("SELECT NOMESITUAZIONE FROM PERCORSIBASESITUAZIONI WHERE IDPERCORSO=6"),
              QStringList{"OrdC"});
}

INSTANTIATE_TEST_SUITE_P(Casi, SituazioniPercorsoTest, ::testing::ValuesIn(casi),
                         caseName<CasoSituazioni>);

TEST_F(CallContextTest, SelectAllFlagsEveryRowAndAFailedWriteChangesNothing)
{
    runOn(archive(), {"INSERT INTO PERCORSIBASESITUAZIONI VALUES (5,'OrdC')"});
    SituazioniPercorso s;
    s.Riempi({"OrdC"});
    SituazioniPercorso::SelezionaTutto(s.Disponibili(), true);
    // Nine names less OrdC, which is on the included side.
    EXPECT_EQ(s.Segnati(s.Disponibili()).size(), 8);
    SituazioniPercorso::SelezionaTutto(s.Disponibili(), false);
    EXPECT_TRUE(s.Segnati(s.Disponibili()).isEmpty());

    // A name longer than the column: the insert fails, the delete before it
    // is undone, and the statement that failed is told.
    TIBDatabase db;
    connectAsAdmin(db, archive());
    TIBTransaction t;
    t.SetDefaultDatabase(&db);
    QString fallita;
    // DDT fits the column and goes in ahead of the long name, so the undo has to cover a
    // successful insert as well as the delete.
    EXPECT_ANY_THROW(SituazioniPercorso::Scrivi(
        db, t, "5", {"DDT", "UnNomeDiSituazioneTroppoLungo"}, fallita));
    // Scrivi ends its transaction before the exception reaches the caller, so nothing is left open
    // on t.
    EXPECT_FALSE(t.InTransaction());
    EXPECT_TRUE(fallita.contains("INSERT INTO PERCORSIBASESITUAZIONI")) << fallita.toStdString();
    EXPECT_TRUE(fallita.contains("UnNomeDiSituazioneTroppoLungo"));
    EXPECT_EQ(archiveRows("SELECT NOMESITUAZIONE FROM PERCORSIBASESITUAZIONI"),
              QStringList{"OrdC"});
}

TEST_F(CallContextTest, ASituationRefusedByACheckRuleIsToldAsThePasteTellsIt)
{
    // The archive's own rule on the situations, as a designer may add one.
    runOn(archive(), {"ALTER TABLE PERCORSIBASESITUAZIONI ADD CONSTRAINT SITUAZIONE_NON_DDT "
                      "CHECK (NOMESITUAZIONE <> 'DDT')"});
    TIBDatabase db;
    connectAsAdmin(db, archive());
    TIBTransaction t;
    t.SetDefaultDatabase(&db);
    QString fallita;
    try {
        SituazioniPercorso::Scrivi(db, t, "5", {"DDT"}, fallita);
        // Reached when nothing is thrown; without it a missing exception would skip the checks in
        // the catch without saying so.
        ADD_FAILURE() << "the rule lets the name through";
    } catch (const std::exception &e) {
        EXPECT_EQ(CausaErroreArchivio(e), "un valore non rispetta le regole della tabella.");
        const QString messaggio = ConCausa("Aggiornamento della lista non riuscito:", e);
        // Pieces of Firebird's English text for a broken CHECK, none of which may reach the user.
        for (const char *inglese : {"CHECK", "violates", "constraint", "At trigger"})
            EXPECT_FALSE(messaggio.contains(QLatin1String(inglese))) << messaggio.toStdString();
    }
    EXPECT_TRUE(archiveRows("SELECT NOMESITUAZIONE FROM PERCORSIBASESITUAZIONI").isEmpty());
}

} // namespace
} // namespace korvaf::test
