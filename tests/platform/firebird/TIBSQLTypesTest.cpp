#include "DatabaseFixture.h"

#include "platform/core/FormatSettings.h"
#include "platform/firebird/EIBError.h"
#include "platform/firebird/IscDateTime.h"

#include <limits>
#include <map>
#include <memory>

using namespace korvaf;
using namespace korvaf::test;

namespace {

// Every column type read back: the value as a QVariant (its type and
// content) and as text in the library's formats.
struct ReadCase
{
    const char *expression;
    QVariant value;
    QString text;
};

void PrintTo(const ReadCase &c, std::ostream *os)
{
    *os << c.expression;
}

class TIBSQLReadTypes
    : public ::testing::TestWithParam<std::tuple<FirebirdTarget, ReadCase>>
{
};

// One database per target for the whole table of cases, closed when the
// cases are over, before the program shuts the client down.
class SharedDatabase
{
public:
    static SharedDatabase &of(FirebirdTarget target);

    ~SharedDatabase()
    {
        if (tr.InTransaction())
            tr.Commit();
        db.Close();
    }

    TempDir dir;
    TIBDatabase db;
    TIBTransaction tr;

private:
    explicit SharedDatabase(FirebirdTarget target)
    {
        createScratchDatabase(db, databaseName(target, dir, "tipi.fdb"));
        tr.SetDefaultDatabase(&db);
        db.SetDefaultTransaction(&tr);
        tr.StartTransaction();
    }
};

std::map<FirebirdTarget, std::unique_ptr<SharedDatabase>> sharedDatabases;

SharedDatabase &SharedDatabase::of(FirebirdTarget target)
{
    auto &entry = sharedDatabases[target];
    if (!entry)
        entry.reset(new SharedDatabase(target));
    return *entry;
}

class SharedDatabasesEnvironment : public ::testing::Environment
{
public:
    void TearDown() override { sharedDatabases.clear(); }
};

[[maybe_unused]] ::testing::Environment *const sharedDatabasesEnvironment =
    ::testing::AddGlobalTestEnvironment(new SharedDatabasesEnvironment);

void expectSameValue(const QVariant &actual, const QVariant &expected)
{
    ASSERT_EQ(actual.isValid(), expected.isValid()) << actual.toString().toStdString();
    if (!expected.isValid())
        return;
    EXPECT_EQ(actual.metaType(), expected.metaType())
        << actual.metaType().name() << " instead of " << expected.metaType().name();
    EXPECT_EQ(actual, expected) << actual.toString().toStdString();
}

TEST_P(TIBSQLReadTypes, ReadsTheValueAndItsText)
{
    const auto &[target, c] = GetParam();
    KORVAF_SKIP_WITHOUT_SERVER(target);
    forceLibraryFormats();
    SharedDatabase &shared = SharedDatabase::of(target);
    TIBSQL q;
    q.SetDatabase(&shared.db);
    q.SQL() << QStringLiteral("SELECT %1 AS V FROM RDB$DATABASE").arg(c.expression);
    q.ExecQuery();
    ASSERT_FALSE(q.Eof());
    expectSameValue(q.FieldByName("V").AsVariant(), c.value);
    EXPECT_EQ(q.FieldByName("v").AsString(), c.text);
    EXPECT_EQ(q.Fields(0).IsNull(), !c.value.isValid());
}

const ReadCase kReadCases[] = {
    {"CAST(-12 AS SMALLINT)", QVariant(int(-12)), "-12"},
    {"CAST(2147483647 AS INTEGER)", QVariant(int(2147483647)), "2147483647"},
    {"CAST(-9223372036854775807 AS BIGINT)", QVariant(qlonglong(-9223372036854775807LL)),
     "-9223372036854775807"},
    {"CAST(1.5 AS FLOAT)", QVariant(1.5), "1,5"},
    {"CAST(3.14159265358979 AS DOUBLE PRECISION)", QVariant(3.14159265358979), "3,14159265358979"},
    {"CAST(1E300 AS DOUBLE PRECISION)", QVariant(1e300), "1e+300"},
    {"CAST(-12.3 AS NUMERIC(4,1))", QVariant(-12.3), "-12,3"},
    {"CAST(1234567.89 AS NUMERIC(9,2))", QVariant(1234567.89), "1234567,89"},
    {"CAST(-0.05 AS NUMERIC(15,2))", QVariant(-0.05), "-0,05"},
    {"CAST(5 AS NUMERIC(15,2))", QVariant(5.0), "5"},
    {"CAST(12.50 AS NUMERIC(15,2))", QVariant(12.5), "12,5"},
    {"CAST(12345678901234.5678 AS NUMERIC(18,4))", QVariant(12345678901234.5678),
     "12345678901234,5678"},
    {"CAST(-0.001 AS DECIMAL(9,3))", QVariant(-0.001), "-0,001"},
    {"CAST('AB' AS CHAR(5))", QVariant(QString("AB   ")), "AB   "},
    {"CAST('àèìòù € ´' AS VARCHAR(40))", QVariant(QString("àèìòù € ´")), "àèìòù € ´"},
    {"CAST('' AS VARCHAR(4))", QVariant(QString("")), ""},
    {"CAST('x' AS VARCHAR(5) CHARACTER SET UTF8)", QVariant(QString("x")), "x"},
    {"CAST(X'41FF' AS VARCHAR(4) CHARACTER SET OCTETS)", QVariant(QByteArray("A\xff")), "Aÿ"},
    {"CAST('2024-03-25' AS DATE)", QVariant(QDate(2024, 3, 25)), "25/03/2024"},
    {"CAST('13:45:30.1234' AS TIME)", QVariant(QTime(13, 45, 30, 123)), "13:45:30"},
    {"CAST('2024-03-25 13:45:30.5' AS TIMESTAMP)",
     QVariant(makeTimestamp(QDate(2024, 3, 25), QTime(13, 45, 30, 500))), "25/03/2024 13:45:30"},
    {"CAST('2024-03-31 02:30:00' AS TIMESTAMP)",
     QVariant(makeTimestamp(QDate(2024, 3, 31), QTime(2, 30))), "31/03/2024 02:30:00"},
    {"CAST('2024-03-25 00:00:00' AS TIMESTAMP)",
     QVariant(makeTimestamp(QDate(2024, 3, 25), QTime(0, 0))), "25/03/2024"},
    {"CAST('testo àè´' AS BLOB SUB_TYPE TEXT)", QVariant(QString("testo àè´")), "testo àè´"},
    {"CAST(X'00FF10' AS BLOB SUB_TYPE BINARY)", QVariant(QByteArray("\x00\xff\x10", 3)),
     QString::fromLatin1("\x00\xff\x10", 3)},
    {"TRUE", QVariant(true), "True"},
    {"CAST(NULL AS INTEGER)", QVariant(), ""},
    {"CAST(NULL AS VARCHAR(3))", QVariant(), ""},
};

INSTANTIATE_TEST_SUITE_P(
    Columns, TIBSQLReadTypes,
    ::testing::Combine(allTargets(), ::testing::ValuesIn(kReadCases)),
    [](const auto &info) {
        return std::string(std::get<0>(info.param) == FirebirdTarget::Embedded ? "Embedded"
                                                                               : "Server")
            + "_" + std::to_string(info.index);
    });

// Parameter values of every kind into every column type, read back.
struct WriteCase
{
    const char *type;
    QVariant param;
    QVariant expected;
};

void PrintTo(const WriteCase &c, std::ostream *os)
{
    *os << c.type << " <- ";
    ::PrintTo(c.param, os);
}

class TIBSQLWriteTypes
    : public ::testing::TestWithParam<std::tuple<FirebirdTarget, WriteCase>>
{
};

TEST_P(TIBSQLWriteTypes, TheServerConvertsTheParameter)
{
    const auto &[target, c] = GetParam();
    KORVAF_SKIP_WITHOUT_SERVER(target);
    SharedDatabase &shared = SharedDatabase::of(target);
    TIBSQL q;
    q.SetDatabase(&shared.db);
    q.SQL() << QStringLiteral("SELECT CAST(:P AS %1) AS V FROM RDB$DATABASE").arg(c.type);
    q.ParamByName("p").SetValue(c.param);
    q.ExecQuery();
    expectSameValue(q.FieldByName("V").AsVariant(), c.expected);
}

const WriteCase kWriteCases[] = {
    {"INTEGER", QVariant(42), QVariant(42)},
    {"INTEGER", QVariant(QString(" 42 ")), QVariant(42)},
    {"SMALLINT", QVariant(true), QVariant(1)},
    {"BIGINT", QVariant(qlonglong(9000000000000000000LL)), QVariant(qlonglong(9000000000000000000LL))},
    {"NUMERIC(15,2)", QVariant(1234.56), QVariant(1234.56)},
    {"NUMERIC(15,2)", QVariant(QString("1234.56")), QVariant(1234.56)},
    {"NUMERIC(18,4)", QVariant(qlonglong(5)), QVariant(5.0)},
    {"DOUBLE PRECISION", QVariant(0.1), QVariant(0.1)},
    {"DOUBLE PRECISION", QVariant(7), QVariant(7.0)},
    {"VARCHAR(10)", QVariant(7), QVariant(QString("7"))},
    {"VARCHAR(10)", QVariant(QString("àé´€")), QVariant(QString("àé´€"))},
    {"CHAR(3)", QVariant(QString("a")), QVariant(QString("a  "))},
    {"DATE", QVariant(QDate(1900, 2, 28)), QVariant(QDate(1900, 2, 28))},
    {"DATE", QVariant(QString("2024-03-25")), QVariant(QDate(2024, 3, 25))},
    {"DATE", QVariant(makeTimestamp(QDate(2024, 3, 25), QTime(10, 0))), QVariant(QDate(2024, 3, 25))},
    {"TIME", QVariant(QTime(23, 59, 59, 999)), QVariant(QTime(23, 59, 59, 999))},
    {"TIMESTAMP", QVariant(makeTimestamp(QDate(2024, 3, 31), QTime(2, 30, 0, 250))),
     QVariant(makeTimestamp(QDate(2024, 3, 31), QTime(2, 30, 0, 250)))},
    {"TIMESTAMP", QVariant(QDate(2024, 1, 2)), QVariant(makeTimestamp(QDate(2024, 1, 2), QTime(0, 0)))},
    {"BLOB SUB_TYPE TEXT", QVariant(QString("promemoria àè´")), QVariant(QString("promemoria àè´"))},
    {"BLOB SUB_TYPE BINARY", QVariant(QByteArray("\x01\x00\xfe", 3)), QVariant(QByteArray("\x01\x00\xfe", 3))},
    {"BOOLEAN", QVariant(false), QVariant(false)},
    {"INTEGER", QVariant(), QVariant()},
    {"VARCHAR(5)", QVariant(), QVariant()},
};

INSTANTIATE_TEST_SUITE_P(
    Params, TIBSQLWriteTypes,
    ::testing::Combine(allTargets(), ::testing::ValuesIn(kWriteCases)),
    [](const auto &info) {
        return std::string(std::get<0>(info.param) == FirebirdTarget::Embedded ? "Embedded"
                                                                               : "Server")
            + "_" + std::to_string(info.index);
    });

class TIBSQLConversions : public DatabaseFixture
{
};

TEST_P(TIBSQLConversions, FieldsConvertBetweenKinds)
{
    forceLibraryFormats();
    TIBSQL q;
    q.SetDatabase(&db);
    q.SQL() << "SELECT CAST('42' AS VARCHAR(5)) AS S, CAST(2.6 AS DOUBLE PRECISION) AS D,"
            << "  CAST('3,5' AS VARCHAR(5)) AS C, CAST(7 AS INTEGER) AS I,"
            << "  CAST('2024-03-25' AS DATE) AS DT, CAST('25/03/2024 10:11:12' AS VARCHAR(20)) AS TS,"
            << "  CAST('abc' AS VARCHAR(5)) AS X, CAST(NULL AS INTEGER) AS N,"
            << "  CAST(3000000000 AS BIGINT) AS BIG"
            << "FROM RDB$DATABASE";
    q.ExecQuery();
    EXPECT_EQ(q.FieldByName("S").AsInteger(), 42);
    EXPECT_EQ(q.FieldByName("D").AsInteger(), 3);
    EXPECT_DOUBLE_EQ(q.FieldByName("C").AsDouble(), 3.5);
    EXPECT_DOUBLE_EQ(q.FieldByName("I").AsDouble(), 7.0);
    EXPECT_EQ(q.FieldByName("I").AsString(), "7");
    EXPECT_EQ(q.FieldByName("DT").AsDateTime(), makeTimestamp(QDate(2024, 3, 25), QTime(0, 0)));
    EXPECT_EQ(q.FieldByName("DT").AsDate(), QDate(2024, 3, 25));
    EXPECT_EQ(q.FieldByName("TS").AsDateTime(), makeTimestamp(QDate(2024, 3, 25), QTime(10, 11, 12)));
    EXPECT_THROW(q.FieldByName("X").AsInteger(), EIBError);
    EXPECT_THROW(q.FieldByName("X").AsDouble(), EIBError);
    EXPECT_THROW(q.FieldByName("X").AsDateTime(), EIBError);
    EXPECT_THROW(q.FieldByName("DT").AsInteger(), EIBError);
    EXPECT_THROW(q.FieldByName("BIG").AsInteger(), EIBError) << "out of the 32-bit range";
    EXPECT_EQ(q.FieldByName("BIG").AsInt64(), 3000000000LL);
    EXPECT_EQ(q.FieldByName("N").AsInteger(), 0);
    EXPECT_EQ(q.FieldByName("N").AsString(), "");
    EXPECT_FALSE(q.FieldByName("N").AsDateTime().isValid());
}

TEST_P(TIBSQLConversions, BadParameterValuesRaise)
{
    TIBSQL q;
    q.SetDatabase(&db);
    q.SQL() << "SELECT CAST(:P AS INTEGER) FROM RDB$DATABASE";
    q.ParamByName("P").SetAsString("abc");
    EXPECT_THROW(q.ExecQuery(), EIBError);
    q.ParamByName("P").SetAsDate(QDate());
    EXPECT_THROW(q.ExecQuery(), EIBError);

    TIBSQL v;
    v.SetDatabase(&db);
    v.SQL() << "SELECT CAST(:P AS VARCHAR(3)) FROM RDB$DATABASE";
    v.ParamByName("P").SetAsString("abcd");
    try {
        v.ExecQuery();
        FAIL() << "a text longer than its column went through";
    } catch (const EIBError &e) {
        EXPECT_NE(e.IBErrorCode(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, TIBSQLConversions, allTargets(), targetName);

} // namespace
