// The demo's customers changed end to end by scripts of the host stand-in:
// a customer added through the record dialog, edited, found by the search
// window and deleted,
// the archive read after each step.
#include "support/SqlRows.h"
#include "support/TempDir.h"

#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

namespace korvaf::test {
namespace {

const QString kRichiesta = QStringLiteral(
    "<DEZForm><NomeTabella>CLIENTI</NomeTabella><TitoloForm>Clienti</TitoloForm>"
    "<CodiceProgetto>1</CodiceProgetto><SituazioneDEZGrid>1</SituazioneDEZGrid>"
    "<CodiceProgettoForm>1</CodiceProgettoForm><SituazioneForm>1</SituazioneForm><CampiVis>"
    "<Campo><Nome>CODICE</Nome><Etichetta>Codice</Etichetta></Campo>"
    "<Campo><Nome>RAGIONESOCIALE</Nome><Etichetta>Ragione sociale</Etichetta></Campo>"
    "</CampiVis><Ricerche><NomeTabella>CLIENTI</NomeTabella><CodiceProgetto>1</CodiceProgetto>"
    "<SituazioneDEZGrid>2</SituazioneDEZGrid><CodiceProgettoForm>1</CodiceProgettoForm>"
    "<SituazioneForm>2</SituazioneForm><CampiRic><CampoRic><Nome>CODICE</Nome>"
    "<Etichetta>Codice</Etichetta></CampoRic></CampiRic><CampiRitorno><CampoRitorno>CODICE"
    "</CampoRitorno></CampiRitorno></Ricerche></DEZForm>");

class ClientiDemoTest : public ::testing::Test
{
protected:
    // Plays the script's steps in a table window on the demo's customers;
    // what the host wrote to its standard error.
    QString copione(const QString &passi)
    {
        QProcess p;
        QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
        ambiente.insert("QT_QPA_PLATFORM", "offscreen");
        p.setProcessEnvironment(ambiente);
        p.start(QStringLiteral(KORVAF_HOST_FILE), {"--script", "-", "demo", demo()});
        p.write(("call ShowDEZFormY 1 1 \"" + kRichiesta + "\"\nwait-window Clienti\n" + passi
                 + "close\n")
                    .toUtf8());
        p.closeWriteChannel();
        EXPECT_TRUE(p.waitForFinished(180000));
        const QString errori = QString::fromUtf8(p.readAllStandardError());
        EXPECT_EQ(p.exitCode(), 0) << errori.toStdString();
        return errori;
    }
    QString demo() const { return dir.file("demo"); }
    QStringList cliente()
    {
        return rowsOf(demo() + "/archivi/demo/archivio.fdb",
                      "SELECT CODICE, RAGIONESOCIALE, CITTA FROM CLIENTI WHERE CODICE = 'Z99999'",
                      ColumnTexts::Trimmed);
    }

    TempDir dir;
};

TEST_F(ClientiDemoTest, AddEditAndDeleteACustomer)
{
    copione("click ButtonNuovo\nwait-window Nuovo\nset IBCODICE Z99999\n"
            "set IBRAGIONESOCIALE \"Prova l'Aquila Srl\"\nset IBCITTA Milano\nclick BitBtnOk\n");
    EXPECT_EQ(cliente(), QStringList({"Z99999|Prova l\u00B4Aquila Srl|Milano"}));

    copione("row CODICE Z99999\nclick ButtonEdit\nwait-window Edita\n"
            "set IBRAGIONESOCIALE \"Prova Srl\"\nclick BitBtnOk\n");
    EXPECT_EQ(cliente(), QStringList({"Z99999|Prova Srl|Milano"}));

    const QString errori = copione("row CODICE Z99999\nanswer No\nclick ButtonElimina\n");
    EXPECT_TRUE(errori.contains("Eliminare il record selezionato?")) << errori.toStdString();
    EXPECT_EQ(cliente().size(), 1);
    // Found through the search window, then deleted: had the search not
    // moved the window to it, another customer would go.
    copione("click ButtonRicerche\nwait-window Ricerca\nset FBCODICE Z99999\nkeys Return\n"
            "click \"&Ritorna\"\nanswer Sì\nclick ButtonElimina\n");
    EXPECT_TRUE(cliente().isEmpty());
    EXPECT_EQ(rowsOf(demo() + "/archivi/demo/archivio.fdb", "SELECT COUNT(*) FROM CLIENTI"),
              QStringList({"600"}));
}

TEST_F(ClientiDemoTest, ARefusedDuplicateKeyIsMendedWithoutTypingTheRestAgain)
{
    // "ros" found by F5 on the name column; then a new customer under a
    // code already taken, refused, and saved under another one.
    const QString errori = copione(
        "click GridMain\nkeys Right\nkeys F5\nwait-window \"Ricerca su\"\ntype ros\nkeys Return\n"
        "wait-window Clienti\nrow RAGIONESOCIALE \"Russo Andrea\"\nkeys F6\n"
        "click ButtonNuovo\nwait-window Nuovo\nset IBCODICE C00001\n"
        "set IBRAGIONESOCIALE \"Prova Rossi Srl\"\nset IBCITTA Milano\nanswer Ok\nclick BitBtnOk\n"
        "expect-message \"esiste già un record con lo stesso valore della chiave\"\n"
        "wait-window Nuovo\nset IBCODICE Z99999\nclick BitBtnOk\nwait-window Clienti\n"
        "row CODICE Z99999\n");
    EXPECT_TRUE(errori.contains("E' avvenuto un errore durante l' inserimento del nuovo record."))
        << errori.toStdString();
    EXPECT_EQ(cliente(), QStringList({"Z99999|Prova Rossi Srl|Milano"}));
    EXPECT_EQ(rowsOf(demo() + "/archivi/demo/archivio.fdb",
                     "SELECT RAGIONESOCIALE FROM CLIENTI WHERE CODICE = 'C00001'",
                     ColumnTexts::Trimmed),
              QStringList({"Giardinaggio De Luca S.r.l."}));
}

} // namespace
} // namespace korvaf::test
