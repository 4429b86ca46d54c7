// The connections of the table window: the call attaches the user database
// and the archive once each; the window's record dialog, a second window of
// the same call, works on the call's connection; closing the window frees
// both attachments.
#include "tableforms/TCSDForm.h"
#include "tableforms/TCSDNuovoForm.h"

#include "support/Attacchi.h"
#include "support/HostCallFixture.h"

#include <QDialog>
#include <QPushButton>

#include <gtest/gtest.h>

namespace korvaf::test {
namespace {

// NomeTabella must match the table that SetUp creates. Only NOME is listed in CampiVis; the key
// CODICE is not.
const QString kRichiesta = QStringLiteral(
    "<DEZForm><NomeTabella>CLIENTI</NomeTabella><TitoloForm>Clienti</TitoloForm>"
    "<CodiceProgetto>3</CodiceProgetto><SituazioneDEZGrid>4</SituazioneDEZGrid>"
    "<CodiceProgettoForm>5</CodiceProgettoForm><SituazioneForm>6</SituazioneForm>"
    "<CampiVis><C><Nome>NOME</Nome><Etichetta>Ragione sociale</Etichetta></C></CampiVis>"
    "</DEZForm>");

class AttacchiFinestraTest : public HostCallTest
{
protected:
    void SetUp() override
    {
        HostCallTest::SetUp();
        // runOn commits each statement before the next, so the INSERT finds the table. Its
        // connection is local to that call and gone before the test looks at the attachments.
        runOn(archive(), {"CREATE TABLE CLIENTI (CODICE INTEGER NOT NULL PRIMARY KEY, "
                          "NOME VARCHAR(40))",
                          "INSERT INTO CLIENTI VALUES (1, 'Rossi')"});
    }
};

TEST_F(AttacchiFinestraTest, TheWindowAttachesEachDatabaseOnceAndItsDialogSharesTheCall)
{
    // Both numbers are read before the window opens. While it is open, each database has to list
    // exactly that one number, so an extra attachment fails the comparison as surely as a
    // different one.
    const qint64 utenti = prossimoAttacco(userDatabase());
    const qint64 archivio = prossimoAttacco(archive());
    const QStringList soloUtenti{QString::number(utenti)};
    const QStringList soloArchivio{QString::number(archivio)};
    // The checks inside the handlers prove nothing if a handler is never called; these flags,
    // tested at the end, show that both ran.
    bool vista = false;
    bool dialogo = false;
    scripted.modalHandlers.enqueue([&](QWidget &w) {
        vista = true;
        auto &f = static_cast<TCSDForm &>(w);
        EXPECT_EQ(altriAttacchi(userDatabase()), soloUtenti);
        EXPECT_EQ(altriAttacchi(archive()), soloArchivio);
        // Queued from inside the window's handler and before the click on ButtonNuovo, so that it
        // is waiting when that click opens the dialog.
        scripted.modalHandlers.enqueue([&](QWidget &d) {
            dialogo = true;
            EXPECT_NE(dynamic_cast<TCSDNuovoForm *>(&d), nullptr);
            // The same list as before the dialog: a connection of its own would add a second
            // number.
            EXPECT_EQ(altriAttacchi(archive()), soloArchivio);
            return int(QDialog::Rejected);
        });
        static_cast<QPushButton *>(f.Controllo("ButtonNuovo"))->click();
        static_cast<QPushButton *>(f.Controllo("ButtonChiudi"))->click();
        return 1;
    });
    ApriDEZForm(1, 42, kRichiesta);
    // Has to come before the last two checks, which expect no attachment left on either database.
    liberaChiuse();
    EXPECT_TRUE(vista);
    EXPECT_TRUE(dialogo);
    EXPECT_TRUE(altriAttacchi(userDatabase()).isEmpty());
    EXPECT_TRUE(altriAttacchi(archive()).isEmpty());
}

} // namespace
} // namespace korvaf::test
