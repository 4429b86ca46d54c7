// The base paths window on an archive, with another user at work on it.
#include "PercorsiBaseFixture.h"
#include "ArchivioSolaLettura.h"

#include "KorvaF.h"

#include "platform/firebird/datasets/TIBQuery.h"
#include "settings/TPercorsiBaseDettaglioSituazioniForm.h"
#include "settings/TSelDirForm.h"
#include "support/FineProgramma.h"

#include <QRegularExpression>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QStackedWidget>
#include <QTableView>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace korvaf::test {
namespace {

// Both are compared letter for letter with the message shown. The first is the answer while
// another transaction holds the row, the second once its deletion has been committed.
const QString kInUso = "Attenzione: il record corrente è in uso da un'altro utente";
const QString kCancellato = "Il record selezionato è già stato cancellato da un altro utente";

// Follows one visit from opening to closing: the fixture's two paths appear, the boxes follow the
// current row, and closing stores the window's place and the grid's layout.
TEST_F(PercorsiBaseTest, ShowsTheRowsAndKeepsItsPlaceAndLayoutOnClose)
{
    TPercorsiBaseForm *f = apri();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), "Percorsi base - Utente: ROSSI - Ditta: DITTA1");
    EXPECT_EQ(handleRegistrato(42), QString::number(f->winId()));
    EXPECT_EQ(righeGriglia(*f), 2);
    EXPECT_EQ(f->Frame1().EditID->text(), "1");
    EXPECT_EQ(f->Frame1().EditPercorso->text(), cartella("uno"));
    EXPECT_TRUE(f->Frame1().CheckBoxStoImmDoc->isChecked());
    vaiA(*f, 2);
    EXPECT_EQ(f->Frame1().EditDescrizione->text(), "Due");
    EXPECT_TRUE(f->Frame1().CheckBoxScanner->isChecked());
    EXPECT_FALSE(f->Frame1().CheckBoxStoImmDoc->isChecked());
    EXPECT_FALSE(f->Frame2().ButtonMemorizza->isEnabled());
    f->Frame1().ButtonChiudi->click();
    liberaChiuse();
    EXPECT_TRUE(finestre("PercorsiBaseForm").isEmpty());
    EXPECT_EQ(archiveRows("SELECT CODICEPROGETTO,CODICESITUAZIONE,CODICEUTENTE FROM STOPOS1"),
              QStringList{"203|11|1"});
    // DISTINCT folds the layout rows into one, so the check holds however many the window stores.
    EXPECT_EQ(archiveRows("SELECT DISTINCT CODICEPROGETTO,CODICESITUAZIONE FROM STOASP1"),
              QStringList{"203|12"});
    EXPECT_TRUE(scripted.messages().isEmpty()) << scripted.messages().join("; ").toStdString();
}

// StatoInterfaccia is 0 while browsing, 1 while inserting and 2 while editing. Nuovo commits a row
// that holds just its ID and then keeps it locked; Memorizza fills it in and lets the lock go.
TEST_F(PercorsiBaseTest, ANewRowIsLockedUntilItIsStored)
{
    TPercorsiBaseForm *f = apri();
    ASSERT_NE(f, nullptr);
    f->Frame1().ButtonNuovo->click();
    ASSERT_EQ(f->StatoInterfaccia(), 1);
    // Follows the fixture's IDs 1 and 2; the number is drawn when Nuovo is pressed, not when the
    // row is stored.
    EXPECT_EQ(f->Frame2().EditID->text(), "3");
    // With the grid disabled, the current row cannot be moved with mouse or keyboard while a
    // change is in progress.
    EXPECT_FALSE(f->GridPercorsiBase().isEnabled());
    EXPECT_FALSE(f->Frame1().ButtonNuovo->isEnabled());
    // Committed at once, so others see it, but theirs to change it is not.
    EXPECT_EQ(righe().value(2), "3|null|null|null|null");
    EXPECT_FALSE(modificabileDaAltri(3));
    {
        OtherUser altro(archive());
        EXPECT_ANY_THROW(altro.execute("DELETE FROM PERCORSIBASE WHERE ID=3"));
    }
    f->Frame2().EditDescrizione->setText("L'ufficio");
    f->Frame2().EditPercorso->setText(cartella("tre"));
    f->Frame2().CheckBoxScanner->setChecked(true);
    f->Frame2().ButtonMemorizza->click();
    EXPECT_EQ(f->StatoInterfaccia(), 0);
    // A row reads ID, description, path, scanner flag and StoImmDoc flag, with 1 for a checked
    // box. The apostrophe typed is stored as an acute accent.
    EXPECT_EQ(righe().value(2), QString("3|L\u00B4ufficio|%1|1|0").arg(cartella("tre")));
    EXPECT_TRUE(modificabileDaAltri(3)) << "stored, the lock is gone";
    EXPECT_EQ(righeGriglia(*f), 3);
    EXPECT_EQ(f->Frame1().EditID->text(), "3") << "the list stands on the row stored";
    EXPECT_TRUE(scripted.messages().isEmpty()) << scripted.messages().join("; ").toStdString();
}

TEST_F(PercorsiBaseTest, AnnullaAfterNuovoLeavesNoRowAndTheListShown)
{
    TPercorsiBaseForm *f = apri();
    ASSERT_NE(f, nullptr);
    vaiA(*f, 2);
    f->Frame1().ButtonNuovo->click();
    ASSERT_EQ(f->StatoInterfaccia(), 1);
    // Nuovo has already committed the row, so undoing a transaction is not enough: Annulla has to
    // delete the row to bring the count back to two.
    f->Frame2().ButtonAnnulla->click();
    EXPECT_EQ(f->StatoInterfaccia(), 0);
    EXPECT_EQ(righe().size(), 2);
    EXPECT_EQ(righeGriglia(*f), 2);
    EXPECT_TRUE(f->QueryPercorsiBase().Active());
    EXPECT_TRUE(f->GridPercorsiBase().isEnabled());
}

TEST_F(PercorsiBaseTest, AnEmptyDescriptionIsNullAndAnEditThatIsCancelledChangesNothing)
{
    TPercorsiBaseForm *f = apri();
    ASSERT_NE(f, nullptr);
    f->Frame1().ButtonEdit->click();
    ASSERT_EQ(f->StatoInterfaccia(), 2);
    EXPECT_EQ(f->Frame2().EditDescrizione->text(), "Uno");
    EXPECT_TRUE(f->Frame2().CheckBoxStoImmDoc->isChecked());
    // The box is cleared twice: the first time Annulla throws the change away, the second time
    // Memorizza stores it, and the empty box becomes NULL rather than an empty string.
    f->Frame2().EditDescrizione->clear();
    f->Frame2().ButtonAnnulla->click();
    EXPECT_TRUE(modificabileDaAltri(1)) << "Annulla releases the lock";
    EXPECT_EQ(righe().value(0), QString("1|Uno|%1|0|1").arg(cartella("uno")));
    f->Frame1().ButtonEdit->click();
    f->Frame2().EditDescrizione->clear();
    f->Frame2().ButtonMemorizza->click();
    EXPECT_EQ(righe().value(0), QString("1|null|%1|0|1").arg(cartella("uno")));
}

TEST_F(PercorsiBaseTest, ASecondEditorIsToldTheRowIsInUseAndStaysInBrowse)
{
    TPercorsiBaseForm *f = apri();
    ASSERT_NE(f, nullptr);
    {
        OtherUser altro(archive());
        // Setting ID to itself changes no data but locks the row until the transaction ends.
        altro.execute("UPDATE PERCORSIBASE SET ID=ID WHERE ID=1");
        f->Frame1().ButtonEdit->click();
        EXPECT_EQ(f->StatoInterfaccia(), 0);
        EXPECT_EQ(scripted.messages("warning"), QStringList{kInUso});
        altro.rollback();
    }
    // With the lock gone the same button works, so the refusal leaves nothing behind in the
    // window.
    f->Frame1().ButtonEdit->click();
    EXPECT_EQ(f->StatoInterfaccia(), 2);
    // Two windows: the second gets the same answer.
    ApriPercorsiBaseForm(1, 43);
    QList<QWidget *> aperte = finestre("PercorsiBaseForm");
    ASSERT_EQ(aperte.size(), 2);
    // The order of the windows found is not relied on: whichever is not f is the second.
    auto *seconda = static_cast<TPercorsiBaseForm *>(aperte.at(aperte.at(0) == f ? 1 : 0));
    seconda->Frame1().ButtonEdit->click();
    EXPECT_EQ(seconda->StatoInterfaccia(), 0);
    // One warning came from the other user's lock and one from f's own. Both windows belong to
    // user 1, so the lock keeps apart windows, not users.
    EXPECT_EQ(scripted.messages("warning").count(kInUso), 2);
}

TEST_F(PercorsiBaseTest, ARefusedEntryKeepsTheLockAndARetryStoresIt)
{
    TPercorsiBaseForm *f = apri();
    ASSERT_NE(f, nullptr);
    f->Frame1().ButtonEdit->click();
    ASSERT_EQ(f->StatoInterfaccia(), 2);
    // The trailing slash is refused with a warning, and the edit goes on under the same lock, so
    // the retry below needs no second press of ButtonEdit.
    f->Frame2().EditPercorso->setText(cartella("uno") + "/");
    f->Frame2().ButtonMemorizza->click();
    EXPECT_EQ(scripted.messages("warning"),
              QStringList{"Il carattere / alla fine del percorso non va inserito"});
    EXPECT_EQ(f->StatoInterfaccia(), 2);
    EXPECT_EQ(f->Frame2().EditPercorso->text(), cartella("uno") + "/") << "nothing typed is lost";
    EXPECT_FALSE(modificabileDaAltri(1));
    f->Frame2().EditPercorso->setText(cartella("tre"));
    f->Frame2().ButtonMemorizza->click();
    EXPECT_EQ(f->StatoInterfaccia(), 0);
    EXPECT_EQ(righe().value(0), QString("1|Uno|%1|0|1").arg(cartella("tre")));
}

TEST_F(PercorsiBaseTest, AnEditStartsFromTheRowAsAnotherUserLeftIt)
{
    TPercorsiBaseForm *f = apri();
    ASSERT_NE(f, nullptr);
    {
        OtherUser altro(archive());
        // Committed after the window read its list, so the grid still holds the old description.
        altro.execute("UPDATE PERCORSIBASE SET DESCRIZIONE='Cambiata' WHERE ID=1");
        altro.commit();
    }
    f->Frame1().ButtonEdit->click();
    ASSERT_EQ(f->StatoInterfaccia(), 2);
    // ButtonEdit reads the row again before filling the boxes. Without that, storing a new path
    // would write the old Uno back over the other user's Cambiata.
    EXPECT_EQ(f->Frame2().EditDescrizione->text(), "Cambiata");
    f->Frame2().EditPercorso->setText(cartella("tre"));
    f->Frame2().ButtonMemorizza->click();
    EXPECT_EQ(righe().value(0), QString("1|Cambiata|%1|0|1").arg(cartella("tre")));
}

TEST_F(PercorsiBaseTest, AFailedUpdateInInsertKeepsTheRowLockedAndARetryStoresIt)
{
    TPercorsiBaseForm *f = apri();
    ASSERT_NE(f, nullptr);
    f->Frame1().ButtonNuovo->click();
    // Characters the archive's code page does not have.
    f->Frame2().EditDescrizione->setText("Ufficio \u4E2D\u6587");
    f->Frame2().EditPercorso->setText(cartella("tre"));
    f->Frame2().ButtonMemorizza->click();
    ASSERT_EQ(scripted.messages("error").size(), 1);
    // The text up to the carriage return is the fixed part; the cause follows it.
    EXPECT_TRUE(scripted.messages("error").at(0).startsWith(
        "Errore: impossibile memorizzare le modifiche\r"));
    EXPECT_TRUE(scripted.messages("error").at(0).contains("caratteri"))
        << scripted.messages("error").at(0).toStdString();
    EXPECT_EQ(f->StatoInterfaccia(), 1);
    EXPECT_EQ(f->Frame2().EditDescrizione->text(), "Ufficio \u4E2D\u6587");
    // The path typed was valid, but the row is still blank: the update is stored whole or not at
    // all.
    EXPECT_EQ(righe().value(2), "3|null|null|null|null");
    EXPECT_FALSE(modificabileDaAltri(3));
    f->Frame2().EditDescrizione->setText("Ufficio");
    f->Frame2().ButtonMemorizza->click();
    EXPECT_EQ(f->StatoInterfaccia(), 0);
    EXPECT_EQ(righe().value(2), QString("3|Ufficio|%1|0|0").arg(cartella("tre")));
}

TEST_F(PercorsiBaseTest, ADeleteTakesTheSituationsWithThePath)
{
    TPercorsiBaseForm *f = apri();
    ASSERT_NE(f, nullptr);
    // Answers are queued before the click because the question is asked while click() runs.
    scripted.answers.enqueue(ui::Answer::Yes);
    f->Frame1().ButtonElimina->click();
    EXPECT_EQ(scripted.messages("confirmation"), QStringList{"Eliminare il record selezionato?"});
    EXPECT_EQ(righe().size(), 1);
    // Path 1's situations go with it; OrdC of path 2 shows that the delete is limited to the one
    // path.
    EXPECT_EQ(archiveRows("SELECT IDPERCORSO,NOMESITUAZIONE FROM PERCORSIBASESITUAZIONI"),
              QStringList{"2|OrdC"});
    EXPECT_EQ(righeGriglia(*f), 1);
    // No deletes nothing.
    scripted.answers.enqueue(ui::Answer::No);
    // After the first delete, path 2 is the current row.
    f->Frame1().ButtonElimina->click();
    EXPECT_EQ(righe().size(), 1);
    EXPECT_TRUE(modificabileDaAltri(2)) << "a refused delete leaves no lock";
}

TEST_F(PercorsiBaseTest, ARowAnotherUserDeletedOrIsEditingIsNotDeleted)
{
    TPercorsiBaseForm *f = apri();
    ASSERT_NE(f, nullptr);
    {
        OtherUser altro(archive());
        altro.execute("DELETE FROM PERCORSIBASE WHERE ID=2");
        altro.commit();
    }
    // The grid was loaded before the deletion and still offers row 2.
    vaiA(*f, 2);
    f->Frame1().ButtonElimina->click();
    EXPECT_EQ(scripted.messages("warning"), QStringList{kCancellato});
    // The row is checked before the question is asked, so the user is not made to confirm the
    // deletion of something already gone.
    EXPECT_TRUE(scripted.messages("confirmation").isEmpty());
    EXPECT_EQ(righeGriglia(*f), 1) << "the list shows the rows as they are";

    OtherUser altro(archive());
    altro.execute("UPDATE PERCORSIBASE SET ID=ID WHERE ID=1");
    f->Frame1().ButtonElimina->click();
    // The messages gather from the start of the test, so the first warning is still in the list.
    EXPECT_EQ(scripted.messages("warning"), (QStringList{kCancellato, kInUso}));
    EXPECT_TRUE(scripted.messages("error").isEmpty());
    altro.rollback();
    EXPECT_EQ(righe().size(), 1);
}

TEST_F(PercorsiBaseTest, AnEditOfARowDeletedMeanwhileStaysInBrowse)
{
    TPercorsiBaseForm *f = apri();
    ASSERT_NE(f, nullptr);
    {
        OtherUser altro(archive());
        altro.execute("DELETE FROM PERCORSIBASE WHERE ID=1");
        altro.commit();
    }
    // The row is still in the grid but no longer in the archive; the window says so, reloads the
    // list and starts no edit.
    f->Frame1().ButtonEdit->click();
    EXPECT_EQ(f->StatoInterfaccia(), 0);
    EXPECT_EQ(scripted.messages("warning"), QStringList{kCancellato});
    EXPECT_EQ(righeGriglia(*f), 1);
}

TEST_F(PercorsiBaseTest, AReadOnlyArchiveSaysSoAndChangesNothing)
{
    // The archive has been used before: its layout tables are there.
    apri()->close();
    liberaChiuse();
    impostaSolaLettura(archive(), true);
    TPercorsiBaseForm *f = apri();
    ASSERT_NE(f, nullptr);
    f->Frame1().ButtonNuovo->click();
    f->Frame1().ButtonEdit->click();
    scripted.answers.enqueue(ui::Answer::Yes);
    f->Frame1().ButtonElimina->click();
    EXPECT_EQ(f->StatoInterfaccia(), 0);
    const QStringList errori = scripted.messages("error");
    ASSERT_EQ(errori.size(), 3) << scripted.messages().join("; ").toStdString();
    EXPECT_TRUE(errori.at(0).startsWith("Errore: impossibile inserire un nuovo record\r"));
    for (const QString &e : errori)
        EXPECT_TRUE(e.contains("sola lettura")) << e.toStdString();
    f->close();
    liberaChiuse();
    impostaSolaLettura(archive(), false);
    EXPECT_EQ(righe().size(), 2);
    // A step of 0 reads the generator without advancing it. Generators are not rolled back, so the
    // value 2 shows that the refused Nuovo drew no number.
    EXPECT_EQ(rowsOf(archive(), "SELECT GEN_ID(IDPERCORSIBASECOUNTER,0) FROM RDB$DATABASE"),
              QStringList{"2"});
}

TEST_F(PercorsiBaseTest, AReadOnlyArchiveWithoutLayoutTablesOpensNoWindowAndSaysWhy)
{
    impostaSolaLettura(archive(), true);
    // No window was opened and closed beforehand here, so the layout tables do not exist and
    // cannot be created on a read-only archive.
    EXPECT_EQ(ShowPercorsiBaseFormX(1, 42), 0);
    liberaChiuse();
    EXPECT_TRUE(finestre("PercorsiBaseForm").isEmpty());
    const QStringList errori = scripted.messages("error");
    ASSERT_EQ(errori.size(), 1) << errori.join("; ").toStdString();
    EXPECT_TRUE(errori.at(0).startsWith("Errore: la finestra non può essere aperta"))
        << errori.at(0).toStdString();
    EXPECT_TRUE(errori.at(0).contains("sola lettura")) << errori.at(0).toStdString();
    impostaSolaLettura(archive(), false);
    EXPECT_EQ(righe().size(), 2);
}

TEST_F(PercorsiBaseTest, ClosingWhileInsertingIsRefused)
{
    TPercorsiBaseForm *f = apri();
    ASSERT_NE(f, nullptr);
    f->Frame1().ButtonNuovo->click();
    // QWidget::close() returns false when the window refuses the close event.
    EXPECT_FALSE(f->close());
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(scripted.messages("warning"),
              QStringList{"Memorizzare o annullare le modifiche in corso prima di chiudere la "
                          "finestra"});
    f->Frame2().ButtonAnnulla->click();
    EXPECT_TRUE(f->close());
}

// The host ends while a row is being inserted or edited: the window gives
// the change up as Annulla would, with no question, and closes.
TEST_F(PercorsiBaseTest, WhenTheProgramEndsAnInsertOrAnEditIsGivenUpAndTheWindowCloses)
{
    // An insert has a committed provisional row to remove, an edit just a lock to release, so the
    // two ways out of a change are tried apart.
    const struct
    {
        const char *stato;
        int riga; // 0: Nuovo
    } casi[] = {{"insert", 0}, {"edit", 2}};
    const QStringList prima = righe();
    for (const auto &caso : casi) {
        SCOPED_TRACE(caso.stato);
        TPercorsiBaseForm *f = apri();
        ASSERT_NE(f, nullptr);
        if (caso.riga == 0) {
            f->Frame1().ButtonNuovo->click();
        } else {
            vaiA(*f, caso.riga);
            f->Frame1().ButtonEdit->click();
        }
        ASSERT_NE(f->StatoInterfaccia(), 0);
        // Read now, because the window may no longer exist when the ID is used again below.
        const int id = f->IDCorrente().toInt();
        f->Frame2().EditDescrizione->setText("Mai memorizzata");
        f->Frame2().EditPercorso->setText(cartella("tre"));
        ASSERT_FALSE(modificabileDaAltri(id));
        {
            // This object lives for the close alone; the same close() without it would be refused,
            // as ClosingWhileInsertingIsRefused shows.
            FineProgramma fine;
            EXPECT_TRUE(f->close());
        }
        liberaChiuse();
        EXPECT_TRUE(finestre("PercorsiBaseForm").isEmpty());
        EXPECT_TRUE(scripted.messages().isEmpty()) << scripted.messages().join("; ").toStdString();
        EXPECT_EQ(righe(), prima) << "nothing written, the provisional row removed";
        EXPECT_TRUE(modificabileDaAltri(id)) << "the lock released";
        // There is still one row after the second pass, so a later close replaces the place stored
        // before rather than adding another.
        EXPECT_EQ(archiveRows("SELECT CODICEPROGETTO,CODICESITUAZIONE,CODICEUTENTE FROM STOPOS1"),
                  QStringList{"203|11|1"})
            << "the close stored the window's place as a close in browse does";
    }
}

TEST_F(PercorsiBaseTest, WithoutItsArchiveTheOpenerOpensNoWindow)
{
    // The archive's path is read from the user database, so changing it there makes the connection
    // fail.
    runOn(userDatabase(), {"UPDATE TABKAVRIUM SET VALORE='/percorso/inesistente/archivio.fdb'"});
    ApriPercorsiBaseForm(1, 42);
    EXPECT_TRUE(finestre("PercorsiBaseForm").isEmpty());
    // The rest of the message is left open; its first line is checked, and that it was shown once.
    EXPECT_EQ(scripted.messages("error").filter(QRegularExpression("^Errore apertura archivio\n")).size(), 1);
    EXPECT_EQ(handleRegistrato(42), "null");
}

TEST_F(PercorsiBaseTest, ThePathButtonPicksAFolder)
{
    TPercorsiBaseForm *f = apri();
    ASSERT_NE(f, nullptr);
    f->Frame1().ButtonEdit->click();
    QString iniziale;
    // The queued handler acts for the user while the dialog is open, and what it returns is the
    // dialog's result.
    scripted.modalHandlers.enqueue([&](QWidget &w) {
        auto &s = dynamic_cast<TSelDirForm &>(w);
        iniziale = s.PercorsoScelto();
        EXPECT_TRUE(s.ImpostaCartella(cartella("due")));
        s.ButtonOkClick();
        return s.result();
    });
    f->Frame2().ButtonPercorso->click();
    EXPECT_EQ(iniziale, cartella("uno"));
    EXPECT_EQ(f->Frame2().EditPercorso->text(), cartella("due"));
    // Cancel leaves the box alone.
    scripted.modalHandlers.enqueue([](QWidget &w) {
        auto &s = dynamic_cast<TSelDirForm &>(w);
        // A different folder is picked first, so that a Cancel that kept the choice would be
        // noticed.
        s.ImpostaCartella("/");
        s.ButtonCancelClick();
        return s.result();
    });
    f->Frame2().ButtonPercorso->click();
    EXPECT_EQ(f->Frame2().EditPercorso->text(), cartella("due"));
    // Ends the edit; a window with a change in progress refuses to close.
    f->Frame2().ButtonAnnulla->click();
}

TEST_F(PercorsiBaseTest, TheSituationsAreRewrittenAndTheListStaysOnItsRow)
{
    TPercorsiBaseForm *f = apri();
    ASSERT_NE(f, nullptr);
    vaiA(*f, 2);
    scripted.modalHandlers.enqueue([&](QWidget &w) {
        auto &d = dynamic_cast<TPercorsiBaseDettaglioSituazioniForm &>(w);
        EXPECT_EQ(d.windowTitle(), "Situazioni Percorso Due");
        SituazioniPercorso &s = d.Situazioni();
        EXPECT_EQ(s.Nomi(s.Incluse()), QStringList{"OrdC"});
        // F3 in the available grid flags its current row: the second, "Corr",
        // then the first, "OrdF"; F3 again takes "Corr" back.
        QTableView &disponibili = d.GridSituazioniDisponibili();
        // The grid acts on the release of F3, so that is the event sent; one event object serves
        // the three presses.
        QKeyEvent f3(QEvent::KeyRelease, Qt::Key_F3, Qt::NoModifier);
        // Path 2 already includes OrdC, which is why the available list begins with OrdF and Corr.
        disponibili.setCurrentIndex(disponibili.model()->index(1, 0));
        // sendEvent delivers at once, so the flags can be read on the next line.
        QCoreApplication::sendEvent(&disponibili, &f3);
        EXPECT_EQ(s.Segnati(s.Disponibili()), QStringList{"Corr"});
        disponibili.setCurrentIndex(disponibili.model()->index(0, 0));
        QCoreApplication::sendEvent(&disponibili, &f3);
        disponibili.setCurrentIndex(disponibili.model()->index(1, 0));
        QCoreApplication::sendEvent(&disponibili, &f3);
        EXPECT_EQ(s.Segnati(s.Disponibili()), QStringList{"OrdF"});
        d.ButtonAddEscludiClick();
        scripted.answers.enqueue(ui::Answer::Yes);
        d.ButtonOkClick();
        return d.result();
    });
    f->Frame1().SpeedButton1->click();
    EXPECT_EQ(scripted.messages("confirmation"),
              QStringList{"Aggiornare la lista delle situazioni per il percorso Due?"});
    // The new OrdF is stored beside the OrdC that was there, since the whole included list is
    // written again.
    EXPECT_EQ(archiveRows("SELECT NOMESITUAZIONE FROM PERCORSIBASESITUAZIONI WHERE IDPERCORSO=2 "
                          "ORDER BY NOMESITUAZIONE"),
              (QStringList{"OrdC", "OrdF"}));
    EXPECT_EQ(righeGriglia(*f), 2);
    EXPECT_EQ(f->Frame1().EditID->text(), "2");
}

TEST_F(PercorsiBaseTest, AnErrorFileThatCannotBeWrittenDoesNotHideTheMessage)
{
    // The archive has been used before: its layout tables are there.
    apri()->close();
    liberaChiuse();
    impostaSolaLettura(archive(), true);
    TPercorsiBaseForm *f = apri();
    ASSERT_NE(f, nullptr);
    bool aperta = false;
    scripted.modalHandlers.enqueue([&](QWidget &w) {
        auto &d = dynamic_cast<TPercorsiBaseDettaglioSituazioniForm &>(w);
        // Nothing here creates the folder manca, so the error file cannot be opened.
        d.FileErrore = dir.file("manca/Errore.sql");
        scripted.answers.enqueue(ui::Answer::Yes);
        d.ButtonOkClick();
        // Tells whether ButtonOkClick accepted the dialog, which a failed write must not do.
        aperta = d.result() != QDialog::Accepted;
        return d.result();
    });
    f->Frame1().SpeedButton1->click();
    EXPECT_TRUE(aperta) << "the window stays open after a failure";
    // Just the one error: trouble with the error file adds no message of its own.
    ASSERT_EQ(scripted.messages("error").size(), 1);
    EXPECT_TRUE(scripted.messages("error").at(0).startsWith(
        "Errore durante l'aggiornamento della lista delle situazioni per il percorso Uno"));
    EXPECT_EQ(righeGriglia(*f), 2);
    f->close();
    liberaChiuse();
    impostaSolaLettura(archive(), false);
    // The count is what the fixture stored: two situations for path 1 and one for path 2.
    EXPECT_EQ(archiveRows("SELECT COUNT(*) FROM PERCORSIBASESITUAZIONI"), QStringList{"3"});
}

TEST_F(PercorsiBaseTest, TheFailedStatementIsLeftInTheProgramsLogFolder)
{
    apri()->close();
    liberaChiuse();
    impostaSolaLettura(archive(), true);
    ASSERT_TRUE(QDir(programFolder()).mkpath("ini_log_err"));
    TPercorsiBaseForm *f = apri();
    ASSERT_NE(f, nullptr);
    scripted.modalHandlers.enqueue([&](QWidget &w) {
        auto &d = dynamic_cast<TPercorsiBaseDettaglioSituazioniForm &>(w);
        scripted.answers.enqueue(ui::Answer::Yes);
        const QString vecchia = QDir::currentPath();
        // The current folder is moved to dir, where a file opened by its bare name would end up
        // and be found by the check below.
        QDir::setCurrent(dir.path());
        d.ButtonOkClick();
        // Put back before returning, as the current folder belongs to the whole process and would
        // carry over into other tests.
        QDir::setCurrent(vecchia);
        return d.result();
    });
    f->Frame1().SpeedButton1->click();
    ASSERT_EQ(scripted.messages("error").size(), 1);
    f->close();
    liberaChiuse();
    impostaSolaLettura(archive(), false);
    EXPECT_FALSE(QFileInfo::exists(dir.file("Errore.sql"))) << "never the folder the host was started in";
    QFile file(dir.file("programma/ini_log_err/Errore.sql"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The rewrite begins with the delete, so on a read-only archive that is the statement that
    // fails and is kept.
    EXPECT_TRUE(file.readAll().startsWith("DELETE FROM PERCORSIBASESITUAZIONI"));
}

} // namespace
} // namespace korvaf::test
