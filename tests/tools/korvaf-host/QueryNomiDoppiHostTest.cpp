// The host stand-in on the demo: the orders joined to the customers by the
// payment code with "Seleziona Tutto" (both tables' CODICEPAGAMENTO shown),
// then "N.Rec.", "So&mma" and the text export, each agreeing with the
// archive.
#include "EsecuzioneHost.h"

#include "support/CallContextFixture.h"

#include <QDir>
#include <QFile>
#include <QLocale>

using namespace korvaf::test;

namespace {

// Works in two halves: a script plays the whole session through eseguiHost, then the same join is
// put to the archive with plain SQL and compared with the messages in esito.errori and with the
// exported file.
TEST(QueryNomiDoppiHost, JoinConSelezionaTuttoContatoSommatoEdEsportato)
{
    TempDir dir;
    const QString demo = dir.file(QStringLiteral("demo"));
    const QString cartella = dir.file(QStringLiteral("esportazioni"));
    // QFile does not create missing folders, so this one is made before the run; its path reaches
    // the export window through the %1 of the script.
    QDir().mkpath(cartella);
    const QString copione = dir.file(QStringLiteral("copione.txt"));
    QFile file(copione);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral(
                   "call ShowDEZFormY 1 1 \"<DEZForm><NomeTabella>ORDINI</NomeTabella><TitoloForm>Ordini</TitoloForm>"
                   "<CodiceProgetto>1</CodiceProgetto><SituazioneDEZGrid>3</SituazioneDEZGrid>"
                   "<CodiceProgettoForm>1</CodiceProgettoForm><SituazioneForm>3</SituazioneForm></DEZForm>\"\n"
                   "wait-window Ordini\n"
                   "row 1\n"
                   "keys F8\n"
                   "wait-window \"Query - Ditta\"\n"
                   "click ButtonAggiungiT\n"
                   "wait-window \"Aggiungi tabella - Ditta\"\n"
                   "click ButtonNomeTabella\n"
                   "wait-window \"Elenco tabelle\"\n"
                   "dblclick ListBox1 CLIENTI\n"
                   "wait-window \"Aggiungi tabella - Ditta\"\n"
                   "set EditNomeCampiTabPrincipale CODICEPAGAMENTO\n"
                   "set EditNomeCampiTabCollegata CODICEPAGAMENTO\n"
                   "click ButtonAggiungiAllaTab\n"
                   "click ButtonSelezionaTutto\n"
                   "click ButtonRiporta\n"
                   "wait-window \"Query - Ditta\"\n"
                   "click ButtonSelezionaTutto\n"
                   "click ButtonEseguiInterrogazione\n"
                   "answer Ok\n"
                   "click ButtonNumeroRecord\n"
                   "click ButtonSomma\n"
                   "wait-window \"Calcolo somma\"\n"
                   "set EditCampi TOTALE\n"
                   "answer Ok\n"
                   "click ButtonCalcolaSomma\n"
                   "click ButtonOK\n"
                   "wait-window \"Query - Ditta\"\n"
                   "click ButtonEsporta\n"
                   "wait-window \"Esporta - Ditta\"\n"
                   "click EditTipoExport_Testo\n"
                   "set EditPercorso \"%1\"\n"
                   "set EditNomeFile join.txt\n"
                   "answer Ok\n"
                   "click OKBtn\n"
                   "wait-close Avanzamento 120\n"
                   "wait-window \"Query - Ditta\"\n"
                   "click ButtonRitornaQuery\n"
                   "click ButtonChiudi\n"
                   "wait-close \"Query - Ditta\" 10\n"
                   "close\n")
                   .arg(cartella)
                   .toUtf8());
    // Closing writes out what QFile still buffers, so the script is complete on disk before the
    // host is given its path.
    file.close();
    OpzioniHost opzioni;
    opzioni.attesaMs = 300000;
    const EsitoHost esito =
        eseguiHost({QStringLiteral("--script"), copione, QStringLiteral("demo"), demo}, opzioni);
    // The checks below read the archive and the export this run leaves, so a failed run stops here
    // and shows its messages.
    ASSERT_EQ(esito.codice, 0) << esito.errori.toStdString();

    const QString archivio = dir.file(QStringLiteral("demo/archivi/demo/archivio.fdb"));
    // The payment code is not unique to a customer, so the join multiplies rows: an order whose
    // code three customers share counts as three rows and adds its TOTALE three times. LEFT JOIN
    // keeps an order without a matching customer as one row. Count, sum and export must all follow
    // this.
    const QString join = QStringLiteral("FROM ORDINI O LEFT JOIN CLIENTI C ON C.CODICEPAGAMENTO = O.CODICEPAGAMENTO");
    const QStringList conta = rowsOf(archivio, QStringLiteral("SELECT COUNT(*) ") + join);
    const QStringList somma = rowsOf(archivio, QStringLiteral("SELECT SUM(O.TOTALE) ") + join);
    // first() needs a non-empty list, hence ASSERT and not EXPECT for both answers.
    ASSERT_EQ(conta.size(), 1);
    ASSERT_EQ(somma.size(), 1);
    // The Italian locale groups by thousands: 12345 becomes "12.345".
    const QLocale italiano(QLocale::Italian);
    EXPECT_TRUE(esito.errori.contains(QStringLiteral("[information] Numero record presenti: ")
                                      + italiano.toString(conta.first().toLongLong())))
        << esito.errori.toStdString();
    // The sum as the box shows it: thousands' points, two decimals.
    QString attesa = somma.first();
    // SQL gives "1234567.89"; the decimal mark must become a comma before points are put in as
    // group marks, or the two could not be told apart.
    attesa.replace(QLatin1Char('.'), QLatin1Char(','));
    const qsizetype virgola = attesa.indexOf(QLatin1Char(','));
    // Goes leftwards, so an insertion never shifts the positions still to come. For "1234567,89"
    // the comma is at 7: points go in at 4 and 1, giving "1.234.567,89". The test i > 0 keeps
    // "123456,78" from starting with a point.
    for (qsizetype i = virgola - 3; i > 0; i -= 3)
        attesa.insert(i, QLatin1Char('.'));
    EXPECT_TRUE(esito.errori.contains(QStringLiteral("[information] ") + attesa)) << esito.errori.toStdString();
    EXPECT_TRUE(esito.errori.contains(QStringLiteral("[information] EXPORT SU FILE TERMINATO !!!")))
        << esito.errori.toStdString();
    EXPECT_FALSE(esito.errori.contains(QStringLiteral("[error]"))) << esito.errori.toStdString();

    // One line a row after the headings, every field of both tables in it.
    QFile esportato(dir.file(QStringLiteral("esportazioni/join.txt")));
    ASSERT_TRUE(esportato.open(QIODevice::ReadOnly));
    // Latin-1 turns each byte into one character. SkipEmptyParts drops the empty piece after the
    // last line end, which would otherwise count as a row.
    const QStringList righe = QString::fromLatin1(esportato.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(righe.size(), conta.first().toLongLong() + 1);
    // RDB$RELATION_FIELDS holds one row per column and table, so CODICEPAGAMENTO counts twice, as
    // it must appear twice in the headings.
    const QStringList campi = rowsOf(archivio, QStringLiteral("SELECT COUNT(*) FROM RDB$RELATION_FIELDS "
                                                              "WHERE RDB$RELATION_NAME IN ('ORDINI', 'CLIENTI')"));
    ASSERT_EQ(campi.size(), 1);
    EXPECT_EQ(righe.first().split(QLatin1Char(';')).size(), campi.first().toInt()) << righe.first().toStdString();
}

} // namespace
