// Fields read the current record through a pointer the dataset keeps in
// step with its buffers. After every operation of a sequence that moves,
// adds, drops or swaps buffers, the fields must show the record the
// cursor stands on: the values the model expects at RecNo, and the same
// values the dataset's own GetFieldData finds in the active buffer.
#include "MemoryWalkFixtures.h"

#include "support/CaseName.h"

#include <gtest/gtest.h>

#include <functional>

using namespace korvaf;
using namespace korvaf::testing;

namespace {

struct Table
{
    TMemoryData md;
    WalkFields f;
    std::vector<WalkRow> rows = walkRows();
    std::unique_ptr<TDataSource> source;
    std::unique_ptr<CountingLink> link;

    explicit Table(int gridRows)
    {
        forceLibraryFormats();
        f = addWalkFields(md);
        md.Open();
        appendWalkRows(md, f);
        if (gridRows > 0) {
            source = std::make_unique<TDataSource>();
            source->SetDataSet(&md);
            link = std::make_unique<CountingLink>();
            link->SetBufferCount(gridRows);
            link->SetDataSource(source.get());
        }
        md.First();
    }
    ~Table()
    {
        link.reset();
        source.reset();
    }
    void steps(int count)
    {
        for (int i = 0; i < count; ++i)
            md.Next();
    }
};

// Every field read through GetData and through the dataset's GetFieldData,
// as text: the two must agree byte for byte.
QString readBothWays(TMemoryData &md, const WalkFields &f)
{
    QStringList parts;
    for (TField *field : {f.code, f.name, f.wide, f.amount, f.date}) {
        QByteArray a(64, '\x55');
        QByteArray b(64, '\x55');
        const bool hasA = field->GetData(a.data());
        const bool hasB = md.GetFieldData(field, b.data());
        parts << QStringLiteral("%1:%2").arg(hasA == hasB && a == b ? QStringLiteral("same")
                                                                     : QStringLiteral("DIFFERENT"),
                                             field->FieldName());
    }
    return parts.join(QLatin1Char(' '));
}

QString allSame()
{
    return QStringLiteral("same:CODICE same:NOME same:WS same:IMPORTO same:DATA");
}

void expectShowsCursorRecord(Table &t, const std::string &where)
{
    SCOPED_TRACE(where);
    EXPECT_EQ(readBothWays(t.md, t.f), allSame());
    if (t.md.State() == dsInsert) {
        // The new record, not yet posted: every field empty.
        EXPECT_EQ(shownValues(t.f), expectedValues(WalkRow{}));
        return;
    }
    if (t.md.IsEmpty()) {
        EXPECT_TRUE(t.f.code->IsNull());
        EXPECT_TRUE(t.f.name->IsNull());
        return;
    }
    const int recNo = t.md.RecNo();
    ASSERT_GE(recNo, 1);
    ASSERT_LE(recNo, int(t.rows.size()));
    EXPECT_EQ(shownValues(t.f), expectedValues(t.rows[size_t(recNo - 1)]));
}

using Step = std::function<void(Table &)>;

struct SequenceCase
{
    const char *name;
    std::vector<Step> steps;
};

WalkRow newRow(int code)
{
    return {code, QStringLiteral("Nuovo"), QString(), QVariant(), QDate()};
}

const Step insertPosted = [](Table &t) {
    const int at = t.md.RecNo() - 1;
    t.md.Insert();
    t.f.code->SetAsInteger(500);
    t.f.name->SetAsString(QStringLiteral("Nuovo"));
    t.md.Post();
    t.rows.insert(t.rows.begin() + at, newRow(500));
};
const Step appendPosted = [](Table &t) {
    t.md.Append();
    t.f.code->SetAsInteger(600);
    t.f.name->SetAsString(QStringLiteral("Nuovo"));
    t.md.Post();
    t.rows.push_back(newRow(600));
};
const Step deleteCurrent = [](Table &t) {
    const int at = t.md.RecNo() - 1;
    t.md.Delete();
    t.rows.erase(t.rows.begin() + at);
};
const Step editPosted = [](Table &t) {
    t.md.Edit();
    t.f.amount->SetAsFloat(77.5);
    t.md.Post();
    t.rows[size_t(t.md.RecNo() - 1)].amount = 77.5;
};

const SequenceCase kSequences[] = {
    {"InsertThenCancel",
     {[](Table &t) { t.steps(2); }, [](Table &t) { t.md.Insert(); },
      [](Table &t) { t.md.Cancel(); }, [](Table &t) { t.steps(1); }}},
    {"AppendThenCancel",
     {[](Table &t) { t.steps(3); }, [](Table &t) { t.md.Append(); },
      [](Table &t) { t.md.Cancel(); }, [](Table &t) { t.md.Prior(); }}},
    {"InsertPostedThenWalk", {[](Table &t) { t.steps(1); }, insertPosted,
                              [](Table &t) { t.steps(2); }, [](Table &t) { t.md.Prior(); }}},
    {"AppendPostedThenFirst", {appendPosted, [](Table &t) { t.md.First(); },
                               [](Table &t) { t.steps(6); }}},
    {"DeleteInTheMiddle", {[](Table &t) { t.steps(2); }, deleteCurrent,
                           [](Table &t) { t.steps(1); }, deleteCurrent}},
    {"DeleteTheLast", {[](Table &t) { t.md.Last(); }, deleteCurrent, deleteCurrent,
                       [](Table &t) { t.md.First(); }}},
    {"DeleteEverything",
     {deleteCurrent, deleteCurrent, deleteCurrent, deleteCurrent, deleteCurrent, deleteCurrent,
      appendPosted}},
    {"EditCancelledThenPosted",
     {[](Table &t) { t.steps(4); },
      [](Table &t) {
          t.md.Edit();
          t.f.code->SetAsInteger(1);
          t.md.Cancel();
      },
      editPosted, [](Table &t) { t.steps(1); }}},
    {"RefreshAndRecNo",
     {[](Table &t) { t.steps(3); }, [](Table &t) { t.md.Refresh(); },
      [](Table &t) { t.md.SetRecNo(5); }, [](Table &t) { t.md.SetRecNo(1); }}},
    {"RowReadByPosition",
     {[](Table &t) { t.steps(2); },
      [](Table &t) {
          t.md.BeginRowRead(4);
          EXPECT_EQ(shownValues(t.f), expectedValues(t.rows[4]));
          EXPECT_EQ(readBothWays(t.md, t.f), allSame());
          t.md.EndRowRead();
      },
      [](Table &t) { t.steps(1); }}},
    {"BookmarkAndLocate",
     {[](Table &t) { t.steps(3); },
      [](Table &t) {
          const TBookmark mark = t.md.GetBookmark();
          t.md.Last();
          t.md.GotoBookmark(mark);
      },
      [](Table &t) { ASSERT_TRUE(t.md.Locate(QStringLiteral("CODICE"), -3, {})); },
      [](Table &t) { ASSERT_FALSE(t.md.Locate(QStringLiteral("CODICE"), 12345, {})); }}},
    {"FilterOnAndOff",
     {[](Table &t) { t.steps(2); },
      [](Table &t) {
          t.md.SetOnFilterRecord([](TDataSet &ds, bool &accept) {
              accept = !ds.FieldByName(QStringLiteral("CODICE"))->IsNull();
          });
          t.md.SetFiltered(true);
          // The filtered walk: every record with a code, in order.
          QStringList shown, expected;
          for (t.md.First(); !t.md.Eof(); t.md.Next())
              shown << shownValues(t.f);
          for (const WalkRow &row : t.rows)
              if (!row.code.isNull())
                  expected << expectedValues(row);
          EXPECT_EQ(shown, expected);
          t.md.SetFiltered(false);
      },
      [](Table &t) { t.steps(1); }}},
    {"DisabledControlsAndEmptied",
     {[](Table &t) { t.md.DisableControls(); }, [](Table &t) { t.steps(3); },
      [](Table &t) { t.md.EnableControls(); }, [](Table &t) {
          t.md.EmptyTable();
          t.rows.clear();
      },
      appendPosted}},
    {"ClosedAndOpenedAgain",
     {[](Table &t) { t.steps(2); },
      [](Table &t) {
          t.md.Close();
          t.md.Open();
          t.rows.clear();
      },
      appendPosted, [](Table &t) { t.md.First(); }}},
};

void PrintTo(const SequenceCase &c, std::ostream *os)
{
    *os << c.name;
}

class MemoryWalkSequences : public ::testing::TestWithParam<SequenceCase>
{
};

TEST_P(MemoryWalkSequences, FieldsShowTheCursorRecordAfterEveryStep)
{
    // No listener (the quiet walk), a link of one row, a grid window.
    for (int gridRows : {0, 1, 4}) {
        Table t(gridRows);
        const std::string grid = "grid rows " + std::to_string(gridRows);
        expectShowsCursorRecord(t, grid + ", opened");
        int index = 0;
        for (const Step &step : GetParam().steps) {
            step(t);
            expectShowsCursorRecord(t, grid + ", after step " + std::to_string(++index));
        }
        // And a whole walk, both ways, over what the sequence left.
        EXPECT_EQ(walkBothWays(t.md, t.f), expectedWalk(t.rows)) << grid;
    }
}

INSTANTIATE_TEST_SUITE_P(, MemoryWalkSequences, ::testing::ValuesIn(kSequences),
                         korvaf::test::caseName<SequenceCase>);

// A grid paints the rows of its window by making each one active in turn:
// the fields show each row, and the cursor's again when it is done.
TEST(MemoryWalkSequencesGrid, PaintingTheWindowRowByRowShowsEachRow)
{
    Table t(4);
    t.steps(2);
    const int active = t.link->ActiveRecord();
    const int first = t.md.RecNo() - 1 - active;
    for (int row = 0; row < t.link->RecordCount(); ++row) {
        t.link->SetActiveRecord(row);
        EXPECT_EQ(shownValues(t.f), expectedValues(t.rows[size_t(first + row)])) << row;
        EXPECT_EQ(readBothWays(t.md, t.f), allSame()) << row;
    }
    t.link->SetActiveRecord(active);
    expectShowsCursorRecord(t, "after painting");
}

} // namespace
