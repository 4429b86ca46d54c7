// The table window's duplicate command with the library's own copy and
// paste, in this process, on one archive.

#include "tableforms/TCSDForm.h"

#include "copypaste/copia/CopiaRecord.h"
#include "copypaste/incolla/IncollaRecord.h"
#include "copypaste/incolla/TIncollaForm.h"
#include "context/exports/ApritoriFinestre.h"
#include "platform/dataset/Field.h"
#include "platform/firebird/datasets/TIBQuery.h"
#include "platform/ui/Clipboard.h"
#include "support/HostCallFixture.h"

#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace korvaf::test {
namespace {

// Opens the window on CLIENTI, placed on the row whose CODICE is 2, with GEN_CLIENTI as the source
// of new CODICE values.
const QString kRichiesta = QStringLiteral(
    "<DEZForm><NomeTabella>CLIENTI</NomeTabella><TitoloForm>Clienti</TitoloForm>"
    "<CodiceProgetto>3</CodiceProgetto><SituazioneDEZGrid>4</SituazioneDEZGrid>"
    "<CodiceProgettoForm>5</CodiceProgettoForm><SituazioneForm>6</SituazioneForm>"
    "<GeneratoreCampo>CODICE</GeneratoreCampo><GeneratoreNome>GEN_CLIENTI</GeneratoreNome>"
    "<PosizionaCampo><Campo><NomeCampo>CODICE</NomeCampo><ValoreCampo>2</ValoreCampo></Campo>"
    "</PosizionaCampo></DEZForm>");

class DuplicaRecordTest : public HostCallTest
{
protected:
    void SetUp() override
    {
        HostCallTest::SetUp();
        // Taken before the two registrations, so that TearDown can put the openers back as they
        // were and other tests do not inherit them.
        m_salvati = apritoriFinestre();
        RegistraCopiaRecord();
        RegistraIncollaRecord();
        // A known text, which shows later whether a copy replaced the clipboard's content.
        ui::setClipboardText(QStringLiteral("appunti precedenti"));
        // Row 2 is the one duplicated and holds the delicate values: an accent, a date whose day
        // and month could be swapped, decimals and a blob with a zero byte. Its name is split into
        // two literals because the A of Angelo is a hex digit and would otherwise be read as part
        // of the \xb4 escape. The generator stands at 10, so the next key is 11.
        runOn(archive(), {"CREATE TABLE CLIENTI (CODICE INTEGER NOT NULL PRIMARY KEY, "
                          "NOME VARCHAR(40), NATO DATE, FIDO NUMERIC(15,2), DATI BLOB SUB_TYPE 0)",
                          "CREATE TABLE INDIRIZZI (CLIENTE INTEGER, VIA VARCHAR(30))",
                          "INSERT INTO CLIENTI VALUES (1, 'Rossi', '2001-01-13', 10, NULL)",
                          "INSERT INTO CLIENTI VALUES (2, 'D\xc2\xb4" "Angelo', '2024-03-05', 1234.5, "
                          "x'00FFE9')",
                          "INSERT INTO INDIRIZZI VALUES (2, 'Via Roma')",
                          "CREATE GENERATOR GEN_CLIENTI", "SET GENERATOR GEN_CLIENTI TO 10"});
    }
    void TearDown() override
    {
        apritoriFinestre() = m_salvati;
        HostCallTest::TearDown();
    }

    static void clic(QWidget &w, const char *nome)
    {
        // nome must be the object name of an existing button: the result of the search is used
        // unchecked.
        w.findChild<QPushButton *>(QString::fromLatin1(nome))->click();
    }
    static QString codiceCorrente(TCSDForm &f)
    {
        // A missing field gives a marker text, so the comparison fails with a readable value
        // instead of crashing on a null pointer.
        TField *campo = f.QueryMain().FindField(QStringLiteral("CODICE"));
        return campo ? campo->Text() : QStringLiteral("(nessun campo)");
    }

    QStringList clienti()
    {
        return rowsOf(archive(), QStringLiteral("SELECT CODICE, NOME, NATO, FIDO, DATI FROM CLIENTI "
                                                "ORDER BY CODICE"));
    }

    ApritoriFinestre m_salvati;
};

TEST_F(DuplicaRecordTest, TheDuplicateButtonCopiesTheRowAndPastesItUnderANewKey)
{
    QString codiceMostrato;
    QStringList codiciDopo;
    // ApriDEZForm runs the window modally, so the handlers are queued beforehand and taken in
    // order. The first serves the table window; the second serves the paste dialog, which opens
    // while the click in the first is still running.
    scripted.modalHandlers.enqueue([&](QWidget &w) {
        auto &f = static_cast<TCSDForm &>(w);
        clic(f, "ButtonDuplica");
        // The window was refreshed: it shows the pasted row.
        for (f.QueryMain().First(); !f.QueryMain().Eof(); f.QueryMain().Next())
            codiciDopo << codiceCorrente(f);
        return 1;
    });
    // The paste dialog: the key it offers is the generator's next value.
    scripted.modalHandlers.enqueue([&](QWidget &w) {
        auto &d = static_cast<TIncollaForm &>(w);
        auto *codice = d.PanelLav->findChild<QLineEdit *>(QStringLiteral("IBCODICE"));
        if (codice)
            codiceMostrato = codice->text();
        // The click does the paste and sets the dialog's result, which is then handed back as the
        // outcome of the modal run.
        d.BitBtnOk->click();
        return d.result();
    });
    ApriDEZForm(1, 42, kRichiesta);
    EXPECT_EQ(codiceMostrato, "11");
    // Row 2 is unchanged and row 11 differs from it only in the key. The blob shows as three
    // characters, the first of them U+0000; QStringLiteral stores its length, so the text is not
    // cut there.
    EXPECT_EQ(clienti(), (QStringList{"1|Rossi|13/01/2001|10|null",
                                      QStringLiteral("2|D\u00b4Angelo|05/03/2024|1234,5|\u0000\u00ff\u00e9"),
                                      QStringLiteral("11|D\u00b4Angelo|05/03/2024|1234,5|\u0000\u00ff\u00e9")}))
        << clienti().join(QLatin1Char('\n')).toStdString();
    // The window's request names no detail table: the copy is the row alone.
    EXPECT_EQ(rowsOf(archive(), QStringLiteral("SELECT CLIENTE, VIA FROM INDIRIZZI")),
              QStringList{"2|Via Roma"});
    EXPECT_EQ(scripted.messages(), QStringList());
    // An empty queue proves that the paste dialog was really opened.
    EXPECT_TRUE(scripted.modalHandlers.isEmpty());
    EXPECT_EQ(codiciDopo, (QStringList{"1", "2", "11"}));
}

TEST_F(DuplicaRecordTest, ARowNoLongerThereIsNotCopiedAndNothingIsPasted)
{
    bool incollato = false;
    scripted.modalHandlers.enqueue([&](QWidget &w) {
        auto &f = static_cast<TCSDForm &>(w);
        // Another user deletes the row the window shows.
        runOn(archive(), {"DELETE FROM CLIENTI WHERE CODICE = 2"});
        // The row was deleted after the window had loaded it, so the window still shows it when
        // the button is pressed.
        clic(f, "ButtonDuplica");
        return 1;
    });
    // Queued only to catch a paste dialog that must not appear. It has to remain in the queue,
    // hence the size of 1 below.
    scripted.modalHandlers.enqueue([&](QWidget &) {
        incollato = true;
        return 1;
    });
    ApriDEZForm(1, 42, kRichiesta);
    EXPECT_FALSE(incollato);
    EXPECT_EQ(scripted.modalHandlers.size(), 1);
    EXPECT_EQ(clienti(), QStringList{"1|Rossi|13/01/2001|10|null"});
    // The copy told why; the clipboard kept what it held.
    EXPECT_EQ(scripted.messages("warning").size(), 1) << scripted.messages().join('\n').toStdString();
    EXPECT_EQ(ui::clipboardText(), "appunti precedenti");
}

} // namespace
} // namespace korvaf::test
