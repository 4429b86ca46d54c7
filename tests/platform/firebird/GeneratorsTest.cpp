#include "DatabaseFixture.h"

#include "platform/firebird/EIBError.h"
#include "platform/firebird/Generators.h"

using namespace korvaf;
using namespace korvaf::test;

namespace {

TEST(SqlIdentifier, QuotesOnlyWhatIsNotAPlainName)
{
    EXPECT_EQ(sqlIdentifier("ID_SEMAFORI_LOG_COUNTER"), "ID_SEMAFORI_LOG_COUNTER");
    EXPECT_EQ(sqlIdentifier("gen$1"), "gen$1");
    EXPECT_EQ(sqlIdentifier("Gen x"), "\"Gen x\"");
    EXPECT_EQ(sqlIdentifier("a\"b"), "\"a\"\"b\"");
    EXPECT_EQ(sqlIdentifier("1A"), "\"1A\"");
    EXPECT_EQ(sqlIdentifier("X);DROP TABLE T;--"), "\"X);DROP TABLE T;--\"");
}

class GeneratorsTest : public DatabaseFixture
{
protected:
    void SetUp() override
    {
        DatabaseFixture::SetUp();
        if (IsSkipped())
            return;
        exec("CREATE GENERATOR CODICECOUNTER");
        exec("CREATE GENERATOR \"Gen x\"");
        tr.Commit();
    }
};

TEST_P(GeneratorsTest, GenIdAddsTheIncrementAndGivesTheNewValue)
{
    EXPECT_EQ(GEN_ID(db, "CODICECOUNTER"), 1);
    EXPECT_EQ(GEN_ID(db, "codicecounter"), 2);
    EXPECT_EQ(GEN_ID(db, "CODICECOUNTER", 10), 12);
    EXPECT_EQ(GEN_ID(db, "CODICECOUNTER", 0), 12);
    EXPECT_EQ(GEN_ID(db, "CODICECOUNTER", -2), 10);
    EXPECT_EQ(GEN_ID(db, "Gen x", 5), 5);
}

TEST_P(GeneratorsTest, ValuesAreConsumedEvenWhenTheTransactionRollsBack)
{
    tr.StartTransaction();
    EXPECT_EQ(GEN_ID(tr, "CODICECOUNTER"), 1);
    tr.Rollback();
    tr.StartTransaction();
    EXPECT_EQ(GEN_ID(tr, "CODICECOUNTER"), 2);
}

TEST_P(GeneratorsTest, AMissingGeneratorRaises)
{
    EXPECT_THROW(GEN_ID(db, "MANCA_COUNTER"), EIBError);
    EXPECT_THROW(GEN_ID(db, "X);DROP TABLE T;--"), EIBError);
    db.Close();
    EXPECT_THROW(GEN_ID(db, "CODICECOUNTER"), EIBError);
}

INSTANTIATE_TEST_SUITE_P(Targets, GeneratorsTest, allTargets(), targetName);

} // namespace
