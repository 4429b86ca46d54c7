// What happens to a walk that nothing watches when something changes on
// the way: an edit, a bookmark, a listener or a filter arriving, controls
// disabled, stored values rewritten, a row read by position.
#include "MemoryWalkFixtures.h"

#include <gtest/gtest.h>

using namespace korvaf;
using namespace korvaf::testing;

namespace {

struct WalkTable
{
    TMemoryData md;
    WalkFields f;

    WalkTable()
    {
        forceLibraryFormats();
        f = addWalkFields(md);
        md.Open();
        appendWalkRows(md, f);
        md.First();
    }

    void steps(int count)
    {
        for (int i = 0; i < count; ++i)
            md.Next();
    }

    QString row(int index) const { return expectedValues(walkRows()[size_t(index)]); }
};

} // namespace

TEST(MemoryWalkChanges, EditingAfterAWalkChangesThatRecordOnly)
{
    WalkTable t;
    t.steps(2);
    t.md.Edit();
    t.f.name->SetAsString(QStringLiteral("Nuovo"));
    t.f.code->Clear();
    EXPECT_EQ(t.f.name->AsString(), QStringLiteral("Nuovo"));
    EXPECT_TRUE(t.f.code->IsNull());
    t.md.Post();
    EXPECT_EQ(t.f.name->AsString(), QStringLiteral("Nuovo"));
    t.steps(1);
    EXPECT_EQ(shownValues(t.f), t.row(3));
    std::vector<WalkRow> rows = walkRows();
    rows[2].name = QStringLiteral("Nuovo");
    rows[2].code = QVariant();
    EXPECT_EQ(walkBothWays(t.md, t.f), expectedWalk(rows));
}

TEST(MemoryWalkChanges, ACancelledEditShowsTheRecordAsStored)
{
    WalkTable t;
    t.steps(3);
    t.md.Edit();
    t.f.amount->SetAsFloat(99);
    t.f.wide->Clear();
    t.md.Cancel();
    EXPECT_EQ(shownValues(t.f), t.row(3));
    t.steps(1);
    EXPECT_EQ(shownValues(t.f), t.row(4));
    EXPECT_EQ(walkBothWays(t.md, t.f), expectedWalk(walkRows()));
}

TEST(MemoryWalkChanges, AnInsertAfterAWalkGoesBeforeTheCurrentRecord)
{
    WalkTable t;
    t.steps(1);
    t.md.Insert();
    EXPECT_TRUE(t.f.code->IsNull());
    t.f.code->SetAsInteger(500);
    t.md.Post();
    EXPECT_EQ(t.f.code->AsInteger(), 500);
    EXPECT_EQ(t.md.RecNo(), 2);
    t.steps(1);
    EXPECT_EQ(shownValues(t.f), t.row(1));
    EXPECT_EQ(t.md.RecNo(), 3);
}

TEST(MemoryWalkChanges, BookmarksAndRecNoFollowTheWalk)
{
    WalkTable t;
    t.steps(3);
    EXPECT_EQ(t.md.RecNo(), 4);
    const TBookmark fourth = t.md.GetBookmark();
    ASSERT_FALSE(fourth.isEmpty());
    t.steps(1);
    const TBookmark fifth = t.md.GetBookmark();
    EXPECT_EQ(t.md.CompareBookmarks(fourth, fifth), -1);
    t.md.First();
    t.md.GotoBookmark(fourth);
    EXPECT_EQ(shownValues(t.f), t.row(3));
    EXPECT_EQ(t.md.RecNo(), 4);
    t.steps(1);
    EXPECT_EQ(shownValues(t.f), t.row(4));
    EXPECT_EQ(t.md.GetBookmark(), fifth);
    t.md.SetRecNo(2);
    EXPECT_EQ(shownValues(t.f), t.row(1));
    t.steps(1);
    EXPECT_EQ(shownValues(t.f), t.row(2));
    EXPECT_EQ(t.md.RecNo(), 3);
}

TEST(MemoryWalkChanges, AListenerAttachedInTheMiddleOfAWalkHearsTheRest)
{
    WalkTable t;
    t.steps(1);
    TDataSource source;
    source.SetDataSet(&t.md);
    CountingLink link;
    link.SetBufferCount(3);
    link.SetDataSource(&source);
    link.scrolled = link.changed = 0;
    int afterScroll = 0;
    t.md.AfterScroll = [&](TDataSet &) { ++afterScroll; };
    EXPECT_EQ(shownValues(t.f), t.row(1));
    t.steps(2);
    EXPECT_EQ(shownValues(t.f), t.row(3));
    EXPECT_EQ(t.md.RecNo(), 4);
    EXPECT_EQ(afterScroll, 2);
    EXPECT_EQ(link.scrolled + link.changed, 2);
    // The grid's window shows the rows before the current one.
    EXPECT_EQ(link.ActiveRecord(), 2);
    // Gone again: the walk goes on alone from where it is.
    link.SetDataSource(nullptr);
    t.md.AfterScroll = nullptr;
    t.steps(1);
    EXPECT_EQ(shownValues(t.f), t.row(4));
    EXPECT_EQ(t.md.RecNo(), 5);
    t.md.Prior();
    EXPECT_EQ(shownValues(t.f), t.row(3));
}

TEST(MemoryWalkChanges, AFilterSwitchedOnInTheMiddleOfAWalkStartsOverOnItsRecords)
{
    WalkTable t;
    t.steps(2);
    // Only the records whose code is set and not negative.
    t.md.SetOnFilterRecord([&](TDataSet &, bool &accept) {
        accept = !t.f.code->IsNull() && t.f.code->AsInteger() >= 0;
    });
    EXPECT_EQ(shownValues(t.f), t.row(2));
    t.md.SetFiltered(true);
    QStringList shown;
    for (; !t.md.Eof(); t.md.Next())
        shown << shownValues(t.f);
    EXPECT_EQ(shown, (QStringList{t.row(0), t.row(3), t.row(4)}));
    t.md.SetFiltered(false);
    t.steps(1);
    EXPECT_EQ(shownValues(t.f), t.row(1));
}

TEST(MemoryWalkChanges, DisabledControlsHearNothingUntilEnabled)
{
    WalkTable t;
    TDataSource source;
    source.SetDataSet(&t.md);
    CountingLink link;
    link.SetDataSource(&source);
    t.md.DisableControls();
    link.scrolled = link.changed = 0;
    t.steps(4);
    EXPECT_EQ(shownValues(t.f), t.row(4));
    EXPECT_EQ(link.scrolled + link.changed, 0);
    t.md.EnableControls();
    EXPECT_EQ(link.changed, 1);
    EXPECT_EQ(link.scrolled, 0);
    t.steps(1);
    EXPECT_EQ(shownValues(t.f), t.row(5));
    EXPECT_EQ(link.scrolled + link.changed, 2);
}

TEST(MemoryWalkChanges, StoredValuesRewrittenAheadAreReadWhenTheWalkGetsThere)
{
    WalkTable t;
    t.steps(1);
    // Record 4 (position 3) takes the values of record 1.
    QByteArray bytes(t.md.RecBufSize(), '\0');
    TRecordBuffer copy = bytes.data();
    t.md.First();
    ASSERT_TRUE(t.md.GetCurrentRecord(copy));
    t.md.SetMemoryRecordData(copy, 3);
    t.steps(3);
    EXPECT_EQ(shownValues(t.f), t.row(0));
    t.steps(1);
    EXPECT_EQ(shownValues(t.f), t.row(4));
    // The current record rewritten: read again, it shows its new values.
    t.md.First();
    ASSERT_TRUE(t.md.GetCurrentRecord(copy));
    t.steps(5);
    t.md.SetMemoryRecordData(copy, 5);
    t.md.Refresh();
    EXPECT_EQ(shownValues(t.f), t.row(0));
    EXPECT_EQ(t.md.RecNo(), 6);
}

TEST(MemoryWalkChanges, ARowReadByPositionLeavesTheWalkWhereItWas)
{
    WalkTable t;
    t.steps(1);
    t.md.BeginRowRead(4);
    EXPECT_EQ(shownValues(t.f), t.row(4));
    t.md.EndRowRead();
    EXPECT_EQ(shownValues(t.f), t.row(1));
    t.steps(1);
    EXPECT_EQ(shownValues(t.f), t.row(2));
    EXPECT_EQ(t.md.RecNo(), 3);
}

TEST(MemoryWalkChanges, CalculatedAndBlobFieldsFollowEveryStep)
{
    forceLibraryFormats();
    TMemoryData md;
    const WalkFields f = addWalkFields(md);
    auto *memo = new TMemoField(&md);
    memo->SetFieldName(QStringLiteral("NOTE"));
    auto *calc = new TIntegerField(&md);
    calc->SetFieldName(QStringLiteral("SUCC"));
    calc->SetFieldKind(fkCalculated);
    md.OnCalcFields = [&](TDataSet &) {
        if (!f.code->IsNull() && f.code->AsInteger() < 2147483647)
            calc->SetAsInteger(f.code->AsInteger() + 1);
    };
    md.Open();
    appendWalkRows(md, f);
    QStringList notes;
    for (md.First(); !md.Eof(); md.Next()) {
        md.Edit();
        if (md.RecNo() % 2)
            memo->SetAsString(QStringLiteral("nota %1").arg(md.RecNo()));
        md.Post();
    }
    QStringList shown;
    for (md.First(); !md.Eof(); md.Next())
        shown << QStringLiteral("%1 %2 %3").arg(f.code->AsString(),
                                                nullOr(calc->IsNull(), calc->AsString()),
                                                nullOr(memo->IsNull(), memo->AsString()));
    EXPECT_EQ(shown, (QStringList{
                         QStringLiteral("7 8 nota 1"),
                         QStringLiteral(" <null> <null>"),
                         QStringLiteral("-3 -2 nota 3"),
                         QStringLiteral("2147483647 <null> <null>"),
                         QStringLiteral("0 1 nota 5"),
                         QStringLiteral("-2147483648 -2147483647 <null>"),
                     }));
}
