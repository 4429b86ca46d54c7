#include "context/utilities/WorkTables.h"
#include "platform/localtables/ELocalTableError.h"
#include "platform/localtables/TTable.h"

#include "support/TableHolder.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace korvaf;

namespace {

const QString kHelper = QStringLiteral(KORVAF_TABLELOCK);

struct NameCase
{
    const char *name;
    const char *next;
};

class NomeTabellaTemporaneaSuccessivaCases : public ::testing::TestWithParam<NameCase> {};

TEST_P(NomeTabellaTemporaneaSuccessivaCases, GivesTheNextNumberedName)
{
    EXPECT_EQ(NomeTabellaTemporaneaSuccessiva(QString::fromUtf8(GetParam().name)),
              QString::fromUtf8(GetParam().next));
}

INSTANTIATE_TEST_SUITE_P(Cases, NomeTabellaTemporaneaSuccessivaCases,
                         ::testing::Values(NameCase{"SUMPR.DB", "SUMPR01.DB"},
                                           NameCase{"SUMPR01.DB", "SUMPR02.DB"},
                                           NameCase{"SUMPR09.DB", "SUMPR10.DB"},
                                           NameCase{"sumpr09.db", "SUMPR10.DB"},
                                           NameCase{"SUMPR99.DB", "SUMPR100.DB"},
                                           NameCase{"SUMPR100.DB", "SUMPR101.DB"},
                                           // longer than five characters, no number: its first five
                                           NameCase{"SUMPROG.DB", "SUMPR01.DB"},
                                           NameCase{"GRAFTMP", "GRAFT01.DB"},
                                           NameCase{"AB.DB", "AB01.DB"},
                                           NameCase{"A1.DB", "A101.DB"},
                                           NameCase{"", "01.DB"}));

class WorkTable : public ::testing::Test
{
protected:
    // A Paradox work table with two rows in the temporary folder.
    void makeTable(const QString &name)
    {
        TTable t;
        t.SetDatabaseName(dir.path());
        t.SetTableName(name);
        t.SetTableType(TTableType::Paradox);
        t.AddFieldDef(QStringLiteral("IMPORTO"), TLocalFieldType::Float);
        t.AddFieldDef(QStringLiteral("PROG"), TLocalFieldType::Float);
        t.CreateTable();
        t.Open();
        t.AppendRecord({10.0, 10.0});
        t.AppendRecord({20.0, 30.0});
        t.Close();
    }

    int rowsOf(const QString &name)
    {
        TTable t;
        t.SetDatabaseName(dir.path());
        t.SetTableName(name);
        t.Open();
        return t.RecordCount();
    }

    void pointAt(const QString &name)
    {
        table.SetDatabaseName(dir.path());
        table.SetTableName(name);
        table.SetTableType(TTableType::Paradox);
    }

    int tryTake(const QString &name)
    {
        return test::TableHolder::tryTake(kHelper, QStringLiteral("try"), dir.path(), name);
    }

    test::TempDir dir;
    TTable table;
};

TEST_F(WorkTable, AMissingTableIsReportedAndKeepsItsName)
{
    pointAt(QStringLiteral("SUMPROG.DB"));
    EXPECT_EQ(StatoTabella(table), QStringLiteral("Non Esiste"));
    EXPECT_EQ(table.TableName(), QStringLiteral("SUMPROG.DB"));
    EXPECT_FALSE(table.Active());
}

TEST_F(WorkTable, AFreeTableIsTakenExclusivelyAndEmptied)
{
    makeTable(QStringLiteral("SUMPROG.DB"));
    pointAt(QStringLiteral("SUMPROG.DB"));
    EXPECT_EQ(StatoTabella(table), QStringLiteral("Esiste Libera"));
    EXPECT_EQ(table.TableName(), QStringLiteral("SUMPROG.DB"));
    ASSERT_TRUE(table.Active());
    EXPECT_TRUE(table.Exclusive());
    EXPECT_EQ(table.RecordCount(), 0);
    // Held now: another process cannot take it.
    EXPECT_EQ(tryTake(QStringLiteral("SUMPROG.DB")), 3);
}

TEST_F(WorkTable, ATableHeldByAnotherProcessMovesToTheFirstFreeNumberedName)
{
    makeTable(QStringLiteral("SUMPROG.DB"));
    test::TableHolder holder(kHelper, dir.path(), QStringLiteral("SUMPROG.DB"));
    ASSERT_TRUE(holder.held());

    pointAt(QStringLiteral("SUMPROG.DB"));
    EXPECT_EQ(StatoTabella(table), QStringLiteral("Esiste Occupata"));
    // No file of the new name yet: the caller creates it.
    EXPECT_EQ(table.TableName(), QStringLiteral("SUMPR01.DB"));
    EXPECT_FALSE(table.Active());
    EXPECT_FALSE(table.Exists());
    holder.release();
    // The busy table was not touched.
    EXPECT_EQ(rowsOf(QStringLiteral("SUMPROG.DB")), 2);
}

TEST_F(WorkTable, NumberedCopiesHeldTooAreSkippedAndAFreeOneIsEmptied)
{
    makeTable(QStringLiteral("SUMPROG.DB"));
    makeTable(QStringLiteral("SUMPR01.DB"));
    makeTable(QStringLiteral("SUMPR02.DB"));
    test::TableHolder base(kHelper, dir.path(), QStringLiteral("SUMPROG.DB"));
    test::TableHolder first(kHelper, dir.path(), QStringLiteral("SUMPR01.DB"));
    ASSERT_TRUE(base.held());
    ASSERT_TRUE(first.held());

    pointAt(QStringLiteral("SUMPROG.DB"));
    EXPECT_EQ(StatoTabella(table), QStringLiteral("Esiste Occupata"));
    EXPECT_EQ(table.TableName(), QStringLiteral("SUMPR02.DB"));
    ASSERT_TRUE(table.Active());
    EXPECT_EQ(table.RecordCount(), 0);
    table.Close();
    base.release();
    first.release();
    EXPECT_EQ(rowsOf(QStringLiteral("SUMPROG.DB")), 2);
    EXPECT_EQ(rowsOf(QStringLiteral("SUMPR01.DB")), 2);
}

TEST_F(WorkTable, TwoWindowsOfOneProgramGetTwoTables)
{
    makeTable(QStringLiteral("GRAFTMP.DB"));
    pointAt(QStringLiteral("GRAFTMP.DB"));
    ASSERT_EQ(StatoTabella(table), QStringLiteral("Esiste Libera"));
    TTable second;
    second.SetDatabaseName(dir.path());
    second.SetTableName(QStringLiteral("GRAFTMP.DB"));
    EXPECT_EQ(StatoTabella(second), QStringLiteral("Esiste Occupata"));
    EXPECT_EQ(second.TableName(), QStringLiteral("GRAFT01.DB"));
}

TEST_F(WorkTable, AFreeTableToMakeAnewIsDeletedWithItsOwnFilesOnly)
{
    pointAt(QStringLiteral("SUMPROG.DB"));
    EXPECT_EQ(EliminaTabellaSeLibera(table), QStringLiteral("Non Esiste"));
    EXPECT_EQ(table.TableName(), QStringLiteral("SUMPROG.DB"));

    makeTable(QStringLiteral("SUMPROG.DB"));
    makeTable(QStringLiteral("ALTRA.DB"));
    QFile index(dir.file(QStringLiteral("SUMPROG.PX")));
    ASSERT_TRUE(index.open(QIODevice::WriteOnly));
    index.close();
    EXPECT_EQ(EliminaTabellaSeLibera(table), QStringLiteral("Esiste Libera"));
    EXPECT_EQ(table.TableName(), QStringLiteral("SUMPROG.DB"));
    EXPECT_FALSE(table.Active());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("ALTRA.DB")});
}

TEST_F(WorkTable, HeldTablesToMakeAnewAreLeftWholeAndTheFirstFreeNumberedNameIsCleared)
{
    makeTable(QStringLiteral("SUMPROG.DB"));
    makeTable(QStringLiteral("SUMPR01.DB"));
    makeTable(QStringLiteral("SUMPR02.DB"));
    test::TableHolder base(kHelper, dir.path(), QStringLiteral("SUMPROG.DB"));
    ASSERT_TRUE(base.held());
    // The first copy is held by another table of this program.
    TTable first;
    first.SetDatabaseName(dir.path());
    first.SetTableName(QStringLiteral("SUMPR01.DB"));
    first.Open();

    pointAt(QStringLiteral("SUMPROG.DB"));
    EXPECT_EQ(EliminaTabellaSeLibera(table), QStringLiteral("Esiste Occupata"));
    EXPECT_EQ(table.TableName(), QStringLiteral("SUMPR02.DB"));
    EXPECT_FALSE(table.Active());
    EXPECT_FALSE(table.Exists());
    EXPECT_EQ(first.RecordCount(), 2);
    first.Close();
    base.release();
    EXPECT_EQ(rowsOf(QStringLiteral("SUMPROG.DB")), 2);
    EXPECT_EQ(rowsOf(QStringLiteral("SUMPR01.DB")), 2);

    // Held, with no numbered copy yet: the first numbered name, for the
    // caller to create.
    test::TableHolder again(kHelper, dir.path(), QStringLiteral("SUMPROG.DB"));
    ASSERT_TRUE(again.held());
    QFile::remove(dir.file(QStringLiteral("SUMPR01.DB")));
    pointAt(QStringLiteral("SUMPROG.DB"));
    EXPECT_EQ(EliminaTabellaSeLibera(table), QStringLiteral("Esiste Occupata"));
    EXPECT_EQ(table.TableName(), QStringLiteral("SUMPR01.DB"));
    EXPECT_FALSE(table.Exists());
}

TEST_F(WorkTable, ANumberedCopyIsDeletedOnClosingAndTheBaseTableIsLeftAlone)
{
    makeTable(QStringLiteral("SUMPROG.DB"));
    makeTable(QStringLiteral("SUMPR01.DB"));
    // Base name: nothing happens, not even a close.
    pointAt(QStringLiteral("SUMPROG.DB"));
    table.Open();
    EliminaTabellaTemporanea(table, QStringLiteral("SUMPROG.DB"));
    EXPECT_TRUE(table.Active());
    EXPECT_TRUE(table.Exists());
    table.Close();

    pointAt(QStringLiteral("SUMPR01.DB"));
    table.Open();
    EliminaTabellaTemporanea(table, QStringLiteral("SUMPROG.DB"));
    EXPECT_FALSE(table.Active());
    EXPECT_FALSE(table.Exists());
    // A numbered name without a file: closed, nothing else.
    pointAt(QStringLiteral("SUMPR02.DB"));
    EXPECT_NO_THROW(EliminaTabellaTemporanea(table, QStringLiteral("SUMPROG.DB")));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("SUMPROG.DB")});
}

TEST_F(WorkTable, DeletingACopyHeldElsewhereFailsAndKeepsIt)
{
    makeTable(QStringLiteral("SUMPR01.DB"));
    test::TableHolder holder(kHelper, dir.path(), QStringLiteral("SUMPR01.DB"));
    ASSERT_TRUE(holder.held());
    pointAt(QStringLiteral("SUMPR01.DB"));
    EXPECT_THROW(EliminaTabellaTemporanea(table, QStringLiteral("SUMPROG.DB")), ELocalTableError);
    EXPECT_TRUE(table.Exists());
}

} // namespace
