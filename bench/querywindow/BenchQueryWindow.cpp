// The query window on a cached archive (offscreen): the launch to the
// query face painted on tables of 300 and of 10 columns; "&Esegui Query"
// to the answer's first screen on 1,000,000 and 1,000 rows, against the
// engine's run alone to its first 100 rows; "N.Rec." and "So&mma" on the
// 1,000,000 rows against the same statements through the client API;
// "&Ord./Tot." descending on the amount to the first screen against the
// first 100 rows of the same ORDER BY through the client API. Memory is
// printed after each step.
//
// bench_querywindow [folder]: the archive is made in the folder (default:
// a folder in the temporary directory) the first time and reused after.

#include "grid/TCSDGrid.h"
#include "memdata/MemoryData.h"
#include "platform/dataset/Field.h"
#include "platform/firebird/ClientShutdown.h"
#include "platform/firebird/TIBDatabase.h"
#include "platform/firebird/TIBTransaction.h"
#include "platform/firebird/datasets/TIBTable.h"
#include "platform/ui/ScriptedUiService.h"
#include "query/ColumnCodes.h"
#include "query/QueryRows.h"
#include "query/RispostaQuery.h"
#include "query/TIBFQuerForm.h"
#include "query/window/TIBLQueryForm.h"
#include "query/window/dialogs/TOrdETotForm.h"
#include "query/window/dialogs/TSommaForm.h"

#include "ApiBaseline.h"
#include "support/ScratchDatabase.h"
#include "support/SqlStatements.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace korvaf;

namespace {

double memoriaMB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray &line : status.readAll().split('\n'))
            if (line.startsWith("VmRSS:"))
                return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

void makeArchive(const QString &path)
{
    TIBDatabase db;
    test::createScratchDatabase(db, path, 8192);
    QStringList larga;
    for (int i = 1; i <= 300; ++i)
        larga << QStringLiteral("C%1 INTEGER").arg(i, 3, 10, QLatin1Char('0'));
    QStringList stretta;
    for (int i = 1; i <= 10; ++i)
        stretta << QStringLiteral("C%1 INTEGER").arg(i, 3, 10, QLatin1Char('0'));
    QStringList statements{QStringLiteral("CREATE TABLE LARGA (%1)").arg(larga.join(',')),
                           QStringLiteral("CREATE TABLE STRETTA (%1)").arg(stretta.join(','))};
    for (const auto &[table, rows] : {std::pair{"MOV1M", 1000000}, std::pair{"MOV1K", 1000}})
        statements << QStringLiteral("CREATE TABLE %1 (ID INTEGER NOT NULL PRIMARY KEY, CLIENTE INTEGER, "
                                     "DATA DATE, IMPORTO NUMERIC(15,2), DESCR VARCHAR(60))")
                          .arg(QString::fromLatin1(table))
                   << QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %2) DO BEGIN"
                                     " INSERT INTO %1 VALUES (:I, MOD(:I * 7919, 1000) + 1,"
                                     " DATEADD(MOD(:I, 730) DAY TO DATE '2023-01-01'),"
                                     " MOD(:I * 37, 100000) / 100.00, 'Movimento ' || :I); I = I + 1; END END")
                          .arg(QString::fromLatin1(table))
                          .arg(rows);
    test::runStatements(db, statements);
    db.Close();
}

// Paints the window as the screen would.
void dipingi(QWidget &w)
{
    w.show();
    QApplication::processEvents();
    w.grab();
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ui::ScriptedUiService scripted;
    ui::install(&scripted);
    QTemporaryDir temporary;
    const QDir folder(argc > 1 ? QString::fromLocal8Bit(argv[1]) : temporary.path());
    QDir().mkpath(folder.path());
    const QString path = folder.filePath(QStringLiteral("BENCHFINESTRA.FDB"));
    int codice = 0;
    try {
        if (!QFile::exists(path)) {
            std::printf("archivio in preparazione (1.000.000 di righe)...\n");
            makeArchive(path);
        }
        TIBDatabase db;
        test::connectAsAdmin(db, path);
        TIBTransaction transaction;
        transaction.SetDefaultDatabase(&db);
        db.SetDefaultTransaction(&transaction);
        transaction.StartTransaction();
        const QString work = folder.filePath(QStringLiteral("lavoro"));

        auto apri = [&](const QString &nome, TIBTable &tabella) {
            tabella.SetDatabase(&db);
            tabella.SetTableName(nome);
            if (!transaction.InTransaction())
                transaction.StartTransaction();
            tabella.Open();
        };

        // The launch to the query face painted.
        std::printf("%s; min/mediana/max di 5 prove\n", qPrintable(bench::caricoMacchina()));
        bench::Serie larga, stretta;
        for (int i = 0; i < 5; ++i)
            for (auto [nome, tempi] : {std::pair{"LARGA", &larga}, std::pair{"STRETTA", &stretta}}) {
                TIBTable tabella;
                apri(QString::fromLatin1(nome), tabella);
                tempi->misura([&] {
                    TIBLQueryForm f(nullptr, tabella, work, work, QStringLiteral("DEMO"), db, 0);
                    dipingi(f);
                });
            }
        std::printf("avvio fino alla faccia query dipinta: 300 colonne %s, 10 colonne %s "
                    "(%.2fx; obiettivi < 500 ms, <= 3x)\n",
                    qPrintable(larga.testo()), qPrintable(stretta.testo()), larga.mediana() / stretta.mediana());

        // The run to the first screen, and the engine alone to 100 rows.
        for (const char *nome : {"MOV1K", "MOV1M"}) {
            const QString tabellaNome = QString::fromLatin1(nome);
            bench::Serie finestra, motore;
            std::vector<double> esecuzione;
            double memoria = 0;
            for (int i = 0; i < 5; ++i) {
                TIBTable tabella;
                apri(tabellaNome, tabella);
                TIBLQueryForm f(nullptr, tabella, work, work, QStringLiteral("DEMO"), db, 0);
                dipingi(f);
                const double prima = memoriaMB();
                double soloEsecuzione = 0;
                finestra.misura([&] {
                    soloEsecuzione = bench::misura([&] { f.ButtonEseguiInterrogazioneClick(); }).wallMs;
                    f.findChild<QWidget *>(QStringLiteral("DBGrid2"))->grab();
                });
                esecuzione.push_back(soloEsecuzione);
                memoria = memoriaMB() - prima;
                TIBTable principale;
                principale.SetDatabase(&db);
                TIBTable sto;
                TMemoryData righe;
                PreparaTabIntTmp(righe);
                TIBFQuerForm motoreQuery(nullptr, QString(), work, QStringLiteral("DEMO"), 0, work, QString(),
                                         principale, righe, db, db, 1);
                motoreQuery.RiempiTabIntTmp(righe, tabella);
                RispostaQuery risposta;
                motore.misura([&] {
                    motoreQuery.EseguiInterrogazione(0, righe, false, QString(), risposta, false, 0, 0, sto, sto, 0,
                                                     QString(), QString(), QString(), tabellaNome);
                    TDataSet &d = risposta.DataSet();
                    int n = 0;
                    for (d.First(); !d.Eof() && n < 100; d.Next())
                        ++n;
                });
                risposta.Chiudi();
            }
            std::printf("%s: Esegui Query alla prima schermata %s (di cui il comando %.1f ms), motore alle "
                        "prime 100 righe %s (%.2fx); memoria della risposta %.1f MB\n",
                        nome, qPrintable(finestra.testo()), bench::statistiche(esecuzione).mediana,
                        qPrintable(motore.testo()), finestra.mediana() / motore.mediana(), memoria);
        }

        // Count, sum and order on the 1,000,000 rows, against the client API.
        TIBTable tabella;
        apri(QStringLiteral("MOV1M"), tabella);
        TIBLQueryForm f(nullptr, tabella, work, work, QStringLiteral("DEMO"), db, 0);
        dipingi(f);
        f.ButtonEseguiInterrogazioneClick();
        const QStringList sql = f.tabRispTmp().Query().SQL();
        // The same statements through the client API, on an attachment of
        // its own in the engine's connection character set.
        bench::ApiBaseline api(path);
        const QString risposta = sql.join('\n');
        bench::Serie nrec, nrecBase, somma, sommaBase, ordine, ordineBase;
        QString sommaMostrata, sommaClient;
        for (int i = 0; i < 5; ++i) {
            nrec.misura([&] { f.ButtonNumeroRecordClick(); });
            nrecBase.misura([&] { api.fetch(QStringLiteral("SELECT COUNT(*) FROM (%1)").arg(risposta), 1); });
            scripted.modalHandlers.enqueue([&](QWidget &w) {
                auto &form = dynamic_cast<TSommaForm &>(w);
                form.EditCampi->setCurrentText(QStringLiteral("IMPORTO"));
                somma.misura([&] { form.ButtonCalcolaSomma->click(); });
                sommaMostrata = form.UltimaSomma();
                return 0;
            });
            f.ButtonSommaClick();
            sommaBase.misura([&] {
                sommaClient = api.scalar(QStringLiteral("SELECT SUM(IMPORTO) FROM (%1)").arg(risposta));
            });
            scripted.modalHandlers.enqueue([&](QWidget &w) {
                auto &form = dynamic_cast<TOrdETotForm &>(w);
                CodiciColonne &codici = f.Motore()->Raggruppa();
                codici.ImpostaOrdinamento(3, 1, true);
                form.Risultato = 1;
                return 1;
            });
            ordine.misura([&] {
                f.ButtonOrdinaClick();
                f.findChild<QWidget *>(QStringLiteral("DBGrid2"))->grab();
            });
            ordineBase.misura([&] { api.fetch(risposta + QStringLiteral("\nORDER BY 4 DESCENDING"), 100); });
        }
        std::printf("N.Rec. %s, API client %s (%.2fx)\n", qPrintable(nrec.testo()), qPrintable(nrecBase.testo()),
                    nrec.mediana() / nrecBase.mediana());
        std::printf("So&mma %s (\"%s\"), API client %s (\"%s\") (%.2fx)\n", qPrintable(somma.testo()),
                    qPrintable(sommaMostrata), qPrintable(sommaBase.testo()), qPrintable(sommaClient),
                    somma.mediana() / sommaBase.mediana());
        std::printf("Ord./Tot. decrescente alla prima schermata %s, API client prime 100 righe %s (%.2fx)\n",
                    qPrintable(ordine.testo()), qPrintable(ordineBase.testo()), ordine.mediana() / ordineBase.mediana());
        std::printf("memoria: %.0f MB\n", memoriaMB());
        f.close();
        tabella.Close();
        if (transaction.InTransaction())
            transaction.Commit();
        db.Close();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "errore: %s\n", e.what());
        codice = 1;
    }
    ui::install(nullptr);
    firebird::shutdownClient();
    return codice;
}
