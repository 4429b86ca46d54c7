/*
 * Checks the store of saved queries and column layouts directly on a scratch Firebird database,
 * without a window or an engine. Rows are written and read back as whole lists under a key of two
 * codes, and a save replaces the list already there or, on failure, leaves it as it was. Chained
 * queries share the first code 2000 and get their second code from the store. The last tests cover
 * the conversion of those codes to and from the text kept in marker rows.
 */
#include "query/StoricoQuery.h"

#include "platform/dataset/DatabaseError.h"
#include "platform/firebird/TIBDatabase.h"
#include "platform/firebird/TIBSQL.h"
#include "platform/firebird/TIBTransaction.h"

#include "support/CaseName.h"
#include "support/ScratchDatabase.h"
#include "support/SqlRows.h"
#include "support/SqlStatements.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using namespace korvaf;

namespace {

class StoricoQueryTest : public ::testing::Test
{
protected:
    // Every test gets a new database file, so numbering starts from nothing. The two history
    // tables must be created before any other call on the store.
    void SetUp() override
    {
        test::createScratchDatabase(m_database, m_dir.file(QStringLiteral("STORICO.FDB")));
        m_storico = std::make_unique<StoricoQuery>(m_database);
        m_storico->CreaTabelleMancanti();
    }

    // The directory is declared first and so destroyed last, after the store and the database
    // whose file it holds.
    test::TempDir m_dir;
    TIBDatabase m_database;
    std::unique_ptr<StoricoQuery> m_storico;
};

// The second condition contains doubled apostrophes and the third a single one; both must come
// back exactly as written, neither halved nor doubled.
const QList<RigaQuery> kTreRighe{{1, "CODICE", 1, ""}, {2, "NOME", 0, "(XX.NOME LIKE 'D''A%')"}, {3, "IMPORTO", 1, "l'importo"}};

TEST_F(StoricoQueryTest, TheTablesAreCreatedOnceWithTheirKeys)
{
    m_storico->CreaTabelleMancanti(); // already there: nothing happens
    m_storico->SalvaRighe(0, 1, kTreRighe);
    // Row 1 under (0, 1) has just been saved, so the primary key must refuse this insert. The same
    // check below uses 0, since layout rows are numbered from the field 0.
    EXPECT_THROW(test::runStatements(m_database, {"INSERT INTO STOINT (CODICE1,CODICE2,NUMERO) VALUES (0,1,1)"}),
                 std::exception);
    m_storico->SalvaAspetto(0, 1, {{0, "CODICE", 6, 1, 0, 0}});
    EXPECT_THROW(test::runStatements(m_database, {"INSERT INTO STOASP (CODICE1,CODICE2,NCAMPO) VALUES (0,1,0)"}),
                 std::exception);
}

// Each table has its own creation, which leaves the other alone.
TEST_F(StoricoQueryTest, EachTableIsCreatedByItsOwnRoutine)
{
    // Other table names give a second store in the same database, beside the tables made during
    // setup.
    StoricoQuery altro(m_database, QStringLiteral("STOINT2"), QStringLiteral("STOASP2"));
    // Catalogue names are padded with blanks, hence the TRIM. The sorting puts STOASP2 first
    // although it is created second.
    const auto tabelle = [&] {
        return test::rowsIn(m_database, QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS "
                                                       "WHERE RDB$RELATION_NAME IN ('STOINT2','STOASP2') "
                                                       "ORDER BY 1"));
    };
    altro.CreaTabStoInt();
    EXPECT_EQ(tabelle(), QStringList{"STOINT2"});
    altro.CreaTabStoInt(); // already there: nothing happens
    altro.CreaTabStoAsp();
    EXPECT_EQ(tabelle(), (QStringList{"STOASP2", "STOINT2"}));
}

// The creation statements keep their fixed lines, one item a line.
TEST(StoricoQueryCreazione, StatementsHaveTheirLines)
{
    // The widths here, 27 for the name and 255 for the condition, are the limits that saving
    // enforces. The name of the key constraint is built from the table name, so two stores do not
    // collide.
    EXPECT_EQ(StoricoQuery::DDLStoInt(QStringLiteral("STOINT")),
              (QStringList{"CREATE TABLE STOINT (", "Codice1 INTEGER Not Null,", "Codice2 Float Not Null,",
                           "Numero INTEGER Not Null,", "Nome VarChar(27),", "Mostra INTEGER,",
                           "Condizione VarChar(255),",
                           "CONSTRAINT \"STOINT_CHIAVEPRIMARIA\" PRIMARY KEY (Codice1,Codice2,Numero))"}));
    EXPECT_EQ(StoricoQuery::DDLStoAsp(QStringLiteral("STOASP")),
              (QStringList{"CREATE TABLE STOASP (", "Codice1 INTEGER Not Null,", "Codice2 Float Not Null,",
                           "NCampo INTEGER Not Null,", "NomeCampo VarChar(27),", "Dim INTEGER,", "Vis INTEGER,",
                           "Pos INTEGER,", "Raggruppa INTEGER,",
                           "CONSTRAINT \"STOASP_CHIAVEPRIMARIA\" PRIMARY KEY (Codice1,Codice2,NCampo))"}));
}

TEST_F(StoricoQueryTest, RowsWithApostrophesComeBackAsSaved)
{
    m_storico->SalvaRighe(0, 1, kTreRighe);
    EXPECT_EQ(m_storico->LeggiRighe(0, 1), kTreRighe);
    // A key with nothing stored gives an empty list, not an error.
    EXPECT_TRUE(m_storico->LeggiRighe(0, 2).isEmpty());
    // Saving again replaces.
    m_storico->SalvaRighe(0, 1, {kTreRighe[0]});
    EXPECT_EQ(m_storico->LeggiRighe(0, 1), (QList<RigaQuery>{kTreRighe[0]}));
}

// One row that does not fit its column, and the part of the message that points to it.
struct RigaTroppoLunga
{
    const char *name;
    RigaQuery riga;
    const char *attesa;
};

class RowsTooLong : public StoricoQueryTest, public ::testing::WithParamInterface<RigaTroppoLunga>
{
};

TEST_P(RowsTooLong, AreRefusedWithNothingDeleted)
{
    m_storico->SalvaRighe(0, 1, kTreRighe);
    QList<RigaQuery> righe = kTreRighe;
    // The bad row comes after three good ones, so a check made while inserting would already have
    // deleted and rewritten rows.
    righe << GetParam().riga;
    // The exception is caught by hand because its message is checked as well as its type.
    try {
        m_storico->SalvaRighe(0, 1, righe);
        FAIL() << "saved";
    } catch (const EDatabaseError &e) {
        EXPECT_TRUE(e.Message().contains(QString::fromUtf8(GetParam().attesa))) << e.Message().toStdString();
    }
    EXPECT_EQ(m_storico->LeggiRighe(0, 1), kTreRighe);
}

// Both cases are one character over the limit: 28 against 27 for the name, 256 against 255 for the
// condition.
INSTANTIATE_TEST_SUITE_P(
    Cases, RowsTooLong,
    ::testing::Values(RigaTroppoLunga{"LongName", {4, QString(28, QLatin1Char('N')), 1, ""}, "riga 4"},
                      RigaTroppoLunga{"LongCondition", {4, "NOME", 1, QString(256, QLatin1Char('c'))}, "256 caratteri"}),
    test::caseName<RigaTroppoLunga>);

TEST_F(StoricoQueryTest, AFailureMidwayLeavesTheStoredRowsAsTheyWere)
{
    m_storico->SalvaRighe(0, 1, kTreRighe);
    // Two rows of one number: the second insert fails after the DELETE.
    EXPECT_THROW(m_storico->SalvaRighe(0, 1, {{1, "A", 1, ""}, {1, "B", 1, ""}}), EDatabaseError);
    // The DELETE and the first insert are undone together with the failed one, so the three
    // earlier rows are back.
    EXPECT_EQ(m_storico->LeggiRighe(0, 1), kTreRighe);
}

TEST_F(StoricoQueryTest, AspectRowsAreReplacedAndDeleted)
{
    const QList<RigaAspettoStorico> aspetto{{0, "CODICE", 6, 1, 0, 100}, {1, "NOME", 20, 0, 1, 10211}};
    m_storico->SalvaAspetto(0, 1, aspetto);
    EXPECT_EQ(m_storico->LeggiAspetto(0, 1), aspetto);
    m_storico->EliminaAspetto(0, 1);
    EXPECT_TRUE(m_storico->LeggiAspetto(0, 1).isEmpty());
    // Query rows are deleted by the same pair of codes, here for a chained query.
    m_storico->SalvaRighe(2000, 3, kTreRighe);
    m_storico->EliminaRighe(2000, 3);
    EXPECT_TRUE(m_storico->LeggiRighe(2000, 3).isEmpty());
}

TEST_F(StoricoQueryTest, ChainedNumbersFollowTheLargestAndSkipTakenOnes)
{
    const RigaQuery primo{1, "QUERY PRECEDENTE", 4, "0"};
    // With no chained query stored the numbering starts at 1.
    EXPECT_EQ(m_storico->NuovaQuerySuccessiva(primo), 1);
    m_storico->SalvaRighe(2000, 999, {primo});
    // 999 is the largest number, so this call gets 1000. It also stores the given first row under
    // it, which is what makes the next call return 1001 instead of 1000 again.
    EXPECT_EQ(m_storico->NuovaQuerySuccessiva(primo), 1000);
    EXPECT_EQ(m_storico->NuovaQuerySuccessiva(primo), 1001);
    EXPECT_EQ(m_storico->LeggiRighe(2000, 1001), (QList<RigaQuery>{primo}));
}

TEST_F(StoricoQueryTest, ANumberAnotherWindowIsTakingIsSkipped)
{
    // Another connection has inserted MAX + 1 and not yet committed: the
    // number is not visible to MAX, and the insert under it must move on.
    const RigaQuery primo{1, "QUERY PRECEDENTE", 4, "0"};
    m_storico->SalvaRighe(2000, 5, {primo});
    TIBDatabase altro;
    test::connectAsAdmin(altro, m_database.DatabaseName());
    TIBTransaction transazione;
    transazione.SetDefaultDatabase(&altro);
    // The transaction is opened by hand and left open, so that the insert below stays uncommitted
    // while the store looks for a number.
    transazione.StartTransaction();
    TIBSQL sql;
    sql.SetDatabase(&altro);
    sql.SetTransaction(&transazione);
    sql.SQL() << "INSERT INTO STOINT (CODICE1,CODICE2,NUMERO,NOME,MOSTRA) VALUES (2000,6,1,'QUERY PRECEDENTE',4)";
    sql.ExecQuery();
    // The largest visible number is 5, so 6 is tried first; its key is held by the other
    // connection, and the store goes on to 7.
    EXPECT_EQ(m_storico->NuovaQuerySuccessiva(primo), 7);
    transazione.Commit();
    // Both chained queries are kept.
    EXPECT_EQ(m_storico->LeggiRighe(2000, 6).size(), 1);
    EXPECT_EQ(m_storico->LeggiRighe(2000, 7).size(), 1);
    // Once 6 is committed the largest is 7, and numbering continues from there.
    EXPECT_EQ(m_storico->NuovaQuerySuccessiva(primo), 8);
}

// A marker text, the code it must give and whether it is readable; an unreadable text gives 0 with
// ok false.
struct Codice
{
    const char *name;
    const char *testo;
    double valore;
    bool ok;
};

class MarkerCodes : public ::testing::TestWithParam<Codice>
{
};

TEST_P(MarkerCodes, ReadPlainDigitsAndTheOldThousandsForm)
{
    // Starts as false, so a true result must have been set by the conversion.
    bool ok = false;
    EXPECT_EQ(TestoInCodice(QString::fromLatin1(GetParam().testo), &ok), GetParam().valore);
    EXPECT_EQ(ok, GetParam().ok);
}

// Points are accepted only as separators of groups of three digits: "1.000.001" gives 1000001,
// while "10.00" is refused because its last group has two. A comma is refused too, as codes are
// whole numbers.
INSTANTIATE_TEST_SUITE_P(Cases, MarkerCodes,
                         ::testing::Values(Codice{"Plain", "999", 999, true}, Codice{"Thousand", "1000", 1000, true},
                                           Codice{"OldThousand", "1.000", 1000, true},
                                           Codice{"OldMillion", "1.000.001", 1000001, true},
                                           Codice{"Decimal", "1,5", 0, false}, Codice{"Text", "abc", 0, false},
                                           Codice{"BadGroups", "10.00", 0, false}),
                         test::caseName<Codice>);

// Codes are written without separators, so 1000 becomes "1000" and not the older "1.000", which is
// still accepted when reading.
TEST(CodiceInTesto, WritesPlainDigits)
{
    EXPECT_EQ(CodiceInTesto(999), "999");
    EXPECT_EQ(CodiceInTesto(1000), "1000");
    EXPECT_EQ(CodiceInTesto(1001), "1001");
}

} // namespace
