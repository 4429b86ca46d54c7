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
#include "platform/firebird/TIBSQL.h"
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

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

double timeMs(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e6;
}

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
        std::vector<double> larga, stretta;
        for (int i = 0; i < 5; ++i)
            for (auto [nome, tempi] : {std::pair{"LARGA", &larga}, std::pair{"STRETTA", &stretta}}) {
                TIBTable tabella;
                apri(QString::fromLatin1(nome), tabella);
                tempi->push_back(timeMs([&] {
                    TIBLQueryForm f(nullptr, tabella, work, work, QStringLiteral("DEMO"), db, 0);
                    dipingi(f);
                }));
            }
        std::printf("avvio fino alla faccia query dipinta: 300 colonne %.1f ms, 10 colonne %.1f ms "
                    "(%.2fx; obiettivi < 500 ms, <= 3x)\n",
                    median(larga), median(stretta), median(larga) / median(stretta));

        // The run to the first screen, and the engine alone to 100 rows.
        for (const char *nome : {"MOV1K", "MOV1M"}) {
            const QString tabellaNome = QString::fromLatin1(nome);
            std::vector<double> finestra, motore, esecuzione;
            double memoria = 0;
            for (int i = 0; i < 3; ++i) {
                TIBTable tabella;
                apri(tabellaNome, tabella);
                TIBLQueryForm f(nullptr, tabella, work, work, QStringLiteral("DEMO"), db, 0);
                dipingi(f);
                const double prima = memoriaMB();
                double soloEsecuzione = 0;
                finestra.push_back(timeMs([&] {
                    soloEsecuzione = timeMs([&] { f.ButtonEseguiInterrogazioneClick(); });
                    f.DBGrid2->grab();
                }));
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
                motore.push_back(timeMs([&] {
                    motoreQuery.EseguiInterrogazione(0, righe, false, QString(), risposta, false, 0, 0, sto, sto, 0,
                                                     QString(), QString(), QString(), tabellaNome);
                    TDataSet &d = risposta.DataSet();
                    int n = 0;
                    for (d.First(); !d.Eof() && n < 100; d.Next())
                        ++n;
                }));
                risposta.Chiudi();
            }
            std::printf("%s: Esegui Query alla prima schermata %.1f ms (di cui il comando %.1f ms), motore alle "
                        "prime 100 righe %.1f ms (%.2fx); memoria della risposta %.1f MB\n",
                        nome, median(finestra), median(esecuzione), median(motore), median(finestra) / median(motore),
                        memoria);
        }

        // Count, sum and order on the 1,000,000 rows, against the client API.
        TIBTable tabella;
        apri(QStringLiteral("MOV1M"), tabella);
        TIBLQueryForm f(nullptr, tabella, work, work, QStringLiteral("DEMO"), db, 0);
        dipingi(f);
        f.ButtonEseguiInterrogazioneClick();
        const QStringList sql = f.TabRispTmp.Query().SQL();
        auto clientApi = [&](const QString &testo, int righe) {
            TIBSQL q;
            q.SetDatabase(&db);
            q.SetTransaction(db.DefaultTransaction());
            q.SQL() << testo;
            int n = 0;
            QString primo;
            for (q.ExecQuery(); !q.Eof() && n < righe; q.Next(), ++n)
                if (n == 0)
                    primo = q.Fields(0).AsString();
            q.Close();
            return primo;
        };
        std::vector<double> nrec, nrecBase, somma, sommaBase, ordine, ordineBase;
        QString sommaMostrata, sommaClient;
        for (int i = 0; i < 3; ++i) {
            nrec.push_back(timeMs([&] { f.ButtonNumeroRecordClick(); }));
            nrecBase.push_back(timeMs([&] { clientApi(QStringLiteral("SELECT COUNT(*) FROM (%1)").arg(sql.join('\n')), 1); }));
            scripted.modalHandlers.enqueue([&](QWidget &w) {
                auto &form = dynamic_cast<TSommaForm &>(w);
                form.EditCampi->setCurrentText(QStringLiteral("IMPORTO"));
                somma.push_back(timeMs([&] { form.ButtonCalcolaSomma->click(); }));
                sommaMostrata = form.UltimaSomma();
                return 0;
            });
            f.ButtonSommaClick();
            sommaBase.push_back(timeMs([&] {
                sommaClient = clientApi(QStringLiteral("SELECT SUM(IMPORTO) FROM (%1)").arg(sql.join('\n')), 1);
            }));
            scripted.modalHandlers.enqueue([&](QWidget &w) {
                auto &form = dynamic_cast<TOrdETotForm &>(w);
                CodiciColonne &codici = f.Motore()->Raggruppa();
                codici.ImpostaOrdinamento(3, 1, true);
                form.Risultato = 1;
                return 1;
            });
            ordine.push_back(timeMs([&] {
                f.ButtonOrdinaClick();
                f.DBGrid2->grab();
            }));
            ordineBase.push_back(timeMs([&] {
                clientApi(sql.join('\n') + QStringLiteral("\nORDER BY 4 DESCENDING"), 100);
            }));
        }
        std::printf("N.Rec. %.1f ms, API client %.1f ms (%.2fx)\n", median(nrec), median(nrecBase),
                    median(nrec) / median(nrecBase));
        std::printf("So&mma %.1f ms (\"%s\"), API client %.1f ms (\"%s\") (%.2fx)\n", median(somma),
                    qPrintable(sommaMostrata), median(sommaBase), qPrintable(sommaClient),
                    median(somma) / median(sommaBase));
        std::printf("Ord./Tot. decrescente alla prima schermata %.1f ms, API client prime 100 righe %.1f ms "
                    "(%.2fx)\n",
                    median(ordine), median(ordineBase), median(ordine) / median(ordineBase));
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
