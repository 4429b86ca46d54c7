/*
 * Runs a window's query history against a live Firebird database: saving and recalling the rows on
 * screen, comparing them and the column layout with what is stored, and walking a chain of queries
 * in which each one reads the answer of the one before. A Finestra keeps the window's state in
 * plain fields that the history object works on directly, so a test fills the rows, calls the
 * history and reads the fields back. Base queries are stored under the key (0, 500) and chained
 * ones under (2000, number). The chain semaphore is taken before the first step forward and
 * released on the return to level 0.
 */
#include "EngineFixture.h"

#include "context/firebird/SemaforiSituazioni.h"
#include "query/StoricoFinestraQuery.h"
#include "query/TabellaRisposta.h"

#include "support/CaseName.h"
#include "support/SqlRows.h"

using namespace korvaf;
using korvaf::test::EngineTest;

namespace {

// A window's history state and its history mode, for a user of its own.
struct Finestra
{
    // The history object is bound to the fields below, the rows, the engine and the answer, so
    // these must be constructed before it. Members are built in declaration order, which is why
    // storico is declared after all of them.
    Finestra(TIBDatabase &database, TIBTable &main, int utente, TIBTable &stoInt, TIBTable &stoAsp)
        : motore(nullptr, QString(), QString(), QStringLiteral("DITTA"), 0, QString(), QString(), main, righe,
                 database, database, utente)
        , storico({Codice1, Codice2, Livello, CodiceSuccessiva, Bloccata, ConParti, ConCatena, F11, F12,
                   InElaborazione},
                  righe, motore, risposta, stoInt, stoAsp, database, utente)
        , m_main(main)
    {
        PreparaTabIntTmp(righe);
        // The fields are read when the callback runs, not when it is set, so the engine gets the
        // level, keys and part flag the history has just changed. Capturing this also ties the
        // callback to the object's address: a Finestra must not be copied or moved.
        storico.Esegui = [this] {
            return motore.EseguiInterrogazione(Livello, righe, ConParti, QString(), risposta, true, Codice1, Codice2,
                                               *stoIntDi(), *stoAspDi(), CodiceSuccessiva, QString(), QString(),
                                               QString(), QStringLiteral("CLIENTI"));
        };
        // Stands in for redrawing the labels: only the number of requests is kept.
        storico.MostraF11F12 = [this] { ++etichette; };
        m_stoInt = &stoInt;
        m_stoAsp = &stoAsp;
    }
    TIBTable *stoIntDi() { return m_stoInt; }
    TIBTable *stoAspDi() { return m_stoAsp; }

    // Replaces the rows on screen without touching the store, as a user's edit would. The cursor
    // ends on the first row instead of the last one added.
    void metti(const QList<RigaQuery> &rows)
    {
        righe.EmptyTable();
        for (const RigaQuery &r : rows)
            AggiungiRigaQuery(righe, r);
        righe.First();
    }
    QList<RigaQuery> mostrate() { return LeggiRigheQuery(righe); }

    int Codice1 = 0;
    // With Codice1 at 0 this gives (0, 500), the key the tests store the base query under.
    double Codice2 = 500;
    int Livello = 0;
    // Key of the chained query on screen, such as 1000 on level 1. Back on level 0 it holds the
    // base query's own Codice2, 500.
    double CodiceSuccessiva = 0;
    // F11 tells that there is a query to go back to, F12 that there is one to go forward to.
    // ConCatena is set when the rows carry chain markers.
    bool Bloccata = false, ConParti = false, ConCatena = false, F11 = false, F12 = false, InElaborazione = false;
    int etichette = 0;
    TMemoryData righe;
    RispostaQuery risposta;
    TIBFQuerForm motore;
    StoricoFinestraQuery storico;
    TIBTable &m_main;
    TIBTable *m_stoInt = nullptr;
    TIBTable *m_stoAsp = nullptr;
};

class StoricoFinestraTest : public EngineTest
{
protected:
    // The user number becomes part of the work table names, 12 giving TMP_RSUCC0012_0000, which
    // keeps this window apart from the table of user 7.
    static constexpr int kUtenteCatena = 12;

    // Chain numbers are derived from the largest one stored, so both history tables are emptied
    // first: a test that stores no chained query can then count on its first number being 1.
    void SetUp() override
    {
        EngineTest::SetUp();
        test::runStatements(database(), {"DELETE FROM STOINT", "DELETE FROM STOASP"});
        m_main.SetDatabase(&database());
        m_main.SetTableName(QStringLiteral("CLIENTI"));
        m_finestra = std::make_unique<Finestra>(database(), m_main, kUtenteCatena, m_stoInt, m_stoAsp);
        m_finestra->storico.CheckArchiviStorico();
    }

    // The window holds references to the database and the tables, so it has to go before the base
    // fixture is torn down.
    void TearDown() override
    {
        m_finestra.reset();
        EngineTest::TearDown();
    }

    // Gives each row as one text with its columns joined by a bar, such as "1|ROSSI", ordered by
    // the first column so that lists can be compared directly.
    QStringList tabella(const QString &nome)
    {
        return test::rowsIn(database(), QStringLiteral("SELECT * FROM %1 ORDER BY 1").arg(nome),
                            test::ColumnTexts::Trimmed);
    }

    // Looks in the system catalogue, where Firebird keeps unquoted names in upper case; the name
    // must be passed that way.
    bool esiste(const QString &nome)
    {
        return !test::rowsIn(database(),
                             QStringLiteral("SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME='%1'").arg(nome))
                    .isEmpty();
    }

    // The store beneath the window. Tests use it to prepare rows and to check what was written
    // without disturbing the fields or the rows on screen.
    StoricoQuery &storico() { return m_finestra->storico.Storico(); }

    std::unique_ptr<Finestra> m_finestra;
};

// Each row is number, field name, display code and condition. The condition ROSS selects customers
// 1 ROSSI and 3 ROSSINI, the answer the chained queries start from.
const QList<RigaQuery> kBase{{1, "CODICE", 1, ""}, {2, "NOME", 1, "ROSS"}};

// An archive that never kept a query: the history tables are made by the
// first window in history mode, whose own transaction began before them.
TEST(StoricoFinestraNuovoArchivio, TheFirstWindowMakesTheTablesAndReadsThem)
{
    // No fixture is used here, so the test installs its own answering service and must uninstall
    // it at the end, before this local goes out of scope.
    ui::ScriptedUiService risposte;
    ui::install(&risposte);
    test::TempDir dir;
    TIBDatabase database;
    test::createScratchDatabase(database, dir.file(QStringLiteral("NUOVO.FDB")));
    test::runStatements(database, {"CREATE TABLE CLIENTI (CODICE INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(40))"});
    TIBTransaction transazione;
    transazione.SetDefaultDatabase(&database);
    database.SetDefaultTransaction(&transazione);
    transazione.StartTransaction();
    TIBTable main, stoInt, stoAsp;
    main.SetDatabase(&database);
    main.SetTableName(QStringLiteral("CLIENTI"));
    main.Open();
    stoInt.SetDatabase(&database);
    stoInt.SetTableName(QStringLiteral("STOINT"));
    stoAsp.SetDatabase(&database);
    stoAsp.SetTableName(QStringLiteral("STOASP"));
    {
        // The inner block destroys the window while its tables, transaction and database are still
        // open.
        Finestra f(database, main, 5, stoInt, stoAsp);
        EXPECT_NO_THROW(f.storico.CheckArchiviStorico());
        EXPECT_EQ(f.etichette, 1);
        // What the window stores now is read back by its engine, its own
        // transaction still the one it began with.
        f.storico.Storico().SalvaAspetto(0, 500, {{0, "CODICE", 6, 1, 0, 3}, {1, "NOME", 20, 1, 1, 11}});
        f.motore.InizializzaRaggruppa(stoAsp, 0, 500);
        // The last value of each stored layout row is its grouping code: 3 on field 0 comes back
        // as the grouping type with no check on totals, while 11 on field 1 turns that check on.
        EXPECT_EQ(f.motore.TipoRaggruppamento(0), 3);
        EXPECT_TRUE(f.motore.ControlloSuTotali(1));
        EXPECT_FALSE(f.motore.ControlloSuTotali(0));
    }
    EXPECT_TRUE(transazione.InTransaction());
    main.Close();
    transazione.Commit();
    // Only a layout was saved, so the rows table exists but is empty.
    EXPECT_EQ(test::rowsIn(database, QStringLiteral("SELECT COUNT(*) FROM STOINT")), QStringList{"0"});
    database.Close();
    ui::install(nullptr);
}

// The comparison returns true for a difference, and having nothing stored counts as one. The
// apostrophe in D'A must survive the trip to the database, or the comparison right after saving
// would report a change.
TEST_F(StoricoFinestraTest, SaveAndCompareAtOnceFindNoDifference)
{
    Finestra &f = *m_finestra;
    f.metti({{1, "CODICE", 1, ""}, {2, "NOME", 0, "D'A"}, {3, "IMPORTO", 1, "(XX.IMPORTO>0)"}});
    EXPECT_TRUE(f.storico.ControllaInterrogazioneSalvata(0, 500)); // nothing stored
    f.storico.SalvaInterrogazioneSuStorico(0, 500);
    EXPECT_FALSE(f.storico.ControllaInterrogazioneSalvata(0, 500));
    f.metti({{1, "CODICE", 1, ""}, {2, "NOME", 0, "D'A"}});
    EXPECT_TRUE(f.storico.ControllaInterrogazioneSalvata(0, 500)); // fewer rows
    // Recalling discards the two rows on screen and brings back the three stored ones.
    f.storico.RecuperaInterrogazionedaStorico(0, 500);
    EXPECT_EQ(f.mostrate().size(), 3);
    EXPECT_EQ(f.mostrate()[1].Condizione, "D'A");
}

// Stored rows together with the flags that recalling them must produce.
struct Richiamo
{
    const char *name;
    QList<RigaQuery> righe;
    bool bloccata, parti, catena, f11, f12;
};

class RecallFlags : public StoricoFinestraTest, public ::testing::WithParamInterface<Richiamo>
{
};

TEST_P(RecallFlags, FollowTheStoredRows)
{
    const Richiamo &c = GetParam();
    storico().SalvaRighe(0, 500, c.righe);
    Finestra &f = *m_finestra;
    // Setting up the fixture may already have asked for the labels, so the count is taken here and
    // only the increase is checked.
    const int etichette = f.etichette;
    f.storico.RecuperaInterrogazionedaStorico(0, 500);
    EXPECT_EQ(f.mostrate(), c.righe);
    EXPECT_EQ(f.Bloccata, c.bloccata);
    EXPECT_EQ(f.ConParti, c.parti);
    EXPECT_EQ(f.ConCatena, c.catena);
    EXPECT_EQ(f.F11, c.f11);
    EXPECT_EQ(f.F12, c.f12);
    EXPECT_EQ(f.etichette, etichette + 1);
}

// The flags are derived from marker rows among the ordinary ones. QUERY BLOCCATA locks the query
// and the union rows also set ConParti. QUERY PRECEDENTE and QUERY SUCCESSIVA turn on F11 and F12,
// and with them ConCatena.
INSTANTIATE_TEST_SUITE_P(
    Cases, RecallFlags,
    ::testing::Values(
        Richiamo{"Plain", kBase, false, false, false, false, false},
        Richiamo{"Locked", {{1, "CODICE", 1, ""}, {2, "QUERY BLOCCATA", 7, "x"}}, true, false, false, false, false},
        Richiamo{"Union",
                 {{1, "CODICE", 1, ""}, {2, "QUERY BLOCCATA", 7, ""}, {3, "CLIENTI", 9, "UNION"},
                  {4, "CODICE", 6, ""}, {5, "QUERY BLOCCATA", 7, "UNION"}},
                 true, true, false, false, false},
        Richiamo{"Chained",
                 {{1, "QUERY PRECEDENTE", 4, "3"}, {2, "CODICE", 1, ""}, {3, "QUERY SUCCESSIVA", 4, "9"}}, false,
                 false, true, true, true}),
    test::caseName<Richiamo>);

// A stored layout, the layout the window shows now, and whether the two must be found different.
struct Aspetto
{
    const char *name;
    QList<RigaAspettoStorico> salvato;
    QList<RigaAspettoStorico> corrente;
    bool diverso;
};

class AspectCompare : public StoricoFinestraTest, public ::testing::WithParamInterface<Aspetto>
{
};

TEST_P(AspectCompare, TellsADifference)
{
    const Aspetto &c = GetParam();
    storico().SalvaAspetto(0, 500, c.salvato);
    // The comparison asks for the present layout through this callback, so the case can supply it
    // without any grid.
    m_finestra->storico.AspettoCorrente = [&] { return c.corrente; };
    EXPECT_EQ(m_finestra->storico.ControllaAspettoSalvato(0, 500), c.diverso);
}

// Each row is field number, field name, width, visibility, position and grouping code.
const QList<RigaAspettoStorico> kAspetto{{0, "CODICE", 6, 1, 0, 0}, {1, "NOME", 20, 1, 1, 100}};

// One changed value in one row is enough: width 6 against 7, or code 100 against 10100. An empty
// stored layout differs from any current one that has rows.
INSTANTIATE_TEST_SUITE_P(
    Cases, AspectCompare,
    ::testing::Values(Aspetto{"Same", kAspetto, kAspetto, false}, Aspetto{"NoneStored", {}, kAspetto, true},
                      Aspetto{"Width", kAspetto, {{0, "CODICE", 7, 1, 0, 0}, {1, "NOME", 20, 1, 1, 100}}, true},
                      Aspetto{"Code", kAspetto, {{0, "CODICE", 6, 1, 0, 0}, {1, "NOME", 20, 1, 1, 10100}}, true},
                      // Stored rows beyond the current ones count.
                      Aspetto{"MoreStored", kAspetto, {kAspetto[0]}, true}),
    test::caseName<Aspetto>);

TEST_F(StoricoFinestraTest, TheChainGoesForwardBackAndIsDeleted)
{
    Finestra &f = *m_finestra;
    storico().SalvaRighe(0, 500, kBase);
    storico().SalvaRighe(2000, 999, {{1, "QUERY PRECEDENTE", 4, "1"}}); // another chain's
    f.storico.RecuperaInterrogazionedaStorico(0, 500);
    // The next number is the largest under 2000 plus one, 999 + 1 = 1000, even though 999 belongs
    // to another chain. Asking does not take it: the step forward below still gets 1000.
    EXPECT_EQ(f.storico.NumeroQuerySuccessiva(), 1000);

    ASSERT_TRUE(f.storico.BloccaQuerySuccessive());
    ASSERT_TRUE(f.storico.PassaAQuerySuccessiva()) << m_ui.messages().join('\n').toStdString();
    EXPECT_EQ(f.Livello, 1);
    EXPECT_EQ(f.motore.NumeroQuery(), 1);
    EXPECT_EQ(f.CodiceSuccessiva, 1000);
    EXPECT_TRUE(f.F11);
    EXPECT_FALSE(f.F12);
    // The new query starts with a marker naming the query it came from, followed by the same
    // fields with their conditions cleared. The condition ROSS has already been applied to the
    // answer it reads.
    const QList<RigaQuery> prima{{1, "QUERY PRECEDENTE", 4, "500"}, {2, "CODICE", 1, ""}, {3, "NOME", 1, ""}};
    EXPECT_EQ(f.mostrate(), prima);
    // The link is kept on both sides: the base query gains a last row naming 1000.
    EXPECT_EQ(storico().LeggiRighe(0, 500).last(), (RigaQuery{3, "QUERY SUCCESSIVA", 4, "1000"}));
    // The name holds the user and the level whose answer is stored, so 0012_0000 is what user 12's
    // base query found.
    EXPECT_EQ(tabella("TMP_RSUCC0012_0000"), (QStringList{"1|ROSSI", "3|ROSSINI"}));
    // User 7's work table is not touched.
    EXPECT_EQ(tabella("TMP_RSUCC0007_0000"), (QStringList{"DALLA CATENA|3"}));

    // The chained query runs on the previous answer.
    const QList<RigaQuery> primaCambiata{{1, "QUERY PRECEDENTE", 4, "500"}, {2, "CODICE", 1, "(XX.CODICE>1)"},
                                         {3, "NOME", 1, ""}};
    // This changes only the screen. The step forward stores it under 1000, which is why the
    // condition is still there when level 1 is shown again.
    f.metti(primaCambiata);
    ASSERT_TRUE(f.storico.PassaAQuerySuccessiva()) << m_ui.messages().join('\n').toStdString();
    EXPECT_EQ(f.Livello, 2);
    EXPECT_EQ(f.CodiceSuccessiva, 1001);
    // Of customers 1 and 3 in the previous answer, CODICE>1 leaves only 3.
    EXPECT_EQ(tabella("TMP_RSUCC0012_0001"), (QStringList{"3|ROSSINI"}));
    EXPECT_EQ(storico().LeggiRighe(2000, 1001).first(), (RigaQuery{1, "QUERY PRECEDENTE", 4, "1000"}));

    // Back: the level-1 query comes back with its marker, the semaphore stays.
    ASSERT_TRUE(f.storico.PassaAQueryPrecedente(true));
    EXPECT_EQ(f.Livello, 1);
    EXPECT_EQ(f.CodiceSuccessiva, 1000);
    EXPECT_TRUE(f.F11);
    EXPECT_TRUE(f.F12);
    EXPECT_EQ(f.mostrate().last(), (RigaQuery{4, "QUERY SUCCESSIVA", 4, "1001"}));
    EXPECT_TRUE(f.storico.SemaforoOccupato());
    // The level-1 query still reads from the level-0 answer, so that table has to outlive the step
    // back.
    EXPECT_TRUE(esiste("TMP_RSUCC0012_0000"));

    // Only the last can be deleted.
    EXPECT_FALSE(f.storico.EliminaUltimaQuerySuccessiva());
    EXPECT_EQ(m_ui.messages(QStringLiteral("warning")).last(),
              "Attenzione: Si può eliminare soltanto l'ultima query successiva!");

    // Forward to the stored one, unchanged: no question.
    m_ui.records.clear();
    ASSERT_TRUE(f.storico.PassaAQuerySuccessiva()) << m_ui.messages().join('\n').toStdString();
    EXPECT_EQ(f.Livello, 2);
    EXPECT_TRUE(m_ui.messages(QStringLiteral("confirmation")).isEmpty());
    EXPECT_EQ(f.mostrate(), (QList<RigaQuery>{{1, "QUERY PRECEDENTE", 4, "1000"}, {2, "CODICE", 1, ""},
                                              {3, "NOME", 1, ""}}));

    // Delete the last: back on level 1, its marker gone.
    ASSERT_TRUE(f.storico.EliminaUltimaQuerySuccessiva());
    EXPECT_EQ(f.Livello, 1);
    EXPECT_FALSE(f.F12);
    EXPECT_TRUE(f.F11);
    EXPECT_TRUE(storico().LeggiRighe(2000, 1001).isEmpty());
    EXPECT_EQ(f.mostrate(), primaCambiata);
    EXPECT_EQ(storico().LeggiRighe(2000, 1000), primaCambiata);

    // Delete at level 1: back on the base query, the semaphore released.
    ASSERT_TRUE(f.storico.EliminaUltimaQuerySuccessiva());
    EXPECT_EQ(f.Livello, 0);
    EXPECT_FALSE(f.F11 || f.F12 || f.ConCatena);
    EXPECT_EQ(f.mostrate(), kBase);
    EXPECT_EQ(storico().LeggiRighe(0, 500), kBase);
    EXPECT_FALSE(f.storico.SemaforoOccupato());
    // At level 0 there is nothing to delete.
    EXPECT_FALSE(f.storico.EliminaUltimaQuerySuccessiva());
}

// Going back from a changed query asks before overwriting its stored rows; the way back to level 0
// also gives up the semaphore.
TEST_F(StoricoFinestraTest, GoingBackToLevelZeroReleasesTheSemaphoreAndAsksWhenChanged)
{
    Finestra &f = *m_finestra;
    storico().SalvaRighe(0, 500, kBase);
    f.storico.RecuperaInterrogazionedaStorico(0, 500);
    ASSERT_TRUE(f.storico.BloccaQuerySuccessive());
    ASSERT_TRUE(f.storico.PassaAQuerySuccessiva());
    f.metti({{1, "QUERY PRECEDENTE", 4, "500"}, {2, "CODICE", 1, "(XX.CODICE=3)"}, {3, "NOME", 1, ""}});
    // The answer has to be queued before the step, because the question is asked during it.
    m_ui.answers.enqueue(ui::Answer::Ok);
    ASSERT_TRUE(f.storico.PassaAQueryPrecedente(true));
    EXPECT_EQ(m_ui.messages(QStringLiteral("confirmation")), QStringList{"Aggiornare lo storico interrogazioni?"});
    EXPECT_EQ(storico().LeggiRighe(2000, f.CodiceSuccessiva + 0).size(), 0); // the key is the base's now
    EXPECT_EQ(f.Livello, 0);
    EXPECT_EQ(f.CodiceSuccessiva, 500);
    EXPECT_FALSE(f.storico.SemaforoOccupato());
    // The history was empty at the start, so the chained query got number 1. Answering Ok stored
    // the new condition there, in the second row after the marker.
    EXPECT_EQ(storico().LeggiRighe(2000, 1)[1].Condizione, "(XX.CODICE=3)");
    // Going back does not delete the chain: the base query still has its marker, so the way
    // forward stays open.
    EXPECT_TRUE(f.F12);
}

// Rows on screen that make the step forward fail, with a part of the message the user must see.
struct PassoFallito
{
    const char *name;
    QList<RigaQuery> righe;
    const char *messaggio;
};

class FailedPass : public StoricoFinestraTest, public ::testing::WithParamInterface<PassoFallito>
{
};

// A failed step must leave no trace: the rows stay on screen as typed, the stored base query is
// unchanged, and nothing is left under number 1, the one the new query would have received.
TEST_P(FailedPass, LeavesTheWindowOnItsQuery)
{
    Finestra &f = *m_finestra;
    storico().SalvaRighe(0, 500, kBase);
    f.metti(GetParam().righe);
    EXPECT_FALSE(f.storico.PassaAQuerySuccessiva());
    EXPECT_EQ(f.Livello, 0);
    EXPECT_EQ(f.motore.NumeroQuery(), 0);
    EXPECT_EQ(f.mostrate(), GetParam().righe);
    EXPECT_FALSE(f.F11 || f.F12);
    EXPECT_EQ(storico().LeggiRighe(0, 500), kBase);
    EXPECT_TRUE(storico().LeggiRighe(2000, 1).isEmpty());
    EXPECT_TRUE(m_ui.messages().join('\n').contains(QString::fromUtf8(GetParam().messaggio)))
        << m_ui.messages().join('\n').toStdString();
}

// Each case stops for a different reason: 300 characters exceed the 255 the condition column
// holds, the second condition cannot be run, and "1,5" cannot be read as a chain number.
INSTANTIATE_TEST_SUITE_P(
    Cases, FailedPass,
    ::testing::Values(PassoFallito{"RowTooLong", {{1, "CODICE", 1, QString(300, QLatin1Char('x'))}}, "300 caratteri"},
                      PassoFallito{"BadCondition", {{1, "CODICE", 1, "(XX.NONCE=1)"}},
                                   "Si prega di verificare la sintassi"},
                      PassoFallito{"BadMarker", {{1, "CODICE", 1, ""}, {2, "QUERY SUCCESSIVA", 4, "1,5"}},
                                   "non è valido"}),
    test::caseName<PassoFallito>);

// The work tables are named after the user, so two windows of one user stepping forward together
// would write to the same ones. The semaphore is therefore held per user.
TEST_F(StoricoFinestraTest, ASecondWindowOfTheUserIsRefusedTheChain)
{
    Finestra &f = *m_finestra;
    storico().SalvaRighe(0, 500, kBase);
    f.storico.RecuperaInterrogazionedaStorico(0, 500);
    ASSERT_TRUE(f.storico.BloccaQuerySuccessive());
    ASSERT_TRUE(f.storico.PassaAQuerySuccessiva());

    // The second window gets a connection and a transaction of its own, as a separate running
    // program would.
    TIBDatabase altro;
    test::connectAsAdmin(altro, database().DatabaseName());
    TIBTransaction transazione;
    transazione.SetDefaultDatabase(&altro);
    altro.SetDefaultTransaction(&transazione);
    TIBTable main, stoInt, stoAsp;
    main.SetDatabase(&altro);
    main.SetTableName(QStringLiteral("CLIENTI"));
    stoInt.SetTableName(QStringLiteral("STOINT"));
    stoAsp.SetTableName(QStringLiteral("STOASP"));
    {
        Finestra seconda(altro, main, kUtenteCatena, stoInt, stoAsp);
        EXPECT_FALSE(seconda.storico.BloccaQuerySuccessive());
        EXPECT_EQ(m_ui.messages(QStringLiteral("warning")).last(), kMessaggioQuerySuccessiveBloccate);
        // Another user is not held back.
        Finestra terza(altro, main, 13, stoInt, stoAsp);
        EXPECT_TRUE(terza.storico.BloccaQuerySuccessive());
    }
    // The first keeps its work table and its semaphore.
    EXPECT_TRUE(f.storico.SemaforoOccupato());
    EXPECT_EQ(tabella("TMP_RSUCC0012_0000"), (QStringList{"1|ROSSI", "3|ROSSINI"}));
    ASSERT_TRUE(f.storico.PassaAQueryPrecedente(false));
    // Released at level 0: the second window may take it now.
    Finestra seconda(altro, main, kUtenteCatena, stoInt, stoAsp);
    EXPECT_TRUE(seconda.storico.BloccaQuerySuccessive());
    // Nothing above starts this transaction explicitly, so it is committed only if the window's
    // calls have opened it.
    if (transazione.InTransaction())
        transazione.Commit();
}

} // namespace
