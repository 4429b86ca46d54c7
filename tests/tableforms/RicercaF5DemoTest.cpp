// The demo's table window and the F5 search window of its grid keep their
// places apart: the F5 window opens centred, with its own choices, however
// the table window was left.
#include "tableforms/TCSDForm.h"

#include "RichiestaDemo.h"
#include "grid/TCSDGrid.h"
#include "grid/TRCSDGridForm.h"
#include "support/HostCallFixture.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

namespace korvaf::test {
namespace {

class RicercaF5DemoTest : public HostCallTest
{
protected:
    void SetUp() override
    {
        HostCallTest::SetUp();
        runOn(archive(), {"CREATE TABLE CLIENTI (CODICE VARCHAR(10) NOT NULL PRIMARY KEY, "
                          "RAGIONESOCIALE VARCHAR(80) NOT NULL, CITTA VARCHAR(40), "
                          "PROVINCIA CHAR(2), PARTITAIVA CHAR(11))",
                          "INSERT INTO CLIENTI VALUES ('C1', 'Rossi Srl', 'Milano', 'MI', NULL)",
                          "INSERT INTO CLIENTI VALUES ('C2', 'Bianchi Spa', 'Roma', 'RM', NULL)"});
    }
};

TEST_F(RicercaF5DemoTest, TheF5WindowOpensCentredWithUpperTicked)
{
    const QString richiesta = korvafhost::RichiestaClientiDemo();
    // The table window is left in a corner of the screen.
    scripted.modalHandlers.enqueue([](QWidget &w) {
        w.move(3, 4);
        return 1;
    });
    ApriDEZForm(1, 42, richiesta);

    bool upper = false;
    QPoint centro;
    scripted.modalHandlers.enqueue([&](QWidget &w) {
        auto &f = static_cast<TCSDForm &>(w);
        scripted.modalHandlers.enqueue([&](QWidget &r) {
            upper = static_cast<TRCSDGridForm &>(r).EditUpper->isChecked();
            centro = r.geometry().center();
            return 0;
        });
        f.GridMain().SetSelectedIndex(1);
        f.GridMain().RicercaSuCampoCorrente();
        return 1;
    });
    ApriDEZForm(1, 42, richiesta);
    EXPECT_TRUE(upper);
    const QPoint atteso = QGuiApplication::primaryScreen()->availableGeometry().center();
    EXPECT_LE((centro - atteso).manhattanLength(), 4) << centro.x() << "," << centro.y();
    EXPECT_TRUE(scripted.messages().isEmpty()) << scripted.messages().join('|').toStdString();
}

} // namespace
} // namespace korvaf::test
