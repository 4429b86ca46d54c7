/*
 * Exercises named situations that one holder at a time may take, with their log, on a real
 * database. Two TSemaforiSituazioni objects on separate connections compete: Occupa takes a name
 * or is refused, Libera or destruction gives it back, and SEMAFORI_LOG records both outcomes. The
 * tables and the generator must have been created by VerificaCreaTabelle first, which the fixtures
 * do in SetUp. The last suite repeats the contest against a helper process, whose reports keep the
 * two sides in step.
 */
#include "ContextFixture.h"
#include "LockHolder.h"

#include "context/firebird/ExistenceTests.h"
#include "context/firebird/SemaforiSituazioni.h"
#include "platform/firebird/TIBSQLParam.h"

using namespace korvaf;
using namespace korvaf::test;

namespace {

// Two competitors on one archive: first works as operator 7 through db, rival as operator 8
// through a connection of its own. Those numbers open the rows that log() returns, so they tell
// who made an attempt.
class SemaforiSituazioniTest : public ArchiveFixture
{
protected:
    void SetUp() override
    {
        ArchiveFixture::SetUp();
        if (IsSkipped())
            return;
        connect(second);
        first = std::make_unique<TSemaforiSituazioni>(nullptr, &db, 7);
        rival = std::make_unique<TSemaforiSituazioni>(nullptr, &second, 8);
        QString messaggio;
        ASSERT_TRUE(first->VerificaCreaTabelle(messaggio)) << messaggio.toStdString();
    }

    // Both objects go before the databases they point to, since destroying a holder also releases
    // its situation and updates the log. Resetting an empty pointer does nothing, so this also
    // suits a skipped test or one that has already destroyed first.
    void TearDown() override
    {
        rival.reset();
        first.reset();
    }

    // The log as "operator|situation|detail|refused|released?" per row, by ID.
    QStringList log()
    {
        // The times become fixed words, so rows compare equal whatever the clock says; a sixth
        // field tells whether DATAORA was filled. TRIM removes the blanks that pad the shorter
        // word of each pair.
        return rows("SELECT OPERATORE, SITUAZIONE, DETTAGLIOSITUAZIONE, SITUAZIONEOCCUPATA,"
                    " TRIM(IIF(DATAORALIBERAZIONE IS NULL, 'aperto', 'liberato')),"
                    " TRIM(IIF(DATAORA IS NULL, 'senza ora', 'ora')) FROM SEMAFORI_LOG ORDER BY ID");
    }

    TIBDatabase second;
    std::unique_ptr<TSemaforiSituazioni> first;
    std::unique_ptr<TSemaforiSituazioni> rival;
};

TEST_P(SemaforiSituazioniTest, VerificaCreaTabelleCreatesTablesAndGenerator)
{
    TIBTransaction transaction;
    transaction.SetDefaultDatabase(&db);
    EXPECT_TRUE(EsisteTabella("SEMAFORI_SITUAZIONI", &db, &transaction));
    EXPECT_TRUE(EsisteTabella("SEMAFORI_LOG", &db, &transaction));
    EXPECT_TRUE(EsisteGeneratore("ID_SEMAFORI_LOG_COUNTER", &db, &transaction));
    EXPECT_EQ(rows("SELECT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS"
                   " WHERE RDB$RELATION_NAME='SEMAFORI_LOG' ORDER BY RDB$FIELD_POSITION"),
              QStringList({"ID", "DATAORA", "OPERATORE", "SITUAZIONE", "DETTAGLIOSITUAZIONE",
                           "SITUAZIONEOCCUPATA", "DATAORALIBERAZIONE"}));
}

TEST_P(SemaforiSituazioniTest, TheTablesHaveTheirColumnsAndKeys)
{
    // name|type|length|not null per column in order (types: 7 SMALLINT,
    // 8 INTEGER, 35 TIMESTAMP, 37 VARCHAR), then the primary key.
    auto columns = [&](const QString &table) {
        // RDB$NULL_FLAG is null for a column that accepts nulls, so COALESCE makes it 0. The
        // character length is null for types other than text: "ID|8|null|1" is an INTEGER NOT
        // NULL, "NOMESITUAZIONE|37|30|1" a VARCHAR(30) NOT NULL.
        return rows("SELECT TRIM(RF.RDB$FIELD_NAME), F.RDB$FIELD_TYPE, F.RDB$CHARACTER_LENGTH,"
                    " COALESCE(RF.RDB$NULL_FLAG, 0) FROM RDB$RELATION_FIELDS RF"
                    " JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE"
                    " WHERE RF.RDB$RELATION_NAME = '"
                    + table + "' ORDER BY RF.RDB$FIELD_POSITION");
    };
    auto primaryKey = [&](const QString &table) {
        return rows("SELECT TRIM(RC.RDB$CONSTRAINT_NAME), TRIM(S.RDB$FIELD_NAME)"
                    " FROM RDB$RELATION_CONSTRAINTS RC"
                    " JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = RC.RDB$INDEX_NAME"
                    " WHERE RC.RDB$RELATION_NAME = '"
                    + table + "' AND RC.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY'"
                              " ORDER BY S.RDB$FIELD_POSITION");
    };
    EXPECT_EQ(columns("SEMAFORI_SITUAZIONI"), QStringList({"NOMESITUAZIONE|37|30|1"}));
    EXPECT_EQ(primaryKey("SEMAFORI_SITUAZIONI"),
              QStringList({"SEMAFORI_SITUAZIONI_PK|NOMESITUAZIONE"}));
    EXPECT_EQ(columns("SEMAFORI_LOG"),
              QStringList({"ID|8|null|1", "DATAORA|35|null|0", "OPERATORE|7|null|0",
                           "SITUAZIONE|37|30|0", "DETTAGLIOSITUAZIONE|37|30|0",
                           "SITUAZIONEOCCUPATA|7|null|0", "DATAORALIBERAZIONE|35|null|0"}));
    EXPECT_EQ(primaryKey("SEMAFORI_LOG"), QStringList({"SEMAFORI_LOG_PK|ID"}));
    // The generator starts at zero: the first log row gets ID 1.
    ASSERT_TRUE(first->Occupa("PRIMO", "x"));
    EXPECT_EQ(first->LogID(), 1);
}

TEST_P(SemaforiSituazioniTest, VerificaCreaTabelleOnCompleteTablesRunsNothing)
{
    run({"INSERT INTO SEMAFORI_SITUAZIONI VALUES('ESISTENTE')"});
    // The old text must be cleared on success, and the row inserted above must survive, which
    // shows that the existing table was not made anew.
    QString messaggio = "vecchio";
    EXPECT_TRUE(rival->VerificaCreaTabelle(messaggio));
    EXPECT_TRUE(messaggio.isEmpty());
    EXPECT_EQ(rows("SELECT NOMESITUAZIONE FROM SEMAFORI_SITUAZIONI"), QStringList({"ESISTENTE"}));
}

TEST_P(SemaforiSituazioniTest, VerificaCreaTabelleSaysWhichCreationFailed)
{
    TIBDatabase fresh;
    createScratchDatabase(fresh, databaseName(GetParam(), dir, "nuovo.fdb"));
    // Constraint names are unique in a database: the log's primary key
    // cannot be created.
    run({"CREATE TABLE ALTRA(A INTEGER NOT NULL, CONSTRAINT SEMAFORI_LOG_PK PRIMARY KEY (A))"},
        &fresh);
    TSemaforiSituazioni semaforo(nullptr, &fresh, 1);
    QString messaggio;
    EXPECT_FALSE(semaforo.VerificaCreaTabelle(messaggio));
    EXPECT_TRUE(messaggio.startsWith("Fallita creazione tabella SEMAFORI_LOG\r"))
        << messaggio.toStdString();
    EXPECT_GT(messaggio.size(), QString("Fallita creazione tabella SEMAFORI_LOG\r").size())
        << "the server's reason follows";

    TIBTransaction transaction;
    transaction.SetDefaultDatabase(&fresh);
    // Creation goes step by step: the situations table, the log table, then the generator. A
    // failure at the second step neither undoes the first nor goes on to the third.
    EXPECT_TRUE(EsisteTabella("SEMAFORI_SITUAZIONI", &fresh, &transaction)) << "the first step stays";
    EXPECT_FALSE(EsisteGeneratore("ID_SEMAFORI_LOG_COUNTER", &fresh, &transaction))
        << "stops at the first failure";
}

// The name has no row yet, so Occupa must both add it and hold it. If adding the row were taken
// for holding it, rival would find the row there and get in. The refusal is logged under operator
// 8 with 1 in SITUAZIONEOCCUPATA and stays "aperto", as nothing was taken that could be released.
TEST_P(SemaforiSituazioniTest, ANewSituationIsReallyHeldByItsFirstHolder)
{
    EXPECT_EQ(first->LogID(), 0);
    EXPECT_FALSE(first->Occupato());
    ASSERT_TRUE(first->Occupa("QUERY_SUCC_0001", "QUERY_SUCC_0001"));
    EXPECT_TRUE(first->Occupato());
    EXPECT_EQ(rows("SELECT NOMESITUAZIONE FROM SEMAFORI_SITUAZIONI"), QStringList({"QUERY_SUCC_0001"}));

    EXPECT_FALSE(rival->Occupa("QUERY_SUCC_0001", "secondo"));
    EXPECT_FALSE(rival->Occupato());
    EXPECT_EQ(log(), QStringList({"7|QUERY_SUCC_0001|QUERY_SUCC_0001|0|aperto|ora",
                                  "8|QUERY_SUCC_0001|secondo|1|aperto|ora"}));
}

TEST_P(SemaforiSituazioniTest, ASituationHeldIsRefusedUntilReleased)
{
    run({"INSERT INTO SEMAFORI_SITUAZIONI VALUES('STAMPA')"});
    ASSERT_TRUE(first->Occupa("STAMPA", "uno"));
    const int heldLog = first->LogID();
    EXPECT_GT(heldLog, 0);
    EXPECT_FALSE(rival->Occupa("STAMPA", "due"));
    // The refusal does leave a row in the table, "8|STAMPA|due|1" below; LogID() stays 0 because
    // the object does not remember that row as its own.
    EXPECT_EQ(rival->LogID(), 0) << "a refused attempt keeps no log row";

    first->Libera();
    EXPECT_FALSE(first->Occupato());
    EXPECT_EQ(first->LogID(), heldLog) << "the log row is remembered";
    EXPECT_TRUE(rival->Occupa("STAMPA", "tre"));
    // The roles are now swapped: rival holds STAMPA, and having held it before gives first no
    // precedence.
    EXPECT_FALSE(first->Occupa("STAMPA", "quattro"));

    EXPECT_EQ(log(), QStringList({"7|STAMPA|uno|0|liberato|ora", "8|STAMPA|due|1|aperto|ora",
                                  "8|STAMPA|tre|0|aperto|ora", "7|STAMPA|quattro|1|aperto|ora"}));
    // A later release of an object that holds nothing touches no row.
    first->Libera();
    EXPECT_EQ(log().first(), "7|STAMPA|uno|0|liberato|ora");
    EXPECT_EQ(log().last(), "7|STAMPA|quattro|1|aperto|ora");
}

TEST_P(SemaforiSituazioniTest, TakingAnotherSituationReleasesTheOneHeld)
{
    ASSERT_TRUE(first->Occupa("A", "a"));
    ASSERT_TRUE(first->Occupa("B", "b"));
    EXPECT_TRUE(rival->Occupa("A", "a"));
    // Asking for B gives up A before the outcome is known, so a refusal leaves rival with nothing.
    // That is why first can take A on the next line.
    EXPECT_FALSE(rival->Occupa("B", "b")) << "and releases A again";
    EXPECT_TRUE(first->Occupa("A", "a"));
    EXPECT_EQ(log().first(), "7|A|a|0|liberato|ora");
}

TEST_P(SemaforiSituazioniTest, DestroyingTheHolderReleasesAndLogsTheRelease)
{
    ASSERT_TRUE(first->Occupa("CHIUSURA", "x"));
    // No Libera comes before this: destruction alone must free the name for rival and fill the
    // release time in the log row.
    first.reset();
    EXPECT_TRUE(rival->Occupa("CHIUSURA", "y"));
    EXPECT_EQ(log().first(), "7|CHIUSURA|x|0|liberato|ora");
}

TEST_P(SemaforiSituazioniTest, ANameLongerThanThirtyCharactersIsRefusedWithoutLog)
{
    // NOMESITUAZIONE holds 30 characters, so 31 is the first length that cannot fit. It must give
    // false without raising or leaving a row in either table, and the same object must still
    // accept 30 afterwards.
    const QString name(31, QLatin1Char('N'));
    EXPECT_FALSE(first->Occupa(name, "dettaglio"));
    EXPECT_FALSE(first->Occupato());
    EXPECT_TRUE(log().isEmpty()) << "the log row cannot hold the name either";
    EXPECT_TRUE(rows("SELECT * FROM SEMAFORI_SITUAZIONI").isEmpty());
    EXPECT_TRUE(first->Occupa(QString(30, QLatin1Char('N')), "dettaglio"));
}

TEST_P(SemaforiSituazioniTest, NamesWithApostrophesAreNamesToo)
{
    ASSERT_TRUE(first->Occupa("L'ARCHIVIO", "dell'utente"));
    EXPECT_FALSE(rival->Occupa("L'ARCHIVIO", "x"));
    // "L" is what would remain of the first name if it were cut at the apostrophe. It must count
    // as a different, free situation while first still holds "L'ARCHIVIO".
    EXPECT_TRUE(rival->Occupa("L", "x"));
    EXPECT_EQ(log().first(), "7|L'ARCHIVIO|dell'utente|0|aperto|ora");
}

TEST_P(SemaforiSituazioniTest, WithoutAConnectionNothingIsTakenAndNothingRaises)
{
    // A closed connection makes Occupa answer false, unlike the existence tests, which raise
    // EIBError. Libera must be harmless here too, with nothing held.
    second.Close();
    EXPECT_FALSE(rival->Occupa("X", "y"));
    EXPECT_FALSE(rival->Occupato());
    rival->Libera();
}

TEST_P(SemaforiSituazioniTest, WithoutTheLogTheSituationIsStillHeld)
{
    // The table goes after SetUp has created it, so writing the log fails while taking the
    // situation can still work. Holding must not depend on the log: LogID() stays 0, rival is
    // refused, and Libera must cope without a row to update.
    run({"DROP TABLE SEMAFORI_LOG"});
    ASSERT_TRUE(first->Occupa("SENZALOG", "x"));
    EXPECT_EQ(first->LogID(), 0);
    EXPECT_FALSE(rival->Occupa("SENZALOG", "y"));
    first->Libera();
}

INSTANTIATE_TEST_SUITE_P(Targets, SemaforiSituazioniTest, allTargets(), targetName);

// Two processes on one database, on the server and on the embedded engine.
class SemaforiSituazioniProcesses : public ArchiveFixture
{
protected:
    void SetUp() override
    {
        ArchiveFixture::SetUp();
        if (IsSkipped())
            return;
        // This object serves to create the tables and ends with SetUp; it takes no situation, so
        // it leaves no log row to upset the rows expected below.
        TSemaforiSituazioni setup(nullptr, &db, 1);
        QString messaggio;
        ASSERT_TRUE(setup.VerificaCreaTabelle(messaggio)) << messaggio.toStdString();
    }
};

TEST_P(SemaforiSituazioniProcesses, ASituationTakenByAnotherProcessIsRefused)
{
    // The name is new: the other process creates its row and must hold it.
    LockHolder other({"occupa", name, "QUERY_SUCC_0005", "5"});
    // Waiting for the report guarantees that the other process already holds the name; without it
    // the attempt below could get there first.
    ASSERT_EQ(other.report(), "OCCUPA 1");

    TSemaforiSituazioni here(nullptr, &db, 6);
    EXPECT_FALSE(here.Occupa("QUERY_SUCC_0005", "QUERY_SUCC_0005"));
    // release() returns once the helper has reported letting go, so the next Occupa cannot run too
    // early.
    EXPECT_EQ(other.release(), "LIBERATO");
    EXPECT_TRUE(here.Occupa("QUERY_SUCC_0005", "QUERY_SUCC_0005"));

    LockHolder late({"occupa", name, "QUERY_SUCC_0005", "5"});
    EXPECT_EQ(late.report(), "OCCUPA 0");
    EXPECT_EQ(late.release(), "LIBERATO");
    here.Libera();

    // The rows follow the attempts: operator 5 takes and releases, 6 is refused, 6 takes and
    // releases, 5 is refused. The late helper answers "LIBERATO" even though it held nothing, and
    // its row stays "aperto".
    EXPECT_EQ(rows("SELECT OPERATORE, SITUAZIONEOCCUPATA,"
                   " TRIM(IIF(DATAORALIBERAZIONE IS NULL, 'aperto', 'liberato'))"
                   " FROM SEMAFORI_LOG ORDER BY ID"),
              QStringList({"5|0|liberato", "6|1|aperto", "6|0|liberato", "5|1|aperto"}));
}

INSTANTIATE_TEST_SUITE_P(Targets, SemaforiSituazioniProcesses,
                         allTargets(), targetName);

} // namespace
