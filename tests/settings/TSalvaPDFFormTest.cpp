// The PDF-archiving settings on an archive with two base paths: the values
// stored and read back, the checks of every page before anything is
// written, a failed write, the base path and the partial path chosen.
#include "settings/TFrameSalvaPDF.h"
#include "settings/TSalvaPDFForm.h"
#include "settings/TSelDirForm.h"

#include "KorvaF.h"
#include "context/exports/ApritoriFinestre.h"
#include "PercorsiBaseFixture.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>

#include <gtest/gtest.h>

#include <stdexcept>

namespace korvaf::test {
namespace {

// Exercises the PDF settings window, whose eight pages are TFrameSalvaPDF frames and whose values
// are kept as name and text rows in TABX. A test opens the window with apriPDF(), reaches a page
// with frame(), turns it on with abilita() and presses Ok, then reads the table with valoriPDF().
// A base path is typed as an ID and resolved to a folder when the page's timer ticks, so tests
// call the timer method themselves. Ok checks the pages first and then writes them as a unit. The
// partial path comes from the folder picker, the base path from a search opener that a test can
// replace.
class SalvaPDFTest : public PercorsiBaseTest
{
protected:
    void SetUp() override
    {
        PercorsiBaseTest::SetUp();
        ricercaPrima = apritoriFinestre().ApriDEZRicercheForm;
    }
    void TearDown() override
    {
        // One test installs an opener that captures its own locals by reference. They are gone
        // once the test body ends, so the saved opener must be put back before anything else can
        // call it.
        apritoriFinestre().ApriDEZRicercheForm = ricercaPrima;
        PercorsiBaseTest::TearDown();
    }

    // The size check is an EXPECT because the fatal gtest assertions return without a value and do
    // not compile in a function that returns a pointer. Callers therefore test the result for
    // null.
    TSalvaPDFForm *apriPDF()
    {
        ApriSalvaPDFForm(1, 42);
        const QList<QWidget *> aperte = finestre("SalvaPDFForm");
        EXPECT_EQ(aperte.size(), 1);
        return aperte.isEmpty() ? nullptr : static_cast<TSalvaPDFForm *>(aperte.first());
    }

    // Pages count from 0 in tab order: 0 is invoices, 1 DDT, 2 DDT car. and 7 the on-line
    // invoices.
    static TFrameSalvaPDF &frame(TSalvaPDFForm &f, int pagina) { return *f.Frames().at(pagina); }

    // The frame enabled on base path 1, its lookup done.
    static void abilita(TFrameSalvaPDF &fr, const char *id = "1")
    {
        // A click toggles the box, so clicking one already checked would switch the page off. The
        // guard lets a test call this twice on one page with different IDs. Page 7 has no such box
        // and must not be passed here.
        if (!fr.CheckAbilitaGenPDF->isChecked())
            fr.CheckAbilitaGenPDF->click();
        fr.EditIDPercorso->setText(id);
        // Does the tick's work at once, so the ID is already resolved when Ok checks the page and
        // the test needs no event loop.
        fr.TimerPercorsoTimer();
    }

    // Sorting by CODICE gives the rows in the order their codes were handed out. A null UTENTE
    // means the setting holds for all users.
    QStringList valoriPDF()
    {
        return archiveRows("SELECT NOME,TESTO,UTENTE FROM TABX ORDER BY CODICE");
    }

    // The opener in place before the test, kept because it lives outside the fixture and would
    // otherwise stay replaced for later tests.
    std::function<QString(int, int, const QString &)> ricercaPrima;
};

TEST_F(SalvaPDFTest, AFirstOkWritesTheThirtyFourKeysForAllUsers)
{
    TSalvaPDFForm *f = apriPDF();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(),
              "Impostazioni storicizzazione file PDF - Utente: ROSSI - Ditta: DITTA1");
    QStringList nomi;
    for (TFrameSalvaPDF *fr : f->Frames())
        nomi << fr->objectName();
    // The order matters beyond this check: the page numbers given to frame() and the order of the
    // rows in TABX follow it.
    EXPECT_EQ(nomi, QStringList({"FrameSalvaPDFFatture1_1", "FrameSalvaPDFDDT1_1",
                                 "FrameSalvaPDFDDTCar1_1", "FrameSalvaPDFFattureCar1_1",
                                 "FrameSalvaPDFOrdCli1_1", "FrameSalvaPDFOrdFor1_1",
                                 "FrameSalvaPDFCorr1_1", "FrameSalvaPDFFattureOnLine1_1"}));
    EXPECT_EQ(f->TabSetSalvaPDF().count(), 8);
    // A page lacks the controls for settings it does not have, and their pointers are null. Code
    // that walks all the frames must test them before use.
    EXPECT_EQ(frame(*f, 7).CheckAbilitaGenPDF, nullptr);
    EXPECT_EQ(frame(*f, 7).SpinOffset, nullptr);
    EXPECT_NE(frame(*f, 1).CheckAbilitaGenCSV, nullptr);
    EXPECT_EQ(frame(*f, 2).RadioRegolaNome, nullptr);
    f->findChild<QPushButton *>("ButtonOk")->click();
    EXPECT_TRUE(scripted.messages().isEmpty()) << scripted.messages().join("; ").toStdString();
    EXPECT_TRUE(finestre("SalvaPDFForm").isEmpty());
    const QStringList righe = valoriPDF();
    ASSERT_EQ(righe.size(), 34);
    // On an untouched window an unchecked box and a zero offset are stored as 0, while an empty
    // text is stored as null. A row is written for each setting either way.
    EXPECT_EQ(righe.at(0), "AbilitaGenPDFFT|0|null");
    EXPECT_EQ(righe.at(1), "IDPercorsoPDFFT|null|null");
    EXPECT_EQ(righe.at(3), "OffsetPDFFT|0|null");
    EXPECT_EQ(righe.at(4), "RegolaNomePDFFT|0|null");
    EXPECT_EQ(righe.at(6), "AbilitaGenCSVDDT|0|null");
    EXPECT_EQ(righe.at(33), "PercorsoParPDFFTOnLine|null|null");
}

TEST_F(SalvaPDFTest, StoredValuesAreShownAndSavedBack)
{
    const QString lungo(230, QChar(u'p'));
    runOn(archive(), {"INSERT INTO TABX (CODICE,NOME,TESTO) VALUES (1,'AbilitaGenPDFDDT','1')",
                      "INSERT INTO TABX (CODICE,NOME,TESTO) VALUES (2,'IDPercorsoPDFDDT','2')",
                      "INSERT INTO TABX (CODICE,NOME,TESTO) VALUES (3,'OffsetPDFDDT','x')",
                      "INSERT INTO TABX (CODICE,NOME,TESTO) VALUES (4,'RegolaNomePDFDDT','1')",
                      QStringLiteral("INSERT INTO TABX (CODICE,NOME,TESTO) VALUES "
                                     "(5,'PercorsoParPDFFTOnLine','%1')")
                          .arg(lungo),
                      "SET GENERATOR CODICETABXCOUNTER TO 5"});
    ASSERT_TRUE(QDir(cartella("due")).mkpath(lungo.left(200)));
    TSalvaPDFForm *f = apriPDF();
    ASSERT_NE(f, nullptr);
    TFrameSalvaPDF &ddt = frame(*f, 1);
    // The rows put in above are found by name, which joins the setting and the page:
    // AbilitaGenPDFDDT belongs to page 1.
    EXPECT_TRUE(ddt.CheckAbilitaGenPDF->isChecked());
    EXPECT_EQ(ddt.EditIDPercorso->text(), "2");
    // The stored offset is the letter x. Text that is not a number shows as 0, and the save
    // further down writes that 0 over it.
    EXPECT_EQ(ddt.SpinOffset->value(), 0);
    EXPECT_EQ(ddt.RadioRegolaNome->checkedId(), 1);
    EXPECT_EQ(ddt.StaticPercorso->text(), "") << "looked up once the timer ticks";
    EXPECT_TRUE(ddt.TimerPercorso->isActive());
    ddt.TimerPercorsoTimer();
    EXPECT_FALSE(ddt.TimerPercorso->isActive());
    EXPECT_EQ(ddt.StaticPercorso->text(), cartella("due"));
    EXPECT_EQ(frame(*f, 7).EditPercorsoParziale->text(), lungo) << "a stored value shows whole";
    // The on-line base path is optional: its ID can be taken away.
    frame(*f, 7).EditIDPercorso->setText("1");
    frame(*f, 7).ButtonCancellaPercorsoBase->click();
    EXPECT_EQ(frame(*f, 7).EditIDPercorso->text(), "");
    ASSERT_TRUE(f->ButtonOkClick()) << scripted.messages().join("; ").toStdString();
    // The rows keep codes 3, 4 and 5, which is why the offset 0 comes first, then the name rule 1,
    // then the long path: existing settings are updated in place and keep their code.
    EXPECT_EQ(archiveRows("SELECT TESTO FROM TABX WHERE NOME IN ('OffsetPDFDDT',"
                          "'PercorsoParPDFFTOnLine','RegolaNomePDFDDT') ORDER BY CODICE"),
              (QStringList{"0", "1", lungo}));
    EXPECT_EQ(archiveRows("SELECT CODICEPROGETTO,CODICESITUAZIONE,CODICEUTENTE FROM STOPOS1"),
              QStringList{"203|15|1"});
}

TEST_F(SalvaPDFTest, AFailingThirdPageWritesNothingAndComesForward)
{
    TSalvaPDFForm *f = apriPDF();
    ASSERT_NE(f, nullptr);
    abilita(frame(*f, 0));
    abilita(frame(*f, 1));
    // Page 2 is enabled but has no base path, while pages 0 and 1 are valid. If pages were written
    // as they were checked, those two would already be in the table when the third fails.
    frame(*f, 2).CheckAbilitaGenPDF->click();
    EXPECT_FALSE(f->ButtonOkClick());
    EXPECT_EQ(scripted.messages("warning"),
              QStringList{"E' necessario specificare un percorso base (DDT car.)"});
    // The page stack and the tab bar are separate widgets, so both are checked to have moved to
    // the failing page.
    EXPECT_EQ(f->NotebookSalvaPDF().currentIndex(), 2);
    EXPECT_EQ(f->TabSetSalvaPDF().currentIndex(), 2);
    EXPECT_TRUE(frame(*f, 2).ButtonPercorsoBase->isEnabled());
    EXPECT_FALSE(frame(*f, 0).ButtonPercorsoBase->isEnabled()) << "only the page shown";
    EXPECT_TRUE(valoriPDF().isEmpty());
    EXPECT_EQ(finestre("SalvaPDFForm").size(), 1);
    // There is no base path with ID 9. An unknown ID gets a different warning from a missing one.
    abilita(frame(*f, 2), "9");
    EXPECT_FALSE(f->ButtonOkClick());
    EXPECT_EQ(scripted.messages("warning").last(),
              "E' necessario specificare un percorso base valido (DDT car.)");
    abilita(frame(*f, 2), "2");
    EXPECT_TRUE(f->ButtonOkClick());
    // Pages left off store a null ID, which the filter drops, so what remains is 1, 1 and 2 for
    // pages 0, 1 and 2.
    EXPECT_EQ(archiveRows("SELECT TESTO FROM TABX WHERE NOME LIKE 'IDPercorsoPDF%' "
                          "AND TESTO IS NOT NULL ORDER BY CODICE"),
              (QStringList{"1", "1", "2"}));
}

TEST_F(SalvaPDFTest, ARowHeldByAnotherUserFailsTheWholeSave)
{
    runOn(archive(), {"INSERT INTO TABX (CODICE,NOME,TESTO) VALUES (1,'OffsetPDFCorr','5')",
                      "SET GENERATOR CODICETABXCOUNTER TO 1"});
    TSalvaPDFForm *f = apriPDF();
    ASSERT_NE(f, nullptr);
    // Gives the save something to write on a page other than the one holding the locked row, so a
    // partial save would leave a trace.
    abilita(frame(*f, 1));
    OtherUser altro(archive());
    // The update is left uncommitted, which keeps the row locked while the window tries to save
    // it.
    altro.execute("UPDATE TABX SET TESTO='6' WHERE CODICE=1");
    EXPECT_FALSE(f->ButtonOkClick());
    const QStringList errori = scripted.messages("error");
    ASSERT_EQ(errori.size(), 1);
    EXPECT_TRUE(errori.first().startsWith("Errore: il record è in uso")) << errori.first().toStdString();
    EXPECT_EQ(finestre("SalvaPDFForm").size(), 1);
    // The rollback frees the row and restores its 5, so any other value or extra row read next
    // could only come from the failed save.
    altro.rollback();
    EXPECT_EQ(valoriPDF(), QStringList{"OffsetPDFCorr|5|null"});
    EXPECT_EQ(frame(*f, 1).EditIDPercorso->text(), "1");
    // The same window can save again once the row is free. The total is 34 because the existing
    // row is reused and 33 are added.
    EXPECT_TRUE(f->ButtonOkClick());
    EXPECT_EQ(valoriPDF().size(), 34);
}

TEST_F(SalvaPDFTest, CancelWritesNothing)
{
    TSalvaPDFForm *f = apriPDF();
    ASSERT_NE(f, nullptr);
    // The page is changed first, so an empty table afterwards means that Cancel dropped real
    // input.
    abilita(frame(*f, 1));
    f->findChild<QPushButton *>("ButtonCancel")->click();
    EXPECT_TRUE(finestre("SalvaPDFForm").isEmpty());
    EXPECT_TRUE(valoriPDF().isEmpty());
}

TEST_F(SalvaPDFTest, TheBasePathComesFromTheSearchWindow)
{
    QStringList richieste;
    QList<int> idFinestre;
    QQueue<QString> risposte;
    risposte << "2" << "";
    // Stands in for the search window: the first call answers 2, the second an empty string for a
    // search that was left, and the third finds the queue empty and throws.
    apritoriFinestre().ApriDEZRicercheForm = [&](int, int idFinestra, const QString &xml) {
        idFinestre << idFinestra;
        richieste << xml;
        if (risposte.isEmpty())
            throw std::runtime_error("ricerca guasta");
        return risposte.dequeue();
    };
    TSalvaPDFForm *f = apriPDF();
    ASSERT_NE(f, nullptr);
    // The page must be brought forward first. The base path button is enabled only on the page
    // shown, and click() does nothing on a disabled button.
    f->TabSetSalvaPDF().setCurrentIndex(3);
    TFrameSalvaPDF &fr = frame(*f, 3);
    fr.CheckAbilitaGenPDF->click();
    fr.ButtonPercorsoBase->click();
    EXPECT_EQ(fr.EditIDPercorso->text(), "2");
    fr.TimerPercorsoTimer();
    EXPECT_EQ(fr.StaticPercorso->text(), cartella("due"));
    fr.ButtonPercorsoBase->click();
    EXPECT_EQ(fr.EditIDPercorso->text(), "2") << "leaving the search keeps the base path";
    fr.ButtonPercorsoBase->click();
    // The exception's own text is not shown; the user gets this fixed message.
    EXPECT_EQ(scripted.messages("error"), QStringList{"Errore nell'accesso alla DLL KorvaF"});
    ASSERT_EQ(richieste.size(), 3);
    // The second request carries the ID already in the box, so the search can start from the
    // current choice.
    EXPECT_TRUE(richieste.at(1).contains("<ValoreCampo>2</ValoreCampo>"));
    EXPECT_EQ(idFinestre, (QList<int>{0, 0, 0}));
}

TEST_F(SalvaPDFTest, ThePartialPathIsPickedInsideTheBasePath)
{
    ASSERT_TRUE(QDir(cartella("uno")).mkpath("anno/2026"));
    // This folder lies beside the base path and its name begins with the same letters, so a plain
    // comparison of prefixes would take it for a subfolder.
    ASSERT_TRUE(QDir(dir.path()).mkpath("dati/uno2"));
    TSalvaPDFForm *f = apriPDF();
    ASSERT_NE(f, nullptr);
    f->TabSetSalvaPDF().setCurrentIndex(1);
    TFrameSalvaPDF &fr = frame(*f, 1);
    fr.CheckAbilitaGenPDF->click();
    fr.ButtonPercorsoParziale->click();
    // value() gives an empty string when the index is missing, so a warning that never came fails
    // the comparison and does not read past the end of the list.
    EXPECT_EQ(scripted.messages("warning").value(0),
              "E' necessario specificare prima un percorso base");
    fr.EditIDPercorso->setText("9");
    fr.TimerPercorsoTimer();
    fr.ButtonPercorsoParziale->click();
    EXPECT_EQ(scripted.messages("warning").value(1),
              "E' necessario specificare prima un percorso base valido");
    abilita(fr);
    QString iniziale;
    scripted.modalHandlers.enqueue([&](QWidget &w) {
        auto &s = dynamic_cast<TSelDirForm &>(w);
        iniziale = s.PercorsoScelto();
        // A sibling that begins with the same letters is outside.
        EXPECT_TRUE(s.ImpostaCartella(cartella("uno2")));
        // The first Ok is refused because the folder is outside the base path, so the picker stays
        // and the handler goes on to choose a valid one.
        s.ButtonOkClick();
        EXPECT_TRUE(s.isVisible() || s.result() == QDialog::Accepted);
        EXPECT_EQ(s.CartellaCorrente(), cartella("uno")) << "back on the base path";
        EXPECT_TRUE(s.ImpostaCartella(cartella("uno/anno/2026")));
        s.ButtonOkClick();
        return s.result();
    });
    fr.ButtonPercorsoParziale->click();
    EXPECT_EQ(iniziale, cartella("uno"));
    EXPECT_EQ(scripted.messages("warning").value(2),
              QStringLiteral("Attenzione: è necessario specificare un percorso all'interno di "
                             "\"%1\"")
                  .arg(cartella("uno")));
    // Only the part below the base path is kept: uno/anno/2026 less uno gives anno/2026, with no
    // leading slash.
    EXPECT_EQ(fr.EditPercorsoParziale->text(), "anno/2026");
    EXPECT_TRUE(f->ButtonOkClick()) << scripted.messages().join("; ").toStdString();
    EXPECT_EQ(archiveRows("SELECT TESTO FROM TABX WHERE NOME='PercorsoParPDFDDT'"),
              QStringList{"anno/2026"});
}

TEST_F(SalvaPDFTest, TheHostOpensItModelessOnlyWithAnArchive)
{
    // Both calls return 0, so the result does not tell whether a window opened. That has to be
    // seen from the list of windows.
    EXPECT_EQ(ShowSalvaPDFFormX(2, 43), 0);
    EXPECT_TRUE(finestre("SalvaPDFForm").isEmpty());
    EXPECT_EQ(ShowSalvaPDFFormX(1, 42), 0);
    const QList<QWidget *> aperte = finestre("SalvaPDFForm");
    ASSERT_EQ(aperte.size(), 1);
    EXPECT_FALSE(aperte.first()->isModal());
    EXPECT_EQ(handleRegistrato(42), QString::number(aperte.first()->winId()));
}

} // namespace
} // namespace korvaf::test
