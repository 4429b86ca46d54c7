// What the search and table windows show is whole in the font at hand:
// the captions of the search window's buttons, the start of a long value
// in a read-only box; and their read-only boxes share one colour.
#include "grid/ColoriWindows.h"
#include "support/HostCallFixture.h"
#include "tableforms/ApriDEZRicercheForm.h"
#include "tableforms/TCSDForm.h"
#include "tableforms/TCSDRicercheForm.h"

#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace korvaf::test {
namespace {

// Its 60 characters fit the VARCHAR(80) column, so the database does not shorten it. It holds no
// apostrophe, which lets SetUp put it straight into the INSERT.
const QString kLungo = QStringLiteral("Ditta Individuale Commercio Bianchi Mario e Figli di Bianchi");

class TestiInteriTest : public HostCallTest
{
protected:
    void SetUp() override
    {
        HostCallTest::SetUp();
        runOn(archive(), {"CREATE TABLE CLIENTI (CODICE INTEGER NOT NULL PRIMARY KEY, "
                          "NOME VARCHAR(80))",
                          "INSERT INTO CLIENTI VALUES (1, '" + kLungo + "')"});
    }
};

TEST_F(TestiInteriTest, TheSearchWindowsCaptionsAndValuesShowWhole)
{
    // Filled by the handler while the window is open and compared after the call returns. The
    // cursor starts at -1, a position no line edit reports, so a handler that did not run fails
    // the check against 0.
    QStringList tagliati;
    int cursore = -1;
    QColor sfondo;
    QString mostrato;
    scripted.modalHandlers.enqueue([&](QWidget &w) {
        // sizeHint is the width the caption asks for in the current font; a button narrower than
        // that cuts it, and its name is kept for the comparison below.
        for (QPushButton *b : w.findChildren<QPushButton *>()) {
            // (The one-sign refresh button keeps its design width.)
            if (b->text().size() > 1 && b->sizeHint().width() > b->width())
                tagliati << b->objectName();
        }
        // The value box is named CB plus the field name here, IB plus the field name in the table
        // window.
        auto *corrente = w.findChild<QLineEdit *>("CBNOME");
        mostrato = corrente->text();
        cursore = corrente->cursorPosition();
        sfondo = corrente->palette().color(QPalette::Base);
        // The buttons stay clear of the picture.
        for (const char *nome : {"ButtonAttivaSel", "ButtonAnnSel"}) {
            auto *b = w.findChild<QPushButton *>(nome);
            // Both positions are relative to the parent, so the comparison holds for widgets with
            // the same one. right() is the last column inside the picture, hence strictly greater.
            EXPECT_GT(b->x(), w.findChild<QWidget *>("ImagePreview")->geometry().right());
            // With the right edge fixed at 871, a button widened for its caption grows to the
            // left, towards the picture; that is why both edges are checked.
            EXPECT_EQ(b->geometry().right(), 871);
        }
        return 0;
    });
    ApriDEZRicercheForm(1, 42,
                        "<DEZForm><NomeTabella>CLIENTI</NomeTabella><CodiceProgetto>1</CodiceProgetto>"
                        "<SituazioneDEZGrid>1</SituazioneDEZGrid><CodiceProgettoForm>1</CodiceProgettoForm>"
                        "<SituazioneForm>2</SituazioneForm><CampiRic><C><Nome>NOME</Nome>"
                        "<Etichetta>Nome</Etichetta></C></CampiRic></DEZForm>");
    EXPECT_EQ(tagliati, QStringList());
    EXPECT_EQ(mostrato, kLungo);
    // text() gives the full value even when part of it is out of view. Setting a text leaves the
    // cursor at the end and scrolls a long value there, so position 0 is what shows its start.
    EXPECT_EQ(cursore, 0);
    EXPECT_EQ(sfondo, ColoreDaTColor(clBackground));
}

TEST_F(TestiInteriTest, TheTableWindowsReadOnlyBoxesShowTheStartInTheSameColour)
{
    int cursore = -1;
    QColor sfondo;
    // Queued before the window opens, since ApriDEZForm returns only after the handler has dealt
    // with it.
    scripted.modalHandlers.enqueue([&](QWidget &w) {
        auto *nome = w.findChild<QLineEdit *>("IBNOME");
        EXPECT_EQ(nome->text(), kLungo);
        cursore = nome->cursorPosition();
        sfondo = nome->palette().color(QPalette::Base);
        return 1;
    });
    // The fields to show are listed under CampiVis here, where the search window reads CampiRic.
    ApriDEZForm(1, 42,
                "<DEZForm><NomeTabella>CLIENTI</NomeTabella><CodiceProgetto>1</CodiceProgetto>"
                "<SituazioneDEZGrid>1</SituazioneDEZGrid><CodiceProgettoForm>1</CodiceProgettoForm>"
                "<SituazioneForm>2</SituazioneForm><CampiVis><C><Nome>NOME</Nome>"
                "<Etichetta>Nome</Etichetta></C></CampiVis></DEZForm>");
    EXPECT_EQ(cursore, 0);
    // The same expected colour as in the search window's case: the two windows are tied together
    // through this constant, not compared directly.
    EXPECT_EQ(sfondo, ColoreDaTColor(clBackground));
}

} // namespace
} // namespace korvaf::test
