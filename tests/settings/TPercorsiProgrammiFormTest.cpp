// The program paths window on an archive: both openers, the later save,
// the duplicate key, the values as stored.
#include "settings/TFramePercorsiProgrammiEdit.h"
#include "settings/TPercorsiProgrammiForm.h"

#include "KorvaF.h"
#include "context/callcontext/TTabXForm.h"
#include "grid/TCSDGrid.h"
#include "platform/firebird/datasets/TIBQuery.h"
#include "support/FineProgramma.h"
#include "support/HostCallFixture.h"
#include "support/OtherUser.h"

#include <QRegularExpression>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace korvaf::test {
namespace {

// Drives the program paths window through its own buttons and compares what it leaves in
// PERCORSIPROGRAMMI with what was typed. The fixture puts one row in the archive; a test opens a
// window with apri(), fills the edit frame with scrivi(), presses a button and reads the table
// back with righe(), while scripted supplies the answers to dialogs and records the messages.
// StatoInterfaccia() ties the steps together: 0 while browsing, 1 during an insert, 2 during an
// edit. contestiVivi() counts the TTabXForm objects that are direct children of qApp, so a test
// can tell that a call's context went away with its window.
int contestiVivi()
{
    int n = 0;
    for (QObject *figlio : qApp->children())
        n += dynamic_cast<TTabXForm *>(figlio) != nullptr;
    return n;
}

class PercorsiProgrammiTest : public HostCallTest
{
protected:
    void SetUp() override
    {
        HostCallTest::SetUp();
        ASSERT_TRUE(QDir(dir.path()).mkpath("contenuti"));
        // The row belongs to user 1, the one apri() opens the window for. Its key, 1 with EXCEL
        // and STPARTITARIO, is what the duplicate and edit tests rely on, so changing it here
        // breaks their expected rows.
        runOn(archive(), {QStringLiteral("INSERT INTO PERCORSIPROGRAMMI VALUES "
                                         "(1,'EXCEL','STPARTITARIO',NULL,'%1')")
                              .arg(contenuto("partitario.xls"))});
    }

    void TearDown() override
    {
        // A window with an insert or edit pending refuses to close, so a test that stopped halfway
        // would leave one behind. The entry is given up here, before the base fixture takes down
        // what the window works on.
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *f = dynamic_cast<TPercorsiProgrammiForm *>(w); f && f->StatoInterfaccia() != 0)
                f->ButtonAnnullaClick();
        }
        HostCallTest::TearDown();
    }

    QString contenuto(const char *nome) const
    {
        return dir.file(QStringLiteral("contenuti/") + nome);
    }

    // The static_cast is unchecked: it relies on the object name PercorsiProgrammiForm being
    // carried by windows of this class alone.
    QList<TPercorsiProgrammiForm *> aperte()
    {
        QList<TPercorsiProgrammiForm *> f;
        for (QWidget *w : finestre("PercorsiProgrammiForm"))
            f << static_cast<TPercorsiProgrammiForm *>(w);
        return f;
    }

    // Finds the new window by comparing the open ones before and after the call, since the
    // opener's result is not used and a test may already have one open. On failure it records the
    // error and returns null, so callers must assert on the pointer before using it.
    TPercorsiProgrammiForm *apri()
    {
        const QList<TPercorsiProgrammiForm *> prima = aperte();
        ApriPercorsiProgrammiForm(1, 42);
        for (TPercorsiProgrammiForm *f : aperte()) {
            if (!prima.contains(f))
                return f;
        }
        ADD_FAILURE() << "no window opened";
        return nullptr;
    }

    // Sets the widgets directly, so it also works while the key panel is disabled during an edit.
    // A program name that the list lacks makes findText() give -1, which leaves the combo with no
    // selection.
    static void scrivi(TPercorsiProgrammiForm &f, const QString &id, const QString &programma,
                       const QString &nome, const QString &percorsoProgramma,
                       const QString &percorsoContenuto)
    {
        TFramePercorsiProgrammiEdit2 &e = f.Frame2();
        e.EditIDUtente->setText(id);
        e.ComboProgramma->setCurrentIndex(e.ComboProgramma->findText(programma));
        e.ComboNomeContenuto->setEditText(nome);
        e.EditPercorsoProgramma->setText(percorsoProgramma);
        e.EditPercorsoContenuto->setText(percorsoContenuto);
    }

    // Each row comes back as one string, with the columns joined by a bar and a database null
    // written as the word null. The sort makes the order predictable: ID -1 comes before ID 1.
    QStringList righe()
    {
        return archiveRows("SELECT IDUTENTE,PROGRAMMA,NOMECONTENUTO,PERCORSOPROGRAMMA,"
                           "PERCORSOCONTENUTO FROM PERCORSIPROGRAMMI ORDER BY IDUTENTE,NOMECONTENUTO");
    }
};

TEST_F(PercorsiProgrammiTest, ANewRowForAllUsersKeepsItsApostropheAndANullProgram)
{
    TPercorsiProgrammiForm *f = apri();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), "Percorsi programmi - Utente: ROSSI - Ditta: DITTA1");
    f->Frame1().ButtonNuovo->click();
    ASSERT_EQ(f->StatoInterfaccia(), 1);
    EXPECT_EQ(f->Frame2().EditIDUtente->text(), "1") << "the user's own number is proposed";
    EXPECT_TRUE(f->Frame2().PanelChiave->isEnabled());
    EXPECT_EQ(f->Frame2().ComboProgramma->currentIndex(), -1);
    // ID -1 is the row for all users. The apostrophe would end an SQL literal early if the name
    // were pasted into the statement unescaped, and the empty program path must reach the table as
    // null, not as an empty string.
    scrivi(*f, "-1", "WORD", "L'ARCHIVIO", "", contenuto("archivio.doc"));
    f->Frame2().ButtonMemorizza->click();
    EXPECT_EQ(f->StatoInterfaccia(), 0);
    EXPECT_EQ(righe(), (QStringList{"-1|WORD|L'ARCHIVIO|null|" + contenuto("archivio.doc"),
                                    "1|EXCEL|STPARTITARIO|null|" + contenuto("partitario.xls")}));
    // After the save the browse frame stands on the row just written, not on the one that was
    // current before the insert.
    EXPECT_EQ(f->Frame1().DBEditNomeContenuto->text(), "L'ARCHIVIO");
    EXPECT_TRUE(scripted.messages().isEmpty()) << scripted.messages().join("; ").toStdString();
}

TEST_F(PercorsiProgrammiTest, ADuplicateKeyIsRefusedAndAnEditCannotChangeTheKey)
{
    TPercorsiProgrammiForm *f = apri();
    ASSERT_NE(f, nullptr);
    f->Frame1().ButtonNuovo->click();
    // Only the content path differs from the stored row, which shows that the clash is judged on
    // ID, program and content name and that another path does not make the row a new one.
    scrivi(*f, "1", "EXCEL", "STPARTITARIO", "", contenuto("altro.xls"));
    f->Frame2().ButtonMemorizza->click();
    EXPECT_EQ(scripted.messages("warning"),
              QStringList{"Programma e nome contenuto già definiti per questo ID utente"});
    // A refused save leaves the window in insert mode with its entry, so the insert has to be
    // cancelled before the edit button can be tried below.
    EXPECT_EQ(f->StatoInterfaccia(), 1);
    EXPECT_EQ(righe().size(), 1);
    f->Frame2().ButtonAnnulla->click();
    f->Frame1().ButtonEdit->click();
    ASSERT_EQ(f->StatoInterfaccia(), 2);
    EXPECT_FALSE(f->Frame2().PanelChiave->isEnabled());
    EXPECT_EQ(f->Frame2().ComboProgramma->currentText(), "EXCEL");
    EXPECT_EQ(f->Frame2().ComboNomeContenuto->currentText(), "STPARTITARIO");
    f->Frame2().EditPercorsoContenuto->setText(contenuto("nuovo.xls"));
    f->Frame2().ButtonMemorizza->click();
    // The list has one element, so this also proves that the edit changed the existing row and did
    // not add a second.
    EXPECT_EQ(righe(), QStringList{"1|EXCEL|STPARTITARIO|null|" + contenuto("nuovo.xls")});
}

TEST_F(PercorsiProgrammiTest, TheLaterSaveWins)
{
    TPercorsiProgrammiForm *a = apri();
    TPercorsiProgrammiForm *b = apri();
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    ASSERT_NE(a, b);
    // Both windows must enter edit mode before either saves. Otherwise the second would load the
    // first one's result and there would be no conflict to look at.
    a->Frame1().ButtonEdit->click();
    b->Frame1().ButtonEdit->click();
    EXPECT_EQ(b->StatoInterfaccia(), 2) << "no lock is taken";
    a->Frame2().EditPercorsoContenuto->setText(contenuto("a.xls"));
    b->Frame2().EditPercorsoContenuto->setText(contenuto("b.xls"));
    // The order of the two saves decides the result: a writes a.xls, then b replaces it with b.xls
    // although its edit began from the older row. Neither user is told.
    a->Frame2().ButtonMemorizza->click();
    b->Frame2().ButtonMemorizza->click();
    EXPECT_EQ(righe(), QStringList{"1|EXCEL|STPARTITARIO|null|" + contenuto("b.xls")});
    EXPECT_TRUE(scripted.messages().isEmpty()) << scripted.messages().join("; ").toStdString();
}

TEST_F(PercorsiProgrammiTest, ACheckThatFailsKeepsTheEntry)
{
    TPercorsiProgrammiForm *f = apri();
    ASSERT_NE(f, nullptr);
    f->Frame1().ButtonNuovo->click();
    // The ID starts with digits on purpose: a conversion that stopped at the first letter would
    // accept it as 12.
    scrivi(*f, "12a", "EXCEL", "ARC_PALLET", "", contenuto("a.xls"));
    f->Frame2().ButtonMemorizza->click();
    EXPECT_EQ(scripted.messages("warning"),
              QStringList{"E' necessario specificare un ID utente valido"});
    EXPECT_EQ(f->StatoInterfaccia(), 1);
    // The rejected text stays in the box so that the user can correct it.
    EXPECT_EQ(f->Frame2().EditIDUtente->text(), "12a");
}

TEST_F(PercorsiProgrammiTest, TheFileButtonsUseTheFilePicker)
{
    TPercorsiProgrammiForm *f = apri();
    ASSERT_NE(f, nullptr);
    f->Frame1().ButtonNuovo->click();
    // Answers are taken in the order they were queued, so the program path must be queued before
    // the content path, matching the two clicks below.
    scripted.files.enqueue("/usr/bin/programma");
    scripted.files.enqueue(contenuto("scelto.xls"));
    f->Frame2().ButtonPercorsoProgramma->click();
    f->Frame2().ButtonPercorsoContenuto->click();
    EXPECT_EQ(f->Frame2().EditPercorsoProgramma->text(), "/usr/bin/programma");
    EXPECT_EQ(f->Frame2().EditPercorsoContenuto->text(), contenuto("scelto.xls"));
    // A cancelled picker leaves the box alone.
    f->Frame2().ButtonPercorsoContenuto->click();
    EXPECT_EQ(f->Frame2().EditPercorsoContenuto->text(), contenuto("scelto.xls"));
    // Three records for two queued files: the picker that was cancelled, because the queue had run
    // dry, is counted as well.
    EXPECT_EQ(scripted.records.size(), 3);
    EXPECT_EQ(scripted.records.at(0).kind, "file");
}

TEST_F(PercorsiProgrammiTest, DeletesAndTellsARowAnotherUserDeletedFirst)
{
    // The second row has to exist before the window opens, so that one is left to delete after the
    // first has gone.
    runOn(archive(), {QStringLiteral("INSERT INTO PERCORSIPROGRAMMI VALUES "
                                     "(2,'NOTEPAD','ARC_PALLET','/usr/bin/true','%1')")
                          .arg(contenuto("pallet.txt"))});
    TPercorsiProgrammiForm *f = apri();
    ASSERT_NE(f, nullptr);
    scripted.answers.enqueue(ui::Answer::Yes);
    f->Frame1().ButtonElimina->click();
    EXPECT_EQ(scripted.messages("confirmation"),
              QStringList{"Confermare l'eliminazione della causale?"});
    EXPECT_EQ(righe().size(), 1);
    {
        // The other user's deletion must be committed before the window tries its own, and the
        // block ends that user's session first. The window still shows the row at this point, as
        // nothing has told it to reload.
        OtherUser altro(archive());
        altro.execute("DELETE FROM PERCORSIPROGRAMMI");
        altro.commit();
    }
    scripted.answers.enqueue(ui::Answer::Yes);
    f->Frame1().ButtonElimina->click();
    EXPECT_EQ(scripted.messages("warning"),
              QStringList{"Il record selezionato è già stato cancellato da un altro utente"});
    // After the warning the grid is brought up to date and no longer offers the vanished row.
    EXPECT_EQ(f->GridPercorsiProgrammi().model()->rowCount(), 0);
}

TEST_F(PercorsiProgrammiTest, TheModalExportReturnsZeroOnceItsWindowHasClosed)
{
    runOn(userDatabase(),
          {"INSERT INTO TABKAVRIUM (UTENTE,INTESTAZIONE,PARAMETRO,VALORE,PROGRESSIVO) "
           "VALUES (1,'DITTA1','Directory bin','/opt/bin-con-spazio',2)"});
    QString binDir;
    bool chiusa = false;
    // The handler runs in place of the modal loop, while ShowPercorsiProgrammiArcFormX() is still
    // on the stack. It captures locals by reference, which is sound because the call returns
    // before they go out of scope.
    scripted.modalHandlers.enqueue([&](QWidget &w) {
        auto &f = dynamic_cast<TPercorsiProgrammiForm &>(w);
        binDir = f.GridPercorsiProgrammi().DirectoryBin;
        // The window's native handle is registered under the number passed to the call, 42, and
        // can be looked up while the window is open.
        EXPECT_EQ(handleRegistrato(42), QString::number(f.winId()));
        f.Frame1().ButtonChiudi->click();
        chiusa = true;
        return 0;
    });
    EXPECT_EQ(ShowPercorsiProgrammiArcFormX(1, 42), 0);
    EXPECT_TRUE(chiusa);
    // "Directorybin" is empty: the name with the blank is taken.
    EXPECT_EQ(binDir, "/opt/bin-con-spazio");
    // Closed windows are released here, so the counts of contexts and windows below must come
    // after this call.
    liberaChiuse();
    EXPECT_EQ(contestiVivi(), 0);
    EXPECT_TRUE(aperte().isEmpty());
    EXPECT_EQ(archiveRows("SELECT CODICEPROGETTO,CODICESITUAZIONE FROM STOPOS1"),
              QStringList{"203|32"});
    EXPECT_EQ(archiveRows("SELECT DISTINCT CODICEPROGETTO,CODICESITUAZIONE FROM STOASP1"),
              QStringList{"203|33"});

    // With both parameters stored, the name without the blank wins: the folder becomes /opt/bin
    // although /opt/bin-con-spazio is still in the table.
    runOn(userDatabase(),
          {"INSERT INTO TABKAVRIUM (UTENTE,INTESTAZIONE,PARAMETRO,VALORE,PROGRESSIVO) "
           "VALUES (1,'DITTA1','Directorybin','/opt/bin',3)"});
    // This handler returns without closing the window itself, and the context must be gone
    // afterwards all the same.
    scripted.modalHandlers.enqueue([&](QWidget &w) {
        binDir = dynamic_cast<TPercorsiProgrammiForm &>(w).GridPercorsiProgrammi().DirectoryBin;
        return 0;
    });
    EXPECT_EQ(ShowPercorsiProgrammiArcFormX(1, 42), 0);
    EXPECT_EQ(binDir, "/opt/bin");
    liberaChiuse();
    EXPECT_EQ(contestiVivi(), 0);
}

// The host ends while a row is being inserted or edited: what was typed is
// given up with no question and the window closes.
TEST_F(PercorsiProgrammiTest, WhenTheProgramEndsAnInsertOrAnEditIsGivenUpAndTheWindowCloses)
{
    // Taken before the loop and compared after each pass, so a row written by the insert pass
    // cannot be hidden by the edit pass.
    const QStringList prima = righe();
    for (const char *stato : {"insert", "edit"}) {
        SCOPED_TRACE(stato);
        TPercorsiProgrammiForm *f = apri();
        ASSERT_NE(f, nullptr);
        (QByteArray(stato) == "insert" ? f->Frame1().ButtonNuovo : f->Frame1().ButtonEdit)->click();
        // Without a pending entry the window would close anyway and the pass would prove nothing.
        ASSERT_NE(f->StatoInterfaccia(), 0);
        scrivi(*f, "1", "EXCEL", "STPARTITARIO", QString(), contenuto("mai.xls"));
        {
            // The program counts as ending only while this object lives. Outside the block,
            // close() during an edit is refused with a warning, as the last test of this group
            // shows.
            FineProgramma fine;
            EXPECT_TRUE(f->close());
        }
        liberaChiuse();
        EXPECT_TRUE(aperte().isEmpty());
        EXPECT_TRUE(scripted.messages().isEmpty()) << scripted.messages().join("; ").toStdString();
        EXPECT_EQ(righe(), prima);
        EXPECT_EQ(contestiVivi(), 0) << "the call freed with the window";
    }
}

TEST_F(PercorsiProgrammiTest, ClosingWhileEditingIsRefusedAndWithoutArchiveNothingOpens)
{
    TPercorsiProgrammiForm *f = apri();
    ASSERT_NE(f, nullptr);
    f->Frame1().ButtonEdit->click();
    EXPECT_FALSE(f->close());
    EXPECT_EQ(scripted.messages("warning"),
              QStringList{"Memorizzare o annullare le modifiche in corso prima di chiudere la "
                          "finestra"});
    f->Frame2().ButtonAnnulla->click();
    EXPECT_TRUE(f->close());
    liberaChiuse();
    // The statement has no WHERE, so every parameter gets the bad value, the archive's path among
    // them. It must run after the first window has closed, since that one needed the real archive.
    runOn(userDatabase(), {"UPDATE TABKAVRIUM SET VALORE='/percorso/inesistente/archivio.fdb'"});
    ApriPercorsiProgrammiForm(1, 43);
    EXPECT_TRUE(aperte().isEmpty());
    // The pattern fixes the heading and the line break after it. The detail that follows is left
    // free, because it comes from the failed connection.
    EXPECT_EQ(scripted.messages("error").filter(QRegularExpression("^Errore apertura archivio\n")).size(), 1);
}

} // namespace
} // namespace korvaf::test
