/*
 * Exercises how data links follow a dataset: each link shows a window of rows, and the dataset
 * tells it through virtual notices when that window or its state changes. RowsLink records those
 * notices as text and reads the window back as a list of IDs. Most tests start from twelve rows
 * with a five-row link on the first record, move or edit the dataset, then compare window, active
 * row and notices. Notices accumulate until a test clears them, so the order of moves and clears
 * matters.
 */
#include "VectorDataSet.h"

#include "platform/dataset/DataSource.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace korvaf;
using korvaf::testing::VectorDataSet;

namespace {

// A grid's view of a dataset: the IDs of the rows of its window, read by
// moving the link's active record, and the notices it received.
class RowsLink : public TDataLink
{
public:
    QStringList notices;

    // Reads through the dataset's own field, whose value follows the link's active record. The
    // saved position is put back at the end, so that a test can check ActiveRecord or CurrentId
    // after calling this.
    QList<int> Rows()
    {
        QList<int> ids;
        const int saved = ActiveRecord();
        for (int row = 0; row < RecordCount(); ++row) {
            SetActiveRecord(row);
            ids.append(DataSet()->FieldByName(QStringLiteral("ID"))->AsInteger());
        }
        SetActiveRecord(saved);
        return ids;
    }

protected:
    void ActiveChanged() override { notices.append(QStringLiteral("active")); }
    void DataSetChanged() override { notices.append(QStringLiteral("changed")); }
    void DataSetScrolled(int distance) override
    {
        notices.append(QStringLiteral("scrolled %1").arg(distance));
    }
    void RecordChanged(TField *field) override
    {
        // A null field gives "record " with nothing after it, which keeps a notice without a field
        // apart from one that names a field.
        notices.append(QStringLiteral("record ") + (field ? field->FieldName() : QString()));
    }
    void EditingChanged() override { notices.append(QStringLiteral("editing")); }
};

QList<int> range(int from, int to)
{
    QList<int> out;
    for (int i = from; i <= to; ++i)
        out.append(i);
    return out;
}

// Twelve records, IDs 1 to 12, seen through a five-row link. Members are destroyed in reverse
// order, so the link goes first, then the source, then the dataset they refer to.
struct TwelveRows : ::testing::Test
{
    VectorDataSet ds;
    TDataSource source;
    RowsLink link;

    void SetUp() override
    {
        korvaf::testing::defineIdName(ds);
        ds.Open();
        for (int i = 1; i <= 12; ++i)
            ds.AddRowValues({{i, QStringLiteral("r%1").arg(i)}});
        // The rows exist before the link is attached. First then puts the window at 1 to 5, and
        // the notices caused by the setup are dropped so that tests see just their own.
        source.SetDataSet(&ds);
        link.SetBufferCount(5);
        link.SetDataSource(&source);
        ds.First();
        link.notices.clear();
    }
    int CurrentId() { return ds.FieldByName(QStringLiteral("ID"))->AsInteger(); }
};

} // namespace

TEST(DataLink, TheDatasetKeepsOneBufferAndASpareWithoutLinks)
{
    VectorDataSet ds;
    korvaf::testing::defineIdName(ds);
    // The log is attached before Open, so its two entries come from the opening.
    QStringList log;
    ds.log = &log;
    ds.Open();
    EXPECT_EQ(ds.BufferCount(), 1);
    EXPECT_EQ(log.size(), 2);
    EXPECT_NE(ds.ActiveBuffer(), ds.TempBuffer());
}

// The buffer count is the largest window among the attached links, not their sum: 5 grows to 8
// with the second link and falls back to 5 when it detaches. The smaller window must survive both
// changes.
TEST_F(TwelveRows, TheBuffersFollowTheLargestLink)
{
    EXPECT_EQ(ds.BufferCount(), 5);
    RowsLink big;
    big.SetBufferCount(8);
    big.SetDataSource(&source);
    EXPECT_EQ(ds.BufferCount(), 8);
    EXPECT_EQ(big.Rows(), range(1, 8));
    EXPECT_EQ(link.Rows(), range(1, 5));
    big.SetDataSource(nullptr);
    EXPECT_EQ(ds.BufferCount(), 5);
    EXPECT_EQ(link.Rows(), range(1, 5));
}

TEST_F(TwelveRows, MovingWithinTheWindowChangesOnlyTheActiveRow)
{
    EXPECT_EQ(link.Rows(), range(1, 5));
    EXPECT_EQ(link.ActiveRecord(), 0);
    // Record 1 to record 5 is still inside the window, so the rows stay and the notice carries
    // distance 0.
    ds.MoveBy(4);
    EXPECT_EQ(link.ActiveRecord(), 4);
    EXPECT_EQ(link.Rows(), range(1, 5));
    EXPECT_EQ(link.notices, QStringList{QStringLiteral("scrolled 0")});
}

TEST_F(TwelveRows, MovingPastTheWindowScrollsIt)
{
    ds.MoveBy(4);
    link.notices.clear();
    // The active row is already the bottom one, so the window shifts by one, from 1..5 to 2..6,
    // and the active row stays 4.
    ds.Next();
    EXPECT_EQ(link.notices, QStringList{QStringLiteral("scrolled 1")});
    EXPECT_EQ(link.Rows(), range(2, 6));
    EXPECT_EQ(link.ActiveRecord(), 4);
    EXPECT_EQ(CurrentId(), 6);
    // Four back from record 6 reaches record 2, the top row; the next step up must scroll by -1.
    ds.MoveBy(-4);
    EXPECT_EQ(link.ActiveRecord(), 0);
    link.notices.clear();
    ds.Prior();
    EXPECT_EQ(link.notices, QStringList{QStringLiteral("scrolled -1")});
    EXPECT_EQ(link.Rows(), range(1, 5));
    EXPECT_EQ(CurrentId(), 1);
}

TEST_F(TwelveRows, LastShowsTheFinalRowsWithTheLastActive)
{
    ds.Last();
    EXPECT_EQ(link.Rows(), range(8, 12));
    EXPECT_EQ(link.ActiveRecord(), 4);
    EXPECT_EQ(CurrentId(), 12);
    EXPECT_TRUE(ds.Eof());
}

// Both links share the dataset's buffers but keep separate windows. At record 4 the two-row link
// has moved to 3 and 4 while the five-row one still shows 1..5; at record 7 they show 6..7 and
// 3..7.
TEST_F(TwelveRows, ASmallerLinkKeepsItsOwnWindowAroundTheCurrentRecord)
{
    RowsLink small;
    small.SetBufferCount(2);
    small.SetDataSource(&source);
    ds.MoveBy(3);
    EXPECT_EQ(CurrentId(), 4);
    EXPECT_EQ(small.Rows(), (QList<int>{3, 4}));
    EXPECT_EQ(small.ActiveRecord(), 1);
    EXPECT_EQ(link.Rows(), range(1, 5));
    ds.MoveBy(3);
    EXPECT_EQ(small.Rows(), (QList<int>{6, 7}));
    EXPECT_EQ(link.Rows(), range(3, 7));
}

TEST_F(TwelveRows, GoingToABookmarkCentresTheWindow)
{
    ds.MoveBy(6);
    const TBookmark seventh = ds.GetBookmark();
    ds.First();
    // A jump does not scroll just far enough, as MoveBy does: record 7 lands in the middle row,
    // with two rows on either side.
    ds.GotoBookmark(seventh);
    EXPECT_EQ(CurrentId(), 7);
    EXPECT_EQ(link.Rows(), range(5, 9));
    EXPECT_EQ(link.ActiveRecord(), 2);
}

TEST_F(TwelveRows, EditingAndFieldChangesAreNoticed)
{
    ds.Edit();
    ds.FieldByName(QStringLiteral("NAME"))->SetAsString(QStringLiteral("x"));
    ds.Post();
    // Edit gives the first two notices, the field write the third, and Post the last two.
    EXPECT_EQ(link.notices, (QStringList{QStringLiteral("editing"), QStringLiteral("record "),
                                         QStringLiteral("record NAME"), QStringLiteral("editing"),
                                         QStringLiteral("changed")}));
}

// Disabling nests: two calls need two enables, and the first enable stays silent. The moves made
// meanwhile collapse into one "changed" notice, after which the window is already at the last
// rows.
TEST_F(TwelveRows, DisabledControlsHearOneChangeWhenEnabledAgain)
{
    ds.DisableControls();
    ds.DisableControls();
    ds.MoveBy(7);
    ds.Last();
    ds.EnableControls();
    EXPECT_TRUE(link.notices.isEmpty());
    ds.EnableControls();
    EXPECT_EQ(link.notices, QStringList{QStringLiteral("changed")});
    EXPECT_EQ(link.Rows(), range(8, 12));
}

TEST_F(TwelveRows, ClosingAndDetachingDeactivateTheLink)
{
    ds.Close();
    EXPECT_FALSE(link.Active());
    EXPECT_EQ(link.RecordCount(), 0);
    ds.Open();
    EXPECT_TRUE(link.Active());
    // One "active" notice for the close and one for the reopening; the link stays attached in
    // between.
    EXPECT_EQ(link.notices, (QStringList{QStringLiteral("active"), QStringLiteral("active")}));
    EXPECT_EQ(link.Rows(), range(1, 5));
    source.SetEnabled(false);
    EXPECT_FALSE(link.Active());
}

// The new record takes the bottom row of a full window before it is posted. Once stored as 13, it
// is shown with the four records before it.
TEST_F(TwelveRows, AppendShowsTheNewRowAfterTheLastOnes)
{
    ds.Append();
    EXPECT_EQ(link.ActiveRecord(), 4);
    EXPECT_EQ(link.RecordCount(), 5);
    ds.FieldByName(QStringLiteral("ID"))->SetAsInteger(13);
    ds.Post();
    EXPECT_EQ(link.Rows(), range(9, 13));
    EXPECT_EQ(CurrentId(), 13);
}

TEST_F(TwelveRows, DeletingInTheWindowRefillsIt)
{
    ds.MoveBy(2);
    // Record 4 moves up into the place of the deleted 3, and record 6 is fetched to keep five
    // rows.
    ds.Delete();
    EXPECT_EQ(CurrentId(), 4);
    EXPECT_EQ(link.Rows(), (QList<int>{1, 2, 4, 5, 6}));
    EXPECT_EQ(link.ActiveRecord(), 2);
}

namespace {

// A link that leaves its data source as soon as it hears of a scroll.
class LeavingLink : public RowsLink
{
protected:
    // Records the scroll before detaching, so the "active" notice caused by the detaching comes
    // second in the list.
    void DataSetScrolled(int distance) override
    {
        RowsLink::DataSetScrolled(distance);
        SetDataSource(nullptr);
    }
};

} // namespace

TEST_F(TwelveRows, LinksMayLeaveWhileTheyAreTold)
{
    // More links than a source usually has, every one leaving as it is
    // told: each still hears the scroll once and the others are not skipped.
    std::vector<std::unique_ptr<LeavingLink>> leaving;
    for (int i = 0; i < 12; ++i) {
        leaving.push_back(std::make_unique<LeavingLink>());
        leaving.back()->SetDataSource(&source);
        // Attaching sends notices too; they are dropped so that what remains comes from the move.
        leaving.back()->notices.clear();
    }
    ds.MoveBy(6);
    for (const auto &one : leaving) {
        // A window of one row follows the current record all the way.
        EXPECT_EQ(one->notices,
                  (QStringList{QStringLiteral("scrolled 6"), QStringLiteral("active")}));
        EXPECT_EQ(one->DataSource(), nullptr);
    }
    // The five-row link scrolls just enough to show record 7, from 1..5 to 3..7, hence 2 where the
    // one-row links heard 6.
    EXPECT_EQ(link.notices, QStringList{QStringLiteral("scrolled 2")});
    EXPECT_EQ(link.Rows(), range(3, 7));
    EXPECT_EQ(CurrentId(), 7);
}
