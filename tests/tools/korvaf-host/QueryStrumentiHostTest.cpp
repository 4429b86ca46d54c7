// The query window's tools played by the host stand-in on the demo's
// orders: COUNT by customer, the lock with a key, a UNION part and its
// removal, the copy of the SQL, and the refusals on the way.
#include "EsecuzioneHost.h"

#include "support/CallContextFixture.h"

#include <QFile>
#include <QLocale>

using namespace korvaf::test;

namespace {

// The same road to the query window as in the history tests: the orders form, its first row, then
// F8. It ends with a newline so that the steps of each test can be appended to it.
const char *const kApriQuery =
    "call ShowDEZFormY 1 1 \"<DEZForm><NomeTabella>ORDINI</NomeTabella><TitoloForm>Ordini</TitoloForm>"
    "<CodiceProgetto>1</CodiceProgetto><SituazioneDEZGrid>3</SituazioneDEZGrid><CodiceProgettoForm>1</CodiceProgettoForm>"
    "<SituazioneForm>3</SituazioneForm></DEZForm>\"\n"
    "wait-window Ordini\n"
    "row 1\n"
    "keys F8\n"
    "wait-window \"Query - Ditta\"\n";

// Here the host is started without a history key, which is why ButtonPassaSuccessiva is expected
// to be refused below as possible only in Archivio Storico mode. Each test gets its own directory
// and so its own demo archive.
class QueryStrumentiHostTest : public ::testing::Test
{
protected:
    EsitoHost esegui(const QString &copione) const
    {
        QFile file(dir.file(QStringLiteral("copione.txt")));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write((QString::fromUtf8(kApriQuery) + copione).toUtf8());
        // Closed before the host starts, so that the buffered script is completely on disk when it
        // is read.
        file.close();
        return eseguiHost({QStringLiteral("--script"), dir.file(QStringLiteral("copione.txt")),
                           QStringLiteral("demo"), dir.file(QStringLiteral("demo"))},
                          OpzioniHost{});
    }
    // Reads a single number from the archive after the run and gives it back as the window writes
    // it, so it can be joined to the message text: 12345 becomes "12.345".
    QString uno(const QString &query) const
    {
        const QStringList righe = rowsOf(dir.file(QStringLiteral("demo/archivi/demo/archivio.fdb")), query);
        // Does not stop the test, as a function with a return value cannot use the fatal form.
        // With no row, value(0) gives an empty text and the result is "0", so nothing is read out
        // of range.
        EXPECT_EQ(righe.size(), 1);
        // As the window counts: with the thousands' points.
        return QLocale(QLocale::Italian).toString(righe.value(0).toLongLong());
    }

    TempDir dir;
};

} // namespace

// COUNT on the order number with every field deselected, then the
// customer shown again: one row per customer.
TEST_F(QueryStrumentiHostTest, ConteggioPerCliente)
{
    // The name "N ORDINI" is refused for its space and the grouping window stays open, so the
    // script corrects it to NORDINI there. Deselecting every field leaves only the count; F3 on
    // CODICECLIENTE then adds the one field to group by.
    const EsitoHost esito = esegui(QStringLiteral("row Nome NUMERO\n"
                                                  "click ButtonCount\n"
                                                  "wait-window QRaggruppamentiForm\n"
                                                  "set EditNomeConteggi \"N ORDINI\"\n"
                                                  "answer Ok\n"
                                                  "click ButtonOk\n"
                                                  "expect-message \"non è valido\"\n"
                                                  "set EditNomeConteggi NORDINI\n"
                                                  "click CheckBoxDeseleziona\n"
                                                  "click ButtonOk\n"
                                                  "wait-window \"Query - Ditta\"\n"
                                                  "row Nome CODICECLIENTE\n"
                                                  "keys F3\n"
                                                  "click ButtonEseguiInterrogazione\n"
                                                  "answer Ok\n"
                                                  "click ButtonNumeroRecord\n"
                                                  "expect-message \"Numero record presenti: \"\n"
                                                  "click ButtonRitornaQuery\n"
                                                  "click ButtonChiudi\n"
                                                  "wait-close \"Query - Ditta\" 5\n"
                                                  "close\n"));
    ASSERT_EQ(esito.codice, 0) << esito.errori.toStdString();
    // The window counts the rows of the grouped answer, not the orders: five orders from two
    // customers make two rows, which is what COUNT(DISTINCT CODICECLIENTE) gives.
    EXPECT_TRUE(esito.errori.contains(QStringLiteral("[information] Numero record presenti: ")
                                      + uno(QStringLiteral("SELECT COUNT(DISTINCT CODICECLIENTE) FROM ORDINI"))))
        << esito.errori.toStdString();
}

// The lock with a key (a key of equal characters refused first), a UNION
// part, the SQL copied, the part removed; what the locked query refuses.
TEST_F(QueryStrumentiHostTest, BloccoUnioneECopiaSql)
{
    // The order of the steps matters. Adding a part is tried before the lock and refused, then the
    // lock is set, and only then does the UNION go through. Deleting a table is refused on the
    // locked query. The part is removed once, and a second removal has to fail because none is
    // left. An Ok that dismisses a message is written ahead of the click that raises it.
    const EsitoHost esito = esegui(QStringLiteral(
        "click ButtonElabAvanzate\n"
        "wait-window \"Elaborazioni avanzate\"\n"
        "answer Ok\n"
        "click ButtonAggiungiQueryAffiancata\n"
        "expect-message \"la Query deve essere bloccata!\"\n"
        "click ButtonBloccaQuery\n"
        "wait-window \"Elaborazione Blocco/Sblocco query\"\n"
        "click ButtonQueryBloccata\n"
        "click ButtonBloccoConChiave\n"
        "set EditChiave aaaaaa\n"
        "answer Ok\n"
        "click ButtonAccettaChiave\n"
        "expect-message \"tutti i caratteri uguali\"\n"
        "set EditChiave abc123\n"
        "answer Ok\n"
        "click ButtonAccettaChiave\n"
        "expect-message \"Nuova chiave corretta\"\n"
        "click ButtonOK\n"
        "wait-window \"Query - Ditta\"\n"
        "answer Ok\n"
        "click ButtonEliminaT\n"
        "expect-message \"la Query è bloccata!\"\n"
        "click ButtonElabAvanzate\n"
        "wait-window \"Elaborazioni avanzate\"\n"
        "click \"Affiancamento tramite UNION\"\n"
        "wait-window \"Query - Ditta\"\n"
        "click ButtonEseguiInterrogazione\n"
        "answer Ok\n"
        "click ButtonNumeroRecord\n"
        "expect-message \"Numero record presenti: \"\n"
        "click ButtonRitornaQuery\n"
        "menu \"Copia Sql nel clipboard\"\n"
        "wait-window \"Script SQL\"\n"
        "answer Ok\n"
        "click ButtonOk\n"
        "expect-message \"Script SQL copiato!\"\n"
        "wait-window \"Query - Ditta\"\n"
        "click ButtonElabAvanzate\n"
        "wait-window \"Elaborazioni avanzate\"\n"
        "answer Ok\n"
        "click ButtonTogliQueryAffiancata\n"
        "expect-message \"Elimino l'ultima query affiancata?\"\n"
        "wait-window \"Query - Ditta\"\n"
        "click ButtonElabAvanzate\n"
        "wait-window \"Elaborazioni avanzate\"\n"
        "answer Ok\n"
        "click ButtonTogliQueryAffiancata\n"
        "expect-message \"deve avere almeno un affiancamento!\"\n"
        "answer Ok\n"
        "click ButtonPassaSuccessiva\n"
        "expect-message \"Operazione possibile solo in modalità Archivio Storico\"\n"
        "wait-window \"Query - Ditta\"\n"
        "click ButtonEseguiInterrogazione\n"
        "answer Ok\n"
        "click ButtonNumeroRecord\n"
        "expect-message \"Numero record presenti: \"\n"
        "click ButtonRitornaQuery\n"
        "click ButtonChiudi\n"
        "wait-close \"Query - Ditta\" 5\n"
        "close\n"));
    ASSERT_EQ(esito.codice, 0) << esito.errori.toStdString();
    // UNION drops equal rows, so a part that brings the same orders again does not raise the count
    // as UNION ALL would. The output is split into lines and whole lines are compared, so a count
    // of 12 cannot be found inside 123; the expected 2 is one message for each of the two runs.
    const QString ordini = uno(QStringLiteral("SELECT COUNT(*) FROM ORDINI"));
    // Both runs, with and without the UNION part, give every order once.
    EXPECT_EQ(esito.errori.split(QLatin1Char('\n')).count(QStringLiteral("[information] Numero record presenti: ") + ordini),
              2)
        << esito.errori.toStdString();
    EXPECT_TRUE(esito.errori.contains(QStringLiteral("[information] Script SQL copiato!")));
}
