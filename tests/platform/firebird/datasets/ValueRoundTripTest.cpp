/*
 * Types a text into a field of each column type, posts it through a table and checks it twice: as
 * the server casts it to text and as the field shows it after reopening. One row is used
 * throughout, and a last pass clears the fields and expects NULL in all of them. The cases are
 * data, so a new type needs a column in the table, a line in the list and a place in the final
 * query.
 */
#include "DataSetFixture.h"

using namespace korvaf;
using namespace korvaf::test;

namespace {

// A value typed into a field of each type, posted through a table, as the
// server then holds it (cast to text) and as the field shows it again.
struct RoundTrip
{
    const char *column;
    const char *typed;
    const char *stored;
    const char *shown;
};

// The values sit at the edges: the smallest SMALLINT, the largest INTEGER, 18 digits for
// NUMERIC(18,2), a leap day. Input and display use a decimal comma and day first, the server a
// point and year first. The CHAR(5) comes back padded, ab with three blanks.
const RoundTrip kRoundTrips[] = {
    {"T_VARCHAR", "L'acqua è più ´fredda´", "L'acqua è più ´fredda´", "L'acqua è più ´fredda´"},
    {"T_CHAR", "ab", "ab   ", "ab   "},
    {"T_SMALL", "-32768", "-32768", "-32768"},
    {"T_INT", "2147483647", "2147483647", "2147483647"},
    {"T_BIG", "-9223372036854775807", "-9223372036854775807", "-9223372036854775807"},
    {"T_NUM2", "9999999999999999,99", "9999999999999999.99", "9999999999999999,99"},
    {"T_NUM4", "-0,0005", "-0.0005", "-0,0005"},
    {"T_DOUBLE", "1234,5678", "1234.567800000000", "1234,5678"},
    {"T_DATE", "29/02/2024", "2024-02-29", "29/02/2024"},
    {"T_TIME", "23:59:58", "23:59:58.0000", "23:59:58"},
    {"T_TS", "01/01/1900 00:00:01", "1900-01-01 00:00:01.0000", "01/01/1900 00:00:01"},
    {"T_BOOL", "True", "TRUE", "True"},
};

class ValueRoundTrip : public DataSetFixture
{
};

TEST_P(ValueRoundTrip, EveryTypeIsWrittenAndReadBackExactly)
{
    exec("CREATE TABLE VALORI(ID INTEGER NOT NULL PRIMARY KEY, T_VARCHAR VARCHAR(30),"
         " T_CHAR CHAR(5), T_SMALL SMALLINT, T_INT INTEGER, T_BIG BIGINT,"
         " T_NUM2 NUMERIC(18,2), T_NUM4 NUMERIC(9,4), T_DOUBLE DOUBLE PRECISION,"
         " T_DATE DATE, T_TIME TIME, T_TS TIMESTAMP, T_BOOL BOOLEAN)");
    tr.CommitRetaining();
    exec("INSERT INTO VALORI(ID) VALUES(1)");
    TIBTable table;
    useTable(table, "VALORI");
    table.Open();
    table.Edit();
    for (const RoundTrip &c : kRoundTrips)
        table.FieldByName(QString::fromLatin1(c.column))->SetAsString(QString::fromUtf8(c.typed));
    table.Post();
    // Reopening makes the fields show what was read from the server and not what the edit left in
    // the buffer.
    table.Close();
    table.Open();
    for (const RoundTrip &c : kRoundTrips) {
        SCOPED_TRACE(c.column);
        const QString column = QString::fromLatin1(c.column);
        EXPECT_EQ(scalar(QStringLiteral("SELECT CAST(%1 AS VARCHAR(40)) FROM VALORI").arg(column))
                      .toString(),
                  QString::fromUtf8(c.stored));
        EXPECT_EQ(table.FieldByName(column)->AsString(), QString::fromUtf8(c.shown));
    }
    // Cleared fields are written as NULL.
    table.Edit();
    for (const RoundTrip &c : kRoundTrips)
        table.FieldByName(QString::fromLatin1(c.column))->Clear();
    table.Post();
    // COALESCE is NULL only if all its arguments are, so the count of 1 proves every column of the
    // single row empty.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM VALORI WHERE COALESCE(T_VARCHAR, T_CHAR, T_SMALL,"
                     " T_INT, T_BIG, T_NUM2, T_NUM4, T_DOUBLE, T_DATE, T_TIME, T_TS,"
                     " T_BOOL) IS NULL")
                  .toInt(),
              1);
}

INSTANTIATE_TEST_SUITE_P(Targets, ValueRoundTrip, allTargets(), targetName);

} // namespace
