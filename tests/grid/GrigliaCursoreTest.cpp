// The view's current row and the dataset's cursor follow each other;
// painting reads rows without moving the cursor; rows come in batches.

#include "GrigliaFixture.h"

#include "memdata/MemoryData.h"
#include "platform/core/FormatSettings.h"

#include <QKeyEvent>
#include <QApplication>

using namespace korvaf;
using namespace korvaf::test;

namespace {

// Adds nothing to the base fixture; it only gives these tests their own suite name.
class GrigliaCursoreTest : public GrigliaFixture
{
};

void tasto(QWidget &w, int key, Qt::KeyboardModifiers modificatori = Qt::NoModifier)
{
    QKeyEvent premuto(QEvent::KeyPress, key, modificatori);
    QApplication::sendEvent(&w, &premuto);
}

// Reads the record under the dataset's cursor, so comparing it with currentIndex() shows whether
// the two sides agree.
int codice(TDataSet &ds)
{
    return ds.FieldByName("CODICE")->AsInteger();
}

TEST_F(GrigliaCursoreTest, ChoosingARowMovesTheCursorWithTheScrollEvents)
{
    riempi(50);
    auto f = finestra();
    int prima = 0, dopo = 0;
    f->query.BeforeScroll = [&](TDataSet &) { ++prima; };
    f->query.AfterScroll = [&](TDataSet &) { ++dopo; };
    f->query.Open();
    ASSERT_EQ(f->griglia.currentIndex().row(), 0);
    // Opening the query may fire scroll events of its own, so the counts restart here.
    prima = dopo = 0;

    // Rows count from 0 and codes from 1, so row 7 is the record with CODICE 8.
    f->griglia.setCurrentIndex(f->griglia.model()->index(7, 1));
    EXPECT_EQ(codice(f->query), 8);
    // Exactly one event: when the cursor's move comes back to the view, it must not start a second
    // move.
    EXPECT_EQ(prima, 1);
    EXPECT_EQ(dopo, 1);

    // Keys move it too.
    tasto(f->griglia, Qt::Key_Down);
    EXPECT_EQ(codice(f->query), 9);
    EXPECT_EQ(dopo, 2);
}

TEST_F(GrigliaCursoreTest, MovingTheCursorInCodeMovesTheCurrentRow)
{
    riempi(50);
    auto f = finestra();
    f->query.Open();
    f->query.MoveBy(12);
    EXPECT_EQ(f->griglia.currentIndex().row(), 12);
    // Qt keeps the current index and the selection apart, so the highlighted row has to be checked
    // too.
    EXPECT_TRUE(f->griglia.selectionModel()->isRowSelected(12, {}));
    f->query.Last();
    EXPECT_EQ(f->griglia.currentIndex().row(), 49);
    f->query.First();
    EXPECT_EQ(f->griglia.currentIndex().row(), 0);
    ASSERT_TRUE(f->query.Locate("CODICE", 33, {}));
    EXPECT_EQ(f->griglia.currentIndex().row(), 32);
}

TEST_F(GrigliaCursoreTest, PaintingNeitherMovesTheCursorNorFiresEvents)
{
    riempi(200);
    auto f = finestra();
    f->query.Open();
    f->query.MoveBy(3);
    int eventi = 0;
    // Set after MoveBy, so that only scrolls caused by painting or reading are counted.
    f->query.BeforeScroll = [&](TDataSet &) { ++eventi; };
    f->query.AfterScroll = [&](TDataSet &) { ++eventi; };
    f->griglia.show();
    // Row 150 is far from the cursor on row 3, so painting it needs records well away from the
    // current one.
    f->griglia.scrollTo(f->griglia.model()->index(150, 0));
    (void)f->griglia.grab();
    // Every cell of every row read through the model.
    QAbstractItemModel *m = f->griglia.model();
    // rowCount() is asked again at each step, so the loop also covers rows that arrive while it
    // runs.
    for (int r = 0; r < m->rowCount(); ++r)
        EXPECT_EQ(m->data(m->index(r, 0)).toString(), QString::number(r + 1));
    EXPECT_EQ(m->data(m->index(150, 1)).toString(), "Cliente 0000151");
    EXPECT_EQ(codice(f->query), 4);
    EXPECT_EQ(eventi, 0);
}

TEST_F(GrigliaCursoreTest, ALargeResultShowsItsFirstBatchAndCtrlEndReachesTheLastRow)
{
    riempi(5000);
    auto f = finestra();
    // The batch size is set before opening, because opening already reads the first batch.
    f->query.SetBufferChunks(100);
    f->query.Open();
    EXPECT_EQ(f->griglia.model()->rowCount(), 100);
    EXPECT_TRUE(f->griglia.model()->canFetchMore({}));
    tasto(f->griglia, Qt::Key_End, Qt::ControlModifier);
    // The key has to fetch all the remaining batches first; otherwise it would stop at row 99, the
    // last one loaded.
    EXPECT_EQ(f->griglia.model()->rowCount(), 5000);
    EXPECT_EQ(f->griglia.currentIndex().row(), 4999);
    EXPECT_EQ(codice(f->query), 5000);
    tasto(f->griglia, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(f->griglia.currentIndex().row(), 0);
    EXPECT_EQ(codice(f->query), 1);
}

TEST_F(GrigliaCursoreTest, TheCursorWalkingPastTheFetchedRowsGrowsTheGrid)
{
    riempi(500);
    auto f = finestra();
    f->query.SetBufferChunks(100);
    f->query.Open();
    // From row 0 this reaches row 150, past the first 100 rows, so the dataset must fetch up to
    // 200.
    f->query.MoveBy(150);
    // The dataset fetched the second batch; the view, showing the row,
    // may have asked for one more.
    const int righe = f->griglia.model()->rowCount();
    EXPECT_TRUE(righe == 200 || righe == 300) << righe;
    EXPECT_EQ(f->griglia.currentIndex().row(), 150);
    // The view asking for more gets one more batch.
    f->griglia.model()->fetchMore({});
    // From 200 or 300 rows there is still a full batch left out of 500, so the growth is exactly
    // 100 in both cases.
    EXPECT_EQ(f->griglia.model()->rowCount(), righe + 100);
}

TEST_F(GrigliaCursoreTest, ADatasetWithoutRowsByPositionShowsTheRecordsAroundItsCursor)
{
    riempi(30);
    auto f = finestra();
    // A one-way query gives no access to rows by position, yet the grid must show all 30 and still
    // let a row be chosen.
    f->query.SetUniDirectional(true);
    f->query.Open();
    QAbstractItemModel *m = f->griglia.model();
    ASSERT_EQ(m->rowCount(), 30);
    EXPECT_EQ(m->data(m->index(29, 0)).toString(), "30");
    f->griglia.setCurrentIndex(m->index(10, 0));
    EXPECT_EQ(codice(f->query), 11);
    EXPECT_EQ(f->griglia.currentIndex().row(), 10);
}

// An in-memory source without any database: 20 records, CODICE 1 to 20, with the grid attached
// once they are filled and the cursor is on the first.
class GrigliaMemoriaTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ui::install(&ui);
        forceLibraryFormats();
        md.FieldDefs().Add("CODICE", ftInteger);
        md.FieldDefs().Add("NOME", ftString, 20);
        md.Open();
        for (int i = 1; i <= 20; ++i) {
            md.Append();
            md.FieldByName("CODICE")->SetAsInteger(i);
            md.FieldByName("NOME")->SetAsString(QString("n%1").arg(i));
            md.Post();
        }
        md.First();
        griglia.Loaded();
        griglia.SetSorgenteDati(&md);
    }
    // Uninstalled while the ui member still exists, so the global pointer never refers to a
    // destroyed service.
    void TearDown() override { ui::install(nullptr); }

    ui::ScriptedUiService ui;
    TMemoryData md;
    // Members are destroyed in reverse order, so the grid goes first, while its dataset is still
    // alive.
    TCSDGrid griglia;
};

TEST_F(GrigliaMemoriaTest, AFilteredDatasetShowsOnlyTheRowsItAccepts)
{
    EXPECT_EQ(griglia.TipoTabella(), TCSDGrid::SorgenteMemoria);
    EXPECT_EQ(griglia.model()->rowCount(), 20);
    md.SetOnFilterRecord([](TDataSet &ds, bool &accetta) {
        accetta = ds.FieldByName("CODICE")->AsInteger() % 3 == 0;
    });
    md.SetFiltered(true);
    QAbstractItemModel *m = griglia.model();
    // The multiples of 3 up to 20 are 3, 6, 9, 12, 15 and 18, so six rows remain and row r shows 3
    // * (r + 1).
    ASSERT_EQ(m->rowCount(), 6);
    for (int r = 0; r < 6; ++r)
        EXPECT_EQ(m->data(m->index(r, 0)).toString(), QString::number(3 * (r + 1)));
    // Choosing the fourth row shown puts the cursor on record 12.
    griglia.setCurrentIndex(m->index(3, 0));
    EXPECT_EQ(md.FieldByName("CODICE")->AsInteger(), 12);
    md.Next();
    // Next skips 13 and 14, which the filter refuses, and stops on 15, the fifth row shown.
    EXPECT_EQ(griglia.currentIndex().row(), 4);
    md.SetFiltered(false);
    EXPECT_EQ(m->rowCount(), 20);
}

TEST_F(GrigliaMemoriaTest, ASortOrAnEditShowsAtOnce)
{
    QAbstractItemModel *m = griglia.model();
    // The false argument gives descending order, so 20 comes first and First() below goes to that
    // record.
    md.SortOnFields("CODICE", false, true);
    EXPECT_EQ(m->data(m->index(0, 0)).toString(), "20");
    md.First();
    md.Edit();
    md.FieldByName("NOME")->SetAsString("cambiato");
    // The record being edited shows what is being written.
    EXPECT_EQ(m->data(m->index(0, 1)).toString(), "cambiato");
    md.Post();
    EXPECT_EQ(m->data(m->index(0, 1)).toString(), "cambiato");
    md.Last();
    md.Delete();
    EXPECT_EQ(m->rowCount(), 19);
}

TEST_F(GrigliaMemoriaTest, AnInMemoryGridHasNoSettingsDatabaseAndItsLayoutRoutinesDoNothing)
{
    // With no settings database, the layout routines have nowhere to read or write and must return
    // quietly.
    EXPECT_EQ(griglia.GetDatabaseImpostazioni(), nullptr);
    griglia.SetLarghezzaColonna(1, 90);
    EXPECT_NO_THROW(griglia.SalvaAspettoGriglia());
    EXPECT_NO_THROW(griglia.CaricaAspettoGriglia());
    EXPECT_NO_THROW(griglia.RipristinaOrdinamento(md));
    // Closing and opening again also runs the grid's opening hooks, which must report nothing
    // either.
    md.Close();
    md.Open();
    EXPECT_TRUE(ui.records.isEmpty());
}

} // namespace
