/*
 * Runs the query engine against a test database to check what happens to stored queries when one
 * they depend on changes, and how a query reads the answers of others. The first half stores rows
 * through StoricoQuery, loads changed rows into the window, runs them and then calls the
 * validation, which compares the two and may ask the user; the reply has to be queued beforehand.
 * The second half registers queries in STOQUER and checks that TestQueryCollegate fills their
 * answer tables when these are missing. Both halves share the fixture's tables, so each test
 * starts by clearing what an earlier one may have left.
 */
#include "EngineFixture.h"

#include "query/StoricoQuery.h"
#include "query/TabellaRisposta.h"

#include "support/CaseName.h"
#include "support/SqlRows.h"

#include <algorithm>

using namespace korvaf;
using korvaf::test::EngineTest;

namespace {

// Compared word for word with the recorded confirmation, so a change to the dialog text has to be
// made here and in the cases below.
const QString kAggiornare = QStringLiteral("Aggiornare lo storico interrogazioni?");
const QString kRipristino = QStringLiteral(
    "Attenzione: non è possibile eseguire le modifiche apportate;Ripristino la query iniziale cancellando tali "
    "cambiamenti?");

class StoredQueriesTest : public EngineTest
{
protected:
    void SetUp() override
    {
        // Has to come first, because the lines below already use the database.
        EngineTest::SetUp();
        // Stored rows would otherwise survive from one test to the next. The check that query 52
        // counts as changed works only if nothing is stored under that number.
        test::runStatements(database(), {"DELETE FROM STOINT"});
        m_storico = std::make_unique<StoricoQuery>(database());
        m_main.SetDatabase(&database());
        m_main.SetTableName(QStringLiteral("CLIENTI"));
    }

    bool valida(int codice1, double codice2)
    {
        // Only the two codes vary. The outcome also depends on the rows in the window and on the
        // last answer, so righe and esegui must have run before this is called.
        return m_engine->ValidazioneNuovaRisposta(codice1, QString(), codice2, m_tabIntTmp, m_stoInt, 0,
                                                  m_tabRispTmp);
    }

    QStringList ordinata(QStringList rows)
    {
        // Rows are sorted as text because the composed SQL carries no ORDER BY and the database
        // may return them in any order. Expected lists must be in text order too.
        std::sort(rows.begin(), rows.end());
        return rows;
    }

    std::unique_ptr<StoricoQuery> m_storico;
};

// The base query (0, 50) is followed by (2000, 60), which reads CODICE and
// NOME of its answer.
const QList<RigaQuery> kBase{{1, "CODICE", 1, ""}, {2, "NOME", 1, ""}, {3, "QUERY SUCCESSIVA", 4, "60"}};
// The link is written on both sides: 60 in the base names this query and 50 here names the base.
// NOME has kind 0 and no condition, yet FieldGone is refused once the base stops showing it, so
// being listed is enough to count as used.
const QList<RigaQuery> kSeguente{{1, "QUERY PRECEDENTE", 4, "50"}, {2, "CODICE", 1, "(XX.CODICE>1)"},
                                 {3, "NOME", 0, ""}};

struct Validazione
{
    const char *name;
    QList<RigaQuery> correnti;
    // NewField queues Cancel although it expects no question, so a save there cannot come from an
    // OK.
    ui::Answer risposta;           // to the one question asked
    const char *domanda;           // the question, "" when none
    // Acceptance and saving are separate: BothHoldNotSaved is accepted although Cancel leaves the
    // stored rows as they were.
    bool accettata;
    bool salvata;                  // the current rows are stored
    QList<RigaQuery> seguenteDopo; // the following query afterwards
    // Concerns the rows in the window, not the stored ones. When a change is refused the store
    // keeps the base either way, and the reply decides only whether the window goes back to it.
    bool ripristinata;             // the stored rows are back in the window
};

class ValidationCases : public StoredQueriesTest, public ::testing::WithParamInterface<Validazione>
{
};

TEST_P(ValidationCases, CheckTheFollowingQuery)
{
    const Validazione &c = GetParam();
    // Both queries are stored before the window is filled, so that the validation finds an old
    // state to compare with and a following query to check.
    m_storico->SalvaRighe(0, 50, kBase);
    m_storico->SalvaRighe(2000, 60, kSeguente);
    righe(c.correnti);
    // The checks are about the fields of the answer, so the changed query must have been run
    // before it is validated.
    ASSERT_TRUE(esegui(QStringLiteral("CLIENTI")));
    // The question is asked inside the call below, so the reply has to be waiting already.
    m_ui.answers.enqueue(c.risposta);
    EXPECT_EQ(valida(0, 50), c.accettata);
    const QStringList domande = m_ui.messages(QStringLiteral("confirmation"));
    // The expected texts contain accented letters and are therefore read as UTF-8; a Latin-1
    // conversion would make the comparison fail.
    if (QString::fromUtf8(c.domanda).isEmpty())
        EXPECT_TRUE(domande.isEmpty()) << domande.join('\n').toStdString();
    else
        EXPECT_EQ(domande, QStringList{QString::fromUtf8(c.domanda)});
    // When nothing is to be saved the base must still be there unchanged, which also catches a
    // save made before the user refused it.
    EXPECT_EQ(m_storico->LeggiRighe(0, 50), c.salvata ? c.correnti : kBase);
    EXPECT_EQ(m_storico->LeggiRighe(2000, 60), c.seguenteDopo);
    // Without a restore the window must keep the user's rows, even when the change was refused.
    EXPECT_EQ(LeggiRigheQuery(m_tabIntTmp), c.ripristinata ? kBase : c.correnti);
}

// In BothHold only the condition ROSS is new: CODICE and NOME are both still shown and no field is
// added, so the user is simply asked whether to save. In NewField, IMPORTO takes number 3 in the
// following query, as its place in the base is between CODICE and NOME, and NOME moves to 4.
INSTANTIATE_TEST_SUITE_P(
    Cases, ValidationCases,
    ::testing::Values(
        // Both checks hold: asked, saved on OK.
        Validazione{"BothHold",
                    {{1, "CODICE", 1, ""}, {2, "NOME", 1, "ROSS"}, {3, "QUERY SUCCESSIVA", 4, "60"}},
                    ui::Answer::Ok, "Aggiornare lo storico interrogazioni?", true, true, kSeguente, false},
        Validazione{"BothHoldNotSaved",
                    {{1, "CODICE", 1, ""}, {2, "NOME", 1, "ROSS"}, {3, "QUERY SUCCESSIVA", 4, "60"}},
                    ui::Answer::Cancel, "Aggiornare lo storico interrogazioni?", true, false, kSeguente, false},
        // (a) fails: NOME left the answer; the stored rows come back on OK.
        Validazione{"FieldGone",
                    {{1, "CODICE", 1, ""}, {2, "NOME", 0, ""}, {3, "QUERY SUCCESSIVA", 4, "60"}},
                    ui::Answer::Ok,
                    "Attenzione: non è possibile eseguire le modifiche apportate;Ripristino la query iniziale "
                    "cancellando tali cambiamenti?",
                    false, false, kSeguente, true},
        Validazione{"FieldGoneKeptOnCancel",
                    {{1, "CODICE", 1, ""}, {2, "NOME", 0, ""}, {3, "QUERY SUCCESSIVA", 4, "60"}},
                    ui::Answer::Cancel,
                    "Attenzione: non è possibile eseguire le modifiche apportate;Ripristino la query iniziale "
                    "cancellando tali cambiamenti?",
                    false, false, kSeguente, false},
        // (b) alone fails: IMPORTO is new; saved without asking, the
        // following query rebuilt keeping its flags and conditions by name.
        Validazione{"NewField",
                    {{1, "CODICE", 1, ""}, {2, "IMPORTO", 1, ""}, {3, "NOME", 1, ""},
                     {4, "QUERY SUCCESSIVA", 4, "60"}},
                    ui::Answer::Cancel, "", true, true,
                    {{1, "QUERY PRECEDENTE", 4, "50"}, {2, "CODICE", 1, "(XX.CODICE>1)"}, {3, "IMPORTO", 0, ""},
                     {4, "NOME", 0, ""}},
                    false},
        // Both fail: (a) decides.
        Validazione{"BothFail",
                    {{1, "CODICE", 1, ""}, {2, "IMPORTO", 1, ""}, {3, "QUERY SUCCESSIVA", 4, "60"}},
                    ui::Answer::Ok,
                    "Attenzione: non è possibile eseguire le modifiche apportate;Ripristino la query iniziale "
                    "cancellando tali cambiamenti?",
                    false, false, kSeguente, true}),
    test::caseName<Validazione>);

TEST_F(StoredQueriesTest, AnUnchangedQueryIsAcceptedWithoutAQuestion)
{
    m_storico->SalvaRighe(0, 50, kBase);
    m_storico->SalvaRighe(2000, 60, kSeguente);
    righe(kBase);
    ASSERT_TRUE(esegui(QStringLiteral("CLIENTI")));
    EXPECT_TRUE(valida(0, 50));
    // Looks at all records and not just confirmations, so an unchanged query must pass without a
    // message of any kind.
    EXPECT_TRUE(m_ui.records.isEmpty());
}

TEST_F(StoredQueriesTest, WithoutAFollowingQueryTheChangeIsSavedOnOk)
{
    const QList<RigaQuery> salvate{{1, "CODICE", 1, ""}, {2, "NOME", 1, ""}};
    // The apostrophe is there to show that a condition containing a quote runs and is read back
    // from the store exactly as typed.
    const QList<RigaQuery> nuove{{1, "CODICE", 1, ""}, {2, "NOME", 1, "D'A"}};
    m_storico->SalvaRighe(0, 51, salvate);
    righe(nuove);
    ASSERT_TRUE(esegui(QStringLiteral("CLIENTI")));
    // Cancel comes first: the call still succeeds but the stored rows stay old, so the second call
    // finds the same difference and asks again.
    m_ui.answers.enqueue(ui::Answer::Cancel);
    EXPECT_TRUE(valida(0, 51));
    EXPECT_EQ(m_storico->LeggiRighe(0, 51), salvate);
    m_ui.answers.enqueue(ui::Answer::Ok);
    EXPECT_TRUE(valida(0, 51));
    EXPECT_EQ(m_storico->LeggiRighe(0, 51), nuove);
    // Two questions for two calls show that the first refusal is not remembered.
    EXPECT_EQ(m_ui.messages(QStringLiteral("confirmation")), (QStringList{kAggiornare, kAggiornare}));
    // A query never stored counts as changed.
    m_ui.answers.enqueue(ui::Answer::Ok);
    // Nothing is stored under 52, so there is nothing to compare with and the OK stores the rows
    // for the first time.
    EXPECT_TRUE(valida(0, 52));
    EXPECT_EQ(m_storico->LeggiRighe(0, 52), nuove);
}

TEST_F(StoredQueriesTest, TheRowRoutines)
{
    // The number for the next row: 1 when there are no rows, and 4 after rows 1 to 3.
    EXPECT_EQ(TIBFQuerForm::GeneraNumero({}), 1);
    EXPECT_EQ(TIBFQuerForm::GeneraNumero(kSeguente), 4);
    EXPECT_EQ(TIBFQuerForm::RecuperaMostraDaStorico(kSeguente, "CODICE"), 1);
    // A field that is not listed gives 0, the same value as one listed but not shown, and the
    // condition below is then empty. These are the values the new IMPORTO row gets in NewField.
    EXPECT_EQ(TIBFQuerForm::RecuperaMostraDaStorico(kSeguente, "IMPORTO"), 0);
    EXPECT_EQ(TIBFQuerForm::RecuperaCondizione(kSeguente, "CODICE"), "(XX.CODICE>1)");
    EXPECT_EQ(TIBFQuerForm::RecuperaCondizione(kSeguente, "IMPORTO"), "");
}

TEST_F(StoredQueriesTest, TheRebuildKeepsTablesLinksAndTheNextMarker)
{
    // NOME, but not CODICE, is listed from the base, and the rows after it belong to a joined
    // table. The rebuild has to add the one and carry the others over.
    const QList<RigaQuery> seguente{{1, "QUERY PRECEDENTE", 4, "50"}, {2, "NOME", 0, "ROSS"},
                                    {3, "ZONE = A", 9, ""},           {4, "A.CODICE", 8, "CODICE"},
                                    {5, "A.DESCR", 1, ""},            {6, "QUERY SUCCESSIVA", 4, "61"}};
    m_storico->SalvaRighe(2000, 60, seguente);
    righe({{1, "CODICE", 1, ""}, {2, "NOME", 1, ""}});
    ASSERT_TRUE(esegui(QStringLiteral("CLIENTI")));
    // Called directly, without the validation, so no question is involved; the list of fields
    // comes from the answer just run.
    m_engine->ModificaStoQuerySucc(m_stoInt, 60, m_tabRispTmp);
    // CODICE enters at number 2, hidden and without a condition, and the old rows 2 to 6 become 3
    // to 7. NOME keeps ROSS, and A.DESCR stays although the base answer has no such field.
    EXPECT_EQ(m_storico->LeggiRighe(2000, 60),
              (QList<RigaQuery>{{1, "QUERY PRECEDENTE", 4, "50"},
                                {2, "CODICE", 0, ""},
                                {3, "NOME", 0, "ROSS"},
                                {4, "ZONE = A", 9, ""},
                                {5, "A.CODICE", 8, "CODICE"},
                                {6, "A.DESCR", 1, ""},
                                {7, "QUERY SUCCESSIVA", 4, "61"}}));
}

// --- linked queries

class LinkedQueriesTest : public StoredQueriesTest
{
protected:
    void SetUp() override
    {
        // Empties the stored queries, so it must run before the ones below are saved.
        StoredQueriesTest::SetUp();
        // Maps the code of a query to the table that holds its answer. Entry 1 has a path, and its
        // case gives another after the code; neither keeps the table from being filled in the test
        // database.
        test::runStatements(database(), {"RECREATE TABLE STOQUER (CODICE INTEGER, TABELLA VARCHAR(31), "
                                         "PERCORSO VARCHAR(255))",
                                         "INSERT INTO STOQUER VALUES (1, 'TMPCOLLEGATA1', 'C:\\VECCHIO\\')",
                                         "INSERT INTO STOQUER VALUES (2, 'TMPCOLLEGATA2', '')",
                                         "INSERT INTO STOQUER VALUES (3, 'TMPCOLLEGATA3', '')"});
        // A table that exists is taken as already computed, so one left by an earlier test would
        // hide whether the query was run. The RSUCC names are the tables of the single steps.
        for (const char *t : {"TMPCOLLEGATA1", "TMPCOLLEGATA2", "TMPCOLLEGATA3", "RSUCC0007_0100",
                              "RSUCC0007_0200", "RSUCC0007_0300"})
            EliminaTabellaSeEsiste(database(), QString::fromLatin1(t));
        // 1: one step; 2: two steps; 3: a computed answer.
        m_storico->SalvaRighe(0, 1, {{1, "CODICE", 1, ""}, {2, "NOME", 1, "ROSS"}});
        m_storico->SalvaRighe(0, 2, {{1, "CODICE", 1, ""}, {2, "NOME", 1, "ROSS"}, {3, "QUERY SUCCESSIVA", 4, "80"}});
        // The second step narrows the first: of the names containing ROSS it keeps those with
        // CODICE above 1.
        m_storico->SalvaRighe(2000, 80, {{1, "QUERY PRECEDENTE", 4, "2"}, {2, "CODICE", 1, "(XX.CODICE>1)"},
                                         {3, "NOME", 1, ""}});
        m_storico->SalvaRighe(0, 3, {{1, "CODICE", 1, ""}, {2, "IMPORTO", 1, "(CALC (SOMMAPROG(IMPORTO,CODICE)) AS Progressivo)"}});
        m_main.SetTableName(QStringLiteral("CLIENTI"));
    }

    QStringList tabella(const QString &nome, const QString &ordine)
    {
        // The name and the order are put straight into the SQL text. A column position such as 1
        // works as the order, which spares the caller from knowing the column names.
        return test::rowsIn(database(), QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(nome, ordine), test::ColumnTexts::Trimmed);
    }

    QList<RigaQuery> usa(const QString &codice, const QString &campo)
    {
        // Row 2 gives no real table name: the code of the stored query is in its condition. Kind 9
        // makes it a left join, so customers without a match still appear in the answer.
        return {{1, "CODICE", 1, ""},
                {2, "XXXXXXXX.XXX = A", 9, codice},
                {3, "A.CODICE", 8, "CODICE"},
                {4, campo, 1, ""}};
    }
};

struct Collegata
{
    const char *name;
    // The four-digit code from STOQUER, which may be followed by a blank and a path.
    const char *codice;
    const char *tabella;
    const char *campo;
    // The whole answer table in column order, sorted by its first column, whereas the list below
    // is the answer of the query that joins it, sorted as text.
    QStringList righeTabella;
    QStringList risposta;
};

class LinkedCases : public LinkedQueriesTest, public ::testing::WithParamInterface<Collegata>
{
};

TEST_P(LinkedCases, AreComputedWhenMissingAndRead)
{
    const Collegata &c = GetParam();
    righe(usa(QString::fromLatin1(c.codice), QString::fromLatin1(c.campo)));
    // Must come before esegui, as it fills the table that the query is about to join.
    ASSERT_TRUE(m_engine->TestQueryCollegate(m_tabIntTmp, QString())) << m_ui.messages().join('\n').toStdString();
    EXPECT_EQ(tabella(QString::fromLatin1(c.tabella), QStringLiteral("1")), c.righeTabella);
    ASSERT_TRUE(esegui(QStringLiteral("CLIENTI"))) << sql().toStdString();
    EXPECT_EQ(ordinata(risposta()), c.risposta);

    // Present: not computed again.
    test::runStatements(database(), {QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(c.tabella))});
    // The table is now empty but still exists. If it were computed again its rows would return, so
    // staying empty shows that its existence alone decides.
    ASSERT_TRUE(m_engine->TestQueryCollegate(m_tabIntTmp, QString()));
    EXPECT_TRUE(tabella(QString::fromLatin1(c.tabella), QStringLiteral("1")).isEmpty());
}

// ROSS matches customers 1 and 3, and the second step of TwoSteps leaves only 3; the others get
// null from the left join. ComputedAnswer adds up IMPORTO in order of CODICE: 100,5, then 20 more
// is 120,5, then 5 more is 125,5, and the last 0 leaves it there.
INSTANTIATE_TEST_SUITE_P(
    Cases, LinkedCases,
    ::testing::Values(Collegata{"OneStep", "0001 C:\\", "TMPCOLLEGATA1", "A.NOME", {"1|ROSSI", "3|ROSSINI"},
                                {"1|ROSSI", "2|null", "3|ROSSINI", "4|null"}},
                      Collegata{"TwoSteps", "0002", "TMPCOLLEGATA2", "A.NOME", {"3|ROSSINI"},
                                {"1|null", "2|null", "3|ROSSINI", "4|null"}},
                      Collegata{"ComputedAnswer", "0003", "TMPCOLLEGATA3", "A.PROGRESSIVO",
                                {"1|100,5|100,5", "2|20|120,5", "3|5|125,5", "4|0|125,5"},
                                {"1|100,5", "2|120,5", "3|125,5", "4|125,5"}}),
    test::caseName<Collegata>);

TEST_F(LinkedQueriesTest, TheStepsOfTwoStepsUseTheUsersOwnTables)
{
    righe(usa(QStringLiteral("0002"), QStringLiteral("A.NOME")));
    ASSERT_TRUE(m_engine->TestQueryCollegate(m_tabIntTmp, QString()));
    // The first step still holds both matches, before the second step removes customer 1.
    EXPECT_EQ(tabella(QStringLiteral("RSUCC0007_0100"), QStringLiteral("1")), (QStringList{"1|ROSSI", "3|ROSSINI"}));
    // The window's own chained tables are left alone.
    EXPECT_EQ(tabella(QStringLiteral("TMP_RSUCC0007_0000"), QStringLiteral("1")), (QStringList{"DALLA CATENA|3"}));
}

TEST_F(LinkedQueriesTest, AMissingEntryOrQueryIsToldAndNothingRuns)
{
    // 0009 has no entry in STOQUER. 0004 gets one below but has no stored rows, so it fails one
    // stage later.
    for (const char *codice : {"0009", "0004"}) {
        if (QByteArray(codice) == "0004")
            test::runStatements(database(), {"INSERT INTO STOQUER VALUES (4, 'TMPCOLLEGATA4', '')"});
        // Cleared on each pass, so that an error from 0009 cannot satisfy the check for 0004.
        m_ui.records.clear();
        righe(usa(QString::fromLatin1(codice), QStringLiteral("A.NOME")));
        EXPECT_FALSE(m_engine->TestQueryCollegate(m_tabIntTmp, QString()));
        ASSERT_FALSE(m_ui.messages(QStringLiteral("error")).isEmpty());
        // Only the beginning is compared, so the test does not depend on the details that may
        // follow it.
        EXPECT_TRUE(m_ui.messages(QStringLiteral("error")).last().startsWith(
            QStringLiteral("Errore di esecuzione query collegate")));
    }
    // The failed fill left no table behind.
    EXPECT_TRUE(test::rowsIn(database(), "SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME='TMPCOLLEGATA4'").isEmpty());
}

} // namespace
