#include "DatabaseFixture.h"

#include "platform/firebird/EIBError.h"
#include "platform/firebird/Generators.h"
#include "platform/firebird/SqlIdentifier.h"

using namespace korvaf;
using namespace korvaf::test;

namespace {

TEST(SqlIdentifier, EveryNameIsQuotedAndNamesExactlyWhatTheStatementWouldName)
{
    struct Case
    {
        const char *written;
        const char *name;
        const char *quoted;
    };
    const Case cases[] = {
        {"ID_SEMAFORI_LOG_COUNTER", "ID_SEMAFORI_LOG_COUNTER", "\"ID_SEMAFORI_LOG_COUNTER\""},
        // A plain name is read upper-cased, as the server reads it unquoted.
        {"gen$1", "GEN$1", "\"GEN$1\""},
        {"Gen x", "Gen x", "\"Gen x\""},
        {"a\"b", "a\"b", "\"a\"\"b\""},
        {"1A", "1A", "\"1A\""},
        {"X);DROP TABLE T;--", "X);DROP TABLE T;--", "\"X);DROP TABLE T;--\""},
        // A name already between quotes is taken as it is.
        {"\"mixed Case\"", "mixed Case", "\"mixed Case\""},
        {"\"a\"\"b\"", "a\"b", "\"a\"\"b\""},
        {"Perché", "Perché", "\"Perché\""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.written);
        EXPECT_EQ(identifierName(QString::fromUtf8(c.written)), QString::fromUtf8(c.name));
        EXPECT_EQ(sqlIdentifier(QString::fromUtf8(c.written)), QString::fromUtf8(c.quoted));
    }
    EXPECT_EQ(quoteIdentifier(QStringLiteral("SETGRID")), QStringLiteral("\"SETGRID\""));
    EXPECT_EQ(quoteIdentifier(QString()), QStringLiteral("\"\""));
    EXPECT_TRUE(isPlainIdentifier(QStringLiteral("A_1$")));
    EXPECT_FALSE(isPlainIdentifier(QStringLiteral("_A")));
    EXPECT_FALSE(isPlainIdentifier(QString()));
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
