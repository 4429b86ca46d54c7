// The query window played by the host stand-in on the demo: the sample
// query of the installation (orders of 2024 totalled by customer, the
// highest first) and a condition the server refuses.
#include "EsecuzioneHost.h"

#include "support/CallContextFixture.h"

#include <QFile>

using namespace korvaf::test;

namespace {

class QueryDemoHostTest : public ::testing::Test
{
protected:
    EsitoHost esegui(const QString &copione) const
    {
        QFile file(dir.file(QStringLiteral("copione.txt")));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(copione.toUtf8());
        file.close();
        return eseguiHost({QStringLiteral("--script"), dir.file(QStringLiteral("copione.txt")),
                           QStringLiteral("demo"), dir.file(QStringLiteral("demo"))},
                          OpzioniHost{});
    }
    // The installation's sample, up to the step that leaves the answer to
    // the user.
    QString esempio()
    {
        eseguiHost({QStringLiteral("--script"), QStringLiteral("-"), QStringLiteral("demo"),
                    dir.file(QStringLiteral("demo"))},
                   OpzioniHost{});
        QFile file(dir.file(QStringLiteral("demo/esempi/query-ordini-2024.txt")));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        QString testo = QString::fromUtf8(file.readAll());
        EXPECT_TRUE(testo.contains(QStringLiteral("wait-close \"Query - Ditta\"\n")));
        return testo.remove(QStringLiteral("wait-close \"Query - Ditta\"\n"));
    }
    QString archivio() const { return dir.file(QStringLiteral("demo/archivi/demo/archivio.fdb")); }

    TempDir dir;
};

} // namespace

TEST_F(QueryDemoHostTest, EsempioOrdini2024PerCliente)
{
    const EsitoHost esito = esegui(esempio() + QStringLiteral("answer Ok\n"
                                                              "click ButtonNumeroRecord\n"
                                                              "expect-message \"Numero record presenti: \"\n"
                                                              "click ButtonRitornaQuery\n"
                                                              "click ButtonChiudi\n"
                                                              "wait-close \"Query - Ditta\" 5\n"
                                                              "close\n"));
    ASSERT_EQ(esito.codice, 0) << esito.errori.toStdString();
    const QStringList clienti = rowsOf(archivio(), QStringLiteral("SELECT COUNT(DISTINCT CODICECLIENTE) FROM ORDINI "
                                                                  "WHERE DATA BETWEEN '2024-01-01' AND '2024-12-31'"));
    ASSERT_EQ(clienti.size(), 1);
    EXPECT_TRUE(esito.errori.contains(QStringLiteral("[information] Numero record presenti: ") + clienti.first()))
        << esito.errori.toStdString();
}

TEST_F(QueryDemoHostTest, CondizioneErrataTieneLaFacciaQuery)
{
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
        "click ButtonChiudi\n"
        "close\n"));
    ASSERT_EQ(esito.codice, 0) << esito.errori.toStdString();
}
