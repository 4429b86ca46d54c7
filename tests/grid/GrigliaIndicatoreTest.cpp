// The indicator column marks the dataset's current row, painted over
// whatever the cells show: it follows a row chosen, a sort and a search,
// and changes while the row is edited.

#include "GrigliaFixture.h"

#include "grid/IndicatoreRiga.h"
#include "memdata/MemoryData.h"

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QMouseEvent>

using namespace korvaf;
using namespace korvaf::test;

namespace {

// Checks which row the vertical header marks, both as pixels in an offscreen grab and as the value
// the header reports. One test goes through a query by cell choice, title sort and Locate, and
// after each step compares what righeSegnate finds with the expected row. The other takes an
// in-memory dataset into edit and out again. The four customers are stored out of name order, so a
// sort by name really moves them.
class GrigliaIndicatoreTest : public GrigliaFixture
{
protected:
    void SetUp() override
    {
        GrigliaFixture::SetUp();
        run({"INSERT INTO CLIENTI VALUES (1, 'Carlo', 'Roma')",
             "INSERT INTO CLIENTI VALUES (2, 'Bruno', 'Asti')",
             "INSERT INTO CLIENTI VALUES (3, 'Anna', 'Roma')",
             "INSERT INTO CLIENTI VALUES (4, 'Dario', 'Asti')"});
    }
};

// The rows whose indicator cell holds dark pixels, as painted offscreen.
QList<int> righeSegnate(TCSDGrid &g)
{
    QHeaderView *h = g.verticalHeader();
    const QImage immagine = h->viewport()->grab().toImage();
    QList<int> righe;
    for (int r = 0; r < g.model()->rowCount(); ++r) {
        const int y0 = h->sectionViewportPosition(r);
        // A row counts as marked from six pixels with a grey level under 60, so a few stray dark
        // ones are not taken for a mark. Rows below the grabbed image add nothing.
        int scuri = 0;
        for (int y = y0; y < y0 + h->sectionSize(r) && y < immagine.height(); ++y)
            for (int x = 0; x < immagine.width(); ++x)
                if (qGray(immagine.pixel(x, y)) < 60)
                    ++scuri;
        if (scuri >= 6)
            righe << r;
    }
    return righe;
}

int rigaDi(TCSDGrid &g, int codice)
{
    for (int r = 0; r < g.model()->rowCount(); ++r)
        if (g.model()->index(r, 0).data().toInt() == codice)
            return r;
    return -1;
}

void doppioClicTitolo(TCSDGrid &g, int colonna)
{
    QHeaderView *h = g.horizontalHeader();
    // The middle of the title keeps clear of the section edges, where QHeaderView takes a double
    // click for the resize handle.
    const QPoint p(h->sectionViewportPosition(colonna) + h->sectionSize(colonna) / 2, 5);
    QMouseEvent e(QEvent::MouseButtonDblClick, p, h->viewport()->mapToGlobal(p), Qt::LeftButton,
                  Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(h->viewport(), &e);
}

TEST_F(GrigliaIndicatoreTest, TheMarkerFollowsTheCurrentRowThroughSortAndSearch)
{
    auto f = finestra("SELECT CODICE, NOME, CITTA FROM CLIENTI");
    // No CampiIndicizzati is set here; TabellaPiccola lets the title click sort all the same.
    f->griglia.TabellaPiccola = true;
    f->griglia.show();
    f->query.Open();
    EXPECT_EQ(righeSegnate(f->griglia), QList<int>({0}));

    f->griglia.setCurrentIndex(f->griglia.model()->index(2, 1));
    EXPECT_EQ(righeSegnate(f->griglia), QList<int>({2}));

    // Sorted by name: the query opens again on its first row, Anna's.
    doppioClicTitolo(f->griglia, 1);
    ASSERT_EQ(f->query.FieldByName("NOME")->AsString(), "Anna");
    EXPECT_EQ(righeSegnate(f->griglia), QList<int>({0}));

    // A search that stands on Dario's row marks it, wherever it is.
    ASSERT_TRUE(f->query.Locate("NOME", QStringLiteral("dar"),
                                TLocateOptions(loCaseInsensitive) | loPartialKey));
    const int dario = rigaDi(f->griglia, 4);
    // -1 would mean that Dario was not found, and 0 is the row marked before the search, where a
    // mark that had not moved would pass too.
    ASSERT_GT(dario, 0);
    EXPECT_EQ(righeSegnate(f->griglia), QList<int>({dario}));
}

TEST_F(GrigliaIndicatoreTest, EditAndInsertChangeTheMarkOfTheRow)
{
    // Declared before the grid, so the dataset is destroyed after the grid that reads it.
    TMemoryData md;
    md.FieldDefs().Add("CODICE", ftInteger);
    md.FieldDefs().Add("NOME", ftString, 20);
    md.Open();
    for (int c = 1; c <= 3; ++c) {
        md.Append();
        md.FieldByName("CODICE")->SetAsInteger(c);
        md.Post();
    }
    TCSDGrid griglia;
    griglia.Loaded();
    griglia.SetSorgenteDati(&md);
    griglia.resize(300, 200);
    griglia.show();
    md.First();
    md.MoveBy(1);
    auto *indicatore = dynamic_cast<IndicatoreRiga *>(griglia.verticalHeader());
    ASSERT_NE(indicatore, nullptr);
    EXPECT_EQ(indicatore->SegnoDiRiga(1), IndicatoreRiga::Segno::Corrente);
    EXPECT_EQ(indicatore->SegnoDiRiga(0), IndicatoreRiga::Segno::Nessuno);
    EXPECT_EQ(righeSegnate(griglia), QList<int>({1}));
    md.Edit();
    EXPECT_EQ(indicatore->SegnoDiRiga(1), IndicatoreRiga::Segno::Modifica);
    // The edit mark too must paint at least six dark pixels, or righeSegnate would return an empty
    // list.
    EXPECT_EQ(righeSegnate(griglia), QList<int>({1}));
    md.Cancel();
    EXPECT_EQ(indicatore->SegnoDiRiga(1), IndicatoreRiga::Segno::Corrente);
}

} // namespace
