#include "GrigliaFixture.h"

#include <QCoreApplication>
#include <QKeyEvent>

#include <stdexcept>

namespace korvaf::test {
namespace {

class GrigliaErroriTest : public GrigliaFixture
{
};

// A filter that raises on the records past `oltre`: the first batch reads,
// the next one fails as a fetch from the server would.
void filtroCheCede(TDataSet &ds, int oltre)
{
    ds.SetOnFilterRecord([oltre](TDataSet &d, bool &accetta) {
        if (d.FieldByName("CODICE")->AsInteger() > oltre)
            throw std::runtime_error("Lettura non riuscita");
        accetta = true;
    });
    ds.SetFiltered(true);
}

TEST_F(GrigliaErroriTest, AFetchThatRaisesIsToldOnceAndStopsTheFetchingWithTheGridOpen)
{
    riempi(500);
    auto f = finestra();
    f->query.SetBufferChunks(100);
    filtroCheCede(f->query, 150);
    f->query.Open();
    f->griglia.show();
    QCoreApplication::processEvents();
    ASSERT_EQ(f->griglia.model()->rowCount(), 100);
    ASSERT_TRUE(f->griglia.model()->canFetchMore({}));
    ASSERT_TRUE(ui.messages("error").isEmpty());

    // The view asking for more must not see the exception.
    EXPECT_NO_THROW(f->griglia.model()->fetchMore({}));
    EXPECT_FALSE(f->griglia.model()->canFetchMore({}));
    // Asking again, and repainting, tells nothing more.
    EXPECT_NO_THROW(f->griglia.model()->fetchMore({}));
    f->griglia.viewport()->repaint();
    QCoreApplication::processEvents();
    EXPECT_EQ(ui.messages("error"), QStringList{"Lettura non riuscita"});
    EXPECT_TRUE(f->griglia.isVisible());
    EXPECT_GE(f->griglia.model()->rowCount(), 100);

    // Opened again without the fault, the grid fetches once more.
    f->query.Close();
    f->query.SetFiltered(false);
    f->query.Open();
    EXPECT_TRUE(f->griglia.model()->canFetchMore({}));
    f->griglia.model()->fetchMore({});
    EXPECT_EQ(f->griglia.model()->rowCount(), 200);
    EXPECT_EQ(ui.messages("error").size(), 1);
}

TEST_F(GrigliaErroriTest, CtrlEndOverAFetchThatRaisesKeepsTheGridOpenAndStopsAsking)
{
    riempi(500);
    auto f = finestra();
    f->query.SetBufferChunks(100);
    filtroCheCede(f->query, 250);
    f->query.Open();
    f->griglia.show();
    f->griglia.setFocus();
    QKeyEvent fine(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
    EXPECT_NO_THROW(QCoreApplication::sendEvent(&f->griglia, &fine));
    QCoreApplication::processEvents();
    EXPECT_TRUE(f->griglia.isVisible());
    // The key tells the failure; the view, asking for the rest after it,
    // may tell it once more, and then stops asking.
    const QStringList detti = ui.messages("error");
    ASSERT_FALSE(detti.isEmpty());
    EXPECT_LE(detti.size(), 2);
    for (const QString &testo : detti)
        EXPECT_EQ(testo, "Lettura non riuscita");
    EXPECT_NO_THROW(f->griglia.model()->fetchMore({}));
    f->griglia.viewport()->repaint();
    QCoreApplication::processEvents();
    EXPECT_EQ(ui.messages("error").size(), detti.size());
}

} // namespace
} // namespace korvaf::test
