// The company form on an archive: the values stored and read back, the
// legal form looked up, a wrong year, a failed write, Cancel.
#include "settings/TKorvaForm.h"

#include "ArchivioSolaLettura.h"

#include "KorvaF.h"
#include "context/exports/ApritoriFinestre.h"
#include "support/HostCallFixture.h"
#include "support/OtherUser.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <stdexcept>

namespace korvaf::test {
namespace {

// Tests that replace the search window's opener do so in the table apritoriFinestre() returns,
// which outlives the test, so the fixture saves the entry beforehand and puts it back afterwards.
class KorvaFormTest : public HostCallTest
{
protected:
    void SetUp() override
    {
        HostCallTest::SetUp();
        ricercaPrima = apritoriFinestre().ApriDEZRicercheForm;
    }
    void TearDown() override
    {
        // The replacement may be a lambda holding references to a test's local variables, which
        // are gone once the test body returns; left in place, it could be called with dead
        // references.
        apritoriFinestre().ApriDEZRicercheForm = ricercaPrima;
        HostCallTest::TearDown();
    }

    // Opens the window as user 1 with window number 42 and finds it by object name. ASSERT cannot
    // be used in a function that returns a value, so a wrong count is reported here and callers
    // check for null themselves.
    TKorvaForm *apri()
    {
        ApriKorvaForm(1, 42);
        const QList<QWidget *> aperte = finestre("KorvaForm");
        EXPECT_EQ(aperte.size(), 1);
        return aperte.isEmpty() ? nullptr : static_cast<TKorvaForm *>(aperte.first());
    }

    static void ok(TKorvaForm &f) { f.findChild<QPushButton *>("ButtonOk")->click(); }

    // A row reads as name, value and user, for example Ditta_Provincia|RM|null, where the value
    // comes from TESTO or, when that is NULL, from MEMO. The order is that of CODICE, so the
    // positions used in the tests follow the order in which new rows got their codes.
    QStringList valori()
    {
        return archiveRows("SELECT NOME,COALESCE(TESTO,MEMO),UTENTE FROM TABX "
                           "WHERE NOME STARTING WITH 'Ditta_' ORDER BY CODICE");
    }

    std::function<QString(int, int, const QString &)> ricercaPrima;
};

TEST_F(KorvaFormTest, TheNineteenValuesAreStoredForAllUsersAndReadBack)
{
    TKorvaForm *f = apri();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), "Impostazione ditta - Utente: ROSSI - Ditta: DITTA1");
    // The memo for the name and the combo for the sex bring these to nineteen. The combo must not
    // be editable, as an editable one owns a line edit that would be counted here.
    EXPECT_EQ(f->findChildren<QLineEdit *>().size(), 17);
    f->MemoRagSoc().setPlainText("L'Officina\ndi Rossi");
    f->Edit("Ditta_Cognome").setText("D'Amico");
    f->ComboSesso().setCurrentIndex(2);
    f->Edit("Ditta_Provincia").setText("RM");
    f->Edit("Ditta_AnnoCorrente").setText("2026");
    ok(*f);
    EXPECT_TRUE(scripted.messages().isEmpty()) << scripted.messages().join("; ").toStdString();
    EXPECT_TRUE(finestre("KorvaForm").isEmpty());
    const QStringList righe = valori();
    ASSERT_EQ(righe.size(), 19);
    EXPECT_EQ(righe.at(0), "Ditta_Codice|null|null") << "an empty value is NULL";
    // On saving, the apostrophe becomes an acute accent and the line feed a CR LF pair.
    EXPECT_EQ(righe.at(1), "Ditta_RagSoc|L´Officina\r\ndi Rossi|null");
    EXPECT_EQ(righe.at(2), "Ditta_Cognome|D´Amico|null");
    EXPECT_EQ(righe.at(4), "Ditta_Sesso|F|null");
    EXPECT_EQ(righe.at(10), "Ditta_Provincia|RM|null");
    EXPECT_EQ(righe.at(18), "Ditta_AnnoCorrente|2026|null");
    EXPECT_EQ(archiveRows("SELECT COUNT(*) FROM TABX WHERE NOME='Ditta_RagSoc' AND TESTO IS NULL"),
              QStringList{"1"})
        << "the name is kept in the memo column";

    liberaChiuse();
    f = apri();
    ASSERT_NE(f, nullptr);
    // Reading back restores the line feed but not the apostrophe: the accent is what the archive
    // holds.
    EXPECT_EQ(f->MemoRagSoc().toPlainText(), "L´Officina\ndi Rossi");
    EXPECT_EQ(f->Edit("Ditta_Cognome").text(), "D´Amico");
    EXPECT_EQ(f->ComboSesso().currentText(), "F");
    EXPECT_EQ(f->Edit("Ditta_AnnoCorrente").text(), "2026");
}

TEST_F(KorvaFormTest, StoredValuesShowWholeAndAnUnknownSexShowsNoChoice)
{
    // These rows bring their own codes, so the generator is moved to 3; otherwise rows added by
    // the save could be given codes already in use.
    runOn(archive(), {"INSERT INTO TABX (CODICE,NOME,TESTO) VALUES (1,'Ditta_Sesso','X')",
                      "INSERT INTO TABX (CODICE,NOME,TESTO) VALUES (2,'Ditta_Provincia','ROMA')",
                      "INSERT INTO TABX (CODICE,NOME,MEMO) VALUES (3,'Ditta_RagSoc','a\nb')",
                      "SET GENERATOR CODICETABXCOUNTER TO 3"});
    TKorvaForm *f = apri();
    ASSERT_NE(f, nullptr);
    // X is not among the combo's choices, so no entry is selected rather than a wrong one.
    EXPECT_EQ(f->ComboSesso().currentIndex(), -1);
    EXPECT_EQ(f->Edit("Ditta_Provincia").text(), "ROMA");
    EXPECT_EQ(f->MemoRagSoc().toPlainText(), "a\nb") << "a name stored with LF alone";
    // Typing stops at the limit, shortening does not.
    QLineEdit &provincia = f->Edit("Ditta_Provincia");
    provincia.end(false);
    QTest::keyClicks(&provincia, "X");
    EXPECT_EQ(provincia.text(), "ROMA");
    QTest::keyClick(&provincia, Qt::Key_Backspace);
    EXPECT_EQ(provincia.text(), "ROM");
    QTest::keyClick(&provincia, Qt::Key_Backspace);
    QTest::keyClicks(&provincia, "X");
    EXPECT_EQ(provincia.text(), "RO") << "still longer than typing allows";
    QTest::keyClick(&provincia, Qt::Key_Backspace);
    // With one letter left, M brings the text to the limit of two and X is refused.
    QTest::keyClicks(&provincia, "MX");
    EXPECT_EQ(provincia.text(), "RM");
    // Text set by the program is not held to the typing limit, so the save below gets all four
    // letters.
    provincia.setText("ROMA");
    ok(*f);
    EXPECT_EQ(archiveRows("SELECT TESTO FROM TABX WHERE NOME IN ('Ditta_Sesso','Ditta_Provincia')"
                          " ORDER BY CODICE"),
              (QStringList{"", "ROMA"}));
    // The name was not edited, yet saving gives its bare LF the CR LF form.
    EXPECT_EQ(archiveRows("SELECT MEMO FROM TABX WHERE NOME='Ditta_RagSoc'"),
              QStringList{"a\r\nb"});
}

TEST_F(KorvaFormTest, AWrongYearIsRefusedAndNothingIsWritten)
{
    TKorvaForm *f = apri();
    ASSERT_NE(f, nullptr);
    f->Edit("Ditta_Codice").setText("D1");
    f->Edit("Ditta_AnnoCorrente").setText("20a5");
    ok(*f);
    EXPECT_EQ(scripted.messages("warning"),
              QStringList{"Attenzione: l'anno impostato non è valido"});
    EXPECT_EQ(finestre("KorvaForm").size(), 1);
    EXPECT_TRUE(valori().isEmpty());
    EXPECT_EQ(f->Edit("Ditta_Codice").text(), "D1");
    f->Edit("Ditta_AnnoCorrente").clear();
    ok(*f);
    EXPECT_EQ(valori().size(), 19) << "an empty year is accepted";
}

TEST_F(KorvaFormTest, ACharacterTheArchiveCannotHoldIsRefusedNamingTheFieldAndNothingIsWritten)
{
    TKorvaForm *f = apri();
    ASSERT_NE(f, nullptr);
    f->Edit("Ditta_Codice").setText("D1");
    // The ó can be stored and ☕ cannot, so the message has to name just the one character, and the
    // field by its label Città, not its key.
    f->Edit("Ditta_Citta").setText("Kraków ☕");
    ok(*f);
    EXPECT_EQ(scripted.messages(),
              QStringList{"Impossibile salvare: il campo Città contiene «☕», che non è fra i "
                          "caratteri che l'archivio può memorizzare.\nNessun valore è stato "
                          "salvato."});
    EXPECT_EQ(finestre("KorvaForm").size(), 1);
    EXPECT_TRUE(valori().isEmpty());
    f->Edit("Ditta_Citta").setText("Kraków");
    ok(*f);
    EXPECT_EQ(valori().size(), 19) << "a letter of the archive's character set is stored";
}

TEST_F(KorvaFormTest, ARowHeldByAnotherUserFailsTheWholeSave)
{
    runOn(archive(), {"INSERT INTO TABX (CODICE,NOME,TESTO) VALUES (1,'Ditta_Fax','06')",
                      "SET GENERATOR CODICETABXCOUNTER TO 1"});
    TKorvaForm *f = apri();
    ASSERT_NE(f, nullptr);
    f->Edit("Ditta_Codice").setText("D1");
    f->Edit("Ditta_Fax").setText("07");
    OtherUser altro(archive());
    // Left uncommitted, the update holds the row, and the form's own write to Ditta_Fax runs into
    // it.
    altro.execute("UPDATE TABX SET TESTO='08' WHERE CODICE=1");
    ok(*f);
    const QStringList errori = scripted.messages("error");
    ASSERT_EQ(errori.size(), 1);
    // Another user's row is no fault of the program.
    EXPECT_TRUE(errori.first().startsWith("Errore: il record è in uso")) << errori.first().toStdString();
    EXPECT_EQ(finestre("KorvaForm").size(), 1);
    altro.rollback();
    // Ditta_Codice had no row before; it would appear here if the values were committed one by
    // one.
    EXPECT_EQ(valori(), QStringList{"Ditta_Fax|06|null"}) << "nothing stored";
    EXPECT_EQ(f->Edit("Ditta_Fax").text(), "07") << "what was typed stays";
    ok(*f);
    // Eighteen values get new rows and the existing fax row is updated, not doubled.
    EXPECT_EQ(valori().size(), 19);
}

TEST_F(KorvaFormTest, AnArchiveThatRefusesWritesSaysWhyAndKeepsTheWindow)
{
    impostaSolaLettura(archive(), true);
    TKorvaForm *f = apri();
    ASSERT_NE(f, nullptr);
    f->Edit("Ditta_Codice").setText("D1");
    ok(*f);
    const QStringList errori = scripted.messages("error");
    ASSERT_EQ(errori.size(), 1) << scripted.messages().join("; ").toStdString();
    EXPECT_TRUE(errori.first().startsWith("Errore: ")) << errori.first().toStdString();
    EXPECT_TRUE(errori.first().contains("sola lettura")) << errori.first().toStdString();
    EXPECT_EQ(finestre("KorvaForm").size(), 1);
    // The window goes before the mode is switched back, since Firebird changes a database's
    // read-only mode only with exclusive access.
    f->close();
    liberaChiuse();
    impostaSolaLettura(archive(), false);
    EXPECT_TRUE(valori().isEmpty());
}

TEST_F(KorvaFormTest, CancelWritesNothing)
{
    TKorvaForm *f = apri();
    ASSERT_NE(f, nullptr);
    f->Edit("Ditta_Codice").setText("D1");
    f->findChild<QPushButton *>("ButtonCancel")->click();
    EXPECT_TRUE(finestre("KorvaForm").isEmpty());
    EXPECT_TRUE(valori().isEmpty());
}

TEST_F(KorvaFormTest, TheLegalFormComesFromTheSearchWindow)
{
    QStringList richieste;
    QList<int> finestreRichieste;
    QQueue<QString> risposte;
    // Three clicks are made against two answers: a code, an empty string for leaving without a
    // choice, and then an empty queue that makes the opener throw.
    risposte << "SRL" << "";
    apritoriFinestre().ApriDEZRicercheForm = [&](int utente, int idFinestra, const QString &xml) {
        EXPECT_EQ(utente, 1);
        finestreRichieste << idFinestra;
        richieste << xml;
        if (risposte.isEmpty())
            throw std::runtime_error("finestra di ricerca guasta");
        return risposte.dequeue();
    };
    TKorvaForm *f = apri();
    ASSERT_NE(f, nullptr);
    QLineEdit &natura = f->Edit("Ditta_NaturaGiuridica");
    QPushButton *bottone = f->findChild<QPushButton *>("ButtonNaturaGiuridica");
    // The ampersand checks that the field's text is escaped before it goes into the request's XML.
    natura.setText("A&B");
    bottone->click();
    EXPECT_EQ(natura.text(), "SRL");
    bottone->click();
    EXPECT_EQ(natura.text(), "SRL") << "leaving the search without a choice keeps the code";
    bottone->click();
    EXPECT_EQ(natura.text(), "SRL");
    // The opener's exception is caught inside the click and becomes a message; the window and the
    // code in the field stay.
    EXPECT_EQ(scripted.messages("error"), QStringList{"Errore nell'accesso alla DLL KorvaF"});
    EXPECT_EQ(finestre("KorvaForm").size(), 1);
    ASSERT_EQ(richieste.size(), 3);
    EXPECT_TRUE(richieste.at(0).contains("<ValoreCampo>A&amp;B</ValoreCampo>"));
    // The second request carries the code chosen in the first, so the field is read afresh when
    // the button is clicked.
    EXPECT_TRUE(richieste.at(1).contains("<ValoreCampo>SRL</ValoreCampo>"));
    EXPECT_EQ(finestreRichieste, (QList<int>{0, 0, 0}));
}

TEST_F(KorvaFormTest, TheHostOpensItModelessOnlyWithAnArchive)
{
    // Returns 0 here as for the window that does open below, so the result does not tell the host
    // whether it worked.
    EXPECT_EQ(ShowKorvaFormX(2, 43), 0);
    EXPECT_TRUE(finestre("KorvaForm").isEmpty());
    EXPECT_FALSE(scripted.messages("error").isEmpty()) << "the failure to connect is told";
    EXPECT_EQ(ShowKorvaFormX(1, 42), 0);
    const QList<QWidget *> aperte = finestre("KorvaForm");
    ASSERT_EQ(aperte.size(), 1);
    EXPECT_FALSE(aperte.first()->isModal());
    EXPECT_EQ(handleRegistrato(42), QString::number(aperte.first()->winId()));
}

} // namespace
} // namespace korvaf::test
