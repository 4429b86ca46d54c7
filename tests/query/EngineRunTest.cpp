/*
 * Runs whole queries through the engine and compares the rows that come back, on the embedded
 * archive and, for the table of cases, on the test server too. The cases share one path: fill the
 * rows, run them, read the answer, sort and compare. The single tests below cover what a run does
 * besides giving rows: chained queries, field types, copying the SQL, messages, and the state of
 * the row table after a failure. They use the fixture's data, so the expected values follow from
 * its inserts.
 */
#include "EngineFixture.h"

#include "support/QtPrinters.h"
#include "support/CaseName.h"

#include <QClipboard>
#include <QGuiApplication>

#include <algorithm>

using namespace korvaf;
using korvaf::test::EngineTest;

namespace {

struct RunCase
{
    const char *name;
    const char *table;
    // In the third value 9 keeps the main table's unmatched rows, as Sinistra shows, and 3 keeps
    // those of the joined table, as Destra shows.
    QList<RigaQuery> rows;
    QStringList expected; // sorted
    bool conParti = false;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so a failing case
// is shown by its name.
void PrintTo(const RunCase &c, std::ostream *out)
{
    *out << c.name;
}

// Holds the body of the test in runCase, so that the server fixture derived from it can run the
// same steps.
class EngineRunCases : public EngineTest, public ::testing::WithParamInterface<RunCase>
{
protected:
    void runCase();
};

TEST_P(EngineRunCases, TheStatementRunsAndGivesTheRows)
{
    runCase();
}

void EngineRunCases::runCase()
{
    const RunCase &c = GetParam();
    righe(c.rows);
    // Stops here on failure, as there would be no answer to read. The SQL is added to the failure
    // text, since the engine wrote it and the case alone does not show it.
    ASSERT_TRUE(esegui(QString::fromLatin1(c.table), c.conParti)) << sql().toStdString();
    QStringList rows = risposta();
    // The cases ask for no sort order, so the order of the rows is up to the database. Sorting
    // both lists leaves their content and their duplicates to be compared.
    rows.sort();
    QStringList expected = c.expected;
    expected.sort();
    EXPECT_EQ(rows, expected) << sql().toStdString();
    // A run that succeeds must also leave nothing recorded in the scripted UI.
    EXPECT_TRUE(m_ui.records.isEmpty());
}

// The archive holds this accent where a name or note would have an apostrophe. A search typed as
// d'ang must find it all the same.
const QString kAcute = QString(QChar(0x00B4));

// A function and not a constant, called once for each of the two suites, so the embedded engine
// and the server are held to the same rows.
std::vector<RunCase> casiEsecuzione()
{
    // Some values traced from the fixture's data. SommaPerCliente adds 10, 20 and 7.25 for
    // customer 1, giving 37,25. RaggruppaPerMese gives 30 for January and 5 + 7.25 = 12,25 for
    // February. MinutiNonRaggruppa has a field whose name starts with MIN: it must not count as an
    // aggregate, so the three movements of customer 1 stay three rows. In CondizioniPrimaConDate
    // the date means 1 February, which is NORD's; the other customers stay, with null, because the
    // condition acts on the join and not on the finished rows.
    return {
        RunCase{"Ricerca", "CLIENTI", {{1, "NOME", 1, "ross"}}, {"ROSSI", "ROSSINI"}},
        RunCase{"RicercaSuNumeroEData",
                "CLIENTI",
                {{1, "NOME", 1, ""}, {2, "IMPORTO", 0, "100"}, {3, "DATANASCITA", 0, "1980"}},
                {"ROSSI"}},
        // A text is searched whole, also past the 256th character.
        RunCase{"RicercaInUnTestoLungo", "NOTELUNGHE", {{1, "ID", 1, ""}, {2, "TESTO", 0, "ultima RIGA"}},
                {"1", "2"}},
        RunCase{"RicercaSuUnCodiceNumerico", "CLIENTI", {{1, "NOME", 1, ""}, {2, "CODICE", 0, "3"}}, {"ROSSINI"}},
        RunCase{"RicercaConSottolineatoComeJolly", "CLIENTI", {{1, "NOME", 1, "ROSS_N"}}, {"ROSSINI"}},
        RunCase{"ApostrofoNellaRicerca", "CLIENTI", {{1, "NOME", 1, "d'ang"}}, {"D" + kAcute + "ANGELO"}},
        RunCase{"RicercaMemoSenzaMaiuscole", "CLIENTI", {{1, "NOME", 1, ""}, {2, "NOTE", 0, "ROSSO"}}, {"BIANCHI"}},
        RunCase{"RicercaMemoConApostrofo", "CLIENTI", {{1, "NOME", 1, ""}, {2, "NOTE", 0, "L'APO"}},
                {"D" + kAcute + "ANGELO"}},
        RunCase{"Calcestruzzo", "CLIENTI", {{1, "NOME", 1, ""}, {2, "NOTE", 0, "calcestruzzo"}}, {"ROSSI"}},
        RunCase{"DateGiornoPrima",
                "CLIENTI",
                {{1, "NOME", 1, ""}, {2, "DATANASCITA", 0, "(DATANASCITA = '5/3/1980')"}},
                {"ROSSI", "BIANCHI"}},
        RunCase{"NomeDentroUnLetterale",
                "CLIENTI",
                {{1, "NOME", 1, "(NOME || 'NOME' = 'ROSSINOME')"}},
                {"ROSSI"}},
        RunCase{"DuePuntiNellaCondizione",
                "CLIENTI",
                {{1, "NOME", 1, "(NOME <> 'A:B')"}, {2, "CODICE", 0, "(CODICE < 3)"}},
                {"ROSSI", "D" + kAcute + "ANGELO"}},
        RunCase{"Sinistra",
                "CLIENTI",
                {{1, "NOME", 1, ""}, {2, "ZONE = B", 9, ""}, {3, "B.CODICE", 8, "CODZONA"}, {4, "B.DESCR", 1, ""}},
                {"ROSSI|NORD", "D" + kAcute + "ANGELO|SUD", "ROSSINI|null", "BIANCHI|null"}},
        RunCase{"Destra",
                "CLIENTI",
                {{1, "NOME", 1, ""}, {2, "ZONE = B", 3, ""}, {3, "B.CODICE", 8, "CODZONA"}, {4, "B.DESCR", 1, ""}},
                {"ROSSI|NORD", "D" + kAcute + "ANGELO|SUD", "null|ISOLE"}},
        RunCase{"CondizioniPrimaConDate",
                "CLIENTI",
                {{1, "NOME", 1, ""},
                 {2, "ZONE = B", 9, "P"},
                 {3, "B.CODICE", 8, "CODZONA"},
                 {4, "B.DATAINIZIO", 0, "(B.DATAINIZIO = '01/02/2020')"},
                 {5, "B.DESCR", 1, ""}},
                {"ROSSI|NORD", "D" + kAcute + "ANGELO|null", "ROSSINI|null", "BIANCHI|null"}},
        RunCase{"JoinNidificati",
                "CLIENTI",
                {{1, "NOME", 1, ""},
                 {2, "ZONE = A", 9, ""},
                 {3, "A.CODICE", 8, "CODZONA"},
                 {4, "AGENTI = B", 9, ""},
                 {5, "B.CODZONA", 8, "A.CODICE"},
                 {6, "B.ATTIVO", 8, "ATTIVO"},
                 {7, "B.NOME", 1, ""}},
                {"ROSSI|VERDI", "D" + kAcute + "ANGELO|null", "ROSSINI|null", "BIANCHI|null"}},
        RunCase{"SommaPerCliente",
                "MOVIMENTI",
                {{1, "CLIENTE", 1, ""}, {2, "IMPORTO", 0, "(CALC (SUM(IMPORTO)) AS TOTALE)"}},
                {"1|37,25", "2|5"}},
        RunCase{"MinutiNonRaggruppa",
                "MOVIMENTI",
                {{1, "CLIENTE", 1, ""}, {2, "MINUTI", 0, "(CALC (MINUTI * 2) AS DOPPI)"}},
                {"1|10", "1|10", "1|10", "2|14"}},
        RunCase{"RaggruppaPerMese",
                "MOVIMENTI",
                {{1, "DATA", 0, "(EXTRACT (MONTH from DATA)) AS MESE"},
                 {2, "IMPORTO", 0, "(CALC (SUM(IMPORTO)) AS TOT)"}},
                {"1|30", "2|12,25"}},
        RunCase{"RaggruppaPerAnnoEMese",
                "MOVIMENTI",
                {{1, "DATA", 0, "(EXTRACT (YEAR from DATA)) AS ANNO"},
                 {2, "DATA", 0, "(EXTRACT (MONTH from DATA)) AS MESE"},
                 {3, "ID", 0, "(CALC (COUNT(*)) AS N)"}},
                {"2024|1|2", "2024|2|2"}},
        RunCase{"UnionSenzaRigaDiChiusura",
                "CLIENTI",
                {{1, "NOME", 1, "ROSS"},
                 {2, "QUERY BLOCCATA", 7, "UNION"},
                 {3, "CLIENTI = X", 9, "UNION"},
                 {4, "NOME", 6, "BIAN"}},
                {"ROSSI", "ROSSINI", "BIANCHI"},
                true},
        RunCase{"UnionDiTreParti",
                "CLIENTI",
                {{1, "NOME", 1, "ROSSI"},
                 {2, "IMPORTO", 1, "(IMPORTO > 50)"},
                 {3, "QUERY BLOCCATA", 7, "UNION"},
                 {4, "CLIENTI = X", 9, "UNION"},
                 {5, "NOME", 6, "BIAN"},
                 {6, "IMPORTO", 6, ""},
                 {7, "QUERY BLOCCATA", 7, "APPENDI"},
                 {8, "CLIENTI = X", 9, "UNION"},
                 {9, "NOME", 6, "D'A"},
                 {10, "IMPORTO", 6, ""},
                 {11, "QUERY BLOCCATA", 7, "UNION"}},
                {"ROSSI|100,5", "BIANCHI|0", "D" + kAcute + "ANGELO|20"},
                true}};
}

INSTANTIATE_TEST_SUITE_P(Casi, EngineRunCases, ::testing::ValuesIn(casiEsecuzione()), test::caseName<RunCase>);

// The same statements through the test server.
class EngineRunCasesOnServer : public EngineRunCases
{
protected:
    // The target is the one thing that changes. SetUp reads it to choose the archive, and skips
    // the test when no server is configured.
    test::FirebirdTarget target() const override { return test::FirebirdTarget::Server; }
};

// GoogleTest ties a TEST_P to the fixture it names and does not pass it on to derived ones, so the
// server suite has to declare its own.
TEST_P(EngineRunCasesOnServer, TheStatementRunsAndGivesTheRows)
{
    runCase();
}

INSTANTIATE_TEST_SUITE_P(Casi, EngineRunCasesOnServer, ::testing::ValuesIn(casiEsecuzione()), test::caseName<RunCase>);

// Starts from rows the engine makes itself and not from righe: one for each field, in table order,
// shown and without a condition.
TEST_F(EngineTest, ANewQueryShowsEveryFieldOfTheTable)
{
    m_main.SetDatabase(&database());
    m_main.SetTableName(QStringLiteral("ZONE"));
    m_engine->RiempiTabIntTmp(m_tabIntTmp, m_main);
    const QList<RigaQuery> rows = LeggiRigheQuery(m_tabIntTmp);
    EXPECT_EQ(rows, (QList<RigaQuery>{{1, "CODICE", 1, ""}, {2, "DESCR", 1, ""}, {3, "DATAINIZIO", 1, ""}}));
    // Filling must end on the first row, where the user starts.
    EXPECT_EQ(m_tabIntTmp.RecNo(), 1);
    // Just the condition is open to editing; number, name and shown state are read-only.
    EXPECT_TRUE(m_tabIntTmp.FieldByName(QStringLiteral("Numero"))->ReadOnly());
    EXPECT_TRUE(m_tabIntTmp.FieldByName(QStringLiteral("Nome"))->ReadOnly());
    EXPECT_TRUE(m_tabIntTmp.FieldByName(QStringLiteral("Mostra"))->ReadOnly());
    EXPECT_FALSE(m_tabIntTmp.FieldByName(QStringLiteral("Condizione"))->ReadOnly());
    // esegui does not touch the rows, so this runs the ones RiempiTabIntTmp left. Dates come back
    // with the day first: 2020-01-02 reads 02/01/2020.
    ASSERT_TRUE(esegui(QStringLiteral("ZONE")));
    EXPECT_EQ(risposta(), (QStringList{"1|NORD|01/02/2020", "2|SUD|02/01/2020", "9|ISOLE|02/01/2020"}));
}

TEST_F(EngineTest, ALongCalcExpressionGivesTheRightValue)
{
    QString expression = QStringLiteral("IMPORTO");
    // The text grows by four characters a turn, from 7 to 303, and each added term leaves the
    // value as it was.
    while (expression.size() < 300)
        expression += QStringLiteral(" + 0");
    // The one term that matters stands at the very end, so an expression cut short would give
    // 100,5 or fail, and not 1100,5.
    expression += QStringLiteral(" + 1000");
    righe({{1, "CODICE", 1, "(CODICE = 1)"}, {2, "IMPORTO", 0, "(CALC (" + expression + ") AS X)"}});
    ASSERT_TRUE(esegui(QStringLiteral("CLIENTI")));
    EXPECT_EQ(risposta(), QStringList{"1|1100,5"});
}

// Query number 1 makes the engine read the table left by the step before it instead of CLIENTI.
// Its name carries the user's number, 7, as 0007, and the fixture fills it with a row that CLIENTI
// does not have, so the answer shows which table was read.
TEST_F(EngineTest, AChainedQueryReadsThePreviousAnswer)
{
    righe({{1, "NOME", 1, ""}, {2, "IMPORTO", 1, ""}});
    ASSERT_TRUE(esegui(QStringLiteral("CLIENTI"), false, 1));
    EXPECT_TRUE(sql().contains(QStringLiteral("\"TMP_RSUCC0007_0000\" XX ")));
    EXPECT_EQ(risposta(), QStringList{"DALLA CATENA|3"});
    // Field types come from the chained table.
    EXPECT_EQ(m_engine->DeterminaTipoCampo(QStringLiteral("IMPORTO"), QString()), int(ftBCD));
}

TEST_F(EngineTest, DeterminaTipoCampoFindsMainAndJoinedFields)
{
    righe({{1, "NOME", 1, ""}, {2, "ZONE = B", 9, ""}, {3, "B.CODICE", 8, "CODZONA"}, {4, "B.DATAINIZIO", 1, ""}});
    // The main table is set by hand because no run takes place here; esegui would have done it.
    m_main.SetDatabase(&database());
    m_main.SetTableName(QStringLiteral("CLIENTI"));
    EXPECT_EQ(m_engine->DeterminaTipoCampo(QStringLiteral("NOTE"), QString()), int(ftMemo));
    EXPECT_EQ(m_engine->DeterminaTipoCampo(QStringLiteral("DATANASCITA"), QString()), int(ftDate));
    // The B prefix is resolved through the join row loaded above, which leads to the table ZONE.
    EXPECT_EQ(m_engine->DeterminaTipoCampo(QStringLiteral("B.DATAINIZIO"), QString()), int(ftDate));
    // An unknown field gives 0 and raises nothing, unlike a joined table that does not exist.
    EXPECT_EQ(m_engine->DeterminaTipoCampo(QStringLiteral("NESSUNO"), QString()), 0);
}

// In this mode a run still returns true, but its result is the text in the memo and no answer is
// opened.
TEST_F(EngineTest, TheCopySqlModeFillsTheMemoAndOpensNothing)
{
    m_engine->SetCopiaSQL(true);
    righe({{1, "NOME", 1, "d'a"}, {2, "DATANASCITA", 0, "(DATANASCITA > '1/1/1970')"}});
    ASSERT_TRUE(esegui(QStringLiteral("CLIENTI")));
    EXPECT_FALSE(m_tabRispTmp.Attiva());
    // The apostrophes around literals are doubled in the copied text. The one typed inside d'a is
    // not: it has become the acute accent used in the archive. The date stays as typed.
    EXPECT_EQ(m_engine->MemoPerClipboard(),
              QStringList{"SELECT\nXX.NOME\nFROM \n\"CLIENTI\" XX \nWHERE \n((UPPER(XX.NOME) LIKE UPPER(''%d" + kAcute + "a%''))) and\n((XX.DATANASCITA > ''1/1/1970''))"});

    EXPECT_EQ(m_engine->CopiaMemoNegliAppunti(), 1);
    // The clipboard gets the entries joined by line feeds. QGuiApplication must exist by now,
    // since the clipboard belongs to it.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), m_engine->MemoPerClipboard().join(QLatin1Char('\n')));

    // Several parts: the UNION text, apostrophes doubled once.
    righe({{1, "NOME", 1, "(NOME = 'ROSSI')"},
           {2, "QUERY BLOCCATA", 7, "UNION"},
           {3, "CLIENTI = X", 9, "UNION"},
           {4, "NOME", 6, "(NOME = 'BIANCHI')"}});
    ASSERT_TRUE(esegui(QStringLiteral("CLIENTI"), true));
    EXPECT_FALSE(m_tabRispTmp.Attiva());
    // The list again holds a single entry, with both parts in it: the second run has replaced the
    // text of the first and not added to it.
    EXPECT_EQ(m_engine->MemoPerClipboard(),
              QStringList{"SELECT\nXX.NOME\nFROM \n\"CLIENTI\" XX \nWHERE \n((XX.NOME = ''ROSSI''))\nUNION\n"
                          "SELECT\nXX.NOME\nFROM \n\"CLIENTI\" XX \nWHERE \n((XX.NOME = ''BIANCHI''))"});
}

// Follows a refused run from the side of the row table: besides the message, the controls and the
// current row must be as they were before the run.
TEST_F(EngineTest, ASyntaxErrorIsToldAndEverythingIsGivenBack)
{
    righe({{1, "NOME", 1, ""}, {2, "CODICE", 0, "(CODICE = )"}, {3, "IMPORTO", 1, ""}});
    // Moves off the row where righe leaves the cursor, so that the check on RecNo below can tell a
    // restored position from a plain return to the first row.
    m_tabIntTmp.Next(); // on row 2
    EXPECT_FALSE(esegui(QStringLiteral("CLIENTI")));
    EXPECT_EQ(m_ui.messages(),
              QStringList{MessaggioSintassi(QStringLiteral("Condizione del campo CODICE: «)» non può stare in quel "
                                                           "punto."))});
    EXPECT_FALSE(m_tabRispTmp.Attiva());
    EXPECT_FALSE(m_tabIntTmp.ControlsDisabled());
    // The run reads through all the rows to build the statement, so it has to put the cursor back
    // itself.
    EXPECT_EQ(m_tabIntTmp.RecNo(), 2);

    // A part with nothing to show fails the same way.
    m_ui.records.clear();
    righe({{1, "NOME", 0, ""}});
    EXPECT_FALSE(esegui(QStringLiteral("CLIENTI")));
    EXPECT_EQ(m_ui.messages(), QStringList{MessaggioSintassi(QStringLiteral(
                                   "Nessun campo è scelto da mostrare: F3 su una riga la mostra nella risposta."))});

    // A failing part stops a UNION, the first part or a later one: the
    // cause is told in the part it is in, and nothing is opened.
    const struct
    {
        QList<RigaQuery> righe;
        // The field whose condition is broken. It differs between the two cases, so a message
        // about the wrong part would show.
        const char *campo;
    } partiGuaste[] = {
        {{{1, "NOME", 1, ""}, {2, "Q", 7, "UNION"}, {3, "CLIENTI = X", 9, "UNION"}, {4, "NOME", 6, "(NOME = )"}},
         "NOME"},
        {{{1, "CODICE", 1, "(CODICE = )"}, {2, "Q", 7, "UNION"}, {3, "CLIENTI = X", 9, "UNION"}, {4, "CODICE", 6, ""}},
         "CODICE"},
    };
    // In the first case the broken condition is in the second part, in the other it is in the
    // first part. Both runs must stop with one message, not one for each part.
    for (const auto &caso : partiGuaste) {
        // Adds the field's name to a failure in the loop, which would otherwise not tell the two
        // cases apart.
        SCOPED_TRACE(caso.campo);
        m_ui.records.clear();
        righe(caso.righe);
        EXPECT_FALSE(esegui(QStringLiteral("CLIENTI"), true));
        EXPECT_EQ(m_ui.messages(),
                  QStringList{MessaggioSintassi(QStringLiteral("Condizione del campo %1: «)» non può stare in quel "
                                                               "punto.")
                                                    .arg(QLatin1String(caso.campo)))});
        EXPECT_FALSE(m_tabRispTmp.Attiva());
    }
}

TEST_F(EngineTest, AFailureWhileBuildingGivesTheControlsBack)
{
    // The joined table does not exist: finding the memo field's type raises.
    righe({{1, "NOME", 1, ""}, {2, "MANCA = B", 9, ""}, {3, "B.X", 8, "CODICE"}, {4, "B.X", 0, "testo"}});
    // Puts the cursor on row 4, the last, so the check after the exception proves that the
    // position was restored and not merely reset.
    m_tabIntTmp.Last();
    EXPECT_ANY_THROW(esegui(QStringLiteral("CLIENTI")));
    EXPECT_FALSE(m_tabIntTmp.ControlsDisabled());
    EXPECT_EQ(m_tabIntTmp.RecNo(), 4);
    // A missing main table too.
    EXPECT_ANY_THROW(esegui(QStringLiteral("NONCE")));
    EXPECT_FALSE(m_tabIntTmp.ControlsDisabled());
    // That this run throws was checked just above, so here the text alone is compared. It names
    // the table and carries no syntax message in front.
    try {
        esegui(QStringLiteral("NONCE"));
    } catch (const std::exception &e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("La tabella NONCE non esiste"));
    }
}

// The program's own DDL between two runs: a field added is there with its
// type at the next run (in a new transaction, as the query window starts
// one), a table dropped is told missing, even in the transaction that
// dropped it.
TEST_F(EngineTest, ATableAlteredOrDroppedBetweenTwoRunsIsSeen)
{
    // Ends the open transaction, if there is one, and starts the next explicitly, so that a run
    // finds one already begun.
    auto nuovaTransazione = [&] {
        TIBTransaction *transazione = database().DefaultTransaction();
        if (transazione->InTransaction())
            transazione->Commit();
        transazione->StartTransaction();
    };
    test::runStatements(database(), {"CREATE TABLE CATALOGO_PROVA (ID INTEGER NOT NULL PRIMARY KEY, DESCR VARCHAR(20))",
                                     "INSERT INTO CATALOGO_PROVA VALUES (1, 'Primo')"});
    nuovaTransazione();
    righe({{1, "ID", 1, ""}, {2, "DESCR", 1, "prim"}});
    ASSERT_TRUE(esegui(QStringLiteral("CATALOGO_PROVA")));
    EXPECT_EQ(risposta(), QStringList{"1|Primo"});
    // Closes the answer before the table is altered, because a statement still open on a table can
    // keep Firebird from changing it.
    m_tabRispTmp.Chiudi();

    test::runStatements(database(), {"ALTER TABLE CATALOGO_PROVA ADD NOTA VARCHAR(20)"});
    test::runStatements(database(), {"UPDATE CATALOGO_PROVA SET NOTA = 'Nota nuova'"});
    nuovaTransazione();
    // The new field is a text: its condition is a text search.
    righe({{1, "ID", 1, ""}, {2, "NOTA", 1, "nuova"}});
    ASSERT_TRUE(esegui(QStringLiteral("CATALOGO_PROVA")));
    // The LIKE on UPPER proves that the engine has learned the type of NOTA. With the fields
    // remembered from the first run it would not know this one.
    EXPECT_TRUE(sql().contains(QStringLiteral("UPPER(XX.NOTA) LIKE"))) << qPrintable(sql());
    EXPECT_EQ(risposta(), QStringList{"1|Nota nuova"});
    m_tabRispTmp.Chiudi();

    // A table that nothing holds (the run stopped before its statement),
    // dropped in the run's own transaction: missing at once.
    test::runStatements(database(), {"CREATE TABLE CATALOGO_DUE (ID INTEGER)"});
    nuovaTransazione();
    // The one row is not shown, so the run has looked up the table but ends before it prepares a
    // statement on it.
    righe({{1, "ID", 0, ""}});
    EXPECT_FALSE(esegui(QStringLiteral("CATALOGO_DUE")));
    // Runs after the refused query and with no commit before the next one, so that run has to find
    // the table missing while the drop is still pending. The commit in TearDown makes it final.
    TIBSQL drop;
    drop.SetDatabase(&database());
    drop.SQL() << QStringLiteral("DROP TABLE CATALOGO_DUE");
    drop.ExecQuery();
    try {
        esegui(QStringLiteral("CATALOGO_DUE"));
        // Records the failure and goes on, where the catch block below checks the text if the run
        // does throw.
        ADD_FAILURE() << "la tabella eliminata risulta ancora";
    } catch (const std::exception &e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("La tabella CATALOGO_DUE non esiste"));
    }
}


} // namespace
