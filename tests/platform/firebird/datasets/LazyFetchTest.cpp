/*
 * Checks that a dataset reads its result in batches as the cursor needs them, and that navigation
 * works the same over rows not yet read. The fixture prepares an ordered query over 2500 rows with
 * a batch size of 100 and leaves it closed. RecordCount gives the rows fetched so far, so the
 * tests use it to measure how far reading has gone after each move. IDs run from 1 without gaps,
 * so in the untouched result the ID is also the expected row number.
 */
#include "DataSetFixture.h"

#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"

using namespace korvaf;
using namespace korvaf::test;

namespace {

// With batches of kChunk the whole result is 25 batches, enough to tell a partial read from a full
// one.
constexpr int kRows = 2500;
constexpr int kChunk = 100;

// A grid stand-in: a data link showing a window of rows.
class WindowLink : public TDataLink
{
};

class LazyFetch : public DataSetFixture
{
protected:
    void SetUp() override
    {
        DataSetFixture::SetUp();
        if (IsSkipped())
            return;
        createNumbers(kRows);
        useQuery(query, "SELECT * FROM NUMERI ORDER BY ID");
        query.SetBufferChunks(kChunk);
    }

    // Reads through the current record, so its answer follows the cursor and also the active
    // record of an attached link.
    int id() { return query.FieldByName("ID")->AsInteger(); }

    TIBQuery query;
};

TEST_P(LazyFetch, OpeningFetchesOnlyTheFirstBatch)
{
    query.Open();
    EXPECT_EQ(id(), 1);
    EXPECT_EQ(query.RecordCount(), kChunk);
    // Not sequenced while rows remain unread, since the count is not yet the total; after FetchAll
    // it turns true.
    EXPECT_FALSE(query.IsSequenced());
}

TEST_P(LazyFetch, MovingOnFetchesTheNextBatches)
{
    query.Open();
    // 99 steps from ID 1 end on ID 100, the last row of the first batch, which must not start
    // another read; the single Next after it must.
    for (int i = 1; i < kChunk; ++i)
        query.Next();
    EXPECT_EQ(id(), kChunk);
    EXPECT_EQ(query.RecordCount(), kChunk);
    query.Next();
    EXPECT_EQ(id(), kChunk + 1);
    EXPECT_EQ(query.RecordCount(), 2 * kChunk);
    // 101 + 450 = 551, which lies in the sixth batch, so 600 rows are held.
    EXPECT_EQ(query.MoveBy(450), 450);
    EXPECT_EQ(id(), kChunk + 451);
    EXPECT_EQ(query.RecNo(), kChunk + 451);
    EXPECT_EQ(query.RecordCount(), 6 * kChunk);
}

TEST_P(LazyFetch, AFirstBatchOfItsOwnSizeThenBatchesOfBufferChunks)
{
    query.SetFirstBatchRows(30);
    query.Open();
    EXPECT_EQ(query.RecordCount(), 30);
    // Row 31 is the first beyond the short batch; the next read is a full one, giving 30 + 100 =
    // 130 rows.
    EXPECT_EQ(query.MoveBy(30), 30);
    EXPECT_EQ(id(), 31);
    EXPECT_EQ(query.RecordCount(), 30 + kChunk);
    // Opened again, the first batch is again of its own size.
    query.Close();
    query.Open();
    EXPECT_EQ(query.RecordCount(), 30);
    // Never more than a batch.
    query.Close();
    // 500 exceeds the batch size and is cut to 100.
    query.SetFirstBatchRows(5 * kChunk);
    query.Open();
    EXPECT_EQ(query.RecordCount(), kChunk);
    query.Close();
    // Zero stands for no size of its own: the first batch is then a full one.
    query.SetFirstBatchRows(0);
    query.Open();
    EXPECT_EQ(query.RecordCount(), kChunk);
    query.Last();
    EXPECT_EQ(query.RecordCount(), kRows);
}

TEST_P(LazyFetch, LastAndFetchAllFetchEveryRow)
{
    query.Open();
    query.Last();
    EXPECT_EQ(id(), kRows);
    EXPECT_TRUE(query.Eof());
    EXPECT_EQ(query.RecordCount(), kRows);
    query.Prior();
    EXPECT_EQ(id(), kRows - 1);

    TIBQuery other;
    useQuery(other, "SELECT * FROM NUMERI ORDER BY ID");
    other.SetBufferChunks(kChunk);
    other.Open();
    // Moves off the first row, so that FetchAll can be seen to read all 2500 rows while the cursor
    // stays on ID 2.
    other.Next();
    other.FetchAll();
    EXPECT_EQ(other.RecordCount(), kRows);
    EXPECT_EQ(other.FieldByName("ID")->AsInteger(), 2);
    EXPECT_TRUE(other.IsSequenced());
}

TEST_P(LazyFetch, WalkingTheWholeResultReadsEveryRowOnceInOrder)
{
    query.Open();
    int expected = 1;
    // The assertion ends the test at the first gap, repeat or swap; after a full walk the counter
    // stands one past the last ID.
    for (; !query.Eof(); query.Next())
        ASSERT_EQ(id(), expected++);
    EXPECT_EQ(expected, kRows + 1);
    query.First();
    EXPECT_EQ(id(), 1);
    EXPECT_TRUE(query.Bof());
}

TEST_P(LazyFetch, BookmarksLeadBackAcrossBatches)
{
    query.Open();
    // 1 + 30 = 31 lies in the first batch; 1200 rows further, 1231 lies in the thirteenth.
    query.MoveBy(30);
    const TBookmark early = query.GetBookmark();
    query.MoveBy(1200);
    const TBookmark late = query.GetBookmark();
    EXPECT_EQ(id(), 1231);
    EXPECT_LT(query.CompareBookmarks(early, late), 0);
    EXPECT_GT(query.CompareBookmarks(late, early), 0);
    query.GotoBookmark(early);
    EXPECT_EQ(id(), 31);
    query.Last();
    query.GotoBookmark(late);
    EXPECT_EQ(id(), 1231);
    EXPECT_TRUE(query.BookmarkValid(early));
    // A bookmark this query did not give out must be refused rather than followed.
    EXPECT_FALSE(query.BookmarkValid(TBookmark("xx")));
}

TEST_P(LazyFetch, RecNoMovesToARowNotYetFetched)
{
    query.Open();
    query.SetRecNo(1777);
    EXPECT_EQ(id(), 1777);
    EXPECT_EQ(query.RecNo(), 1777);
    // Row 1777 belongs to the eighteenth batch, so reading stops at 1800 rows and does not run to
    // the end.
    EXPECT_EQ(query.RecordCount(), 1800);
}

TEST_P(LazyFetch, LocateFindsARowBeyondTheFirstBatchAndStaysWhenNoneMatches)
{
    query.Open();
    query.MoveBy(4);
    // The stored text begins with a capital letter, so only the case-insensitive option lets this
    // match.
    EXPECT_TRUE(query.Locate("NOME", QStringLiteral("numero 1999"), loCaseInsensitive));
    EXPECT_EQ(id(), 1999);
    EXPECT_TRUE(query.Locate("ID", 12, {}));
    EXPECT_EQ(id(), 12);
    // No match can be ruled out before the last row, so a failed search leaves all 2500 rows
    // fetched, with the cursor back on ID 12.
    EXPECT_FALSE(query.Locate("NOME", QStringLiteral("Numero 99999"), {}));
    EXPECT_EQ(id(), 12);
    EXPECT_EQ(query.RecordCount(), kRows);
}

TEST_P(LazyFetch, AGridWindowScrollsThroughBatches)
{
    TDataSource source;
    source.SetDataSet(&query);
    WindowLink link;
    link.SetBufferCount(25);
    link.SetDataSource(&source);
    query.Open();
    EXPECT_EQ(link.RecordCount(), 25);
    EXPECT_EQ(query.RecordCount(), kChunk);
    // 150 steps from ID 1 reach 151, in the second batch.
    for (int i = 0; i < 150; ++i)
        query.Next();
    EXPECT_EQ(id(), 151);
    EXPECT_EQ(query.RecordCount(), 2 * kChunk);
    // The window shows the 25 rows ending at the current one.
    link.SetActiveRecord(0);
    // The active record picks the row of the window that the fields read: 151 - 24 = 127 at the
    // top.
    EXPECT_EQ(id(), 127);
    link.SetActiveRecord(24);
    EXPECT_EQ(id(), 151);
    query.Last();
    link.SetActiveRecord(0);
    // After Last the window covers the final 25 rows, so its top is 2500 - 24 = 2476.
    EXPECT_EQ(id(), kRows - 24);
    link.SetActiveRecord(link.RecordCount() - 1);
    EXPECT_EQ(id(), kRows);
}

TEST_P(LazyFetch, AnEmptyResultIsEmpty)
{
    query.Close();
    query.SQL().clear();
    query.SQL() << "SELECT * FROM NUMERI WHERE ID < 0";
    query.Open();
    EXPECT_TRUE(query.IsEmpty());
    EXPECT_TRUE(query.Eof());
    EXPECT_TRUE(query.Bof());
    EXPECT_EQ(query.RecordCount(), 0);
    // Last on an empty result must neither fail nor produce a row.
    query.Last();
    EXPECT_TRUE(query.IsEmpty());
    EXPECT_TRUE(query.FieldByName("ID")->IsNull());
}

TEST_P(LazyFetch, ReopeningReadsTheRowsAgain)
{
    query.Open();
    query.MoveBy(500);
    query.Close();
    // Removes the row the query had read first; a reopening that reused the old rows would still
    // show ID 1.
    exec("DELETE FROM NUMERI WHERE ID = 1");
    query.Open();
    EXPECT_EQ(id(), 2);
    EXPECT_EQ(query.RecordCount(), kChunk);
}

TEST_P(LazyFetch, RowsPostedAndDeletedKeepTheOrderAndTheBookmarksOfTheOthers)
{
    TIBTable table;
    useTable(table, "NUMERI");
    table.SetIndexFieldNames("ID");
    table.SetBufferChunks(kChunk);
    table.Open();
    table.MoveBy(9);
    table.Delete(); // 10
    // The following row moves up into the deleted one's place, so ID 11 is now at position 10.
    EXPECT_EQ(table.FieldByName("ID")->AsInteger(), 11);
    table.Insert();
    // By index order -5 would come first, but the posted row stays where it was inserted, before
    // ID 11.
    table.FieldByName("ID")->SetAsInteger(-5);
    table.Post();
    EXPECT_EQ(table.RecNo(), 10);
    const TBookmark inserted = table.GetBookmark();
    table.MoveBy(kChunk * 3);
    const TBookmark later = table.GetBookmark();
    const int laterId = table.FieldByName("ID")->AsInteger();
    // One row removed and one added before this point cancel out, so position and ID agree again:
    // 10 + 300 = 310.
    EXPECT_EQ(laterId, 10 + kChunk * 3);
    EXPECT_EQ(table.RecNo(), 10 + kChunk * 3);
    table.GotoBookmark(inserted);
    EXPECT_EQ(table.FieldByName("ID")->AsInteger(), -5);
    EXPECT_EQ(table.RecNo(), 10);
    EXPECT_LT(table.CompareBookmarks(inserted, later), 0);
    table.GotoBookmark(later);
    EXPECT_EQ(table.FieldByName("ID")->AsInteger(), laterId);
    QList<int> ids;
    for (table.First(); !table.Eof(); table.Next())
        ids << table.FieldByName("ID")->AsInteger();
    ASSERT_EQ(ids.size(), kRows);
    // mid counts from zero: index 7 is ID 8, and -5 stands where 10 was.
    EXPECT_EQ(ids.mid(7, 4), QList<int>({8, 9, -5, 11}));
    EXPECT_EQ(ids.last(), kRows);
    EXPECT_EQ(table.RecordCount(), kRows);
}

INSTANTIATE_TEST_SUITE_P(Targets, LazyFetch, allTargets(), targetName);

} // namespace
