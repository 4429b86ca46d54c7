/*
 * Writes in-memory rows to a Paradox work table and reads the file back. defineColumns and fillRow
 * build the rows from the row number alone, so a test can work out each expected value again;
 * ScriviTabellaLavoro writes them and returns the path that readAll opens. One test compares
 * values, one compares bytes with a table filled record by record, and one covers decimals that a
 * double cannot hold. fillRow goes by position, so its order must follow that of defineColumns.
 */
#include "memdata/MemoryData.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/FieldDefs.h"
#include "platform/localtables/TTable.h"
#include "query/WorkTable.h"

#include "support/ParadoxFile.h"
#include "support/TempDir.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace korvaf;

namespace {

// The columns a query answer brings to a work table, one of each kind.
void defineColumns(TMemoryData &data)
{
    data.FieldDefs().Add(QStringLiteral("TESTO"), ftString, 12);
    data.FieldDefs().Add(QStringLiteral("LARGO"), ftWideString, 8);
    data.FieldDefs().Add(QStringLiteral("PICCOLO"), ftSmallint);
    data.FieldDefs().Add(QStringLiteral("PAROLA"), ftWord);
    data.FieldDefs().Add(QStringLiteral("INTERO"), ftInteger);
    data.FieldDefs().Add(QStringLiteral("GRANDE"), ftLargeint);
    data.FieldDefs().Add(QStringLiteral("ATTIVO"), ftBoolean);
    data.FieldDefs().Add(QStringLiteral("NUMERO"), ftFloat);
    data.FieldDefs().Add(QStringLiteral("VALUTA"), ftCurrency);
    data.FieldDefs().Add(QStringLiteral("IMPORTO"), ftBCD, 2)->SetPrecision(15);
    data.FieldDefs().Add(QStringLiteral("QUOTA"), ftBCD, 4)->SetPrecision(18);
    data.FieldDefs().Add(QStringLiteral("GIORNO"), ftDate);
    data.FieldDefs().Add(QStringLiteral("ORA"), ftTime);
    data.FieldDefs().Add(QStringLiteral("MOMENTO"), ftDateTime);
}

// Row i: every kind of value, and every field empty in some rows.
void fillRow(TMemoryData &data, int i)
{
    data.Append();
    // Rows 4, 13, 22 and so on are posted with no field set, which makes every column null at
    // once.
    if (i % 9 == 4) {
        data.Post();
        return;
    }
    const QList<TField *> f = data.FieldList();
    if (i % 4 != 1)
        f[0]->SetAsString(QStringLiteral("Caffè € %1").arg(i));
    f[1]->SetAsString(i % 2 ? QStringLiteral("Forlì ☃") : QString::number(i));
    f[2]->SetAsInteger((i % 2 ? -1 : 1) * (i % 32767));
    f[3]->SetAsInteger(i % 65536);
    // Goes from -1000000000 at row 0 to 1099302999 at row 2999. The product is an int, so i must
    // not pass 3067: 3068 * 700001 is already above 2147483647.
    f[4]->SetAsInteger(i * 700001 - 1000000000);
    // Even row 2999 stays below 2 to the power of 53, so the value has an exact double and can be
    // compared as one.
    f[5]->SetAsLargeInt((i % 2 ? -1 : 1) * (qint64(i) << 40));
    f[6]->SetAsBoolean(i % 3 == 0);
    f[7]->SetAsFloat(i / 3.0 - 7);
    f[8]->SetAsFloat(i * 0.01);
    // Decimals are written as a user types them.
    f[9]->SetAsString(QStringLiteral("%1%2,%3").arg(i % 2 ? "-" : "").arg(i * 7919).arg(i % 100, 2, 10, QLatin1Char('0')));
    // Null when i % 3 is 2, so row 5 has neither this value nor TESTO. Row 3 gives "-0,0003": the
    // whole part is zero and the sign must survive all the same.
    if (i % 3 != 2)
        f[10]->SetAsString(QStringLiteral("-0,%1").arg(i % 10000, 4, 10, QLatin1Char('0')));
    const QDate day = QDate(1900, 1, 1).addDays(i * 37);
    f[11]->SetAsDateTime(QDateTime(day, QTime(0, 0), Qt::UTC));
    // 30 December 1899 is day zero of a TDateTime, so only the time part counts. Row 3 gives
    // 259197 milliseconds, which is 00:04:19.197.
    f[12]->SetAsDateTime(QDateTime(QDate(1899, 12, 30), QTime::fromMSecsSinceStartOfDay(i * 86399 % 86400000), Qt::UTC));
    f[13]->SetAsDateTime(QDateTime(day, QTime::fromMSecsSinceStartOfDay(i * 1000 % 86400000), Qt::UTC));
    data.Post();
}

QList<TLocalRecord> readAll(const QString &path)
{
    TTable table;
    table.SetDatabaseName(QFileInfo(path).absolutePath());
    table.SetTableName(QFileInfo(path).fileName());
    table.Open();
    QList<TLocalRecord> rows;
    for (int i = 0; i < table.RecordCount(); ++i)
        rows << table.ReadRecord(i);
    return rows;
}

TEST(WorkTable, EveryKindOfColumnComesBackWithItsValueAndEmptyFieldsStayEmpty)
{
    test::TempDir dir;
    TMemoryData data;
    defineColumns(data);
    data.Open();
    fillRow(data, 3);
    fillRow(data, 4); // every field empty
    fillRow(data, 5);
    // The cursor stands on the last row appended, yet all three rows must reach the file.
    const QList<TLocalRecord> rows = readAll(ScriviTabellaLavoro(data, dir.path(), QStringLiteral("LAVORO.DB")));
    ASSERT_EQ(rows.size(), 3);
    const TLocalRecord &r = rows[0];
    EXPECT_EQ(r[0].toString(), QStringLiteral("Caffè € 3"));
    EXPECT_EQ(r[1].toString(), QStringLiteral("Forlì ?")); // the snowman is not in the code page
    EXPECT_EQ(r[2].toInt(), -3);
    EXPECT_EQ(r[3].toInt(), 3);
    EXPECT_EQ(r[4].toInt(), 3 * 700001 - 1000000000);
    EXPECT_EQ(r[5].toDouble(), -double(qint64(3) << 40));
    EXPECT_EQ(r[6].toBool(), true);
    EXPECT_EQ(r[7].toDouble(), 3 / 3.0 - 7);
    EXPECT_EQ(r[8].toDouble(), 3 * 0.01);
    EXPECT_EQ(r[9].toDouble(), -23757.03); // exact decimals: the double nearest to them
    EXPECT_EQ(r[10].toDouble(), -0.0003);
    EXPECT_EQ(r[11].toDate(), QDate(1900, 1, 1).addDays(111));
    EXPECT_EQ(r[12].toTime(), QTime::fromMSecsSinceStartOfDay(3 * 86399));
    EXPECT_EQ(r[13].toDateTime(), QDateTime(QDate(1900, 1, 1).addDays(111), QTime(0, 0, 3)));
    for (const QVariant &v : rows[1])
        EXPECT_TRUE(v.isNull());
    EXPECT_TRUE(rows[2][0].isNull());
    EXPECT_TRUE(rows[2][10].isNull());
    EXPECT_EQ(rows[2][9].toDouble(), -39595.05);
}

TEST(WorkTable, ManyRowsMakeTheFileThatAppendingThemOneByOneMakes)
{
    test::TempDir dir;
    TMemoryData data;
    defineColumns(data);
    data.Open();
    for (int i = 0; i < 3000; ++i)
        fillRow(data, i);
    // The test does not create "blocchi" first, as it does with "righe" below, so the writer has
    // to cope with that.
    const QString path = ScriviTabellaLavoro(data, dir.file(QStringLiteral("blocchi")), QStringLiteral("LAVORO.DB"));
    const QList<TLocalRecord> rows = readAll(path);
    ASSERT_EQ(rows.size(), 3000);
    EXPECT_EQ(rows[2999][4].toInt(), 2999 * 700001 - 1000000000);

    // The same values, row by row, into a table of the same structure.
    ASSERT_TRUE(QDir().mkpath(dir.file(QStringLiteral("righe"))));
    TTable reference;
    reference.SetDatabaseName(dir.file(QStringLiteral("righe")));
    reference.SetTableName(QStringLiteral("LAVORO.DB"));
    {
        // Opened just to borrow the field definitions, and gone before the reference table is
        // created.
        TTable work;
        work.SetDatabaseName(dir.file(QStringLiteral("blocchi")));
        work.SetTableName(QStringLiteral("LAVORO.DB"));
        work.Open();
        reference.SetFieldDefs(work.FieldDefs());
    }
    reference.CreateTable();
    reference.Open();
    // The values come from the first file, so a wrong value there would be repeated here. This
    // comparison proves the layout of the file; the values rest on the test above.
    for (const TLocalRecord &r : rows)
        reference.AppendRecord(r);
    // Closed before the bytes are read, so that nothing is still waiting to be written.
    reference.Close();
    QFile a(path), b(dir.file(QStringLiteral("righe/LAVORO.DB")));
    ASSERT_TRUE(a.open(QIODevice::ReadOnly));
    ASSERT_TRUE(b.open(QIODevice::ReadOnly));
    const QByteArray got = a.readAll(), expected = b.readAll();
    ASSERT_EQ(got.size(), expected.size());
    const int fields = int(data.FieldList().size());
    // Compared as a bool, so a failure prints the offsets that differ and not two whole files.
    EXPECT_TRUE(test::paradoxWithoutStamps(got, fields) == test::paradoxWithoutStamps(expected, fields))
        << test::differingOffsets(test::paradoxWithoutStamps(got, fields), test::paradoxWithoutStamps(expected, fields));
}

TEST(WorkTable, ADecimalADoubleWouldChangeStopsTheStep)
{
    test::TempDir dir;
    TMemoryData data;
    data.FieldDefs().Add(QStringLiteral("QUOTA"), ftBCD, 4)->SetPrecision(18);
    data.Open();
    data.Append();
    // Eighteen digits. Doubles of this size are 1/512 apart, so the nearest one ends in ,568359375
    // and would come back as ,5684 instead of ,5678.
    data.FieldList()[0]->SetAsString(QStringLiteral("12345678901234,5678"));
    data.Post();
    try {
        ScriviTabellaLavoro(data, dir.path(), QStringLiteral("LAVORO.DB"));
        FAIL() << "un decimale di 18 cifre scritto come double";
    } catch (const std::exception &e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("QUOTA")));
    }
    data.Edit();
    // Same column and precision, but a half is exact in a double. The refusal must therefore
    // depend on the value, not on the declared type, and the failed attempt must not stop a new
    // one under the same file name.
    data.FieldList()[0]->SetAsString(QStringLiteral("1234567890123,5000"));
    data.Post();
    const QList<TLocalRecord> rows = readAll(ScriviTabellaLavoro(data, dir.path(), QStringLiteral("LAVORO.DB")));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0][0].toDouble(), 1234567890123.5);
}

} // namespace
