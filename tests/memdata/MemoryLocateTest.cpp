/*
 * Checks which record Locate finds for a key and its options, and what it leaves behind: position,
 * events, end flags and the rows of an attached grid. A search can take a quick scan or go record
 * by record, and setting a scroll handler is how the tests choose the second. Several tests run
 * the same search both ways and require equal results. Locate tries the current record before it
 * searches from the first, and the starting positions here are chosen with that in mind.
 */
#include "MemoryDataFixtures.h"

#include "platform/dataset/DataSource.h"

#include <gtest/gtest.h>

using namespace korvaf;
using namespace korvaf::testing;

namespace {

const TLocateOptions kBoth = TLocateOptions(loPartialKey) | loCaseInsensitive;

// Each record's CODICE is its place in this list, counted from 1. Records 1 and 5 differ only in
// case, record 3 has an accented letter and record 4 is null.
const QStringList kNames = {QStringLiteral("Rossi"), QStringLiteral("ABC"),
                            QStringLiteral("Città"), QString(),
                            QStringLiteral("rossi"), QStringLiteral("Verdi")};

struct LocateCase
{
    QString fields;
    QVariant key;
    TLocateOptions options;
    int found; // the CODICE found; 0 none
};

// The component's quick scan runs when no handler could see the records
// go by; a scroll handler forces the record-by-record scan. Both answer
// alike.
void runLocateCases(bool withScrollHandler)
{
    // Traced by hand: "rossi" with no options passes over "Rossi" and finds 5, while "ROSSI"
    // without regard to case stops at 1. "ABCD" finds nothing even as a partial key, because the
    // record must begin with the key and not the other way round. For several fields the values
    // are matched in the order of the field names, and all must agree: 1 with "rossi" fails since
    // record 1 holds "Rossi".
    const LocateCase cases[] = {
        {QStringLiteral("NOME"), QStringLiteral("rossi"), {}, 5},
        {QStringLiteral("NOME"), QStringLiteral("ROSSI"), loCaseInsensitive, 1},
        {QStringLiteral("NOME"), QStringLiteral("Ross"), {}, 0},
        {QStringLiteral("NOME"), QStringLiteral("Ross"), loPartialKey, 1},
        {QStringLiteral("NOME"), QStringLiteral("ab"), loPartialKey, 0},
        {QStringLiteral("NOME"), QStringLiteral("ab"), kBoth, 2},
        {QStringLiteral("NOME"), QStringLiteral("ABCD"), loPartialKey, 0},
        {QStringLiteral("NOME"), QStringLiteral("CITTÀ"), loCaseInsensitive, 3},
        {QStringLiteral("NOME"), QStringLiteral("Citta"), loCaseInsensitive, 0},
        {QStringLiteral("NOME"), QString(), {}, 4},
        // Every text begins with the empty key, the current one too.
        {QStringLiteral("NOME"), QString(), loPartialKey, 6},
        {QStringLiteral("CODICE"), 4, {}, 4},
        {QStringLiteral("CODICE"), QStringLiteral("4"), kBoth, 4},
        {QStringLiteral("CODICE;NOME"), QVariantList{5, QStringLiteral("rossi")}, {}, 5},
        {QStringLiteral("CODICE;NOME"), QVariantList{1, QStringLiteral("rossi")}, {}, 0},
        {QStringLiteral("NOME;CODICE"), QVariantList{QStringLiteral("rossi"), 5}, {}, 5},
    };
    for (const LocateCase &c : cases) {
        TMemoryData md;
        openNames(md, kNames);
        int scrolls = 0;
        if (withScrollHandler)
            md.AfterScroll = [&](TDataSet &) { ++scrolls; };
        // Starting on record 6 makes a match elsewhere need a real move, and gives a failed search
        // a known place to return to.
        md.Last();
        const bool found = md.Locate(c.fields, c.key, c.options);
        const QString what = c.fields + QLatin1Char('=') + c.key.toString();
        EXPECT_EQ(found, c.found != 0) << qPrintable(what) << " " << withScrollHandler;
        // When nothing is found the dataset must still stand on record 6, where it began.
        EXPECT_EQ(md.FieldByName(QStringLiteral("CODICE"))->AsInteger(), c.found ? c.found : 6)
            << qPrintable(what) << " " << withScrollHandler;
    }
}

} // namespace

TEST(MemoryLocate, TheQuickScanFindsWhatTheRecordScanFinds)
{
    runLocateCases(false);
    runLocateCases(true);
}

TEST(MemoryLocate, AnEmptyDatasetIsNotSearched)
{
    TMemoryData md;
    openNames(md);
    // With no records the answer is a plain false, not an exception.
    EXPECT_FALSE(md.Locate(QStringLiteral("NOME"), QStringLiteral("x"), {}));
}

TEST(MemoryLocate, AMatchOnTheCurrentRecordDoesNotMove)
{
    TMemoryData md;
    openNames(md, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("b")});
    // Both the second and the third record hold "b". A search straight from the first would end on
    // 2, so finding CODICE 3 below shows that the current record is tried first.
    md.Last();
    QStringList events;
    md.BeforeScroll = [&](TDataSet &) { events.append(QStringLiteral("before")); };
    md.AfterScroll = [&](TDataSet &) { events.append(QStringLiteral("after")); };
    EXPECT_TRUE(md.Locate(QStringLiteral("NOME"), QStringLiteral("b"), {}));
    EXPECT_EQ(md.FieldByName(QStringLiteral("CODICE"))->AsInteger(), 3);
    // The scroll events still come, once each and in order, although the position stays the same.
    EXPECT_EQ(events, (QStringList{QStringLiteral("before"), QStringLiteral("after")}));
}

TEST(MemoryLocate, AGridSeesTheFoundRecordAsCurrent)
{
    TMemoryData md;
    openNames(md, numberedNames(30));
    GridWindow grid(md, 10);
    md.First();
    ASSERT_TRUE(md.Locate(QStringLiteral("NOME"), QStringLiteral("n20"), {}));
    EXPECT_EQ(md.FieldByName(QStringLiteral("NOME"))->AsString(), QStringLiteral("n20"));
    // The found record sits on the last of the ten rows, so the window holds n11 to n20 and row 0
    // reads n11.
    EXPECT_EQ(grid.link.ActiveRecord(), 9);
    grid.link.SetActiveRecord(0);
    EXPECT_EQ(md.FieldByName(QStringLiteral("NOME"))->AsString(), QStringLiteral("n11"));
    // The active row is put back on the found record before stepping, so that Next goes from n20
    // to n21.
    grid.link.SetActiveRecord(9);
    md.Next();
    EXPECT_EQ(md.FieldByName(QStringLiteral("NOME"))->AsString(), QStringLiteral("n21"));
    ASSERT_TRUE(md.Locate(QStringLiteral("NOME"), QStringLiteral("n3"), {}));
    // Near the start the window begins at n1, which puts n3 on row 2.
    EXPECT_EQ(grid.link.ActiveRecord(), 2);
    md.Prior();
    EXPECT_EQ(md.FieldByName(QStringLiteral("NOME"))->AsString(), QStringLiteral("n2"));
}

TEST(MemoryLocate, AnEditInProgressIsPostedFirst)
{
    TMemoryData md;
    openNames(md, {QStringLiteral("a"), QStringLiteral("b")});
    md.First();
    md.Edit();
    // The new text is so far only in the edit buffer. No stored record holds "z" until the edit is
    // posted, so the search can succeed only if Locate posts first.
    md.FieldByName(QStringLiteral("NOME"))->SetAsString(QStringLiteral("z"));
    EXPECT_TRUE(md.Locate(QStringLiteral("NOME"), QStringLiteral("z"), {}));
    EXPECT_EQ(md.State(), dsBrowse);
    EXPECT_EQ(column(md, QStringLiteral("NOME")),
              (QStringList{QStringLiteral("z"), QStringLiteral("b")}));
}

TEST(MemoryLocate, BothScansLeaveAGridTheSameRows)
{
    // Found and not found, with the quick scan and with the record scan.
    for (const char *key : {"n20", "n3", "nessuno"}) {
        // Holds one list for each scan: the active row first, then the CODICE shown on each row of
        // the window.
        QList<QList<int>> windows;
        for (bool recordScan : {false, true}) {
            TMemoryData md;
            openNames(md, numberedNames(30));
            GridWindow grid(md, 7);
            md.SetRecNo(15);
            md.Prior(); // the current row is not the window's middle one
            // The handler does nothing; its presence alone selects the record scan.
            if (recordScan)
                md.AfterScroll = [](TDataSet &) {};
            md.Locate(QStringLiteral("NOME"), QString::fromLatin1(key), {});
            // The active row is taken before the loop below, which changes it while reading the
            // rows.
            QList<int> rows{grid.link.ActiveRecord()};
            for (int row = 0; row < grid.link.RecordCount(); ++row) {
                grid.link.SetActiveRecord(row);
                rows.append(md.FieldByName(QStringLiteral("CODICE"))->AsInteger());
            }
            windows.append(rows);
        }
        EXPECT_EQ(windows[0], windows[1]) << key;
    }
}

TEST(MemoryLocate, BothScansLeaveTheSameEndFlags)
{
    // A match on the first record leaves Bof set, as First left it for the
    // record scan; one on the last leaves Eof clear.
    for (const char *key : {"n1", "n4", "n8"}) {
        // With 0 there is no grid; with 3 the window is smaller than the eight records and has to
        // move.
        for (const int gridRows : {0, 3}) {
            QStringList shown;
            for (bool recordScan : {false, true}) {
                TMemoryData md;
                openNames(md, numberedNames(8));
                std::unique_ptr<GridWindow> grid;
                if (gridRows > 0)
                    grid = std::make_unique<GridWindow>(md, gridRows);
                // Record 6 matches none of the keys, so every search has to move: back for n1 and
                // n4, forward for n8.
                md.SetRecNo(6);
                if (recordScan)
                    md.AfterScroll = [](TDataSet &) {};
                EXPECT_TRUE(md.Locate(QStringLiteral("NOME"), QString::fromLatin1(key), {}));
                // Name, record number, Bof and Eof go into one text, so a single comparison covers
                // them all. For n1 that is "n1 1 1 0", for n8 "n8 8 0 0".
                shown.append(QStringLiteral("%1 %2 %3 %4")
                                 .arg(md.FieldByName(QStringLiteral("NOME"))->AsString())
                                 .arg(md.RecNo())
                                 .arg(md.Bof())
                                 .arg(md.Eof()));
            }
            EXPECT_EQ(shown[0].toStdString(), shown[1].toStdString()) << key << " grid " << gridRows;
        }
    }
}
