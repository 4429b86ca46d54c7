#include "GrigliaFixture.h"
#include "support/GuastiFinestra.h"

#include "memdata/MemoryData.h"
#include "platform/dataset/NumericFields.h"
#include "platform/dataset/StringFields.h"

#include <QCoreApplication>
#include <QKeyEvent>

#include <stdexcept>

namespace korvaf::test {
namespace {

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

class GrigliaErroriTest : public GrigliaFixture
{
protected:
    // The grid shown over 500 rows fetched 100 at a time, whose reading
    // fails past the row `oltre`.
    auto grigliaConLetturaCheCede(int oltre)
    {
        riempi(500);
        auto f = finestra();
        f->query.SetBufferChunks(100);
        filtroCheCede(f->query, oltre);
        f->query.Open();
        f->griglia.show();
        return f;
    }
};

TEST_F(GrigliaErroriTest, AFetchThatRaisesIsToldOnceAndStopsTheFetchingWithTheGridOpen)
{
    auto f = grigliaConLetturaCheCede(150);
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
    EXPECT_EQ(ui.messages("error"), QStringList{"Errore interno: Lettura non riuscita"});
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
    auto f = grigliaConLetturaCheCede(250);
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
        EXPECT_EQ(testo, "Errore interno: Lettura non riuscita");
    EXPECT_NO_THROW(f->griglia.model()->fetchMore({}));
    f->griglia.viewport()->repaint();
    QCoreApplication::processEvents();
    EXPECT_EQ(ui.messages("error").size(), detti.size());
}

TEST_F(GrigliaErroriTest, EachKindOfFailureOfAFetchIsToldByTheOnePolicy)
{
    riempi(300);
    for (const Guasto &g : guastiFinestra()) {
        SCOPED_TRACE(g.nome);
        ui.records.clear();
        auto f = finestra();
        f->query.SetBufferChunks(100);
        f->query.SetOnFilterRecord([&g](TDataSet &d, bool &accetta) {
            if (d.FieldByName("CODICE")->AsInteger() > 150)
                g.solleva();
            accetta = true;
        });
        f->query.SetFiltered(true);
        f->query.Open();
        f->griglia.show();
        QCoreApplication::processEvents();
        EXPECT_NO_THROW(f->griglia.model()->fetchMore({}));
        QCoreApplication::processEvents();
        const QString atteso = g.attesoIn();
        EXPECT_EQ(ui.messages("error"), atteso.isEmpty() ? QStringList() : QStringList{atteso});
        EXPECT_EQ(ui.messages().size(), atteso.isEmpty() ? 0 : 1);
        EXPECT_TRUE(f->griglia.isVisible());
    }
}

// A number field whose text cannot be made for the value 3, as a field
// whose conversion fails would.
class CampoCheCede : public TIntegerField
{
public:
    using TIntegerField::TIntegerField;
    QString DisplayText() const override
    {
        if (AsInteger() == 3)
            throw std::runtime_error("Valore illeggibile");
        return TIntegerField::DisplayText();
    }
};

TEST(GrigliaCellaErrata, ACellThatCannotBeReadStaysEmptyIsToldOnceAndTheCursorStays)
{
    ui::ScriptedUiService ui;
    ui::install(&ui);
    TMemoryData md;
    auto *codice = new CampoCheCede(&md);
    codice->SetFieldName("CODICE");
    auto *nome = new TStringField(&md, 10);
    nome->SetFieldName("NOME");
    md.Open();
    for (int i = 1; i <= 5; ++i) {
        md.Append();
        md.FieldByName("CODICE")->SetAsInteger(i);
        md.FieldByName("NOME")->SetAsString(QString("n%1").arg(i));
        md.Post();
    }
    md.SetRecNo(5);
    {
        TCSDGrid griglia;
        griglia.Loaded();
        griglia.SetSorgenteDati(&md);
        griglia.resize(400, 300);
        griglia.show();
        QAbstractItemModel *m = griglia.model();
        ASSERT_EQ(m->rowCount(), 5);

        // Row 3's number is empty and the failed read leaves the cursor's
        // record in place; the rest of the row and the others read.
        EXPECT_EQ(m->data(m->index(2, 0)).toString(), QString());
        EXPECT_EQ(md.RecNo(), 5);
        EXPECT_EQ(md.FieldByName("NOME")->AsString(), "n5");
        EXPECT_EQ(m->data(m->index(2, 1)).toString(), "n3");
        EXPECT_EQ(m->data(m->index(3, 0)).toString(), "4");

        // Painting it again and again tells the failure once, after the
        // painting, and the grid stays.
        EXPECT_NO_THROW(m->data(m->index(2, 0)));
        griglia.viewport()->repaint();
        QCoreApplication::processEvents();
        EXPECT_EQ(ui.messages("error"), QStringList{"Errore interno: Valore illeggibile"});
        EXPECT_TRUE(griglia.isVisible());
        EXPECT_EQ(md.RecNo(), 5);
        md.First();
        EXPECT_EQ(griglia.currentIndex().row(), 0);
    }
    ui::install(nullptr);
}

} // namespace
} // namespace korvaf::test
