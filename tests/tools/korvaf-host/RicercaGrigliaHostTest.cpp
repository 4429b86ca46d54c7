// The grid's field search played by the host stand-in on the demo's
// customers in the table window: F5 on the code column opens the search
// window, the text typed filters the grid (codes from it on, the search's
// default ">="), Return keeps the filter, F6 and Escape take it away.
// What the grid shows is read back through the script's `row` step: a row
// that is not there ends the run with the step's line and reason.
#include "EsecuzioneHost.h"

#include "support/TempDir.h"

#include <QFile>

using namespace korvaf::test;

namespace {

const QString richiestaClienti = QStringLiteral(
    "\"<DEZForm><NomeTabella>CLIENTI</NomeTabella><CodiceProgetto>1</CodiceProgetto>"
    "<SituazioneDEZGrid>1</SituazioneDEZGrid><CodiceProgettoForm>1</CodiceProgettoForm>"
    "<SituazioneForm>1</SituazioneForm><TitoloForm>Clienti</TitoloForm></DEZForm>\"");

// The table window open, the grid focused on its first column (the code).
const QString apertura = QStringLiteral("call ShowDEZFormY 1 1 %1\n"
                                        "wait-window Clienti\n"
                                        "click GridMain\n")
                             .arg(richiestaClienti);
// The search window on the code, "C00595" typed and confirmed.
const QString filtro = QStringLiteral("keys F5\n"
                                      "wait-window Ricerca\n"
                                      "type C00595\n"
                                      "keys Return\n"
                                      "wait-window Clienti\n");

struct CasoRicerca
{
    const char *nome;
    QString passi;   // after the window's opening
    int codice;      // how the host ends
    QString errore;  // what it writes of the failed step ("" if none)
};

class RicercaGrigliaHostTest : public ::testing::TestWithParam<CasoRicerca>
{
protected:
    static void SetUpTestSuite() { dir = new TempDir; }
    static void TearDownTestSuite()
    {
        delete dir;
        dir = nullptr;
    }

    static EsitoHost esegui(const QString &copione)
    {
        QFile file(dir->file(QStringLiteral("copione.txt")));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(copione.toUtf8());
        file.close();
        return eseguiHost({QStringLiteral("--script"), dir->file(QStringLiteral("copione.txt")),
                           QStringLiteral("demo"), dir->file(QStringLiteral("demo"))});
    }

    static EsitoHost eseguiConStampa(const QString &copione)
    {
        QFile file(dir->file(QStringLiteral("copione.txt")));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(copione.toUtf8());
        file.close();
        QFile::remove(logStampa());
        OpzioniHost opzioni;
        opzioni.ambiente.insert(QStringLiteral("NIRP_LOG"), logStampa());
        // The listing's PDF stays in the test's folder.
        opzioni.ambiente.insert(QStringLiteral("NIRP_PDF_DIR"), dir->path());
        return eseguiHost({QStringLiteral("--script"), dir->file(QStringLiteral("copione.txt")),
                           QStringLiteral("demo"), dir->file(QStringLiteral("demo"))},
                          opzioni);
    }
    static QString logStampa() { return dir->file(QStringLiteral("nirp.log")); }

    static TempDir *dir;
};

TempDir *RicercaGrigliaHostTest::dir = nullptr;

// Line numbers count the opening's three lines and the filter's five.
const CasoRicerca casi[] = {
    // The six codes from C00595 on, and no more.
    {"FiltroTieneSoloICodiciDalTesto",
     filtro + QStringLiteral("row 1\nrow CODICE C00595\nrow CODICE C00600\nrow 6\nrow 7\n"), 3,
     QStringLiteral("korvaf-host: riga 13: la griglia ha 6 righe")},
    {"FiltroToglieICodiciPrima", filtro + QStringLiteral("row CODICE C00594\n"), 3,
     QStringLiteral("korvaf-host: riga 9: nessuna riga con CODICE = \"C00594\"")},
    // F6 gives back every customer.
    {"F6AnnullaIlFiltro",
     filtro + QStringLiteral("click GridMain\nkeys F6\nrow CODICE C00001\nrow 600\n"), 0, QString()},
    // Escape in the search window leaves it and takes the filter away.
    {"EscapeNellaFinestraToglieIlFiltro",
     QStringLiteral("keys F5\nwait-window Ricerca\ntype C00595\nkeys Escape\n"
                    "wait-window Clienti\nrow CODICE C00001\nrow 600\n"),
     0, QString()},
    // The popup's items are chosen by caption; one it lacks is the step's failure.
    {"VoceDiMenuInesistente", QStringLiteral("menu Esporta\n"), 3,
     QStringLiteral("korvaf-host: riga 4: nessuna voce di menu \"Esporta\" nella finestra")},
};

} // namespace

TEST_P(RicercaGrigliaHostTest, PassiSullaGriglia)
{
    const CasoRicerca &caso = GetParam();
    const EsitoHost esito = esegui(apertura + caso.passi + QStringLiteral("close\n"));
    EXPECT_EQ(esito.codice, caso.codice) << esito.errori.toStdString();
    if (caso.errore.isEmpty())
        EXPECT_FALSE(esito.errori.contains(QLatin1String("korvaf-host: riga")))
            << esito.errori.toStdString();
    else
        EXPECT_TRUE(esito.errori.contains(caso.errore)) << esito.errori.toStdString();
}

// The popup's "Stampa" after a search: its options dialog, the preview
// asked, one call of the report engine with the grid's query as it
// stands, the search's condition included.
TEST_F(RicercaGrigliaHostTest, StampaDopoLaRicercaStampaIlFiltro)
{
    const EsitoHost esito = eseguiConStampa(apertura + filtro
                                            + QStringLiteral("menu Stampa\n"
                                                             "wait-window \"Stampa CLIENTI\"\n"
                                                             "click ButtonAnteprima\n"
                                                             "close\n"));
    ASSERT_EQ(esito.codice, 0) << esito.errori.toStdString();
    QFile log(logStampa());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString testo = QString::fromUtf8(log.readAll());
    EXPECT_EQ(testo.count(QLatin1String("=== utente 1 modo 0")), 1) << testo.toStdString();
    const qsizetype inizio = testo.indexOf(QLatin1String("<SQLStampa>"));
    const qsizetype fine = testo.indexOf(QLatin1String("</SQLStampa>"));
    ASSERT_GE(inizio, 0);
    ASSERT_GT(fine, inizio);
    const QString sql = testo.mid(inizio, fine - inizio);
    EXPECT_TRUE(sql.contains(QLatin1String("C00595"))) << sql.toStdString();
    EXPECT_TRUE(sql.contains(QLatin1String("&quot;CLIENTI&quot;"))) << sql.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Demo, RicercaGrigliaHostTest, ::testing::ValuesIn(casi),
                         [](const auto &info) { return std::string(info.param.nome); });
