#include "DatabaseFixture.h"

#include "platform/firebird/EIBError.h"
#include "platform/firebird/InputMessageLayout.h"

using namespace korvaf;
using namespace korvaf::test;

namespace {

struct LengthCase
{
    int bytes;
    int describedLength;
    bool describedIsText;
    int declared;
};

TEST(DeclaredTextLength, FitsTheValueAndKeepsOneShapeForValuesOfSimilarLength)
{
    const LengthCase cases[] = {
        {0, 5, true, 5},          // an empty text still declares the column's length
        {5, 5, true, 5},
        {6, 5, true, 16},         // longer than the column: the server refuses it, not us
        {1, 8, false, 16},        // text for a number: a power of two
        {16, 8, false, 16},
        {17, 8, false, 32},
        {16382, 0, false, 16384},
        {16383, 0, false, 16383}, // a power of two would pass the longest VARCHAR
        {30000, 0, false, 30000},
    };
    for (const LengthCase &c : cases)
        EXPECT_EQ(declaredTextLength(c.bytes, c.describedLength, c.describedIsText), c.declared)
            << c.bytes << " bytes, described " << c.describedLength;
}

class ReusedStatementTest : public DatabaseFixture
{
protected:
    void SetUp() override
    {
        DatabaseFixture::SetUp();
        if (IsSkipped())
            return;
        exec("CREATE TABLE R(K INTEGER NOT NULL PRIMARY KEY, V VARCHAR(8000), S VARCHAR(5),"
             " N NUMERIC(15,2), D DATE)");
        tr.CommitRetaining();
        insert.SetDatabase(&db);
        insert.SQL() << "INSERT INTO R(K, V, S, N, D) VALUES(:K, :V, :S, :N, :D)";
    }

    void run(int key, const QVariant &v, const QVariant &s, const QVariant &n, const QVariant &d)
    {
        insert.ParamByName("K").SetAsInteger(key);
        insert.ParamByName("V").SetValue(v);
        insert.ParamByName("S").SetValue(s);
        insert.ParamByName("N").SetValue(n);
        insert.ParamByName("D").SetValue(d);
        insert.ExecQuery();
    }

    TIBSQL insert;
};

struct Row
{
    QVariant v, s, n, d;         // given
    QVariant readV, readN, readD; // read back (S reads back as given)
};

// One statement prepared once and run with values whose kinds, lengths and
// nulls change from run to run: each row reads back as it was given.
TEST_P(ReusedStatementTest, ValuesOfChangingKindsAndLengthsGoInAsGiven)
{
    const QString lungo = QString(7990, QLatin1Char('x')) + QStringLiteral("àèé€´ñç©°ß");
    const QVariant null;
    const std::vector<Row> rows = {
        {QString(), QStringLiteral("a"), 1, QDate(2024, 2, 29), QString(), QStringLiteral("1.00"),
         QDate(2024, 2, 29)},
        {QStringLiteral("abc"), null, QStringLiteral("12.5"), QStringLiteral("2024-03-01"),
         QStringLiteral("abc"), QStringLiteral("12.50"), QDate(2024, 3, 1)},
        {QString(16, QLatin1Char('y')), QStringLiteral("abcde"), 3.25, null, QString(16, QLatin1Char('y')),
         QStringLiteral("3.25"), null},
        {QStringLiteral("àèé€ 17 caratteri"), QStringLiteral("€´"), QStringLiteral("1234567890123.45"),
         QDate(1, 1, 1), QStringLiteral("àèé€ 17 caratteri"), QStringLiteral("1234567890123.45"),
         QDate(1, 1, 1)},
        {lungo, QStringLiteral(""), qint64(-7), QDate(9999, 12, 31), lungo, QStringLiteral("-7.00"),
         QDate(9999, 12, 31)},
        {null, null, null, null, null, null, null},
        {QStringLiteral("z"), QStringLiteral("12345"), QStringLiteral("0.01"), QDate(2000, 1, 1),
         QStringLiteral("z"), QStringLiteral("0.01"), QDate(2000, 1, 1)},
    };
    for (size_t i = 0; i < rows.size(); ++i)
        run(int(i), rows[i].v, rows[i].s, rows[i].n, rows[i].d);

    TIBSQL read;
    read.SetDatabase(&db);
    read.SQL() << "SELECT V, S, CAST(N AS VARCHAR(20)), D FROM R ORDER BY K";
    read.ExecQuery();
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_FALSE(read.Eof());
        EXPECT_EQ(read.Fields(0).AsVariant(), rows[i].readV);
        EXPECT_EQ(read.Fields(1).AsVariant(), rows[i].s);
        EXPECT_EQ(read.Fields(2).AsVariant(), rows[i].readN);
        EXPECT_EQ(read.Fields(3).AsVariant(), rows[i].readD);
        read.Next();
    }
    EXPECT_TRUE(read.Eof());
}

// A value the column cannot hold is refused by the server, and the same
// statement then runs again with values that fit.
TEST_P(ReusedStatementTest, ARefusedValueLeavesTheStatementUsable)
{
    run(1, QStringLiteral("uno"), QStringLiteral("abc"), 1, QVariant());
    EXPECT_THROW(run(2, QStringLiteral("due"), QStringLiteral("abcdef"), 2, QVariant()), EIBError);
    EXPECT_THROW(run(3, QStringLiteral("tre"), QStringLiteral("ab"), QStringLiteral("non numero"), QVariant()),
                 EIBError);
    run(4, QStringLiteral("quattro"), QStringLiteral("xy"), 4, QVariant());
    EXPECT_EQ(scalar("SELECT LIST(K || ':' || S, ',') FROM (SELECT K, S FROM R ORDER BY K)").toString(),
              QStringLiteral("1:abc,4:xy"));
}

INSTANTIATE_TEST_SUITE_P(Targets, ReusedStatementTest, allTargets(), targetName);

} // namespace
