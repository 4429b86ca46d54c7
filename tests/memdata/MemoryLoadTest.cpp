/*
 * Checks how an in-memory dataset takes its structure and its records from another dataset.
 * CopyStructure brings over the definitions and makes fields from them, while LoadFromDataSet also
 * copies records and returns how many it copied. With 0 as its last argument the load can start
 * from a dataset that has no fields yet; with 1 it adds to the records already there. The tests
 * also look at what a load leaves behind: position, filter, sort, read-only marks and state, after
 * success and after failure.
 */
#include "MemoryDataFixtures.h"

#include "platform/dataset/AssignRecord.h"

#include <gtest/gtest.h>

using namespace korvaf;
using namespace korvaf::testing;

namespace {

// Gives r1 to r10, so that each name tells the record number it came from.
QStringList tenNames()
{
    QStringList names;
    for (int i = 1; i <= 10; ++i)
        names.append(QStringLiteral("r%1").arg(i));
    return names;
}

} // namespace

TEST(MemoryLoad, CopyStructureDropsTheTypesNotKept)
{
    TMemoryData source;
    TFieldDefs &defs = source.FieldDefs();
    defs.Add(QStringLiteral("A"), ftInteger);
    defs.Add(QStringLiteral("TS"), ftTimeStamp);
    // The structured field has one child of a type that is dropped and one that is kept, so the
    // filtering must also reach inside a parent that stays.
    TFieldDef *adt = defs.Add(QStringLiteral("P"), ftADT);
    adt->ChildDefs().Add(QStringLiteral("X"), ftFMTBcd);
    adt->ChildDefs().Add(QStringLiteral("Y"), ftString, 4);
    defs.Add(QStringLiteral("BCD"), ftFMTBcd);
    defs.Add(QStringLiteral("M"), ftMemo);
    TMemoryData md;
    md.CopyStructure(&source);
    QStringList names;
    for (TFieldDef *def : md.FieldDefList())
        names.append(def->FullName());
    EXPECT_EQ(names, (QStringList{QStringLiteral("A"), QStringLiteral("P"),
                                  QStringLiteral("P.Y"), QStringLiteral("M")}));
    // Three and not four: P.Y lies inside P and is not counted beside A, P and M.
    EXPECT_EQ(md.FieldCount(), 3);
    md.Open();
    md.Close();
    // The fields made from the copied structure stay when the dataset closes.
    EXPECT_EQ(md.FieldCount(), 3);
    // A null source empties the structure, including the fields made by the earlier copy.
    md.CopyStructure(nullptr);
    EXPECT_EQ(md.FieldCount(), 0);
    md.Open();
    EXPECT_EQ(errorOf([&] { md.CopyStructure(&source); }),
              QStringLiteral("Cannot perform this operation on an open dataset"));
}

TEST(MemoryLoad, LoadCopiesFromTheCurrentRecordOrFromTheFirst)
{
    struct Case
    {
        // The start matters only with a positive count: the load then begins at the source's
        // current record. With 0 or less it takes all records from the first, so starting at 3
        // with -1 still gives ten.
        int startRecNo;
        int count;
        QStringList expected;
    };
    const Case cases[] = {
        {3, 5, {QStringLiteral("r3"), QStringLiteral("r4"), QStringLiteral("r5"),
                QStringLiteral("r6"), QStringLiteral("r7")}},
        {3, 0, tenNames()},
        {9, 5, {QStringLiteral("r9"), QStringLiteral("r10")}},
        {3, -1, tenNames()},
    };
    for (const Case &c : cases) {
        TMemoryData source;
        openNames(source, tenNames());
        source.SetRecNo(c.startRecNo);
        TMemoryData md;
        // The result is the number copied, not the number asked for: from record 9 a count of 5
        // gives 2.
        EXPECT_EQ(md.LoadFromDataSet(&source, c.count, 0), c.expected.size()) << c.count;
        EXPECT_EQ(column(md, QStringLiteral("NOME")), c.expected) << c.count;
        // The copy stands on its first record.
        EXPECT_EQ(md.RecNo(), 1);
    }
}

TEST(MemoryLoad, LoadIntoReadOnlyFieldsKeepsThemReadOnly)
{
    TMemoryData source;
    openNames(source, {QStringLiteral("a"), QStringLiteral("b")});
    TMemoryData md;
    openNames(md, {QStringLiteral("già")});
    md.FieldByName(QStringLiteral("NOME"))->SetReadOnly(true);
    // The sort builds an index that the load must drop. Were it still in force, "a" would come
    // before "già"; the loaded records are expected after it, in source order.
    md.SortOnFields(QStringLiteral("NOME"));
    EXPECT_EQ(md.LoadFromDataSet(&source, 0, 1), 2);
    EXPECT_EQ(column(md, QStringLiteral("NOME")),
              (QStringList{QStringLiteral("già"), QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_TRUE(md.FieldByName(QStringLiteral("NOME"))->ReadOnly());
    EXPECT_EQ(md.IndexList(), nullptr);
}

TEST(MemoryLoad, ASourceThatWasClosedIsClosedAgainAndFiltersGoOff)
{
    TMemoryData source;
    openNames(source, tenNames());
    TMemoryData md;
    md.LoadFromDataSet(&source, 0, 0);
    md.SetFiltered(true);
    source.Close();
    source.Open(); // a closed in-memory dataset has lost its records
    source.Close();
    // The load opens the source itself, finds no records in it, returns 0 and closes it again.
    EXPECT_EQ(md.LoadFromDataSet(&source, 0, 1), 0);
    EXPECT_FALSE(source.Active());
    EXPECT_FALSE(md.Filtered());
    EXPECT_EQ(md.RecordCount(), 10);
    // A dataset given itself as source copies nothing, so the ten records do not double.
    EXPECT_EQ(md.LoadFromDataSet(&md, 0, 1), 0);
    EXPECT_EQ(md.RecordCount(), 10);
}

TEST(MemoryLoad, LoadKeepsBlobsAndAutoIncrementsGetNewValues)
{
    TMemoryData source;
    source.FieldDefs().Add(QStringLiteral("ID"), ftAutoInc);
    source.FieldDefs().Add(QStringLiteral("M"), ftMemo);
    source.Open();
    for (const char *text : {"primo", "secondo"}) {
        source.Append();
        source.FieldByName(QStringLiteral("M"))->SetAsString(QString::fromLatin1(text));
        source.Post();
    }
    TMemoryData md;
    md.LoadFromDataSet(&source, 0, 0);
    // The second load adds the same two source records, whose IDs are 1 and 2. Copying those would
    // give duplicates, so the new records are numbered 3 and 4.
    md.LoadFromDataSet(&source, 0, 1);
    EXPECT_EQ(column(md, QStringLiteral("M")),
              (QStringList{QStringLiteral("primo"), QStringLiteral("secondo"),
                           QStringLiteral("primo"), QStringLiteral("secondo")}));
    EXPECT_EQ(column(md, QStringLiteral("ID")),
              (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                           QStringLiteral("4")}));
}

TEST(MemoryLoad, AFailedRecordStopsTheLoadWithoutAHalfRecord)
{
    TMemoryData source;
    source.FieldDefs().Add(QStringLiteral("N"), ftInteger);
    source.Open();
    // The middle value does not fit a small integer. The 1 is stored before the failure and the 2
    // is not reached, which leaves one record.
    for (int value : {1, 70000, 2}) {
        source.Append();
        source.FieldByName(QStringLiteral("N"))->SetAsInteger(value);
        source.Post();
    }
    TMemoryData md;
    md.FieldDefs().Add(QStringLiteral("N"), ftSmallint);
    md.Open();
    EXPECT_EQ(errorOf([&] { md.LoadFromDataSet(&source, 0, 1); }),
              QStringLiteral("70000 is not a valid value for field 'N'. The allowed range is "
                             "-32768 to 32767"));
    // The record being filled is given up, so the dataset is back to browsing with no insert
    // pending.
    EXPECT_EQ(md.State(), dsBrowse);
    EXPECT_EQ(md.RecordCount(), 1);
    // The exception must not leave controls disabled on either side, or attached views would stop
    // following the data.
    EXPECT_FALSE(md.ControlsDisabled());
    EXPECT_FALSE(source.ControlsDisabled());
}

TEST(MemoryLoad, AssignRecordNeedsADatasetBeingEdited)
{
    TMemoryData source;
    openNames(source, {QStringLiteral("a")});
    TMemoryData md;
    openNames(md);
    // Both datasets are only browsing here, so the copy is refused before any field is written.
    EXPECT_EQ(errorOf([&] { AssignRecord(source, md, true); }),
              QStringLiteral("Dataset not in edit or insert mode"));
}
