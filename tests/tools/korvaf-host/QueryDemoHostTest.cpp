// The query window played by the host stand-in on the demo: the sample
// query of the installation (orders of 2024 totalled by customer, the
// highest first), a condition the server refuses, and the customers
// joined to the orders.
#include "EsecuzioneHost.h"

#include "support/CallContextFixture.h"
#include "support/CaseName.h"
#include "support/Skips.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

using namespace korvaf::test;

namespace {

// Plays scripts of window steps in the host on a demo installation and compares what comes out
// with what SQL reads from the same archive. A test puts together its steps, often after those of
// the installation's own sample from esempio, and esegui saves them to a file and runs the host on
// it. The steps find windows by title and controls by name, and a run whose steps all went well
// exits with 0. Messages are then read on the standard error, while prints, charts and exports are
// read back from the test's folder. The parameterised class further down adds the export kinds on
// the same base.
class QueryDemoHostTest : public ::testing::Test
{
protected:
    // The script file has one fixed name and is written anew at each call, so a test may call this
    // several times. The demo folder is the same too: the first call makes the installation and
    // the later ones work on it.
    EsitoHost esegui(const QString &copione, const OpzioniHost &opzioni = {}) const
    {
        QFile file(dir.file(QStringLiteral("copione.txt")));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(copione.toUtf8());
        // Closed before the run, so that the steps are on disk when the other process reads them.
        file.close();
        return eseguiHost({QStringLiteral("--script"), dir.file(QStringLiteral("copione.txt")),
                           QStringLiteral("demo"), dir.file(QStringLiteral("demo"))},
                          opzioni);
    }
    // The report engine's stand-in prints into the folder given and keeps
    // the record of its calls in crpe.log.
    OpzioniHost conMotoreDiStampa(const QString &uscita) const
    {
        // Makes the missing parents as well, and is content with a folder that is already there.
        QDir().mkpath(uscita);
        OpzioniHost opzioni;
        opzioni.ambiente.insert(QStringLiteral("CRPE_PDF_DIR"), uscita);
        opzioni.ambiente.insert(QStringLiteral("CRPE_LOG"), dir.file(QStringLiteral("crpe.log")));
        return opzioni;
    }
    // The installation's sample, up to the step that leaves the answer to
    // the user.
    QString esempio()
    {
        // This run is there for the installation it makes, as the sample lies inside it. Its
        // result is not looked at; if no installation came of it, the opening below fails.
        eseguiHost({QStringLiteral("--script"), QStringLiteral("-"), QStringLiteral("demo"),
                    dir.file(QStringLiteral("demo"))},
                   OpzioniHost{});
        QFile file(dir.file(QStringLiteral("demo/esempi/query-ordini-2024.txt")));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        QString testo = QString::fromUtf8(file.readAll());
        // Checked first because remove does nothing, without a word, when the text is not found,
        // and the script would then wait for a user to close the window.
        EXPECT_TRUE(testo.contains(QStringLiteral("wait-close \"Query - Ditta\"\n")));
        // Without that step the script stops with the answer on show. The caller appends its own
        // steps and has to close the query window and the host itself.
        return testo.remove(QStringLiteral("wait-close \"Query - Ditta\"\n"));
    }
    QString archivio() const { return dir.file(QStringLiteral("demo/archivi/demo/archivio.fdb")); }

    // The text of a PDF, its blanks run together.
    static QString testoPdf(const QString &pdf)
    {
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        p.waitForFinished(30000);
        // simplified turns line breaks into single blanks too, so a check may run across lines and
        // columns. When pdftotext does not start or prints nothing the text is empty, and the
        // checks for a text in it fail.
        return QString::fromUtf8(p.readAllStandardOutput()).simplified();
    }

    // Holds the script, the demo and whatever the tests print or export, so each test starts
    // without an installation.
    TempDir dir;
};

} // namespace

TEST_F(QueryDemoHostTest, EsempioOrdini2024PerCliente)
{
    // "answer Ok" stands before the click that raises the message, and expect-message after it;
    // the scripts in these tests keep to this order. The expected text stops before the number,
    // which is compared with the archive below.
    const EsitoHost esito = esegui(esempio() + QStringLiteral("answer Ok\n"
                                                              "click ButtonNumeroRecord\n"
                                                              "expect-message \"Numero record presenti: \"\n"
                                                              "click ButtonRitornaQuery\n"
                                                              "click ButtonChiudi\n"
                                                              "wait-close \"Query - Ditta\" 5\n"
                                                              "close\n"));
    ASSERT_EQ(esito.codice, 0) << esito.errori.toStdString();
    // The sample totals by customer, so its answer has one row for each customer with an order in
    // 2024, and the distinct count is the figure the message must show.
    const QStringList clienti = rowsOf(archivio(), QStringLiteral("SELECT COUNT(DISTINCT CODICECLIENTE) FROM ORDINI "
                                                                  "WHERE DATA BETWEEN '2024-01-01' AND '2024-12-31'"));
    ASSERT_EQ(clienti.size(), 1);
    EXPECT_TRUE(esito.errori.contains(QStringLiteral("[information] Numero record presenti: ") + clienti.first()))
        << esito.errori.toStdString();
}

TEST_F(QueryDemoHostTest, CondizioneErrataTieneLaFacciaQuery)
{
    // Two refusals at different moments. The word "cento" on TOTALE is turned down in the dialog
    // itself, which then closes with its answer, while the free condition on NOTE is accepted by
    // the editor and refused only when the query runs. The script then clicks ButtonChiudi without
    // ButtonRitornaQuery first, which fits only if the window has stayed on the query's face. The
    // two last expect-message steps look at two parts of one message.
    const EsitoHost esito = esegui(QStringLiteral(
        "call ShowDEZFormY 1 1 \"<DEZForm><NomeTabella>ORDINI</NomeTabella><TitoloForm>Ordini</TitoloForm>"
        "<CodiceProgetto>1</CodiceProgetto><SituazioneDEZGrid>3</SituazioneDEZGrid><CodiceProgettoForm>1</CodiceProgettoForm>"
        "<SituazioneForm>3</SituazioneForm></DEZForm>\"\n"
        "wait-window Ordini\n"
        "row 1\n"
        "keys F8\n"
        "wait-window \"Query - Ditta\"\n"
        "row Nome TOTALE\n"
        "keys F10\n"
        "wait-window Dialog\n"
        "set Edit1 cento\n"
        "answer Ok\n"
        "click OKBtn\n"
        "expect-message \"non è un numero\"\n"
        "row Nome NOTE\n"
        "keys F9\n"
        "wait-window \"EDITAZIONE CONDIZIONE QUERY\"\n"
        "set Memo1 \"(NOTE >>> 1)\"\n"
        "click OKBtn\n"
        "answer Ok\n"
        "click ButtonEseguiInterrogazione\n"
        "expect-message \"Si prega di verificare la sintassi\"\n"
        "expect-message \"Condizione del campo NOTE: «>» non può stare in quel punto.\"\n"
        "click ButtonChiudi\n"
        "close\n"));
    // The exit code carries the verdict on the steps; the standard error is shown on failure
    // because it tells which one stopped.
    ASSERT_EQ(esito.codice, 0) << esito.errori.toStdString();
}

// A date that does not exist, typed in the condition editor: the message
// names the row and says what is wrong, on the line under the run's one.
TEST_F(QueryDemoHostTest, UnaDataInesistenteENominataSottoIlMessaggio)
{
    // February 2024 has 29 days, so the 31st has the form of a date and fails only against the
    // calendar. The editor takes the condition, and the refusal comes with the run.
    const EsitoHost esito = esegui(QStringLiteral(
        "call ShowDEZFormY 1 1 \"<DEZForm><NomeTabella>ORDINI</NomeTabella><TitoloForm>Ordini</TitoloForm>"
        "<CodiceProgetto>1</CodiceProgetto><SituazioneDEZGrid>3</SituazioneDEZGrid><CodiceProgettoForm>1</CodiceProgettoForm>"
        "<SituazioneForm>3</SituazioneForm></DEZForm>\"\n"
        "wait-window Ordini\n"
        "row 1\n"
        "keys F8\n"
        "wait-window \"Query - Ditta\"\n"
        "row Nome DATA\n"
        "keys F9\n"
        "wait-window \"EDITAZIONE CONDIZIONE QUERY\"\n"
        "set Memo1 \"(DATA = '31/02/2024')\"\n"
        "click OKBtn\n"
        "answer Ok\n"
        "click ButtonEseguiInterrogazione\n"
        "expect-message \"Condizione del campo DATA: la data 31/02/2024 non esiste.\"\n"
        "click ButtonChiudi\n"
        "close\n"));
    // In the text expected below, the two characters backslash and n stand where the message
    // breaks its line; it is no real line break.
    ASSERT_EQ(esito.codice, 0) << esito.errori.toStdString();
    // The message's two lines, as the host writes them on one.
    EXPECT_TRUE(esito.errori.contains(QStringLiteral("[error] Si prega di verificare la sintassi delle condizioni o "
                                                     "dei collegamenti\\nCondizione del campo DATA: la data "
                                                     "31/02/2024 non esiste.")))
        << esito.errori.toStdString();
}

// "&Stampa" on the sample's answer, kind "Semplice/Veloce": the report
// engine gets the text print tables and prints them.
TEST_F(QueryDemoHostTest, EsempioStampatoSempliceVeloce)
{
    // esempio makes the installation in a run of its own with plain options, and the print options
    // go only to the run that plays the steps. The title typed here is what the PDF must begin
    // with.
    const EsitoHost esito = esegui(esempio() + QStringLiteral("click ButtonStampa\n"
                                                              "wait-window Dialog\n"
                                                              "click \"Semplice/Veloce (Crystal Reports)\"\n"
                                                              "set EditTitolo \"Totali 2024 per cliente\"\n"
                                                              "click OKBtn\n"
                                                              "click ButtonRitornaQuery\n"
                                                              "click ButtonChiudi\n"
                                                              "wait-close \"Query - Ditta\" 5\n"
                                                              "close\n"),
                                   conMotoreDiStampa(dir.file(QStringLiteral("pdf"))));
    ASSERT_EQ(esito.codice, 0) << esito.errori.toStdString();
    // The PDF bears the name of the report printed, TEXT, which the demo installs in its Report
    // folder.
    const QString testo = testoPdf(dir.file(QStringLiteral("pdf/TEXT.pdf")));
    EXPECT_TRUE(testo.startsWith(QStringLiteral("Totali 2024 per cliente"))) << testo.left(200).toStdString();
    // Headings are cut to ten characters: CODICECLIENTE has 13 and loses its last three,
    // TOTALE2024 has exactly ten and stays whole.
    EXPECT_TRUE(testo.contains(QStringLiteral("|CODICECLIE|TOTALE2024|"))) << testo.left(200).toStdString();
    EXPECT_TRUE(testo.contains(QStringLiteral("Pagina N° 1")));
    // The highest total of 2024 is the first row printed.
    const QStringList primo = rowsOf(archivio(), QStringLiteral("SELECT FIRST 1 CODICECLIENTE FROM ORDINI "
                                                                "WHERE DATA BETWEEN '2024-01-01' AND '2024-12-31' "
                                                                "GROUP BY CODICECLIENTE ORDER BY SUM(TOTALE) DESC"));
    ASSERT_EQ(primo.size(), 1);
    // With the blanks run together, a dash, a blank and a bar meet where a row comes straight
    // under a ruled line. A row under another row has that row's closing bar before it, so the
    // match places this customer at the top.
    const qsizetype riga = testo.indexOf(QStringLiteral("- |") + primo.first() + QStringLiteral(" |"));
    EXPECT_GE(riga, 0) << testo.left(300).toStdString();
}

// "&Esporta" on the sample's answer as a text file: one line a customer
// after the headings, the highest total first.
TEST_F(QueryDemoHostTest, EsempioEsportatoInUnFileDiTesto)
{
    const QString cartella = dir.file(QStringLiteral("esportazioni"));
    QDir().mkpath(cartella);
    // The arg call at the end binds to the appended steps alone, not to the sample's text, so a
    // percent sign in the sample's query is left as it is. Waiting for the progress window to
    // close keeps the next steps from starting while the export still runs.
    const EsitoHost esito = esegui(esempio() + QStringLiteral("click ButtonEsporta\n"
                                                              "wait-window \"Esporta - Ditta\"\n"
                                                              "click EditTipoExport_Testo\n"
                                                              "set EditPercorso \"%1\"\n"
                                                              "set EditNomeFile totali.txt\n"
                                                              "answer Ok\n"
                                                              "click OKBtn\n"
                                                              "wait-close Avanzamento 60\n"
                                                              "wait-window \"Query - Ditta\"\n"
                                                              "click ButtonRitornaQuery\n"
                                                              "click ButtonChiudi\n"
                                                              "wait-close \"Query - Ditta\" 5\n"
                                                              "close\n")
                                                   .arg(cartella));
    ASSERT_EQ(esito.codice, 0) << esito.errori.toStdString();
    EXPECT_TRUE(esito.errori.contains(QStringLiteral("[information] EXPORT SU FILE TERMINATO !!!")))
        << esito.errori.toStdString();
    QFile file(dir.file(QStringLiteral("esportazioni/totali.txt")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file is read as Latin-1 with CR LF line ends. The last line end leaves an empty piece,
    // which is dropped so that the lines can be counted.
    const QStringList righe = QString::fromLatin1(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // The same period, grouping and order as the sample, read straight from the archive.
    const QStringList clienti = rowsOf(archivio(), QStringLiteral("SELECT CODICECLIENTE FROM ORDINI "
                                                                  "WHERE DATA BETWEEN '2024-01-01' AND '2024-12-31' "
                                                                  "GROUP BY CODICECLIENTE ORDER BY SUM(TOTALE) DESC"));
    ASSERT_FALSE(clienti.isEmpty());
    // One line of headings and one a customer: with 3 customers, 4 lines. An assertion, since the
    // second line is read below.
    ASSERT_EQ(righe.size(), clienti.size() + 1);
    // The fields' names, not the titles the grid cuts to the column.
    EXPECT_EQ(righe.first(), QStringLiteral("CODICECLIENTE;TOTALE2024"));
    // The semicolon is part of the comparison, so customer 12 is not taken for customer 123.
    EXPECT_TRUE(righe[1].startsWith(clienti.first() + QLatin1Char(';'))) << righe[1].toStdString();
}

// The sample's answer exported as text into a folder nobody may write:
// the cause is told, naming the file, and the export's window comes back
// with the folder and name the user gave; nothing is written.
TEST_F(QueryDemoHostTest, EsportazioneInUnaCartellaNonScrivibile)
{
    // On Linux this folder belongs to a file system of the kernel where no ordinary file can be
    // made, not even by root. A folder with its write permission taken away would not stop a run
    // as root.
    const QString cartella = QStringLiteral("/sys/kernel");
    if (!QFileInfo(cartella).isDir())
        GTEST_SKIP() << "nessuna cartella di sistema non scrivibile";
    // After OKBtn the script waits for the export window again, where the good export waits for
    // the progress window to close and the query to return. CancelBtn then leaves the export, and
    // the query must still be usable up to its own closing.
    const EsitoHost esito = esegui(esempio() + QStringLiteral("click ButtonEsporta\n"
                                                              "wait-window \"Esporta - Ditta\"\n"
                                                              "click EditTipoExport_Testo\n"
                                                              "set EditPercorso \"%1\"\n"
                                                              "set EditNomeFile totali.txt\n"
                                                              "answer Ok\n"
                                                              "click OKBtn\n"
                                                              "wait-window \"Esporta - Ditta\" 60\n"
                                                              "expect-message \"Impossibile scrivere il file\"\n"
                                                              "click CancelBtn\n"
                                                              "wait-window \"Query - Ditta\"\n"
                                                              "click ButtonRitornaQuery\n"
                                                              "click ButtonChiudi\n"
                                                              "wait-close \"Query - Ditta\" 5\n"
                                                              "close\n")
                                                   .arg(cartella));
    ASSERT_EQ(esito.codice, 0) << esito.errori.toStdString();
    EXPECT_TRUE(esito.errori.contains(
        QStringLiteral("[error] Impossibile scrivere il file \"/sys/kernel/totali.txt\": non si ha il permesso di "
                       "scrivere nella cartella \"/sys/kernel\".")))
        << esito.errori.toStdString();
    // Exactly one error, and below no information message at all: a finished export announces
    // itself as [information], so the failure was neither told twice nor followed by a false
    // success.
    EXPECT_EQ(esito.errori.count(QStringLiteral("[error]")), 1) << esito.errori.toStdString();
    EXPECT_FALSE(esito.errori.contains(QStringLiteral("[information]"))) << esito.errori.toStdString();
}

// "&Grafico" on the sample's answer: bars of the totals by customer, drawn
// by the report engine from the chart's work table.
TEST_F(QueryDemoHostTest, EsempioDisegnatoInUnGraficoABarre)
{
    const QString uscita = dir.file(QStringLiteral("grafici"));
    // EditDescrizione1 takes the field that names the bars and EditValore the one that gives their
    // height; both are columns of the sample's answer.
    const EsitoHost esito = esegui(esempio() + QStringLiteral("click ButtonGrafico\n"
                                                              "wait-window \"Elaborazione grafici\"\n"
                                                              "set EditDescrizione1 CODICECLIENTE\n"
                                                              "set EditValore TOTALE2024\n"
                                                              "click \"A barre\"\n"
                                                              "click ButtonVisualizza\n"
                                                              "click ButtonChiudi\n"
                                                              "wait-window \"Query - Ditta\"\n"
                                                              "click ButtonRitornaQuery\n"
                                                              "click ButtonChiudi\n"
                                                              "wait-close \"Query - Ditta\" 5\n"
                                                              "close\n"),
                                   conMotoreDiStampa(uscita));
    ASSERT_EQ(esito.codice, 0) << esito.errori.toStdString();
    // One chart gives one picture. The folder was made empty for this test, so nothing older can
    // be counted.
    const QStringList disegni = QDir(uscita).entryList({QStringLiteral("*.png")}, QDir::Files);
    ASSERT_EQ(disegni.size(), 1);
    QFile registro(dir.file(QStringLiteral("crpe.log")));
    ASSERT_TRUE(registro.open(QIODevice::ReadOnly));
    const QString chiamate = QString::fromUtf8(registro.readAll());
    // The engine's log shows that the value field's name reached the report as the text of its
    // axis, which the picture alone could not tell without being read.
    EXPECT_TRUE(chiamate.contains(QStringLiteral("PESetFormula 1 DescrizioneY 'Asse Y: TOTALE2024'")))
        << chiamate.toStdString();
    // The log writes the arguments of a call and, after the arrow, its result. This line shows
    // that the job was started and not merely prepared.
    EXPECT_TRUE(chiamate.contains(QStringLiteral("PEStartPrintJob 1 0 -> 1"))) << chiamate.toStdString();
}

// "&Aggiungi tabella" on the orders: CLIENTI chosen from the archive's
// list, linked by the customer's code, its name and city shown; the run
// keeps one row per order and shows the customers' names. The refusals of
// the dialog on the way.
TEST_F(QueryDemoHostTest, OrdiniConIClientiAggiunti)
{
    // The demo installation first, to read what it holds.
    ASSERT_EQ(esegui(QStringLiteral("# la dimostrazione\n")).codice, 0);
    // The customer of the order with the highest number, found through the same link the script
    // builds, CODICECLIENTE to CODICE. Being the last order, it is in the answer only if the
    // joined query returned the rows up to the end.
    const QStringList ultimo = rowsOf(archivio(), QStringLiteral("SELECT C.RAGIONESOCIALE FROM ORDINI O "
                                                                 "JOIN CLIENTI C ON C.CODICE = O.CODICECLIENTE "
                                                                 "WHERE O.NUMERO = (SELECT MAX(NUMERO) FROM ORDINI)"));
    const QStringList ordini = rowsOf(archivio(), QStringLiteral("SELECT COUNT(*) FROM ORDINI"));
    ASSERT_EQ(ultimo.size(), 1);
    ASSERT_EQ(ordini.size(), 1);
    // One row per order, counted with the thousands' point.
    const QString quanti = QLocale(QLocale::Italian).toString(ordini.first().toLongLong());
    // The three refusals come in the order in which the dialog is filled: no table, then no link,
    // then no field to show, each reached by putting right the one before. RAGIONESOCIALE is
    // marked with F3 and CITTA by double click, the two ways of choosing a field. In the query the
    // added table's fields carry the prefix "A.". The arg call with two values fills both places
    // in one pass, so a customer's name with a percent sign in it is not filled in again.
    const EsitoHost esito = esegui(QStringLiteral(
        "call ShowDEZFormY 1 1 \"<DEZForm><NomeTabella>ORDINI</NomeTabella><TitoloForm>Ordini</TitoloForm>"
        "<CodiceProgetto>1</CodiceProgetto><SituazioneDEZGrid>3</SituazioneDEZGrid><CodiceProgettoForm>1</CodiceProgettoForm>"
        "<SituazioneForm>3</SituazioneForm></DEZForm>\"\n"
        "wait-window Ordini\n"
        "row 1\n"
        "keys F8\n"
        "wait-window \"Query - Ditta\"\n"
        "click ButtonDeselezionaTutto\n"
        "row Nome NUMERO\n"
        "keys F3\n"
        "click ButtonAggiungiT\n"
        "wait-window \"Aggiungi tabella - Ditta\"\n"
        "answer Ok\n"
        "click ButtonRiporta\n"
        "expect-message \"Si prega di scegliere una tabella da collegare!!\"\n"
        "click ButtonNomeTabella\n"
        "wait-window \"Elenco tabelle\"\n"
        "dblclick ListBox1 CLIENTI\n"
        "wait-window \"Aggiungi tabella - Ditta\"\n"
        "answer Ok\n"
        "click ButtonRiporta\n"
        "expect-message \"Si prega di creare almeno un collegamento!!\"\n"
        "set EditNomeCampiTabPrincipale CODICECLIENTE\n"
        "set EditNomeCampiTabCollegata CODICE\n"
        "click ButtonAggiungiAllaTab\n"
        "answer Ok\n"
        "click ButtonRiporta\n"
        "expect-message \"Si prega di scegliere almeno un campo da visualizzare!!\"\n"
        "click DBGrid2\n"
        "row NomeCampo RAGIONESOCIALE\n"
        "keys F3\n"
        "dblclick DBGrid2 CITTA\n"
        "click ButtonRiporta\n"
        "wait-window \"Query - Ditta\"\n"
        "row Nome A.RAGIONESOCIALE\n"
        "click ButtonEseguiInterrogazione\n"
        "answer Ok\n"
        "click ButtonNumeroRecord\n"
        "expect-message \"Numero record presenti: %1\"\n"
        "click DBGrid2\n"
        "row RAGIONESOCIALE \"%2\"\n"
        "click ButtonRitornaQuery\n"
        // The same table again is refused.
        "click ButtonAggiungiT\n"
        "wait-window \"Aggiungi tabella - Ditta\"\n"
        "click ButtonNomeTabella\n"
        "wait-window \"Elenco tabelle\"\n"
        "answer Ok\n"
        "dblclick ListBox1 CLIENTI\n"
        "expect-message \"Tabella gia presente nella Query!\"\n"
        "wait-window \"Aggiungi tabella - Ditta\"\n"
        "click ButtonChiudi\n"
        "wait-window \"Query - Ditta\"\n"
        "click ButtonChiudi\n"
        "wait-close \"Query - Ditta\" 5\n"
        "close\n")
                                       .arg(quanti, ultimo.first()));
    ASSERT_EQ(esito.codice, 0) << esito.errori.toStdString();
    EXPECT_TRUE(esito.errori.contains(QStringLiteral("[information] Numero record presenti: ") + quanti))
        << esito.errori.toStdString();
}

// "Campi visibili" from the advanced menu: with only the customer shown,
// "Rendi tutto invis." and "Aggiorna e chiudi" leave the customer's row
// alone in the query, which still runs; the other fields' rows are gone.
TEST_F(QueryDemoHostTest, CampiVisibiliTolgonoICampiNonMostrati)
{
    // The steps shared by the two runs below, which differ in the last one. "1.200" is the demo's
    // 1200 orders with the thousands' point, so it depends on how many orders the demo is filled
    // with. The refusal met on the way comes from asking for the fields before any table is
    // selected.
    const QString passi = QStringLiteral(
        "call ShowDEZFormY 1 1 \"<DEZForm><NomeTabella>ORDINI</NomeTabella><TitoloForm>Ordini</TitoloForm>"
        "<CodiceProgetto>1</CodiceProgetto><SituazioneDEZGrid>3</SituazioneDEZGrid><CodiceProgettoForm>1</CodiceProgettoForm>"
        "<SituazioneForm>3</SituazioneForm></DEZForm>\"\n"
        "wait-window Ordini\n"
        "row 1\n"
        "keys F8\n"
        "wait-window \"Query - Ditta\"\n"
        "click ButtonDeselezionaTutto\n"
        "row Nome CODICECLIENTE\n"
        "keys F3\n"
        "click ButtonElabAvanzate\n"
        "wait-window \"Elaborazioni avanzate\"\n"
        "click ButtonCampiVisibili\n"
        "wait-window \"Elaborazione Campi Visibili - Ditta: DEMO\"\n"
        "answer Ok\n"
        "click ButtonMostraCampi\n"
        "expect-message \"Selezionare almeno una tabella per proseguire\"\n"
        "dblclick DBGrid1\n"
        "click ButtonMostraCampi\n"
        "click ButtonTuttoInvis\n"
        "click ButtonAggiorna\n"
        "wait-window \"Query - Ditta\"\n"
        "row Nome CODICECLIENTE\n"
        "click ButtonEseguiInterrogazione\n"
        "answer Ok\n"
        "click ButtonNumeroRecord\n"
        "expect-message \"Numero record presenti: 1.200\"\n"
        "click ButtonRitornaQuery\n");
    // The first run closes the query and must go through whole, which also proves the shared steps
    // before the second run counts on failing after them.
    const EsitoHost esito = esegui(passi + QStringLiteral("click ButtonChiudi\n"));
    ASSERT_EQ(esito.codice, 0) << esito.errori.toStdString();
    // The date's row went with the rebuild.
    const EsitoHost senzaData = esegui(passi + QStringLiteral("row Nome DATA\n"));
    EXPECT_EQ(senzaData.codice, 3) << senzaData.errori.toStdString();
    EXPECT_TRUE(senzaData.errori.contains(QStringLiteral("riga 27"))) << senzaData.errori.toStdString();
}

// The sum of a column as isql-fb gives it ("12345.67"), as the print writes
// it ("12.345,67").
QString sommaIsql(const QString &archivio, const QString &select)
{
    // A folder of its own, so the function needs nothing from the fixture and may be called more
    // than once in a test.
    TempDir script;
    QFile file(script.file(QStringLiteral("somma.sql")));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    // With the headings off the tool prints the bare value, and trimming leaves only the number.
    // The select must therefore give one row with one column.
    file.write(("SET HEADING OFF;\n" + select + ";\n").toUtf8());
    file.close();
    QProcess p;
    // A separate program reads the database file, so the figure expected does not pass through the
    // database classes that the print itself may use.
    p.start(QStringLiteral("isql-fb"), {QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("SYSDBA"),
                                        QStringLiteral("-i"), file.fileName(), archivio});
    p.waitForFinished(60000);
    const QString uscita = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    // An empty output covers both a tool that did not start and a refused query; the tool's own
    // words are shown with the failure.
    EXPECT_FALSE(uscita.isEmpty()) << p.readAllStandardError().toStdString();
    const QString intera = uscita.section(QLatin1Char('.'), 0, 0);
    QString gruppi = intera;
    // The points go in from the right, so those already placed do not shift the places still to
    // come. For 1234567, k is 4 and then 1, giving 1234.567 and then 1.234.567. With three digits
    // k starts at 0 and nothing is inserted.
    for (qsizetype k = gruppi.size() - 3; k > 0; k -= 3)
        gruppi.insert(k, QLatin1Char('.'));
    return gruppi + QLatin1Char(',') + uscita.section(QLatin1Char('.'), 1, 1);
}

// "&Stampa" on the orders with a total on TOTALE, kinds "Avanzato" and
// "Semplice personalizzabile": the list print engine prints the answer
// and the text print tables into PDFs.
TEST_F(QueryDemoHostTest, OrdiniStampatiConLeListe)
{
    // The list print engine has variables of its own for its output folder and its log, so
    // conMotoreDiStampa, which sets those of the report engine, does not serve here.
    const QString uscita = dir.file(QStringLiteral("liste"));
    QDir().mkpath(uscita);
    OpzioniHost opzioni;
    opzioni.ambiente.insert(QStringLiteral("CM32L6_PDF_DIR"), uscita);
    opzioni.ambiente.insert(QStringLiteral("CM32L6_LOG"), dir.file(QStringLiteral("cm32l6.log")));
    // One print as a template, with the kind still to be filled in; arg works on a copy, so the
    // same text serves twice. It ends by waiting for the query window, so that the second print
    // starts only when the first is over.
    const QString stampa = QStringLiteral("click ButtonStampa\n"
                                          "wait-window Dialog\n"
                                          "click \"%1 (combit List & Label)\"\n"
                                          "set EditTitolo \"Ordini con totale\"\n"
                                          "click OKBtn\n"
                                          "wait-window \"Query - Ditta\"\n");
    // All fields are unmarked first, then three are marked, and these become the columns looked
    // for in the prints. The total on TOTALE is set through ButtonOrdina after a first run of the
    // query. The two steps to the right take the cursor from the first column to the third,
    // TOTALE, before F5 sets its format.
    const EsitoHost esito = esegui(
        QStringLiteral("call ShowDEZFormY 1 1 \"<DEZForm><NomeTabella>ORDINI</NomeTabella><TitoloForm>Ordini</TitoloForm>"
                       "<CodiceProgetto>1</CodiceProgetto><SituazioneDEZGrid>3</SituazioneDEZGrid>"
                       "<CodiceProgettoForm>1</CodiceProgettoForm><SituazioneForm>3</SituazioneForm></DEZForm>\"\n"
                       "wait-window Ordini\n"
                       "row 1\n"
                       "keys F8\n"
                       "wait-window \"Query - Ditta\"\n"
                       "click ButtonDeselezionaTutto\n"
                       "row Nome NUMERO\n"
                       "keys F3\n"
                       "row Nome CODICECLIENTE\n"
                       "keys F3\n"
                       "row Nome TOTALE\n"
                       "keys F3\n"
                       "click ButtonEseguiInterrogazione\n"
                       "click ButtonOrdina\n"
                       "wait-window \"Ordinamento e Totali\"\n"
                       "dblclick ListBox3 TOTALE\n"
                       "click ButtonAggiorna\n"
                       "wait-window \"Query - Ditta\"\n"
                       "# TOTALE in cifre raggruppate con due decimali\n"
                       "row 1\n"
                       "keys Right Right F5\n")
            + stampa.arg(QStringLiteral("Avanzato personalizzabile"))
            + stampa.arg(QStringLiteral("Semplice personalizzabile"))
            + QStringLiteral("click ButtonRitornaQuery\n"
                             "click ButtonChiudi\n"
                             "wait-close \"Query - Ditta\" 5\n"
                             "close\n"),
        opzioni);
    ASSERT_EQ(esito.codice, 0) << esito.errori.toStdString();
    QFile registro(dir.file(QStringLiteral("cm32l6.log")));
    ASSERT_TRUE(registro.open(QIODevice::ReadOnly));
    // The log names each PDF on a line such as "--- pdf /tmp/x.pdf". Split at the blanks, the path
    // is the third piece, the one with index 2 taken below.
    const QStringList pdf = QString::fromUtf8(registro.readAll()).split(QLatin1Char('\n')).filter(QStringLiteral("--- pdf "));
    // Two prints, two files, in the order of the script: the advanced one first, the simple one
    // second.
    ASSERT_EQ(pdf.size(), 2) << esito.errori.toStdString();
    // The total as both prints must show it. A sum of 1.234.567,89 has 12 characters: the advanced
    // print has to show them all, while the simple one keeps the first ten, "1.234.567,".
    const QString somma = sommaIsql(archivio(), QStringLiteral("SELECT SUM(TOTALE) FROM ORDINI"));
    const QString primo = rowsOf(archivio(), QStringLiteral("SELECT FIRST 1 TOTALE FROM ORDINI ORDER BY NUMERO")).value(0);

    // The advanced print: heading, values through their mask, the total.
    const QString avanzato = testoPdf(pdf.at(0).section(QLatin1Char(' '), 2, 2));
    EXPECT_TRUE(avanzato.startsWith(QStringLiteral("Ordini con totale"))) << avanzato.left(200).toStdString();
    // The three headings can be compared as one text because testoPdf has reduced the gaps between
    // the columns to single blanks.
    EXPECT_TRUE(avanzato.contains(QStringLiteral("NUMERO CODICECLIENTE TOTALE"))) << avanzato.left(300).toStdString();
    EXPECT_TRUE(avanzato.contains(QStringLiteral("Pagina n° 1")));
    EXPECT_TRUE(avanzato.trimmed().contains(somma)) << somma.toStdString() << "\n" << avanzato.right(300).toStdString();
    // The helper serves for any select with a single value; here it writes the first order's total
    // with the points and the comma of the column's mask.
    const QString primoTesto = sommaIsql(archivio(), QStringLiteral("SELECT FIRST 1 TOTALE FROM ORDINI ORDER BY NUMERO"));
    // The blanks on both sides make it a whole cell: 345,67 is not found inside 12.345,67.
    EXPECT_TRUE(avanzato.contains(QStringLiteral(" %1 ").arg(primoTesto))) << primoTesto.toStdString();
    Q_UNUSED(primo);
    // The simple print: the text lines, the total among them.
    const QString semplice = testoPdf(pdf.at(1).section(QLatin1Char(' '), 2, 2));
    EXPECT_TRUE(semplice.startsWith(QStringLiteral("Ordini con totale"))) << semplice.left(200).toStdString();
    EXPECT_TRUE(semplice.contains(QStringLiteral("|NUMERO"))) << semplice.left(300).toStdString();
    // The text tables cut a total to its column's width (10 here).
    EXPECT_TRUE(semplice.contains(QLatin1Char('|') + somma.left(10) + QLatin1Char('|')))
        << somma.toStdString() << semplice.right(500).toStdString();
    EXPECT_TRUE(semplice.contains(QStringLiteral("Pagina N° 1")));
}

namespace {

// The export kinds played on the sample's answer: the table copy into the
// archive and the spreadsheets through LibreOffice.
struct CasoEsportazione
{
    const char *name;
    // Completes the control's name in the script: IB gives EditTipoExport_IB.
    const char *tipo;     // the radio button's keyword
    const char *nome;     // table or file name
    // The start of the closing message, looked for right after the "[information] " mark.
    const char *messaggio;
    bool foglio;          // a file LibreOffice writes and reads back
    // Compared only for a file read back; the table copy leaves it empty.
    const char *intestazione; // the sheet's first line
    // The default serves the cases that give no folder. The text is read as UTF-8 and may name a
    // folder inside another.
    const char *cartella = "esportazioni"; // below the test's folder
};

// Joins the demo fixture with a case as its parameter. Each case gets a fixture of its own, so a
// table or file written by one kind is not there for the next.
class EsportazioniDemo : public QueryDemoHostTest, public ::testing::WithParamInterface<CasoEsportazione>
{
protected:
    // The soffice on the PATH, links resolved; empty when missing.
    static QString soffice()
    {
        // The search gives the first match on the PATH, often a link. The path with its links
        // resolved is the one typed into the export window as the program to run.
        const QString trovato = QStandardPaths::findExecutable(QStringLiteral("soffice"));
        return trovato.isEmpty() ? QString() : QFileInfo(trovato).canonicalFilePath();
    }
    // The sheet read back through LibreOffice as CSV lines (texts quoted,
    // numbers not).
    QStringList rileggi(const QString &foglio)
    {
        // The CSV goes to a folder apart from the export, so it cannot be mistaken for something
        // the host wrote.
        const QString cartella = dir.file(QStringLiteral("riletto"));
        QDir().mkpath(cartella);
        QProcess processo;
        // File names with accents need a UTF-8 locale the machine has.
        QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
        ambiente.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        processo.setProcessEnvironment(ambiente);
        // The profile is private to this conversion: LibreOffice started on a profile already in
        // use hands the request to the running instance. The filter's options ask for semicolons,
        // double quotes, UTF-8, all lines from the first, and English number forms, so that
        // decimals come with a point. The closing true quotes every text cell, which lets the
        // caller tell texts from numbers.
        processo.start(soffice(), {QStringLiteral("-env:UserInstallation=file://") + dir.file(QStringLiteral("profilo")),
                                   QStringLiteral("--headless"), QStringLiteral("--convert-to"),
                                   QStringLiteral("csv:Text - txt - csv (StarCalc):59,34,76,1,,1033,true"),
                                   QStringLiteral("--outdir"), cartella, foglio});
        EXPECT_TRUE(processo.waitForFinished(180000));
        // The converter keeps the sheet's name and changes only the last suffix: totali.xlsx
        // becomes totali.csv.
        QFile csv(QDir(cartella).filePath(QFileInfo(foglio).completeBaseName() + QStringLiteral(".csv")));
        // A conversion that wrote nothing gives an empty list, and the caller's check on the
        // number of lines then fails.
        if (!csv.open(QIODevice::ReadOnly))
            return {};
        QString testo = QString::fromUtf8(csv.readAll());
        testo.remove(QLatin1Char('\r'));
        return testo.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
};

} // namespace

TEST_P(EsportazioniDemo, LaRispostaEsportata)
{
    const CasoEsportazione &c = GetParam();
    // Only the spreadsheets need LibreOffice; the copy into a table is played on every machine.
    if (c.foglio && soffice().isEmpty())
        KORVAF_SKIP_MISSING("soffice non installato: i fogli di calcolo non si possono scrivere");
    const QString cartella = dir.file(QString::fromUtf8(c.cartella));
    QDir().mkpath(cartella);
    QString passi = QStringLiteral("click ButtonEsporta\n"
                                   "wait-window \"Esporta - Ditta\"\n"
                                   "click EditTipoExport_%1\n")
                        .arg(QString::fromLatin1(c.tipo));
    // A sheet needs the folder to write in and the program that writes it. The table goes into the
    // archive itself, so for that kind neither field is set.
    if (c.foglio)
        passi += QStringLiteral("set EditPercorso \"%1\"\nset EditEseguibileExcel \"%2\"\n").arg(cartella, soffice());
    // The steps common to all kinds. The name goes between quotes because one of the cases has
    // blanks in it. The waits are longer than for the text export, as a spreadsheet has to go
    // through LibreOffice.
    passi += QStringLiteral("set EditNomeFile \"%1\"\n"
                            "answer Ok\n"
                            "click OKBtn\n"
                            "wait-close Avanzamento 180\n"
                            "wait-window \"Query - Ditta\" 180\n"
                            "click ButtonRitornaQuery\n"
                            "click ButtonChiudi\n"
                            "wait-close \"Query - Ditta\" 5\n"
                            "close\n")
                 .arg(QString::fromUtf8(c.nome));
    OpzioniHost opzioni;
    // 400 seconds for the whole run, to leave room for the long waits in the script.
    opzioni.attesaMs = 400000;
    // The host's LibreOffice gets a profile inside the test's folder, different from the one
    // rileggi uses, so neither of them touches the user's own.
    opzioni.ambiente.insert(QStringLiteral("KORVAF_SOFFICE_PROFILE"), dir.file(QStringLiteral("profilo-host")));
    const EsitoHost esito = esegui(esempio() + passi, opzioni);
    ASSERT_EQ(esito.codice, 0) << esito.errori.toStdString();
    EXPECT_TRUE(esito.errori.contains(QStringLiteral("[information] ") + QString::fromUtf8(c.messaggio)))
        << esito.errori.toStdString();
    const QStringList clienti = rowsOf(archivio(), QStringLiteral("SELECT CODICECLIENTE FROM ORDINI "
                                                                  "WHERE DATA BETWEEN '2024-01-01' AND '2024-12-31' "
                                                                  "GROUP BY CODICECLIENTE ORDER BY SUM(TOTALE) DESC"));
    // An empty list would make the row counts below agree with an empty export, and first needs an
    // element.
    ASSERT_FALSE(clienti.isEmpty());
    if (!c.foglio) {
        // The new table holds a row a customer.
        EXPECT_EQ(rowsOf(archivio(), QStringLiteral("SELECT COUNT(*) FROM %1").arg(QString::fromLatin1(c.nome))),
                  QStringList{QString::number(clienti.size())});
        // The copy into a table leaves no file, so there is nothing to read back.
        return;
    }
    const QStringList linee = rileggi(QDir(cartella).filePath(QString::fromUtf8(c.nome)));
    // The headings and one line a customer. On failure the first three lines are shown, enough to
    // see whether the sheet was empty or of another shape.
    ASSERT_EQ(linee.size(), clienti.size() + 1) << linee.mid(0, 3).join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(linee.first(), QString::fromLatin1(c.intestazione));
    // The highest customer first, its total a number.
    const QString totale = rowsOf(archivio(), QStringLiteral("SELECT SUM(TOTALE) FROM ORDINI WHERE CODICECLIENTE = '%1' "
                                                             "AND DATA BETWEEN '2024-01-01' AND '2024-12-31'")
                                                  .arg(clienti.first()))
                               .value(0);
    // The quotes belong to the comparison: the customer's code must have been written as text, and
    // rileggi has only text cells quoted.
    EXPECT_EQ(linee.at(1).section(QLatin1Char(';'), 0, 0), QLatin1Char('"') + clienti.first() + QLatin1Char('"'))
        << linee.at(1).toStdString();
    // The total stands without quotes if it is a number in the sheet; a quoted one would convert
    // to 0 and fail. The archive's value may come with a comma, so it is changed to a point on a
    // copy, as replace works in place and totale is constant.
    EXPECT_DOUBLE_EQ(linee.at(1).section(QLatin1Char(';'), 1, 1).toDouble(),
                     QString(totale).replace(QLatin1Char(','), QLatin1Char('.')).toDouble())
        << linee.at(1).toStdString() << " " << totale.toStdString();
}

// The table case gives false and an empty heading, so it stops after counting the rows. The case
// in the accented folder repeats the first spreadsheet kind and changes only the names, so a
// failure there alone points to how paths are passed on. The two Excel kinds end with their own
// message, different from that of the LibreOffice kind.
INSTANTIATE_TEST_SUITE_P(
    Casi, EsportazioniDemo,
    ::testing::Values(CasoEsportazione{"TabellaInterbase", "IB", "TMPTOTALI",
                                       "Export su tabella in formato interbase terminato", false, ""},
                      CasoEsportazione{"LibreOfficeXlsx", "LibreOfficeXLSX", "totali.xlsx", "Operazione completata",
                                       true, "\"CODICECLIENTE\";\"TOTALE2024\""},
                      CasoEsportazione{"ExcelL", "ExcelL", "totali.xls", "EXPORT SU FILE EXCEL TERMINATO !!!", true,
                                       "\"CODICECLIENTE\";\"TOTALE2024\""},
                      // Accents, blanks and apostrophes in the folder and
                      // the name reach LibreOffice whole.
                      CasoEsportazione{"LibreOfficeXlsxInUnaCartellaAccentata", "LibreOfficeXLSX",
                                       "totali dell'anno \u00E8 qui.xlsx", "Operazione completata", true,
                                       "\"CODICECLIENTE\";\"TOTALE2024\"", "accento\u00E8/l'ufficio"},
                      // The spreadsheet library's stand-in lies beside the
                      // demo's other libraries.
                      CasoEsportazione{"ExcelXConLaLibreriaOlbex", "ExcelX", "totali.xlsx",
                                       "EXPORT SU FILE EXCEL TERMINATO !!!", true, "\"CODICECLIENTE\";\"TOTALE2024\""}),
    korvaf::test::caseName<CasoEsportazione>);
