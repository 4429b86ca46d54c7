// "Personalizza Griglia": the layout editor driven through the scripted UI
// service, its reset after the warning and the copy of another user's
// layout, on a real archive.

#include "GrigliaFixture.h"

#include "grid/PersonalizzazioneAspetto.h"
#include "grid/TAcqAspettoDaForm.h"
#include "grid/TAvDEZGrForm.h"
#include "grid/TPCSDGridForm.h"

#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

using namespace korvaf;
using namespace korvaf::test;

namespace {

// Opens the layout editor through PersonalizzaGriglia and acts inside it with handlers queued in
// the scripted UI service. A handler receives the modal window, fills in cells, presses buttons by
// object name and returns the modal result. When a button opens a second window, the handler for
// that one is queued before the button is pressed, because the press does not return until the
// second window is done. The tests then compare three things: the rows in STOASP1, what the grid
// shows, and the messages recorded by the service.
void premi(QWidget &finestra, const char *nome)
{
    auto *b = finestra.findChild<QPushButton *>(nome);
    ASSERT_NE(b, nullptr) << nome;
    b->click();
}

// Five customers are enough here, since the tests look at columns and their stored layout and not
// at the data.
class GrigliaPersonalizzaTest : public GrigliaFixture
{
protected:
    void SetUp() override
    {
        GrigliaFixture::SetUp();
        riempi(5);
    }

    // A layout row of project 3, situation 5.
    void riga(int utente, const QString &campo, int larghezza, int posizione,
              const QString &titolo, const QString &ordinamento = "NULL", int visibile = 1,
              int colore = 0)
    {
        // There is no column list, so the values must keep the order of STOASP1's columns. The
        // sort code goes in without quotes, which lets the same argument be NULL or a number such
        // as -10; field and title are quoted. %2 is used twice, as the field name and inside its
        // origin, so CITTA gives 'CLIENTI.CITTA'.
        run({QStringLiteral("INSERT INTO STOASP1 VALUES (3, 5, %1, '%2', %3, %4, '%5', %6, %7, "
                            "%8, 'CLIENTI.%2')")
                 .arg(utente)
                 .arg(campo)
                 .arg(larghezza)
                 .arg(posizione)
                 .arg(titolo, ordinamento)
                 .arg(visibile)
                 .arg(colore)});
    }
    QStringList righeUtente(int utente)
    {
        // Gives each column as field, width, position, title, sort code, visibility and colour,
        // joined by "|". The filter is on the user alone.
        return committedRows(QStringLiteral("SELECT NOMECAMPO, LARGHEZZA, POSIZIONE, NOMECOLONNA, "
                                            "ORDINAMENTO, VISIBILE, COLORECOLONNA FROM STOASP1 "
                                            "WHERE CODICEUTENTE=%1 ORDER BY POSIZIONE")
                                 .arg(utente));
    }
};

} // namespace

TEST_F(GrigliaPersonalizzaTest, CaptionColourAndVisibilityEditedAndShownAtOnce)
{
    auto f = finestra();
    QFont font = f->griglia.font();
    // 12 points is more than the editor takes over from the grid: it opens with 10. The 8 points
    // set further on are kept.
    font.setPointSize(12);
    f->griglia.setFont(font);
    f->query.Open();
    // Each press of ButtonCambiaColore takes the next colour in the queue, so this one must be
    // there before the first press.
    ui.colors.enqueue(QColor(0x10, 0x20, 0x30));
    ui.modalHandlers.enqueue([&](QWidget &w) {
        auto &e = dynamic_cast<TPCSDGridForm &>(w);
        EXPECT_EQ(e.windowTitle(), "Personalizzazione Griglia");
        EXPECT_EQ(e.font().pointSize(), 10);
        QTableWidget *t = e.DBGrid1();
        // The position column exists in the table but is kept from the user.
        EXPECT_TRUE(t->isColumnHidden(TPCSDGridForm::ColPosizione));
        EXPECT_EQ(t->rowCount(), 3);
        EXPECT_EQ(t->item(1, 0)->text(), "NOME");
        EXPECT_FALSE(t->item(1, 0)->flags() & Qt::ItemIsEditable);
        for (const char *b : {"ButtonCambiaColore", "ButtonChiudi", "ButtonAspettoBase",
                              "ButtonColoreDefault", "ButtonAcqAspettoDa"})
            EXPECT_NE(e.findChild<QPushButton *>(b), nullptr) << b;
        EXPECT_EQ(e.findChild<QPushButton *>("ButtonChiudi")->text(), "Ch&iudi");
        t->item(1, TPCSDGridForm::ColNomeColonna)->setText("Ragione sociale");
        t->item(2, TPCSDGridForm::ColVisibile)->setCheckState(Qt::Unchecked);
        // The colour goes to the current row, so the row is chosen before each press: 1 is NOME, 0
        // is CODICE.
        t->setCurrentCell(1, 0);
        premi(e, "ButtonCambiaColore");
        // A colour on CODICE, then back to the grid's own.
        t->setCurrentCell(0, 0);
        ui.colors.enqueue(QColor(1, 2, 3));
        premi(e, "ButtonCambiaColore");
        premi(e, "ButtonColoreDefault");
        premi(e, "ButtonChiudi");
        return 1;
    });
    f->griglia.PersonalizzaGriglia();
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.messages().join(';').toStdString();
    const QStringList righe = righeUtente(7);
    ASSERT_EQ(righe.size(), 3);
    // endsWith leaves out the widths, which this test does not set. CODICE is back to colour 0
    // after ButtonColoreDefault.
    EXPECT_TRUE(righe[0].endsWith("|CODICE|null|1|0")) << righe[0].toStdString();
    // Red goes in the lowest byte, so the colour 10, 20, 30 (hex) is stored as 0x302010, which is
    // 3153936 in the table.
    EXPECT_TRUE(righe[1].endsWith("|Ragione sociale|null|1|" + QString::number(0x302010)))
        << righe[1].toStdString();
    EXPECT_TRUE(righe[2].endsWith("|0|0")) << righe[2].toStdString();
    // The grid shows it at once.
    EXPECT_EQ(f->griglia.TitoloColonna(1), "Ragione sociale");
    EXPECT_EQ(f->griglia.ColoreColonna(1), 0x302010u);
    EXPECT_FALSE(f->griglia.ColonnaVisibile(2));

    // A small font stays as it is; closing the window without "Ch&iudi"
    // keeps nothing.
    font.setPointSize(8);
    f->griglia.setFont(font);
    ui.modalHandlers.enqueue([&](QWidget &w) {
        auto &e = dynamic_cast<TPCSDGridForm &>(w);
        EXPECT_EQ(e.font().pointSize(), 8);
        e.DBGrid1()->item(0, TPCSDGridForm::ColNomeColonna)->setText("Perso");
        // The handler returns without pressing ButtonChiudi, so the title "Perso" must not reach
        // the grid.
        return 0;
    });
    f->griglia.PersonalizzaGriglia();
    EXPECT_EQ(f->griglia.TitoloColonna(0), "CODICE");
}

TEST_F(GrigliaPersonalizzaTest, AspettoBaseAfterTheWarning)
{
    auto f = finestra();
    f->query.Open();
    // Title, width and column order are each changed and saved, so the reset has something to undo
    // in all three.
    f->griglia.SetTitoloColonna(1, "Nominativo");
    f->griglia.SetLarghezzaColonna(1, 222);
    f->griglia.SpostaColonna(2, 0);
    f->griglia.SalvaAspettoGriglia();
    run({"INSERT INTO STOPOS1 (CODICEPROGETTO, CODICESITUAZIONE, CODICEUTENTE, POSX, POSY) "
         "VALUES (3, 5, 7, 10, 20)",
         "INSERT INTO STOPOS1 (CODICEPROGETTO, CODICESITUAZIONE, CODICEUTENTE, POSX, POSY) "
         "VALUES (3, 5, 8, 10, 20)"});
    const QStringList prima = righeUtente(7);

    // The refusal has to run first: it must leave the changed layout in place, and the confirmed
    // pass then needs that layout to reset.
    for (bool conferma : {false, true}) {
        SCOPED_TRACE(conferma);
        bool flagDurante = false;
        ui.modalHandlers.enqueue([&](QWidget &w) {
            auto &e = dynamic_cast<TPCSDGridForm &>(w);
            // Queued before ButtonAspettoBase is pressed, since the warning opens and closes
            // within that press.
            ui.modalHandlers.enqueue([&](QWidget &a) {
                auto &avviso = dynamic_cast<TAvDEZGrForm &>(a);
                EXPECT_EQ(avviso.windowTitle(), "Avviso");
                EXPECT_EQ(avviso.findChild<QLabel *>("LabelAvviso")->text(),
                          "ATTENZIONE CON QUESTA OPERAZIONE SI PERDONO TUTTE LE "
                          "PERSONALIZZAZIONI DELL'ASPETTO DELLA GRIGLIA.\r\nPREMERE CANCEL SE "
                          "NON SI STA CAPENDO COSA SI STA FACENDO");
                EXPECT_EQ(avviso.Risultato, 2);
                premi(avviso, conferma ? "ButtonOK" : "ButtonCancel");
                return avviso.Risultato;
            });
            premi(e, "ButtonAspettoBase");
            // Read as soon as the press returns, with the editor still open: the flag must already
            // be down again, whether the reset was confirmed or refused.
            flagDurante = f->griglia.AzzeramentoAspetto;
            if (conferma) {
                // The editor lists the reset layout at once, before it is closed.
                EXPECT_EQ(e.Righe().size(), 3);
                EXPECT_EQ(e.Righe().value(0).NomeCampo, "CODICE");
            }
            premi(e, "ButtonChiudi");
            return 1;
        });
        f->griglia.PersonalizzaGriglia();
        EXPECT_TRUE(ui.messages().isEmpty()) << ui.messages().join(';').toStdString();
        EXPECT_FALSE(flagDurante);
        EXPECT_FALSE(f->griglia.AzzeramentoAspetto);
        if (!conferma) {
            EXPECT_EQ(righeUtente(7), prima);
            EXPECT_EQ(committedRows("SELECT CODICEUTENTE FROM STOPOS1 ORDER BY 1"),
                      (QStringList{"7", "8"}));
            continue;
        }
        // The grid as designed, saved as the layout; this grid's search
        // window position gone, another user's kept.
        EXPECT_EQ(f->griglia.NomeCampoColonna(0), "CODICE");
        EXPECT_EQ(f->griglia.TitoloColonna(1), "NOME");
        // Only the old width is ruled out; the designed width itself is not fixed here.
        EXPECT_NE(f->griglia.LarghezzaColonna(1), 222);
        const QStringList dopo = committedRows(
            "SELECT NOMECAMPO, POSIZIONE, NOMECOLONNA FROM STOASP1 WHERE CODICEUTENTE=7 "
            "ORDER BY POSIZIONE");
        EXPECT_EQ(dopo, (QStringList{"CODICE|0|CODICE", "NOME|1|NOME", "CITTA|2|CITTA"}));
        EXPECT_EQ(committedRows("SELECT CODICEUTENTE FROM STOPOS1"), QStringList{"8"});
    }
}

TEST_F(GrigliaPersonalizzaTest, AFailedResetLowersTheFlag)
{
    auto f = finestra();
    // The reset also deletes this grid's row from the table of window positions. Pointing it at a
    // table that does not exist makes that step fail.
    f->griglia.TabellaPosizioneFinestre = "POSIZIONI_CHE_NON_CI_SONO";
    f->query.Open();
    ui.modalHandlers.enqueue([&](QWidget &w) {
        ui.modalHandlers.enqueue([&](QWidget &a) {
            premi(a, "ButtonOK");
            return 1;
        });
        premi(w, "ButtonAspettoBase");
        return 0;
    });
    f->griglia.PersonalizzaGriglia();
    // One error message, and the flag lowered even though the reset did not finish.
    EXPECT_EQ(ui.messages("error").size(), 1);
    EXPECT_FALSE(f->griglia.AzzeramentoAspetto);
    // Nothing of the reset was committed.
    EXPECT_EQ(righeUtente(7).size(), 3);
}

TEST_F(GrigliaPersonalizzaTest, AnotherUsersLayoutIsCopied)
{
    // User 9 keeps a layout with two sort keys; user 8 one of his own; user
    // 7 (this grid) sorts on NOME alone.
    riga(9, "CITTA", 150, 0, "Località", "-10", 1, 255);
    riga(9, "CODICE", 40, 1, "Cod.", "20");
    riga(9, "NOME", 90, 2, "Nome", "NULL", 0);
    riga(8, "CODICE", 50, 0, "C");
    riga(7, "CODICE", 60, 0, "Codice");
    riga(7, "NOME", 70, 1, "Nome", "1");
    riga(7, "CITTA", 80, 2, "Citta");
    auto f = finestra();
    f->query.Open();
    // Checked before the copy, so that mode 2 at the end can only come from the copied rows.
    ASSERT_EQ(f->griglia.Ordinamento.ModoOrdinamento, 1);

    ui.modalHandlers.enqueue([&](QWidget &w) {
        ui.modalHandlers.enqueue([&](QWidget &d) {
            auto &scelta = dynamic_cast<TAcqAspettoDaDEZGridForm &>(d);
            EXPECT_EQ(scelta.windowTitle(), "Informazione richiesta");
            QComboBox *c = scelta.ComboUtente();
            // Users 8 and 9 are offered; user 7, whose grid this is, is not in the list.
            EXPECT_EQ(c->count(), 2);
            EXPECT_EQ(c->itemText(0), "8");
            EXPECT_EQ(c->itemText(1), "9");
            // No choice: a warning, and the window stays.
            premi(scelta, "ButtonConferma");
            EXPECT_EQ(ui.messages("warning"), QStringList{"E' necessario inserire l'id utente"});
            // Index 1 is user 9. This second press works because the first, made with no choice,
            // left the window open.
            c->setCurrentIndex(1);
            premi(scelta, "ButtonConferma");
            return scelta.result();
        });
        premi(w, "ButtonAcqAspettoDa");
        auto &e = dynamic_cast<TPCSDGridForm &>(w);
        EXPECT_EQ(e.Righe().size(), 3);
        // The editor already shows the copied title before ButtonChiudi is pressed.
        EXPECT_EQ(e.Righe().value(0).NomeColonna, "Località");
        premi(w, "ButtonChiudi");
        return 1;
    });
    f->griglia.PersonalizzaGriglia();
    // The only message is the warning about the missing user id; the copy itself reports nothing.
    EXPECT_EQ(ui.messages().size(), 1) << ui.messages().join(';').toStdString();
    EXPECT_FALSE(f->griglia.AzzeramentoAspetto);
    EXPECT_EQ(righeUtente(7), (QStringList{"CITTA|150|0|Località|-10|1|255",
                                           "CODICE|40|1|Cod.|20|1|0",
                                           "NOME|90|2|Nome|null|0|0"}));
    // User 9's rows were copied, not moved.
    EXPECT_EQ(righeUtente(9).size(), 3);
    // The copied sort is read as two keys and orders the query.
    EXPECT_EQ(f->griglia.Ordinamento.ModoOrdinamento, 2);
    EXPECT_EQ(f->query.SQL().mid(1),
              (QStringList{"ORDER BY CLIENTI.CITTA DESC", ",CLIENTI.CODICE"}));
    EXPECT_EQ(f->griglia.NomeCampoColonna(0), "CITTA");
    EXPECT_EQ(f->griglia.TitoloColonna(0), "Località");
    EXPECT_FALSE(f->griglia.ColonnaVisibile(2));
}

TEST_F(GrigliaPersonalizzaTest, TheChosenUserMustBeAWholeNumberAndIsNeverPastedIntoSql)
{
    riga(7, "CODICE", 60, 0, "Codice");
    riga(9, "CODICE", 40, 0, "Cod.");
    auto f = finestra();
    f->query.Open();
    // Saves user 7's layout first, so that the snapshot taken next differs from the final state
    // only if the refused copies write something.
    f->griglia.SalvaAspettoGriglia();
    // Columns 3 and 6 of STOASP1 are the user and the position.
    const QStringList prima = committedRows("SELECT * FROM STOASP1 ORDER BY 3, 6");
    // Both texts begin with 9, a user that exists, so reading only the leading digits would accept
    // them.
    for (const QString &testo : {QString("9 OR 1=1"), QString("9; DELETE FROM STOASP1")}) {
        ui.records.clear();
        ui.modalHandlers.enqueue([&](QWidget &w) {
            ui.modalHandlers.enqueue([&](QWidget &d) {
                auto &scelta = dynamic_cast<TAcqAspettoDaDEZGridForm &>(d);
                // The list offers only existing users; making the box editable is how the test
                // enters free text.
                scelta.ComboUtente()->setEditable(true);
                scelta.ComboUtente()->setEditText(testo);
                premi(scelta, "ButtonConferma");
                return scelta.result();
            });
            premi(w, "ButtonAcqAspettoDa");
            return 0;
        });
        f->griglia.PersonalizzaGriglia();
        EXPECT_EQ(ui.messages("warning"), QStringList{"Id utente non valido: " + testo});
    }
    EXPECT_EQ(committedRows("SELECT * FROM STOASP1 ORDER BY 3, 6"), prima);
    // Blanks around the number are dropped; empty text and the exponent form "1e3" give no value.
    EXPECT_EQ(CodiceUtenteValido(" 12 "), 12);
    EXPECT_EQ(CodiceUtenteValido(""), std::nullopt);
    EXPECT_EQ(CodiceUtenteValido("1e3"), std::nullopt);
}

TEST_F(GrigliaPersonalizzaTest, AFailedCopyIsToldAndCommitsNothing)
{
    riga(7, "CODICE", 60, 0, "Codice");
    riga(9, "CODICE", 40, 0, "Cod.");
    // The trigger stops only the copied row, title 'Cod.' under user 7. The save that follows
    // stores user 7's own title, 'Codice', and passes.
    run({"CREATE EXCEPTION NO_COPIA 'copia vietata'",
         "CREATE TRIGGER STOASP1_NO_COPIA FOR STOASP1 BEFORE INSERT AS BEGIN "
         "IF (NEW.NOMECOLONNA = 'Cod.' AND NEW.CODICEUTENTE = 7) THEN EXCEPTION NO_COPIA; END"});
    auto f = finestra();
    f->query.Open();
    f->griglia.SalvaAspettoGriglia();
    const QStringList prima = committedRows("SELECT * FROM STOASP1 ORDER BY 3, 6");
    ui.modalHandlers.enqueue([&](QWidget &w) {
        ui.modalHandlers.enqueue([&](QWidget &d) {
            auto &scelta = dynamic_cast<TAcqAspettoDaDEZGridForm &>(d);
            // User 9 is the only other user with a layout, so it stands at index 0.
            scelta.ComboUtente()->setCurrentIndex(0);
            premi(scelta, "ButtonConferma");
            return scelta.result();
        });
        premi(w, "ButtonAcqAspettoDa");
        // After the failure the editor still lists the layout user 7 had.
        EXPECT_EQ(dynamic_cast<TPCSDGridForm &>(w).Righe().value(0).NomeColonna, "Codice");
        return 0;
    });
    f->griglia.PersonalizzaGriglia();
    const QStringList errori = ui.messages("error");
    ASSERT_EQ(errori.size(), 1);
    // The message starts with a fixed text and carries the database's own error after it.
    EXPECT_TRUE(errori[0].startsWith("Fallito copia aspetto griglia:\r")) << errori[0].toStdString();
    EXPECT_TRUE(errori[0].contains("copia vietata"));
    EXPECT_FALSE(f->griglia.AzzeramentoAspetto);
    // Neither user's rows differ from the snapshot, so nothing the copy had done before the error
    // was kept.
    EXPECT_EQ(committedRows("SELECT * FROM STOASP1 ORDER BY 3, 6"), prima);
}

TEST_F(GrigliaPersonalizzaTest, FieldNamesAndRowNumbersShowWhole)
{
    // Eight more fields make eleven with the first three: one name much longer than the others,
    // and row numbers that reach two digits.
    run({"ALTER TABLE CLIENTI ADD INDIRIZZO_FATTURAZIONE_COMPLETO VARCHAR(10), "
         "ADD C5 INTEGER, ADD C6 INTEGER, ADD C7 INTEGER, ADD C8 INTEGER, ADD C9 INTEGER, "
         "ADD C10 INTEGER, ADD C11 INTEGER"});
    auto f = finestra();
    // The windows' font, as the editor takes it from the grid.
    QFont tahoma(QStringLiteral("Tahoma"));
    // A font sized in pixels reports a pointSize() of -1, unlike the point sizes used in the first
    // test.
    tahoma.setPixelSize(13);
    f->griglia.setFont(tahoma);
    f->query.Open();
    ui.modalHandlers.enqueue([&](QWidget &w) {
        auto &e = dynamic_cast<TPCSDGridForm &>(w);
        e.show();
        QTableWidget *t = e.DBGrid1();
        EXPECT_GE(t->rowCount(), 10);
        const QFontMetrics metriche = t->fontMetrics();
        for (int r = 0; r < t->rowCount(); ++r) {
            const QString nome = t->item(r, TPCSDGridForm::ColNomeCampo)->text();
            EXPECT_GE(t->columnWidth(TPCSDGridForm::ColNomeCampo),
                      metriche.horizontalAdvance(nome))
                << nome.toStdString();
        }
        // The row numbers are drawn by the vertical header, so its own font is measured here and
        // not the table's. The widest number is the last, 11 for eleven fields.
        const QFontMetrics numeri = t->verticalHeader()->fontMetrics();
        EXPECT_GE(t->verticalHeader()->width(),
                  numeri.horizontalAdvance(QString::number(t->rowCount())));
        return 0;
    });
    f->griglia.PersonalizzaGriglia();
}
