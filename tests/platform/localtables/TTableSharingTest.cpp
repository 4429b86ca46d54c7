/*
 * Checks who may use a table at the same time, for both file formats: other processes, played by a
 * helper program, and other TTable objects in this one. The fixture leaves a closed table with two
 * rows, and each test opens it shared or exclusively and then tries to take it from elsewhere. A
 * refusal has to arrive as a Busy error and leave the file as it was. The last tests check when
 * appended rows become visible to a second reader, which depends on FlushBuffers or Close being
 * called first.
 */
#include "platform/localtables/ELocalTableError.h"
#include "platform/localtables/TTable.h"

#include "support/FileBytes.h"
#include "support/TableHolder.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>

#include <functional>

#include <gtest/gtest.h>

using namespace korvaf;

namespace {

const QString kHelper = QStringLiteral(KORVAF_TABLELOCK);
// Results of the helper's attempt, compared with what tryTake returns. Any other number matches
// neither, so a helper that fails in another way isn't mistaken for a busy table.
constexpr int kTaken = 0;
constexpr int kBusy = 3;

// The parameter is a file name, and its extension alone selects the format, since no table type is
// set.
class TTableSharing : public ::testing::TestWithParam<const char *>
{
protected:
    void SetUp() override
    {
        table.SetDatabaseName(dir.path());
        table.SetTableName(QString::fromUtf8(GetParam()));
        table.AddFieldDef(QStringLiteral("Riga"), TLocalFieldType::Integer);
        table.AddFieldDef(QStringLiteral("Testo"), TLocalFieldType::String, 20);
        table.CreateTable();
        table.Open();
        table.AppendRecord({1, QStringLiteral("uno")});
        table.AppendRecord({2, QStringLiteral("due")});
        // Closed again so that each test picks its own way of opening; a table left open here
        // would already be held.
        table.Close();
    }

    // Tries to take the table from another process: "try" asks for it exclusively, "tryshared"
    // beside other readers.
    int tryTake(const char *mode) const
    {
        return test::TableHolder::tryTake(kHelper, QString::fromUtf8(mode), dir.path(), table.TableName());
    }

    // Passes only if the action throws ELocalTableError with kind Busy and the expected user
    // message. Returning normally is a failure, and an exception of another type leaves this
    // function and fails the test.
    void expectBusy(const std::function<void()> &action)
    {
        try {
            action();
            ADD_FAILURE() << "the table was taken while another process held it";
        } catch (const ELocalTableError &e) {
            EXPECT_EQ(e.kind(), ELocalTableError::Kind::Busy) << e.what();
            EXPECT_TRUE(e.message().contains(QStringLiteral("in uso da un altro utente o processo")));
        }
    }

    // Declared before the table, so it is destroyed after it: the folder outlives a table that a
    // test leaves open.
    test::TempDir dir;
    TTable table;
};

TEST_P(TTableSharing, AnExclusiveOpenKeepsEveryOtherProcessOut)
{
    // Has to be set before Open, which is where the table is taken.
    table.SetExclusive(true);
    table.Open();
    EXPECT_EQ(tryTake("try"), kBusy);
    EXPECT_EQ(tryTake("tryshared"), kBusy);
    // Emptying keeps the same file, so it stays held.
    table.EmptyTable();
    EXPECT_EQ(table.RecordCount(), 0);
    EXPECT_EQ(tryTake("try"), kBusy);
    table.Close();
    // Close gives up the hold at once; the object itself still exists.
    EXPECT_EQ(tryTake("try"), kTaken);
}

TEST_P(TTableSharing, ASharedOpenLetsOthersReadButNobodyTakeItExclusively)
{
    table.Open();
    EXPECT_EQ(tryTake("tryshared"), kTaken);
    EXPECT_EQ(tryTake("try"), kBusy);
    table.Close();
    EXPECT_EQ(tryTake("try"), kTaken);
}

// Every call that would use or change the table is refused while the helper holds it, and the
// bytes are compared afterwards to show that none of them got halfway.
TEST_P(TTableSharing, ATableHeldByAnotherProcessCannotBeOpenedEmptiedReplacedOrDeleted)
{
    test::TableHolder holder(kHelper, dir.path(), table.TableName());
    ASSERT_TRUE(holder.held());
    const QByteArray before = test::readBytes(table.FilePath());

    expectBusy([&] { table.Open(); });
    // Stays set for the rest of the test, so the open after the release is an exclusive one.
    table.SetExclusive(true);
    expectBusy([&] { table.Open(); });
    EXPECT_FALSE(table.Active());
    expectBusy([&] { table.EmptyTable(); });
    expectBusy([&] { table.CreateTable(); });
    expectBusy([&] { table.DeleteTable(); });

    QFile f(table.FilePath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    // Nothing but the table is left in the folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);

    // Once the helper lets go, the same object opens the table, so the earlier refusals left
    // nothing behind in it.
    holder.release();
    table.Open();
    EXPECT_EQ(table.RecordCount(), 2);
}

// The hold belongs to the TTable object and not to the process, so two objects in one program
// exclude each other just as two programs do.
TEST_P(TTableSharing, TwoTableObjectsOfOneProcessExcludeEachOther)
{
    TTable other;
    other.SetDatabaseName(dir.path());
    other.SetTableName(table.TableName());
    other.Open();
    table.SetExclusive(true);
    expectBusy([&] { table.Open(); });
    // An open table can be emptied only when nobody else has it open.
    TTable third;
    third.SetDatabaseName(dir.path());
    third.SetTableName(table.TableName());
    third.Open();
    expectBusy([&] { other.EmptyTable(); });
    // A refused EmptyTable leaves the table open as it was.
    EXPECT_TRUE(other.Active());
    third.Close();
    other.EmptyTable();
    EXPECT_EQ(other.RecordCount(), 0);
    // ...and it is shared again afterwards.
    EXPECT_EQ(tryTake("tryshared"), kTaken);
    other.Close();
    // This table is still set to exclusive, so it opens only because both others are closed by
    // now.
    table.Open();
    EXPECT_TRUE(table.Active());
}

// EmptyTable also works on a closed table and leaves it closed. The fields must survive, and the
// next row appended becomes record 0.
TEST_P(TTableSharing, EmptyingAClosedTableKeepsItsStructure)
{
    table.EmptyTable();
    EXPECT_FALSE(table.Active());
    table.Open();
    EXPECT_EQ(table.RecordCount(), 0);
    ASSERT_EQ(table.FieldDefs().size(), 2);
    EXPECT_EQ(table.FieldDefs()[1].Name, QStringLiteral("Testo"));
    EXPECT_EQ(table.FieldDefs()[1].Size, 20);
    table.AppendRecord({3, QStringLiteral("tre")});
    EXPECT_EQ(table.ReadRecord(0), (TLocalRecord{3, QStringLiteral("tre")}));
}

// Runs each TEST_P of the suite once per format. It also covers the one further down, because
// gtest combines tests and values only when the program starts.
INSTANTIATE_TEST_SUITE_P(Formats, TTableSharing, ::testing::Values("INTERO.DB", "EXPORT.DBF"));

} // namespace

namespace {

// The writer stays open throughout: FlushBuffers alone must bring the third row into the file,
// record count included.
TEST_P(TTableSharing, FlushBuffersShowsTheAppendedRowsToAnotherReader)
{
    table.Open();
    table.AppendRecord({3, QStringLiteral("tre")});
    table.FlushBuffers();
    TTable reader;
    reader.SetDatabaseName(dir.path());
    reader.SetTableName(table.TableName());
    reader.Open();
    ASSERT_EQ(reader.RecordCount(), 3);
    EXPECT_EQ(reader.ReadRecord(2).at(1).toString(), QStringLiteral("tre"));
    reader.Close();
    // The writer goes on appending after it.
    table.AppendRecord({4, QStringLiteral("quattro")});
    table.Close();
    reader.Open();
    EXPECT_EQ(reader.RecordCount(), 4);
}

} // namespace

namespace {

// Enough rows that the appends are written out while they go on (several
// megabytes): every row reads back, before and after the table closes.
TEST(ParadoxAppends, ALongRunOfAppendsReadsBackWhole)
{
    test::TempDir dir;
    TTable table;
    table.SetDatabaseName(dir.path());
    table.SetTableName(QStringLiteral("RIGHE.DB"));
    table.AddFieldDef(QStringLiteral("Riga"), TLocalFieldType::Integer);
    table.AddFieldDef(QStringLiteral("Testo"), TLocalFieldType::String, 200);
    table.CreateTable();
    table.Open();
    // A row is 4 + 200 = 204 bytes, so the whole run is 12,240,000 bytes and each half about 6
    // million.
    constexpr int kRows = 60000;
    const auto text = [](int i) { return QStringLiteral("riga %1 ").arg(i).leftJustified(200, QLatin1Char('x')); };
    for (int i = 0; i < kRows / 2; ++i)
        table.AppendRecord({i, text(i)});
    table.FlushBuffers();
    TTable reader;
    reader.SetDatabaseName(dir.path());
    reader.SetTableName(table.TableName());
    reader.Open();
    ASSERT_EQ(reader.RecordCount(), kRows / 2);
    EXPECT_EQ(reader.ReadRecord(kRows / 2 - 1).at(1).toString(), text(kRows / 2 - 1));
    reader.Close();
    for (int i = kRows / 2; i < kRows; ++i)
        table.AppendRecord({i, text(i)});
    table.Close();
    reader.Open();
    ASSERT_EQ(reader.RecordCount(), kRows);
    // Takes both ends, one row from the middle of the first half, and row 30000, the first one
    // appended after the flush.
    for (int i : {0, 1, 12345, kRows / 2, kRows - 2, kRows - 1}) {
        const TLocalRecord r = reader.ReadRecord(i);
        EXPECT_EQ(r.at(0).toInt(), i);
        EXPECT_EQ(r.at(1).toString(), text(i));
    }
}

} // namespace
