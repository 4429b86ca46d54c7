#include "platform/localtables/ELocalTableError.h"
#include "platform/localtables/LocalRowAppender.h"
#include "platform/localtables/TTable.h"
#include "platform/text/Win1252.h"

#include "support/CaseName.h"
#include "support/ParadoxFile.h"
#include "support/TempDir.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace korvaf;

namespace {

const QList<TLocalFieldDef> kFields = {
    {QStringLiteral("Testo"), TLocalFieldType::String, 12},
    {QStringLiteral("Piccolo"), TLocalFieldType::Smallint},
    {QStringLiteral("Intero"), TLocalFieldType::Integer},
    {QStringLiteral("Numero"), TLocalFieldType::Float},
    {QStringLiteral("Valuta"), TLocalFieldType::Currency},
    {QStringLiteral("Attivo"), TLocalFieldType::Boolean},
    {QStringLiteral("Data"), TLocalFieldType::Date},
    {QStringLiteral("Ora"), TLocalFieldType::Time},
    {QStringLiteral("Momento"), TLocalFieldType::DateTime},
};

// Row i of a table that goes through every kind of value: empty fields,
// zero and false, negatives, texts longer than the field and with bytes
// of the whole code page.
TLocalRecord row(int i)
{
    if (i % 7 == 3)
        return TLocalRecord(kFields.size()); // every field empty
    QByteArray bytes;
    for (int k = 0; k < 1 + i % 15; ++k)
        bytes.append(char(0x20 + (i * 31 + k * 17) % 0xDF));
    const QDate date = QDate(1, 1, 1).addDays(qint64(i) * 7919 % 800000);
    const int ms = (i * 86399999LL / 997) % 86400000;
    TLocalRecord r{fromWin1252(bytes), (i % 2 ? -1 : 1) * (i * 13 % 32767), i * 104729 - 50000000,
                   (i % 3 ? -1.0 : 1.0) * i / 7.0, i * 0.25 - 100, i % 2 == 0, date,
                   QTime::fromMSecsSinceStartOfDay(ms), QDateTime(date, QTime::fromMSecsSinceStartOfDay(ms), Qt::UTC)};
    if (i % 5 == 0)
        r[0] = QVariant(); // some fields empty
    if (i % 11 == 0)
        r[3] = 0.0;
    return r;
}

void appendRow(LocalRowAppender &rows, const TLocalRecord &r)
{
    rows.beginRow();
    if (!r[0].isNull())
        rows.setText(0, toWin1252(r[0].toString()));
    if (!r[1].isNull())
        rows.setInteger(1, r[1].toInt());
    if (!r[2].isNull())
        rows.setInteger(2, r[2].toInt());
    if (!r[3].isNull())
        rows.setFloat(3, r[3].toDouble());
    if (!r[4].isNull())
        rows.setFloat(4, r[4].toDouble());
    if (!r[5].isNull())
        rows.setBoolean(5, r[5].toBool());
    if (!r[6].isNull())
        rows.setDate(6, r[6].toDate());
    if (!r[7].isNull())
        rows.setTime(7, r[7].toTime().msecsSinceStartOfDay());
    if (!r[8].isNull())
        rows.setDateTime(8, r[8].toDateTime().date(), r[8].toDateTime().time().msecsSinceStartOfDay());
    rows.endRow();
}

class TTableAppendTest : public ::testing::Test
{
protected:
    // A table of the fields in a folder of its own (the header holds the
    // table's name: tables compared bear the same one).
    void open(TTable &table, const QString &folder)
    {
        QDir().mkpath(m_dir.file(folder));
        table.SetDatabaseName(m_dir.file(folder));
        table.SetTableName(QStringLiteral("TABELLA.DB"));
        table.SetTableType(TTableType::Paradox);
        table.SetFieldDefs(kFields);
        table.CreateTable();
        table.Open();
    }

    QByteArray bytes(const QString &folder) const
    {
        QFile file(m_dir.file(folder + QStringLiteral("/TABELLA.DB")));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }

    static QByteArray withoutStamps(const QByteArray &file)
    {
        return test::paradoxWithoutStamps(file, int(kFields.size()));
    }

    test::TempDir m_dir;
};

// Rows appended in one run, with some rows before them (a last block part
// filled) or none, against the same rows appended one by one.
struct AppendCase
{
    const char *name;
    int before;  // rows appended one by one, and the table reopened
    int inRun;   // rows of the run
};

class TTableAppendCases : public TTableAppendTest, public ::testing::WithParamInterface<AppendCase>
{
};

TEST_P(TTableAppendCases, LeavesTheSameFileAsRowsAppendedOneByOne)
{
    const AppendCase c = GetParam();
    {
        TTable one;
        open(one, QStringLiteral("uno"));
        for (int i = 0; i < c.before + c.inRun; ++i)
            one.AppendRecord(row(i));
    }
    {
        TTable run;
        open(run, QStringLiteral("blocchi"));
        for (int i = 0; i < c.before; ++i)
            run.AppendRecord(row(i));
        run.Close();
        run.Open();
        const std::unique_ptr<LocalRowAppender> rows = run.BeginAppend();
        for (int i = c.before; i < c.before + c.inRun; ++i)
            appendRow(*rows, row(i));
        rows->finish();
        EXPECT_EQ(run.RecordCount(), c.before + c.inRun);
    }
    const QByteArray expected = bytes(QStringLiteral("uno"));
    const QByteArray got = bytes(QStringLiteral("blocchi"));
    ASSERT_EQ(got.size(), expected.size());
    EXPECT_TRUE(withoutStamps(got) == withoutStamps(expected))
        << test::differingOffsets(withoutStamps(got), withoutStamps(expected));

    TTable back;
    back.SetDatabaseName(m_dir.file(QStringLiteral("blocchi")));
    back.SetTableName(QStringLiteral("TABELLA.DB"));
    back.Open();
    ASSERT_EQ(back.RecordCount(), c.before + c.inRun);
    for (int i = 0; i < back.RecordCount(); i += 97)
        EXPECT_EQ(back.ReadRecord(i)[2], row(i)[2]) << "riga " << i;
}

INSTANTIATE_TEST_SUITE_P(Cases, TTableAppendCases,
                         ::testing::Values(AppendCase{"NoRows", 0, 0}, AppendCase{"OneRow", 0, 1},
                                           AppendCase{"ManyBlocks", 0, 2000},
                                           AppendCase{"AfterAPartBlock", 10, 1500},
                                           AppendCase{"AfterAFullBlock", 39, 300},
                                           AppendCase{"AfterManyBlocks", 1000, 333}),
                         test::caseName<AppendCase>);

TEST_F(TTableAppendTest, AValueTheTableCannotHoldIsRefusedAsByAppendRecordAndTheEarlierRowsStay)
{
    TTable table;
    open(table, QStringLiteral("rifiuti"));
    TLocalRecord tooLarge = row(1);
    tooLarge[1] = 40000;
    QString expected;
    try {
        table.AppendRecord(tooLarge);
    } catch (const ELocalTableError &e) {
        expected = e.message();
    }
    ASSERT_FALSE(expected.isEmpty());
    {
        const std::unique_ptr<LocalRowAppender> rows = table.BeginAppend();
        appendRow(*rows, row(0));
        appendRow(*rows, row(1));
        try {
            appendRow(*rows, tooLarge);
            ADD_FAILURE() << "40000 in un campo Smallint accettato";
        } catch (const ELocalTableError &e) {
            EXPECT_EQ(e.message(), expected);
        }
        rows->beginRow();
        EXPECT_THROW(rows->setDate(6, QDate()), ELocalTableError);
        EXPECT_THROW(rows->setFloat(3, std::nan("")), ELocalTableError);
        EXPECT_THROW(rows->setText(3, "testo"), ELocalTableError); // a Float field
        rows->finish();
    }
    EXPECT_EQ(table.RecordCount(), 2);
    table.Close();
    table.Open();
    ASSERT_EQ(table.RecordCount(), 2);
    EXPECT_EQ(table.ReadRecord(1)[2], row(1)[2]);
}

TEST_F(TTableAppendTest, RowsHeldByAnUnfinishedRunAreWrittenWhenTheTableIsReadOrClosed)
{
    TTable table;
    open(table, QStringLiteral("aperta"));
    const std::unique_ptr<LocalRowAppender> rows = table.BeginAppend();
    for (int i = 0; i < 5; ++i)
        appendRow(*rows, row(i));
    EXPECT_EQ(table.ReadRecord(4)[2], row(4)[2]);
    EXPECT_EQ(table.RecordCount(), 5);
    table.AppendRecord(row(5));
    table.Close();
    table.Open();
    ASSERT_EQ(table.RecordCount(), 6);
    EXPECT_EQ(table.ReadRecord(5)[2], row(5)[2]);
}

} // namespace

// A table that need not wait for the disk when it is made (a work table)
// is the same file as any other.
TEST_F(TTableAppendTest, ATableMadeWithoutWaitingForTheDiskIsTheSameFile)
{
    for (const bool durable : {true, false}) {
        TTable table;
        EXPECT_TRUE(table.Durable());
        table.SetDurable(durable);
        open(table, durable ? QStringLiteral("durevole") : QStringLiteral("lavoro"));
        const std::unique_ptr<LocalRowAppender> rows = table.BeginAppend();
        for (int i = 0; i < 500; ++i)
            appendRow(*rows, row(i));
        rows->finish();
        EXPECT_EQ(table.RecordCount(), 500);
    }
    const QByteArray expected = bytes(QStringLiteral("durevole"));
    const QByteArray got = bytes(QStringLiteral("lavoro"));
    ASSERT_EQ(got.size(), expected.size());
    EXPECT_TRUE(withoutStamps(got) == withoutStamps(expected))
        << test::differingOffsets(withoutStamps(got), withoutStamps(expected));
}
