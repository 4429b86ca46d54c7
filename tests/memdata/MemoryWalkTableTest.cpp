// A walk shows the same records, positions and null flags whatever listens
// to the dataset: a dataset that nothing watches steps and reads in place,
// the others go the general way, and none may differ.
#include "MemoryWalkFixtures.h"

#include <gtest/gtest.h>

using namespace korvaf;
using namespace korvaf::testing;

namespace {

// A descendant that changes nothing: it still takes the general way.
class DescendantMemoryData : public TMemoryData
{
};

struct Listeners
{
    std::unique_ptr<TDataSource> source;
    std::unique_ptr<CountingLink> link;
    int beforeScroll = 0;
    int afterScroll = 0;

    void attach(TDataSet &ds, int rows)
    {
        source = std::make_unique<TDataSource>();
        source->SetDataSet(&ds);
        link = std::make_unique<CountingLink>();
        link->SetBufferCount(rows);
        link->SetDataSource(source.get());
    }
    ~Listeners()
    {
        link.reset();
        source.reset();
    }
};

struct WalkCase
{
    const char *what;
    bool descendant;
    std::function<void(TMemoryData &, Listeners &)> beforeOpen;
    std::function<void(TMemoryData &, Listeners &)> afterOpen;
};

const WalkCase kCases[] = {
    {"nothing listening", false, nullptr, nullptr},
    {"a link of one row", false, nullptr, [](TMemoryData &md, Listeners &l) { l.attach(md, 1); }},
    {"a grid of four rows", false, nullptr,
     [](TMemoryData &md, Listeners &l) { l.attach(md, 4); }},
    {"a grid of more rows than records", false, nullptr,
     [](TMemoryData &md, Listeners &l) { l.attach(md, 10); }},
    {"a grid with its controls disabled", false, nullptr,
     [](TMemoryData &md, Listeners &l) {
         l.attach(md, 3);
         md.DisableControls();
     }},
    {"controls disabled with nothing listening", false, nullptr,
     [](TMemoryData &md, Listeners &) { md.DisableControls(); }},
    {"a BeforeScroll handler", false, nullptr,
     [](TMemoryData &md, Listeners &l) { md.BeforeScroll = [&l](TDataSet &) { ++l.beforeScroll; }; }},
    {"an AfterScroll handler", false, nullptr,
     [](TMemoryData &md, Listeners &l) { md.AfterScroll = [&l](TDataSet &) { ++l.afterScroll; }; }},
    {"filtered with a filter that takes every record", false, nullptr,
     [](TMemoryData &md, Listeners &) {
         md.SetOnFilterRecord([](TDataSet &, bool &accept) { accept = true; });
         md.SetFiltered(true);
     }},
    {"filtered with no filter handler", false, nullptr,
     [](TMemoryData &md, Listeners &) { md.SetFiltered(true); }},
    {"a filter handler that is not switched on", false, nullptr,
     [](TMemoryData &md, Listeners &) {
         md.SetOnFilterRecord([](TDataSet &, bool &accept) { accept = false; });
     }},
    {"a calculated field", false,
     [](TMemoryData &md, Listeners &) {
         auto *calc = new TIntegerField(&md);
         calc->SetFieldName(QStringLiteral("DOPPIO"));
         calc->SetFieldKind(fkCalculated);
         md.OnCalcFields = [calc](TDataSet &ds) {
             calc->SetAsInteger(ds.FieldByName(QStringLiteral("CODICE"))->AsInteger() / 2);
         };
     },
     nullptr},
    {"a memo field", false,
     [](TMemoryData &md, Listeners &) {
         auto *memo = new TMemoField(&md);
         memo->SetFieldName(QStringLiteral("NOTE"));
     },
     nullptr},
    {"a descendant class", true, nullptr, nullptr},
    {"a descendant class with a grid", true, nullptr,
     [](TMemoryData &md, Listeners &l) { l.attach(md, 4); }},
};

} // namespace

TEST(MemoryWalk, EveryWayOfListeningShowsTheSameWalk)
{
    forceLibraryFormats();
    const QStringList expected = expectedWalk(walkRows());
    for (const WalkCase &c : kCases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<TMemoryData> md = c.descendant ? std::make_unique<DescendantMemoryData>()
                                                       : std::make_unique<TMemoryData>();
        Listeners listeners;
        const WalkFields fields = addWalkFields(*md);
        if (c.beforeOpen)
            c.beforeOpen(*md, listeners);
        md->Open();
        appendWalkRows(*md, fields);
        if (c.afterOpen)
            c.afterOpen(*md, listeners);
        EXPECT_EQ(walkBothWays(*md, fields), expected);
        // A second walk over the same records shows them again.
        EXPECT_EQ(walkBothWays(*md, fields), expected);
        listeners.link.reset();
        md->EnableControls();
    }
}

TEST(MemoryWalk, ScrollHandlersAndLinksHearEveryStep)
{
    forceLibraryFormats();
    const int n = int(walkRows().size());
    struct Case
    {
        const char *what;
        bool before, after, link;
    };
    const Case cases[] = {
        {"BeforeScroll alone", true, false, false},
        {"AfterScroll alone", false, true, false},
        {"both handlers", true, true, false},
        {"a link alone", false, false, true},
        {"a link and both handlers", true, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TMemoryData md;
        Listeners l;
        const WalkFields fields = addWalkFields(md);
        md.Open();
        appendWalkRows(md, fields);
        if (c.link)
            l.attach(md, 1);
        if (c.before)
            md.BeforeScroll = [&l](TDataSet &) { ++l.beforeScroll; };
        if (c.after)
            md.AfterScroll = [&l](TDataSet &) { ++l.afterScroll; };
        md.First();
        l.beforeScroll = l.afterScroll = 0;
        if (c.link)
            l.link->scrolled = l.link->changed = 0;
        const auto heard = [&](int before, int after, int link) {
            EXPECT_EQ(l.beforeScroll, c.before ? before : 0);
            EXPECT_EQ(l.afterScroll, c.after ? after : 0);
            if (c.link) {
                EXPECT_EQ(l.link->scrolled + l.link->changed, link);
            }
        };
        for (int i = 1; i < n; ++i)
            md.Next();
        heard(n - 1, n - 1, n - 1);
        EXPECT_EQ(shownValues(fields), expectedValues(walkRows().back()));
        // The step past the last record is a step too.
        md.Next();
        EXPECT_TRUE(md.Eof());
        heard(n, n, n);
        // At the end a step moves nothing: BeforeScroll only.
        md.Next();
        heard(n + 1, n, n);
    }
}

TEST(MemoryWalk, AnEmptyDatasetWalksNowhere)
{
    forceLibraryFormats();
    TMemoryData md;
    const WalkFields fields = addWalkFields(md);
    md.Open();
    md.First();
    md.Next();
    EXPECT_TRUE(md.Eof());
    EXPECT_TRUE(md.Bof());
    EXPECT_EQ(shownValues(fields), QStringLiteral("<null>|<null>|<null>|<null>|<null>"));
    EXPECT_TRUE(md.GetBookmark().isEmpty());
    // A closed dataset refuses to step, as ever.
    md.Close();
    EXPECT_EQ(errorOf([&] { md.Next(); }), QStringLiteral("Cannot perform this operation on a closed dataset"));
}

// A bookmark whose record is gone or hidden by the filter leaves the
// current record current, as it does with nothing listening; a grid's
// window, which reads rows past the current one, must not show through.
TEST(MemoryWalk, ABookmarkThatLeadsNowhereLeavesTheCurrentRecordWhateverListens)
{
    forceLibraryFormats();
    struct Case
    {
        const char *what;
        int gridRows; // 0: no grid
        bool afterScroll;
    };
    const Case cases[] = {
        {"nothing listening", 0, false},
        {"an AfterScroll handler", 0, true},
        {"a grid of four rows", 4, false},
        {"a grid of more rows than records", 10, false},
    };
    for (const Case &c : cases) {
        for (const bool hidden : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (hidden ? ", hidden by the filter" : ", deleted"));
            TMemoryData md;
            Listeners l;
            const WalkFields fields = addWalkFields(md);
            md.Open();
            appendWalkRows(md, fields);
            if (c.gridRows > 0)
                l.attach(md, c.gridRows);
            if (c.afterScroll)
                md.AfterScroll = [&l](TDataSet &) { ++l.afterScroll; };
            // The bookmark of the fifth record (code 0), then gone.
            md.SetRecNo(5);
            const TBookmark fifth = md.GetBookmark();
            ASSERT_FALSE(fifth.isEmpty());
            if (hidden) {
                md.SetOnFilterRecord([&fields](TDataSet &, bool &accept) {
                    accept = fields.code->IsNull() || fields.code->AsInteger() != 0;
                });
                md.SetFiltered(true);
            } else {
                md.Delete();
            }
            md.First();
            md.Next();
            ASSERT_EQ(shownValues(fields), expectedValues(walkRows()[1]));
            md.GotoBookmark(fifth);
            EXPECT_EQ(shownValues(fields), expectedValues(walkRows()[1]));
            EXPECT_EQ(md.RecNo(), 2);
            // The walk goes on from there.
            md.Next();
            EXPECT_EQ(shownValues(fields), expectedValues(walkRows()[2]));
        }
    }
}
