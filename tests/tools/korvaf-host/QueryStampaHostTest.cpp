// The query window's print played by the host stand-in on the demo: the
// orders of 2024 totalled per customer with the customer's name, printed
// with the options a new user finds (advanced kind, portrait page) and
// then on a landscape page; and an answer without rows. The print options
// live in a Windows folder of the test's own, the pages in its folders.
#include "EsecuzioneHost.h"

#include "support/CallContextFixture.h"
#include "support/CaseName.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>

using namespace korvaf::test;

namespace {

// The query window on the demo's orders, every field selected.
const QString kQueryOrdini = QStringLiteral(
    "call ShowDEZFormY 1 1 \"<DEZForm><NomeTabella>ORDINI</NomeTabella><TitoloForm>Ordini</TitoloForm>"
    "<CodiceProgetto>1</CodiceProgetto><SituazioneDEZGrid>3</SituazioneDEZGrid>"
    "<CodiceProgettoForm>1</CodiceProgettoForm><SituazioneForm>3</SituazioneForm></DEZForm>\"\n"
    "wait-window Ordini\n"
    "row 1\n"
    "keys F8\n"
    "wait-window \"Query - Ditta\"\n");
// With nothing selected, the caller picks exactly the columns it wants. Must stay below
// kQueryOrdini, since globals of one file are initialised in the order they are written.
const QString kApriOrdini = kQueryOrdini + QStringLiteral("click ButtonDeselezionaTutto\n");

// The customer's code, the sum of the orders' totals in the dates given,
// the customer's name from CLIENTI; then the run.
QString totaliPerCliente(const QString &Dal, const QString &Al)
{
    // The steps form one chain, each leaving the window the next one needs: group code, date
    // range, SUM formula, joined table, run. The final arg applies only to the literal beside it,
    // not to kApriOrdini, and fills both dates at once. They are written day first, as 31/12/2024.
    // The sum's column is called TOTALE2024 whatever dates are passed, 1990 included.
    return kApriOrdini
           + QStringLiteral("row Nome CODICECLIENTE\n"
                            "keys F3\n"
                            "row Nome DATA\n"
                            "keys F6\n"
                            "wait-window \"Range Valori\"\n"
                            "set EditData1 %1\n"
                            "set EditData2 %2\n"
                            "click OKBtn\n"
                            "row Nome TOTALE\n"
                            "keys F7\n"
                            "wait-window \"Inserisci Formule\"\n"
                            "set EditFormula SUM(TOTALE)\n"
                            "set EditNomeCampoRisposta TOTALE2024\n"
                            "click OKBtn\n"
                            "click ButtonAggiungiT\n"
                            "wait-window \"Aggiungi tabella - Ditta\"\n"
                            "click ButtonNomeTabella\n"
                            "wait-window \"Elenco tabelle\"\n"
                            "dblclick ListBox1 CLIENTI\n"
                            "wait-window \"Aggiungi tabella - Ditta\"\n"
                            "set EditNomeCampiTabPrincipale CODICECLIENTE\n"
                            "set EditNomeCampiTabCollegata CODICE\n"
                            "click ButtonAggiungiAllaTab\n"
                            "click DBGrid2\n"
                            "row NomeCampo RAGIONESOCIALE\n"
                            "keys F3\n"
                            "click ButtonRiporta\n"
                            "wait-window \"Query - Ditta\"\n"
                            "click ButtonEseguiInterrogazione\n")
                 .arg(Dal, Al);
}

// Goes last in a script and expects the query window to be in front, showing an answer; that is
// why the scripts wait for "Query - Ditta" just before it.
const QString kChiudi = QStringLiteral("click ButtonRitornaQuery\n"
                                       "click ButtonChiudi\n"
                                       "wait-close \"Query - Ditta\" 10\n"
                                       "close\n");

// GoogleTest builds a new fixture for each test, so script, demo, settings, logs and pages are
// never shared between tests. The order is: write any settings file, call esegui, then read the
// results with archivio, registro and pdf.
class QueryStampaHostTest : public ::testing::Test
{
protected:
    // Saves the script and runs the host on it; the caller checks codice, as nothing here judges
    // the outcome of the run.
    EsitoHost esegui(const QString &copione) const
    {
        QFile file(dir.file(QStringLiteral("copione.txt")));
        // EXPECT and not ASSERT: the ASSERT macros return without a value, which a function
        // returning EsitoHost does not allow.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // UTF-8 is needed for the accented answer "Sì".
        file.write(copione.toUtf8());
        file.close();
        OpzioniHost opzioni;
        // The same folder in which the parameterised tests write Kavrium.ini before calling
        // esegui; the two paths must stay equal or those settings are not the ones the host is
        // pointed to.
        opzioni.ambiente.insert(QStringLiteral("KORVAF_WINDOWS_DIR"), dir.file(QStringLiteral("windows")));
        // Both engines put their pages in one folder but keep separate logs. A look at the folder
        // thus covers both, while the logs tell which engine printed.
        opzioni.ambiente.insert(QStringLiteral("CM32L6_PDF_DIR"), uscita());
        opzioni.ambiente.insert(QStringLiteral("CM32L6_LOG"), dir.file(QStringLiteral("cm32l6.log")));
        opzioni.ambiente.insert(QStringLiteral("CRPE_PDF_DIR"), uscita());
        opzioni.ambiente.insert(QStringLiteral("CRPE_LOG"), dir.file(QStringLiteral("crpe.log")));
        return eseguiHost({QStringLiteral("--script"), dir.file(QStringLiteral("copione.txt")), QStringLiteral("demo"),
                           dir.file(QStringLiteral("demo"))},
                          opzioni);
    }
    // Creates the folder on the way, so it can be called before the run and again afterwards:
    // mkpath also succeeds when the folder is already there.
    QString uscita() const
    {
        QDir().mkpath(dir.file(QStringLiteral("pagine")));
        return dir.file(QStringLiteral("pagine"));
    }
    QString archivio() const { return dir.file(QStringLiteral("demo/archivi/demo/archivio.fdb")); }
    // A log that cannot be opened reads as one without lines. An engine that was never started may
    // leave no file at all, and the checks for "nothing printed" count on getting an empty list
    // then.
    QStringList registro(const QString &Nome) const
    {
        QFile file(dir.file(Nome));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    // The PDFs the list print engine made, in order.
    QStringList pdf() const
    {
        QStringList r;
        // Fields are split at single blanks and counted from 0: in "--- pdf /x/a.pdf" field 2 is
        // the path. The path must therefore hold no blank.
        for (const QString &riga : registro(QStringLiteral("cm32l6.log")).filter(QRegularExpression("^--- pdf ")))
            r << riga.section(QLatin1Char(' '), 2, 2);
        return r;
    }
    // Needs pdftotext on the search path. "-layout" keeps the cells of a row on one line and "-"
    // sends the text to standard output. If the program cannot start, the result is empty and the
    // checks for expected text fail.
    static QString testoPdf(const QString &Pdf)
    {
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), Pdf, QStringLiteral("-")});
        p.waitForFinished(30000);
        // simplified() turns each run of blanks and line ends into one blank, so headings set far
        // apart can be looked for as "CODICECLIENTE TOTALE2024", whatever the column widths.
        return QString::fromUtf8(p.readAllStandardOutput()).simplified();
    }
    // A number read back ("865375.52" or "865375,52") as the screen and
    // every print write it without a number kind: "865375,52".
    static QString importo(QString Testo)
    {
        QLocale italiano(QLocale::Italian);
        italiano.setNumberOptions(QLocale::OmitGroupSeparator);
        return italiano.toString(Testo.replace(QLatin1Char(','), QLatin1Char('.')).toDouble(), 'f', 2);
    }

    // Root of all the paths above. The names under it are fixed, so a second esegui in one test
    // would overwrite the script of the first.
    TempDir dir;
};

} // namespace

// The sample: the portrait page has no room for the customer's
// name. The user is asked, naming it; "Sì" prints codes and totals; on a
// landscape page the names are printed too, and nothing is asked.
TEST_F(QueryStampaHostTest, TotaliPerClienteConIlNomeInVerticaleEOrizzontale)
{
    // Both prints come from one run of the query. No settings file is written first, so the first
    // print uses the options as they stand and only sets the title. The second ticks "Stampa
    // Orizzontale" and has no "Conferma" step, because no question is expected. The steps through
    // "Ordinamento e Totali" add the grand total looked for at the end of both pages.
    const EsitoHost esito = esegui(totaliPerCliente(QStringLiteral("01/01/2024"), QStringLiteral("31/12/2024"))
                                   + QStringLiteral("# il totale dei totali in fondo\n"
                                                    "click ButtonOrdina\n"
                                                    "wait-window \"Ordinamento e Totali\"\n"
                                                    "dblclick ListBox3 TOTALE2024\n"
                                                    "click ButtonAggiorna\n"
                                                    "wait-window \"Query - Ditta\"\n"
                                                    "click ButtonStampa\n"
                                                    "wait-window Dialog\n"
                                                    "set EditTitolo \"Totali 2024 per cliente\"\n"
                                                    "click OKBtn\n"
                                                    "wait-window Conferma\n"
                                                    "expect-message \"la colonna RAGIONESOCIALE non entra\"\n"
                                                    "answer Sì\n"
                                                    "wait-window \"Query - Ditta\"\n"
                                                    "click ButtonStampa\n"
                                                    "wait-window Dialog\n"
                                                    "click \"Stampa Orizzontale\"\n"
                                                    "click OKBtn\n"
                                                    "wait-window \"Query - Ditta\"\n")
                                   + kChiudi);
    ASSERT_EQ(esito.codice, 0) << esito.errori.toStdString();
    // Two prints but one question: a count of 2 would mean the landscape page asked as well.
    EXPECT_EQ(esito.errori.count(QStringLiteral("non entra nella larghezza")), 1) << esito.errori.toStdString();
    // The doubled backslash stands for a backslash and an "n" in the output: the message's line
    // breaks are expected in escaped form, not as real ones.
    EXPECT_TRUE(esito.errori.contains(
        QStringLiteral("Attenzione: la colonna RAGIONESOCIALE non entra nella larghezza della pagina verticale e non "
                       "sarà stampata.\\nCon \"Stampa Orizzontale\" entrano tutte le colonne.\\nStampo comunque senza "
                       "questa colonna?")))
        << esito.errori.toStdString();
    const QStringList stampati = pdf();
    // Fixes the meaning of the indexes below: 0 is the portrait print, 1 the landscape one, in the
    // order of the log.
    ASSERT_EQ(stampati.size(), 2) << registro(QStringLiteral("cm32l6.log")).join('\n').toStdString();

    // One row brings three values joined by "|", for instance "7|NOME|1200.50". ORDER BY 1 sorts
    // that whole text, so "10|" comes before "7|"; this only makes the choice of the customer
    // repeatable.
    const QStringList primo = rowsOf(archivio(), QStringLiteral(
        "SELECT FIRST 1 O.CODICECLIENTE || '|' || C.RAGIONESOCIALE || '|' || SUM(O.TOTALE) FROM ORDINI O "
        "JOIN CLIENTI C ON C.CODICE = O.CODICECLIENTE WHERE O.DATA BETWEEN '2024-01-01' AND '2024-12-31' "
        "GROUP BY O.CODICECLIENTE, C.RAGIONESOCIALE ORDER BY 1"));
    // Summed without the join, straight from the orders, so it also shows that joining the
    // customers by code neither loses nor doubles an order.
    const QStringList somma = rowsOf(archivio(), QStringLiteral(
        "SELECT SUM(TOTALE) FROM ORDINI WHERE DATA BETWEEN '2024-01-01' AND '2024-12-31'"));
    ASSERT_EQ(primo.size(), 1);
    ASSERT_EQ(somma.size(), 1);
    const QStringList valori = primo.first().split(QLatin1Char('|'));
    const QString codice = valori.at(0);
    const QString nome = valori.at(1);

    const QString verticale = testoPdf(stampati.at(0));
    EXPECT_TRUE(verticale.startsWith(QStringLiteral("Totali 2024 per cliente"))) << verticale.left(200).toStdString();
    EXPECT_TRUE(verticale.contains(QStringLiteral("CODICECLIENTE TOTALE2024"))) << verticale.left(300).toStdString();
    // The blanks around the pair matter: " 7 1200,50 " is not found inside "17 1200,50". They also
    // prove that code and total stand next to each other, with no name between them.
    EXPECT_TRUE(verticale.contains(QStringLiteral(" %1 %2 ").arg(codice, importo(valori.at(2)))))
        << verticale.left(400).toStdString();
    EXPECT_TRUE(verticale.contains(importo(somma.first()))) << verticale.right(300).toStdString();
    // Both the heading and the value are looked for, since a column left out must leave neither on
    // the page.
    EXPECT_FALSE(verticale.contains(QStringLiteral("RAGIONESOCIALE")));
    EXPECT_FALSE(verticale.contains(nome)) << nome.toStdString();

    const QString orizzontale = testoPdf(stampati.at(1));
    EXPECT_TRUE(orizzontale.contains(QStringLiteral("CODICECLIENTE TOTALE2024 RAGIONESOCIALE")))
        << orizzontale.left(300).toStdString();
    // The same row as on the portrait page, now with the name as its third cell.
    EXPECT_TRUE(orizzontale.contains(QStringLiteral(" %1 %2 %3 ").arg(codice, importo(valori.at(2)), nome)))
        << orizzontale.left(400).toStdString();
    EXPECT_TRUE(orizzontale.contains(importo(somma.first()))) << orizzontale.right(300).toStdString();
}

// An answer without rows: "&Stampa" says so once, whatever kind the
// options hold, and no dialog, engine or page follows.
struct CasoVuoto
{
    const char *name;
    // Written to the settings as TipoStampa: 0 advanced, 1 simple, 2 fast.
    int tipo;
};

// Joins the fixture's helpers with GetParam(), so one test body serves all the print kinds.
class StampaVuota : public QueryStampaHostTest, public ::testing::WithParamInterface<CasoVuoto>
{
};

TEST_P(StampaVuota, DiceCheLaRispostaNonHaRighe)
{
    // The fixture only passes this folder's path to the host, and opening a file does not create
    // its parents.
    QDir().mkpath(dir.file(QStringLiteral("windows")));
    QFile ini(dir.file(QStringLiteral("windows/Kavrium.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(QStringLiteral("[DEMO]\r\nTipoStampa=%1\r\n").arg(GetParam().tipo).toLatin1());
    ini.close();
    // The same query as the full print, moved to a year in which the demo must have no orders: a
    // single order of 1990 would give a row, and the expected message would not come.
    const EsitoHost esito = esegui(totaliPerCliente(QStringLiteral("01/01/1990"), QStringLiteral("31/12/1990"))
                                   + QStringLiteral("click ButtonStampa\n"
                                                    "expect-message \"la risposta della query non ha righe\"\n"
                                                    "answer Ok\n"
                                                    "wait-window \"Query - Ditta\"\n")
                                   + kChiudi);
    ASSERT_EQ(esito.codice, 0) << esito.errori.toStdString();
    // Messages start with their kind in brackets, as "[warning]", so a single "[" in the whole
    // output means that this message came once and no other came with it.
    EXPECT_EQ(esito.errori.count(QLatin1Char('[')), 1) << esito.errori.toStdString();
    EXPECT_TRUE(esito.errori.contains(
        QStringLiteral("[warning] Attenzione: la risposta della query non ha righe, non c'è nulla da stampare.")))
        << esito.errori.toStdString();
    // The list engine's log must have no lines at all, while the report engine's may have some, as
    // long as none opens a print job.
    EXPECT_TRUE(registro(QStringLiteral("cm32l6.log")).isEmpty());
    EXPECT_TRUE(registro(QStringLiteral("crpe.log")).filter(QStringLiteral("PEOpenPrintJob")).isEmpty());
    // Checks the folder shared by both engines, so a page from either would be noticed.
    EXPECT_TRUE(QDir(uscita()).entryList(QDir::Files).isEmpty());
}

// The last argument builds each test's name from its case. GoogleTest wants these names unique and
// made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Casi, StampaVuota,
                         ::testing::Values(CasoVuoto{"avanzato", 0}, CasoVuoto{"semplice", 1},
                                           CasoVuoto{"veloce", 2}),
                         caseName<CasoVuoto>);

// The orders of 2024 printed in every kind, on a portrait and on a
// landscape page: as the query window opens them (every field, NOTE wider
// than any page) and totalled per customer with the customer's name. Every
// column is on the pages, or named in the question before the print, and
// a column left out keeps none of the others out.
struct CasoTipo
{
    const char *name;
    int tipo;
    // 0 is portrait and 1 landscape, saved as OrientamentoStampa.
    int orientamento;
    // Chooses both the script and the list of columns expected: the totals per customer, or the
    // plain orders with every field.
    bool perCliente;
    const char *escluse; // named in the question; empty: nothing asked
};

class StampaOgniTipo : public QueryStampaHostTest, public ::testing::WithParamInterface<CasoTipo>
{
protected:
    // The PDF the print made: the list engine's, or the report engine's.
    QString pdfStampato() const
    {
        // The paths from both logs are put together and exactly one is accepted. No print, two
        // prints, or one from each engine all give an empty string, which stops the test at its
        // ASSERT.
        QStringList r = pdf();
        for (const QString &riga : registro(QStringLiteral("crpe.log")).filter(QRegularExpression("^--- pdf ")))
            r << riga.section(QLatin1Char(' '), 2, 2);
        return r.size() == 1 ? r.first() : QString();
    }
};

// The case's settings go into the file first, then the print dialog is confirmed without touching
// it, so kind and orientation come from there. Each expected column is then looked for on the page
// or in the question.
TEST_P(StampaOgniTipo, OgniColonnaStampataONominata)
{
    const CasoTipo &c = GetParam();
    QDir().mkpath(dir.file(QStringLiteral("windows")));
    QFile ini(dir.file(QStringLiteral("windows/Kavrium.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // As the dialog keeps them once the kind was chosen (the fast kind
    // proposes its report "TEXT").
    ini.write(QStringLiteral("[DEMO]\r\nTipoStampa=%1\r\nOrientamentoStampa=%2\r\nRigheStampaQuery=60\r\n"
                             "ReportQuery=%3\r\n")
                  .arg(c.tipo)
                  .arg(c.orientamento)
                  .arg(c.tipo == 2 ? QStringLiteral("TEXT") : QString())
                  .toLatin1());
    ini.close();
    // Starts from kQueryOrdini and not from kApriOrdini, so all fields stay selected; that is what
    // brings the wide NOTE into the print.
    const QString ordini = kQueryOrdini + QStringLiteral(
        "row Nome DATA\n"
        "keys F6\n"
        "wait-window \"Range Valori\"\n"
        "set EditData1 01/01/2024\n"
        "set EditData2 31/12/2024\n"
        "click OKBtn\n"
        "click ButtonEseguiInterrogazione\n");
    QString copione = (c.perCliente ? totaliPerCliente(QStringLiteral("01/01/2024"), QStringLiteral("31/12/2024"))
                                    : ordini)
                      + QStringLiteral("click ButtonStampa\n"
                                       "wait-window Dialog\n"
                                       "click OKBtn\n");
    const QString escluse = QString::fromLatin1(c.escluse);
    // The script waits for the question only where the case names a column; the number of
    // questions is checked separately after the run.
    if (!escluse.isEmpty())
        copione += QStringLiteral("wait-window Conferma\n"
                                  "expect-message \"%1\"\n"
                                  "answer Sì\n")
                       .arg(escluse);
    copione += QStringLiteral("wait-window \"Query - Ditta\"\n") + kChiudi;
    const EsitoHost esito = esegui(copione);
    ASSERT_EQ(esito.codice, 0) << esito.errori.toStdString()
                               << registro(QStringLiteral("crpe.log")).join('\n').toStdString();
    // Catches a question asked twice, and one asked where none was expected.
    EXPECT_EQ(esito.errori.count(QStringLiteral("[confirmation]")), escluse.isEmpty() ? 0 : 1)
        << esito.errori.toStdString();
    const QString stampato = pdfStampato();
    ASSERT_FALSE(stampato.isEmpty()) << registro(QStringLiteral("cm32l6.log")).join('\n').toStdString()
                                     << registro(QStringLiteral("crpe.log")).join('\n').toStdString();
    const QString testo = testoPdf(stampato);
    // The names as the headings print them; for the totals, TOTALE2024 is the name given to the
    // formula.
    const QStringList colonne = c.perCliente ? QStringList{"CODICECLIENTE", "TOTALE2024", "RAGIONESOCIALE"}
                                             : QStringList{"NUMERO", "DATA", "CODICECLIENTE", "CODICEPAGAMENTO",
                                                           "NOTE", "TOTALE"};
    for (const QString &colonna : colonne) {
        // Whole words only: TOTALE is not found in "TOTALE2024", as there is no word boundary
        // between a letter and a digit. With "la colonna NOTE non entra", esclusa is true for NOTE
        // and false for the other five.
        const bool esclusa = escluse.contains(QRegularExpression("\\b" + colonna + "\\b"));
        // One check for both directions: found and esclusa must differ. A column named in the
        // question must be missing from the page, and one not named must be on it.
        EXPECT_NE(testo.contains(QRegularExpression("\\b" + colonna + "\\b")), esclusa)
            << colonna.toStdString() << "\n" << testo.left(600).toStdString();
    }
    // What follows looks for a single order, and the totals per customer have no such row.
    if (c.perCliente)
        return;
    // The first order of 2024 with its date and its total, as the screen
    // shows them.
    const QStringList primo = rowsOf(archivio(), QStringLiteral(
        "SELECT FIRST 1 NUMERO || '|' || LPAD(EXTRACT(DAY FROM DATA), 2, '0') || '/' || "
        "LPAD(EXTRACT(MONTH FROM DATA), 2, '0') || '/' || EXTRACT(YEAR FROM DATA) || '|' || TOTALE "
        "FROM ORDINI WHERE DATA BETWEEN '2024-01-01' AND '2024-12-31' ORDER BY NUMERO"));
    ASSERT_EQ(primo.size(), 1);
    // The query builds a text such as "1|02/01/2024|1234.50"; LPAD keeps day and month at two
    // digits, as on the page.
    const QStringList v = primo.first().split(QLatin1Char('|'));
    QString totale = v.at(2);
    // Only the decimal mark changes, "1234.50" to "1234,50"; no thousands' points are expected in
    // print.
    totale.replace(QLatin1Char('.'), QLatin1Char(','));
    // Blanks, bars or both may stand between the two cells, so the pattern holds for kinds that
    // draw column lines as well as for those that do not.
    EXPECT_TRUE(testo.contains(QRegularExpression(QStringLiteral("\\b%1[ |]+%2\\b").arg(v.at(0), v.at(1)))))
        << v.join(' ').toStdString() << "\n" << testo.left(600).toStdString();
    // The blank or bar in front keeps "234,50" from being found inside "1234,50".
    EXPECT_TRUE(testo.contains(QStringLiteral(" %1").arg(totale)) || testo.contains(QStringLiteral("|%1").arg(totale)))
        << totale.toStdString() << "\n" << testo.left(600).toStdString();
}

// NOTE is left out in all four prints of the orders, even in landscape, while RAGIONESOCIALE is
// left out only in the advanced portrait print. A case's escluse is part of the message expected
// and must contain the column's exact name, since the test searches it for that name.
INSTANTIATE_TEST_SUITE_P(
    Casi, StampaOgniTipo,
    ::testing::Values(CasoTipo{"ordini_avanzato_verticale", 0, 0, false, "la colonna NOTE non entra"},
                      CasoTipo{"ordini_avanzato_orizzontale", 0, 1, false, "la colonna NOTE non entra"},
                      CasoTipo{"ordini_semplice", 1, 0, false, "la colonna NOTE non entra"},
                      CasoTipo{"ordini_veloce", 2, 1, false, "la colonna NOTE non entra"},
                      CasoTipo{"per_cliente_avanzato_verticale", 0, 0, true, "la colonna RAGIONESOCIALE non entra"},
                      CasoTipo{"per_cliente_avanzato_orizzontale", 0, 1, true, ""},
                      CasoTipo{"per_cliente_semplice", 1, 0, true, ""},
                      CasoTipo{"per_cliente_veloce", 2, 1, true, ""}),
    caseName<CasoTipo>);
