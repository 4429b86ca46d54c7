// The search window played by the host stand-in on the demo's customers:
// a filter typed, a row chosen and returned, or the window closed.
#include "EsecuzioneHost.h"

#include "support/CallContextFixture.h"

#include <QFile>

using namespace korvaf::test;

namespace {

// The request brings its own double quotes because it takes the place of %1 as one argument of the
// script's call step, and the label "Ragione sociale" holds a space. CampiRitorno lists CODICE,
// RAGIONESOCIALE and CITTA in the order in which the first test expects them back.
const QString richiestaClienti = QStringLiteral(
    "\"<DEZForm><NomeTabella>CLIENTI</NomeTabella><CodiceProgetto>11</CodiceProgetto>"
    "<SituazioneDEZGrid>1</SituazioneDEZGrid><CodiceProgettoForm>11</CodiceProgettoForm>"
    "<SituazioneForm>1</SituazioneForm><CampiRic><CampoRic><Nome>RAGIONESOCIALE</Nome>"
    "<Etichetta>Ragione sociale</Etichetta></CampoRic><CampoRic><Nome>CITTA</Nome>"
    "<Etichetta>Città</Etichetta></CampoRic></CampiRic><CampiRitorno><CampoRitorno>CODICE"
    "</CampoRitorno><CampoRitorno>RAGIONESOCIALE</CampoRitorno><CampoRitorno>CITTA"
    "</CampoRitorno></CampiRitorno></DEZForm>\"");

class RicercaDemoHostTest : public ::testing::Test
{
protected:
    // The script is closed before the host starts, so its text is on disk when the host opens it.
    // The check is an EXPECT because an ASSERT returns without a value, which does not compile in
    // a function that returns a result.
    EsitoHost esegui(const QString &copione) const
    {
        QFile file(dir.file(QStringLiteral("copione.txt")));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(copione.toUtf8());
        file.close();
        return eseguiHost({QStringLiteral("--script"), dir.file(QStringLiteral("copione.txt")),
                           QStringLiteral("demo"), dir.file(QStringLiteral("demo"))});
    }
    QString archivio() const { return dir.file(QStringLiteral("demo/archivi/demo/archivio.fdb")); }

    // GoogleTest builds a new fixture for each test, so the two runs share neither the script nor
    // the demo archive.
    TempDir dir;
};

} // namespace

TEST_F(RicercaDemoHostTest, FiltroRigaERitornaStampaIlCliente)
{
    const EsitoHost esito = esegui(QStringLiteral("call ShowDEZRicercheFormY 1 1 %1\n"
                                                  "wait-window Ricerca\n"
                                                  "set FBCITTA mil\n"
                                                  "keys Return\n"
                                                  "click GridMain\n"
                                                  "row 3\n"
                                                  "click \"&Ritorna\"\n")
                                       .arg(richiestaClienti));
    ASSERT_EQ(esito.codice, 0) << esito.errori.toStdString();
    // The expected rows come from the archive the run has used, with "mil" sought in upper case
    // anywhere in the city; ordered by CODICE, the script's row 3 is index 2 here.
    const QStringList attesi = rowsOf(archivio(),
                                      "SELECT CODICE,RAGIONESOCIALE,CITTA FROM CLIENTI WHERE "
                                      "UPPER(CITTA) LIKE '%MIL%' ORDER BY CODICE");
    ASSERT_GE(attesi.size(), 3);
    EXPECT_EQ(esito.uscita, "0\n" + QString(attesi.at(2)).replace('|', ';') + "\n");
}

TEST_F(RicercaDemoHostTest, ChiudiDaTestoVuoto)
{
    // The filter with an apostrophe goes first and the second one replaces it, so the run must
    // survive the quote and still find a row 2.
    const EsitoHost esito = esegui(QStringLiteral("call ShowDEZRicercheFormY 1 1 %1\n"
                                                  "wait-window Ricerca\n"
                                                  "set FBRAGIONESOCIALE \"d'angelo\"\n"
                                                  "keys Return\n"
                                                  "set FBRAGIONESOCIALE rossi\n"
                                                  "keys Return\n"
                                                  "row 2\n"
                                                  "click \"&Chiudi\"\n")
                                       .arg(richiestaClienti));
    ASSERT_EQ(esito.codice, 0) << esito.errori.toStdString();
    // A row was chosen, yet after Chiudi the second line stays empty.
    EXPECT_EQ(esito.uscita, "0\n\n");
}
