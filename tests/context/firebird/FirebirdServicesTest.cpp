/*
 * Runs the catalogue lookups, the row count and the generator increment against a real scratch
 * database, once per target. The fixture fills a small CLIENTI table and binds a transaction to
 * the database without starting it, because the tests differ on who starts it: the existence tests
 * do so themselves, while ContaRecordQuery raises unless the caller has. ValoreGenId takes no
 * transaction from its caller.
 */
#include "ContextFixture.h"

#include "context/firebird/ExistenceTests.h"
#include "context/firebird/GeneratorValue.h"
#include "context/firebird/RecordCount.h"
#include "platform/firebird/EIBError.h"

using namespace korvaf;
using namespace korvaf::test;

namespace {

class FirebirdServicesTest : public ArchiveFixture
{
protected:
    void SetUp() override
    {
        ArchiveFixture::SetUp();
        // A skip raised in the base SetUp returns from that function alone, so without this check
        // the statements below would still run on a target that was skipped.
        if (IsSkipped())
            return;
        run({"CREATE TABLE CLIENTI(CODICE INTEGER, NOME VARCHAR(30))",
             "CREATE VIEW VISTA_CLIENTI AS SELECT * FROM CLIENTI",
             "CREATE GENERATOR CODICETABXCOUNTER",
             "INSERT INTO CLIENTI VALUES(1, 'Rossi')", "INSERT INTO CLIENTI VALUES(2, 'Bianchi')",
             "INSERT INTO CLIENTI VALUES(3, 'Verdi')"});
        transaction.SetDefaultDatabase(&db);
    }

    TIBTransaction transaction;
};

TEST_P(FirebirdServicesTest, EsisteTabellaLooksTheCatalogueUp)
{
    EXPECT_FALSE(transaction.InTransaction());
    EXPECT_TRUE(EsisteTabella("CLIENTI", &db, &transaction));
    EXPECT_TRUE(transaction.InTransaction()) << "the transaction is started and left active";
    EXPECT_TRUE(EsisteTabella("VISTA_CLIENTI", &db, &transaction));
    EXPECT_TRUE(EsisteTabella("RDB$RELATIONS", &db, &transaction));
    EXPECT_FALSE(EsisteTabella("FORNITORI", &db, &transaction));
    EXPECT_FALSE(EsisteTabella("clienti", &db, &transaction)) << "the catalogue keeps upper case";
    EXPECT_FALSE(EsisteTabella("CLI'ENTI", &db, &transaction));
    // The quotes have to stay part of the name looked up. Pasted unescaped into the condition,
    // this text would add an OR that holds for other rows and the answer would turn true.
    EXPECT_FALSE(EsisteTabella("X' OR '1'='1", &db, &transaction));
}

TEST_P(FirebirdServicesTest, EsisteGeneratoreLooksTheCatalogueUp)
{
    EXPECT_TRUE(EsisteGeneratore("CODICETABXCOUNTER", &db, &transaction));
    EXPECT_FALSE(EsisteGeneratore("ALTRO_COUNTER", &db, &transaction));
    EXPECT_FALSE(EsisteGeneratore("CLIENTI", &db, &transaction));
    EXPECT_FALSE(EsisteGeneratore("X' OR '1'='1", &db, &transaction));
}

TEST_P(FirebirdServicesTest, ExistenceTestsOnAClosedDatabaseRaise)
{
    db.Close();
    EXPECT_THROW(EsisteTabella("CLIENTI", &db, &transaction), EIBError);
    EXPECT_THROW(EsisteGeneratore("CODICETABXCOUNTER", &db, &transaction), EIBError);
}

TEST_P(FirebirdServicesTest, ContaRecordQueryCountsTheRowsOfAnyQuery)
{
    transaction.StartTransaction();
    EXPECT_EQ(ContaRecordQuery({"SELECT * FROM CLIENTI"}, &transaction), 3);
    // The strings are the lines of one statement. Codes 2 and 3 pass the condition, hence 2, and
    // the ORDER BY must not disturb the count.
    EXPECT_EQ(ContaRecordQuery({"SELECT NOME", "FROM CLIENTI", "WHERE CODICE>=2", "ORDER BY NOME"},
                               &transaction),
              2);
    EXPECT_EQ(ContaRecordQuery({"SELECT * FROM CLIENTI WHERE NOME='Neri'"}, &transaction), 0);
    // What counts is the rows of the result, not of the table: three clients collapse into one
    // distinct row.
    EXPECT_EQ(ContaRecordQuery({"SELECT DISTINCT 1 AS UNO FROM CLIENTI"}, &transaction), 1);
    EXPECT_THROW(ContaRecordQuery({"SELECT * FROM FORNITORI"}, &transaction), EIBError);
}

TEST_P(FirebirdServicesTest, ContaRecordQueryNeedsAnActiveTransaction)
{
    EXPECT_THROW(ContaRecordQuery({"SELECT * FROM CLIENTI"}, &transaction), EIBError);
    EXPECT_FALSE(transaction.InTransaction()) << "the count does not start it";
}

TEST_P(FirebirdServicesTest, ValoreGenIdIncrementsTheGenerator)
{
    EXPECT_EQ(ValoreGenId("CODICETABXCOUNTER", &db, 1), 1);
    EXPECT_EQ(ValoreGenId("CODICETABXCOUNTER", &db, 1), 2);
    // The result is the value after the increment: 2 + 5 = 7. A step of 0 then reads the generator
    // without moving it.
    EXPECT_EQ(ValoreGenId("CODICETABXCOUNTER", &db, 5), 7);
    EXPECT_EQ(ValoreGenId("CODICETABXCOUNTER", &db, 0), 7);
    EXPECT_THROW(ValoreGenId("MANCA_COUNTER", &db, 1), EIBError);
    // This is the largest signed 32-bit value; one more step gives 2147483648, which must raise
    // instead of wrapping to a negative number.
    run({"SET GENERATOR CODICETABXCOUNTER TO 2147483647"});
    EXPECT_THROW(ValoreGenId("CODICETABXCOUNTER", &db, 1), EIBError) << "beyond 32 bits";
}

INSTANTIATE_TEST_SUITE_P(Targets, FirebirdServicesTest, allTargets(), targetName);

} // namespace
