// The query window in history mode, played by the host stand-in on the
// demo: the stored sample query changed and saved at close, the chained
// query reached with F12 and left with F11, and the stored query that
// reads a linked query's answer.
#include "EsecuzioneHost.h"

#include "support/CallContextFixture.h"

#include <QFile>
#include <QProcess>
#include <QThread>
#include <QLocale>

using namespace korvaf::test;

namespace {

// Each command stands on its own line, and the last one ends in a newline because the tests append
// their steps directly to this text; without it the first appended step would run into the wait
// for the query window. The form call is one long line pieced together from adjacent literals.
const char kApriQuery[] =
    "call ShowDEZFormY 1 1 \"<DEZForm><NomeTabella>ORDINI</NomeTabella><TitoloForm>Ordini</TitoloForm>"
    "<CodiceProgetto>1</CodiceProgetto><SituazioneDEZGrid>3</SituazioneDEZGrid><CodiceProgettoForm>1"
    "</CodiceProgettoForm><SituazioneForm>3</SituazioneForm></DEZForm>\"\n"
    "wait-window Ordini\n"
    "row 1\n"
    "keys F8\n"
    "wait-window \"Query - Ditta\"\n";

// GoogleTest builds a new fixture for each test, so every test has its own directory, script and
// demo archive. What one test saves into the stored sample is therefore not there when the next
// one starts from it. The checks after a run read the archive file directly with rowsOf.
class QueryStoricoHostTest : public ::testing::Test
{
protected:
    // Puts the opening steps in front of copione, so the caller's first step already acts on the
    // query window. The two numbers in storico are the CODICE1 and CODICE2 of the stored query: "0
    // 1" is the one read back with CODICE1=0 AND CODICE2=1.
    EsitoHost esegui(const QString &storico, const QString &copione) const
    {
        return eseguiIntero(storico, QString::fromUtf8(kApriQuery) + copione);
    }
    // The script as it is, without opening the query window first.
    EsitoHost eseguiIntero(const QString &storico, const QString &copione) const
    {
        QFile file(dir.file(QStringLiteral("copione.txt")));
        // A non-fatal check, since the ASSERT macros return without a value and cannot be used in
        // a function that returns a result.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(copione.toUtf8());
        // QFile buffers what is written; closing it here puts the whole script on disk before the
        // host opens it by its path.
        file.close();
        OpzioniHost opzioni;
        // The key travels in the options of this run and not in the test's own environment, so it
        // does not carry over to other tests.
        opzioni.ambiente.insert(QStringLiteral("KORVAF_QUERY_STORICO"), storico);
        return eseguiHost({QStringLiteral("--script"), dir.file(QStringLiteral("copione.txt")),
                           QStringLiteral("demo"), dir.file(QStringLiteral("demo"))},
                          opzioni);
    }
    // Lies below the demo directory handed to the host, so it can be read only after a host has
    // made it. The test with two hosts polls for the file for this reason.
    QString archivio() const { return dir.file(QStringLiteral("demo/archivi/demo/archivio.fdb")); }

    TempDir dir;
};

} // namespace

TEST_F(QueryStoricoHostTest, TheSampleIsChangedAndSavedAtClose)
{
    // F3 on the NUMERO row turns its MOSTRA from 0 to 1, which is the change to be saved. Closing
    // then raises two questions: the first is answered Annulla and the second Ok, and the query is
    // stored all the same.
    const EsitoHost esito = esegui(QStringLiteral("0 1"), QStringLiteral("row Nome NUMERO\n"
                                                                        "keys F3\n"
                                                                        "click ButtonChiudi\n"
                                                                        "answer Annulla\n"
                                                                        "answer Ok\n"
                                                                        "wait-close \"Query - Ditta\" 10\n"
                                                                        "close\n"));
    ASSERT_EQ(esito.codice, 0) << esito.errori.toStdString();
    // The messages shown by the windows come back in errori, each with a tag such as
    // [confirmation] or [warning], so the text of a question can be checked after the host has
    // ended.
    EXPECT_TRUE(esito.errori.contains(QStringLiteral(
        "La query è stata modificata; Effettuo il salvataggio senza il controllo validazione")));
    // Only NUMERO differs from the stored sample, where it is hidden. The seventh row is not a
    // field: it holds 4 in MOSTRA, where the field rows hold 0 or 1, and the save has to carry it
    // over unchanged. The list is compared by position, hence the ORDER BY.
    EXPECT_EQ(rowsOf(archivio(), QStringLiteral("SELECT NUMERO, NOME, MOSTRA FROM STOINT WHERE CODICE1=0 AND "
                                                "CODICE2=1 ORDER BY NUMERO"),
                     ColumnTexts::Trimmed),
              (QStringList{"1|NUMERO|1", "2|DATA|0", "3|CODICECLIENTE|1", "4|CODICEPAGAMENTO|0", "5|NOTE|0",
                           "6|TOTALE|0", "7|QUERY SUCCESSIVA|4"}));
}

// The whole road of one session: the sample changed and saved at close,
// the window opened again on it, along the chain and back, and closed.
TEST_F(QueryStoricoHostTest, TheSavedSampleIsReopenedWalkedAlongTheChainAndClosed)
{
    // One host run drives two query windows with the same title; the wait-close between them makes
    // sure the first is gone before F8 opens the second. No answer is given at the second close,
    // because F12 and F11 move along the chain without changing the query.
    const EsitoHost esito = esegui(QStringLiteral("0 1"), QStringLiteral("row Nome NUMERO\n"
                                                                        "keys F3\n"
                                                                        "click ButtonChiudi\n"
                                                                        "answer Annulla\n"
                                                                        "answer Ok\n"
                                                                        "wait-close \"Query - Ditta\" 10\n"
                                                                        "wait-window Ordini\n"
                                                                        "keys F8\n"
                                                                        "wait-window \"Query - Ditta\"\n"
                                                                        "keys F12\n"
                                                                        "keys F11\n"
                                                                        "click ButtonChiudi\n"
                                                                        "wait-close \"Query - Ditta\" 10\n"
                                                                        "close\n"));
    // Fatal, because the archive tells nothing useful about the later steps if the host stopped
    // before the end of the script.
    ASSERT_EQ(esito.codice, 0) << esito.errori.toStdString();
    // Errors are looked for apart from the exit code. The count of 2 below covers the two
    // questions of the first close, Annulla and Ok; a third confirmation would mean that the
    // reopened window took the query for changed.
    EXPECT_FALSE(esito.errori.contains(QStringLiteral("[error]"))) << esito.errori.toStdString();
    // Asked once, at the first close: the reopened window had nothing new.
    EXPECT_EQ(esito.errori.count(QStringLiteral("[confirmation]")), 2) << esito.errori.toStdString();
    // The pass ran the saved query, which now shows each order's number:
    // its work table holds one row per order of 2024.
    EXPECT_EQ(rowsOf(archivio(), QStringLiteral("SELECT COUNT(*) FROM TMP_RSUCC0001_0000")),
              rowsOf(archivio(), QStringLiteral("SELECT COUNT(*) FROM ORDINI WHERE DATA BETWEEN '2024-01-01' AND "
                                                "'2024-12-31'")));
}

TEST_F(QueryStoricoHostTest, F12PassesToTheChainedQueryAndF11ComesBack)
{
    // Nothing is edited here, so the script holds no answers: the sample keeps NUMERO hidden, and
    // both F12 and the final close are expected to go through without a question.
    const EsitoHost esito = esegui(QStringLiteral("0 1"), QStringLiteral("pause 1\n"
                                                                        "keys F12\n"
                                                                        "pause 1\n"
                                                                        "keys F11\n"
                                                                        "pause 1\n"
                                                                        "click ButtonChiudi\n"
                                                                        "wait-close \"Query - Ditta\" 10\n"
                                                                        "close\n"));
    ASSERT_EQ(esito.codice, 0) << esito.errori.toStdString();
    EXPECT_FALSE(esito.errori.contains(QStringLiteral("[error]"))) << esito.errori.toStdString();
    // The sample's answer is the work table the chained query read.
    const QStringList clienti =
        rowsOf(archivio(), QStringLiteral("SELECT COUNT(DISTINCT CODICECLIENTE) FROM ORDINI WHERE DATA BETWEEN "
                                          "'2024-01-01' AND '2024-12-31'"));
    // With NUMERO hidden the sample shows just CODICECLIENTE, so its work table has one row per
    // customer. Three orders of 2024 from two customers give 2 rows here, whereas the test above,
    // with the number shown, would find 3.
    EXPECT_EQ(rowsOf(archivio(), QStringLiteral("SELECT COUNT(*) FROM TMP_RSUCC0001_0000")), clienti);
}

TEST_F(QueryStoricoHostTest, TheStoredQueryReadsTheLinkedQuerysAnswer)
{
    // The key "0 2" opens another stored query, whose run also has to produce the answer of the
    // query it is linked to. The record count is asked for while the answer is on screen, before
    // ButtonRitornaQuery goes back to the query.
    const EsitoHost esito = esegui(QStringLiteral("0 2"), QStringLiteral("click ButtonEseguiInterrogazione\n"
                                                                        "answer Ok\n"
                                                                        "click ButtonNumeroRecord\n"
                                                                        "expect-message \"Numero record presenti: \"\n"
                                                                        "answer Annulla\n"
                                                                        "click ButtonRitornaQuery\n"
                                                                        "click ButtonChiudi\n"
                                                                        "wait-close \"Query - Ditta\" 10\n"
                                                                        "close\n"));
    ASSERT_EQ(esito.codice, 0) << esito.errori.toStdString();
    // The linked query's answer: the sample and its chained query.
    const QStringList attesi = rowsOf(
        archivio(), QStringLiteral("SELECT COUNT(*) FROM (SELECT CODICECLIENTE FROM ORDINI WHERE DATA BETWEEN "
                                   "'2024-01-01' AND '2024-12-31' GROUP BY CODICECLIENTE HAVING SUM(TOTALE)>=1000)"));
    // The linked query leaves its answer in this table, which is still in the archive after the
    // host has ended. The expected count repeats both of its steps: group the 2024 orders by
    // customer, then keep the totals from 1000 up. Orders of 600 and 500 keep their customer with
    // 1100; a single order of 999 does not.
    EXPECT_EQ(rowsOf(archivio(), QStringLiteral("SELECT COUNT(*) FROM TMPCLIENTI2024")), attesi);
    const QStringList ordini = rowsOf(archivio(), QStringLiteral("SELECT COUNT(*) FROM ORDINI"));
    // Guards the first() below, which must not be called on an empty list.
    ASSERT_EQ(ordini.size(), 1);
    // Every order, with its customer's total when the customer is there.
    const QString conta = QLocale(QLocale::Italian).toString(ordini.first().toInt());
    // The window writes its count in the Italian way, so 12345 orders are looked for as "12.345";
    // the plain digits would not match.
    EXPECT_TRUE(esito.errori.contains(QStringLiteral("[information] Numero record presenti: ") + conta))
        << esito.errori.toStdString();
}

// Two hosts of user 1 on the archive at once: the second is refused the
// chain while the first works along it, and the first keeps its tables.
TEST_F(QueryStoricoHostTest, ASecondHostOfTheUserIsRefusedTheChain)
{
    // No explicit close is needed: the QFile is destroyed when the lambda returns, which flushes
    // the script before the caller can start a host on it. The two hosts need different file
    // names, as the first may still be at work when the second script is written.
    const auto scrivi = [&](const QString &nome, const QString &copione) {
        QFile file(dir.file(nome));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write((QString::fromUtf8(kApriQuery) + copione).toUtf8());
        return dir.file(nome);
    };
    // Both hosts get these same options and the same demo directory, so they meet on one archive
    // with one stored query. That is what brings them into conflict over the chain.
    OpzioniHost opzioni;
    opzioni.ambiente.insert(QStringLiteral("KORVAF_QUERY_STORICO"), QStringLiteral("0 1"));
    // The long pause between F12 and F11 keeps the first host along the chain while the second one
    // starts, is refused and closes. Shortening it could let the first come back before the second
    // has tried.
    const QString primo = scrivi(QStringLiteral("primo.txt"), QStringLiteral("pause 1\n"
                                                                             "keys F12\n"
                                                                             "pause 25\n"
                                                                             "keys F11\n"
                                                                             "click ButtonChiudi\n"
                                                                             "wait-close \"Query - Ditta\" 10\n"
                                                                             "close\n"));
    // Started through QProcess because eseguiHost gives back a finished result, with exit code and
    // messages, while this host has to keep running beside the second.
    QProcess host;
    // This replaces the whole environment of the process, so it takes the full one built by
    // ambienteHost, and it has to be set before start.
    host.setProcessEnvironment(ambienteHost(opzioni));
    host.start(QStringLiteral(KORVAF_HOST_FILE),
               {QStringLiteral("--script"), primo, QStringLiteral("demo"), dir.file(QStringLiteral("demo"))});
    // The first is along the chain once its work table is there.
    bool pronto = false;
    // Up to 120 rounds with a sleep of 500 ms each, so about 60 seconds plus the time of the
    // queries. The archive is opened only once its file exists, and the table is looked up in
    // Firebird's own catalogue, since selecting from it directly would fail until it has been
    // created.
    for (int i = 0; i < 120 && !pronto; ++i) {
        QThread::msleep(500);
        if (QFile::exists(archivio()))
            pronto = !rowsOf(archivio(), QStringLiteral("SELECT 1 FROM RDB$RELATIONS WHERE "
                                                        "RDB$RELATION_NAME='TMP_RSUCC0001_0000'"))
                          .isEmpty();
    }
    // If the table never appears, the test returns here and the QProcess destructor kills the
    // first host, so no process is left running.
    ASSERT_TRUE(pronto);
    // The refusal met at F12 is answered by the Ok written ahead of it. The window then stays on
    // its own query and closes in the usual way, without F11.
    const QString secondo = scrivi(QStringLiteral("secondo.txt"),
                                   QStringLiteral("pause 1\n"
                                                  "answer Ok\n"
                                                  "keys F12\n"
                                                  "expect-message \"SI STA PROVANDO AD OPERARE CON LE QUERY "
                                                  "SUCCESSIVE\"\n"
                                                  "click ButtonChiudi\n"
                                                  "wait-close \"Query - Ditta\" 10\n"
                                                  "close\n"));
    // Runs the second host to its end while the first is still in its pause; waiting for the first
    // one earlier would remove the conflict under test.
    const EsitoHost esito = eseguiHost({QStringLiteral("--script"), secondo, QStringLiteral("demo"),
                                        dir.file(QStringLiteral("demo"))},
                                       opzioni);
    // Not fatal, so that even after a failure here the first host is still waited for and its own
    // result checked.
    EXPECT_EQ(esito.codice, 0) << esito.errori.toStdString();
    EXPECT_TRUE(esito.errori.contains(QStringLiteral("[warning] ATTENZIONE: SI STA PROVANDO")))
        << esito.errori.toStdString();
    // Waits at most two minutes. The exit code below has a meaning only once the process has
    // finished.
    ASSERT_TRUE(host.waitForFinished(120000));
    EXPECT_EQ(host.exitCode(), 0) << host.readAllStandardError().toStdString();
    // A COUNT gives one row even for an empty table, so a non-empty list shows that the table is
    // still there after the second host has ended, whatever number of rows it holds.
    EXPECT_FALSE(rowsOf(archivio(), QStringLiteral("SELECT COUNT(*) FROM TMP_RSUCC0001_0000")).isEmpty());
}

// A key that is not two whole numbers: told once, and the window works
// without the history (nothing asked at close, nothing stored).
TEST_F(QueryStoricoHostTest, AKeyThatIsNotTwoWholeNumbersIsToldOnce)
{
    // Works on a copy of the opening steps because one step has to go into the middle of them. The
    // result is passed to eseguiIntero, as esegui would put the opening steps in front a second
    // time.
    QString copione = QString::fromUtf8(kApriQuery);
    // The warning comes before the window: it is answered first.
    copione.replace(QStringLiteral("keys F8\n"), QStringLiteral("answer Ok\nkeys F8\n"));
    copione += QStringLiteral("expect-message \"KORVAF_QUERY_STORICO («0 1e308») non è valido\"\n"
                              "row Nome NUMERO\n"
                              "keys F3\n"
                              "click ButtonChiudi\n"
                              "wait-close \"Query - Ditta\" 10\n"
                              "close\n");
    // 1e308 can be read as a floating-point number but is far too large for any integer column.
    // The check on "arithmetic" below makes sure that it was not carried into a calculation or a
    // statement that then overflowed.
    const EsitoHost esito = eseguiIntero(QStringLiteral("0 1e308"), copione);
    ASSERT_EQ(esito.codice, 0) << esito.errori.toStdString();
    // The warning names the variable once, so one occurrence in the whole output means that it was
    // shown a single time.
    EXPECT_EQ(esito.errori.count(QStringLiteral("KORVAF_QUERY_STORICO")), 1) << esito.errori.toStdString();
    EXPECT_TRUE(esito.errori.contains(QStringLiteral("[warning] Attenzione: il valore di KORVAF_QUERY_STORICO")))
        << esito.errori.toStdString();
    EXPECT_FALSE(esito.errori.contains(QStringLiteral("arithmetic"))) << esito.errori.toStdString();
    // This is the common start of the two questions about storing, the one for the aspect and the
    // one for the query, so a single check rules out both. F3 was pressed on NUMERO as in the
    // first test, but here the stored row has to stay at 0.
    EXPECT_FALSE(esito.errori.contains(QStringLiteral("Aggiornare lo storico"))) << esito.errori.toStdString();
    // The stored sample keeps NUMERO hidden.
    EXPECT_EQ(rowsOf(archivio(), QStringLiteral("SELECT MOSTRA FROM STOINT WHERE CODICE1=0 AND CODICE2=1 AND "
                                                "NOME='NUMERO'")),
              QStringList{"0"});
}

// An installation whose archive never kept a query: the first window in
// history mode makes the history tables and stores into them, asking only
// what it stores; the next one finds the query and the answer's aspect as
// they were left, so it asks nothing.
TEST(QueryStoricoArchivioNuovoHostTest, TheFirstWindowMakesTheHistoryAndTheNextFindsIt)
{
    TempDir dir;
    // These steps already run the query, so the steps passed to esegui start in the answer and
    // have to go back with ButtonRitornaQuery before closing.
    const QString apri = QStringLiteral(
        "call ShowDEZFormY 1 1 \"<DEZForm><NomeTabella>NATGIU</NomeTabella><TitoloForm>Nature</TitoloForm>"
        "<CodiceProgetto>1</CodiceProgetto><SituazioneDEZGrid>3</SituazioneDEZGrid><CodiceProgettoForm>1"
        "</CodiceProgettoForm><SituazioneForm>4</SituazioneForm></DEZForm>\"\n"
        "wait-window Nature\n"
        "keys F8\n"
        "wait-window \"Query - Ditta\"\n"
        "click ButtonEseguiInterrogazione\n");
    // Both calls share one program directory, so the second run meets the history left by the
    // first. The script file is reused: opening it with WriteOnly empties it before the new steps
    // are written.
    const auto esegui = [&](const QString &passi) {
        QFile file(dir.file(QStringLiteral("copione.txt")));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write((apri + passi).toUtf8());
        file.close();
        OpzioniHost opzioni;
        opzioni.ambiente.insert(QStringLiteral("KORVAF_QUERY_STORICO"), QStringLiteral("0 7"));
        return eseguiHost({QStringLiteral("--program-dir"), dir.file(QStringLiteral("programma")),
                           QStringLiteral("--script"), dir.file(QStringLiteral("copione.txt"))},
                          opzioni);
    };
    // The first column hidden, the aspect and the query stored.
    EsitoHost esito = esegui(QStringLiteral("keys F3\n"
                                            "click ButtonRitornaQuery\n"
                                            "answer Ok\n"
                                            "click ButtonChiudi\n"
                                            "answer Ok\n"
                                            "wait-close \"Query - Ditta\" 10\n"
                                            "close\n"));
    ASSERT_EQ(esito.codice, 0) << esito.errori.toStdString();
    // Compared as a whole, so no other message may appear and the order counts: the aspect is
    // asked about on returning to the query, the query itself at close.
    EXPECT_EQ(esito.errori, QStringLiteral("[confirmation] Aggiornare lo storico aspetto?\n"
                                           "[confirmation] Aggiornare lo storico interrogazioni?"));
    const QString archivio = dir.file(QStringLiteral("programma/archivi/ditta1/archivio.fdb"));
    // CODICE is still shown here although F3 hid it: pressed in the answer, the key changes the
    // aspect and not the query, so the hidden column turns up in STOASP instead.
    EXPECT_EQ(rowsOf(archivio, QStringLiteral("SELECT NUMERO, NOME, MOSTRA FROM STOINT WHERE CODICE1=0 AND "
                                              "CODICE2=7 ORDER BY NUMERO"),
                     ColumnTexts::Trimmed),
              (QStringList{"1|CODICE|1", "2|DESCRIZIONE|1"}));
    // NCAMPO counts from 0, unlike NUMERO in STOINT, which counts from 1. The hidden first column
    // is therefore row 0, with VIS at 0.
    EXPECT_EQ(rowsOf(archivio, QStringLiteral("SELECT NCAMPO, NOMECAMPO, VIS FROM STOASP WHERE CODICE1=0 AND "
                                              "CODICE2=7 ORDER BY NCAMPO"),
                     ColumnTexts::Trimmed),
              (QStringList{"0|CODICE|0", "1|DESCRIZIONE|1"}));

    esito = esegui(QStringLiteral("click ButtonRitornaQuery\n"
                                  "click ButtonChiudi\n"
                                  "wait-close \"Query - Ditta\" 10\n"
                                  "close\n"));
    ASSERT_EQ(esito.codice, 0) << esito.errori.toStdString();
    // Without F3 this time, the aspect and the query match what was stored, so the script has no
    // answers and the output has to be completely empty.
    EXPECT_EQ(esito.errori, QString());
}
