// The query window on a cached archive (offscreen): the launch to the
// query face painted on tables of 300 and of 10 columns; "&Esegui Query"
// to the window painted with the answer's first screen on 1,000,000 and
// 1,000 rows, against what a plain program does for the same screen: the
// answer's statement through the client API, its first screen of rows
// made text, and a plain QTableView of the answer grid's size over them,
// painted (the engine's run alone to the same rows is a second line);
// "N.Rec." and "So&mma" on the 1,000,000 rows against the same statements
// through the client API; "&Ord./Tot." descending on the amount to the
// first screen against the same ORDER BY through the client API shown in
// the plain view. The window and its baselines take turns, each first in
// turn; the client API keeps its transaction open, as the answer does; min/median/max of five runs, CPU beside wall, the load
// at the start and at the end. Memory is printed after each step.
//
// bench_querywindow [folder [esegui [runs] [table]]]: the archive is made in
// the folder (default: a folder in the temporary directory) the first time
// and reused after; "esegui" only runs "&Esegui Query" to the window
// painted, 200 times or as many as given, on MOV1K or the table given, for
// a profiler.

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

#include <QAbstractTableModel>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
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

// What a plain program shows: rows of text under the columns' names.
class RigheTesto : public QAbstractTableModel
{
public:
    void imposta(std::vector<std::vector<QString>> righe, QStringList nomi)
    {
        beginResetModel();
        m_righe = std::move(righe);
        m_nomi = std::move(nomi);
        endResetModel();
    }
    int rowCount(const QModelIndex &parent) const override
    {
        return parent.isValid() ? 0 : int(m_righe.size());
    }
    int columnCount(const QModelIndex &parent) const override { return parent.isValid() ? 0 : int(m_nomi.size()); }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        return m_righe[size_t(index.row())][size_t(index.column())];
    }
    QVariant headerData(int sezione, Qt::Orientation orientamento, int role) const override
    {
        if (role != Qt::DisplayRole || orientamento != Qt::Horizontal)
            return QAbstractTableModel::headerData(sezione, orientamento, role);
        return m_nomi.value(sezione);
    }

private:
    std::vector<std::vector<QString>> m_righe;
    QStringList m_nomi;
};

// How the grid lays its cells out: the plain view may take the same row
// height and column widths, so that it paints as many cells as the grid.
struct Geometria
{
    int altezzaRiga = 0; // 0: Qt's own
    QList<int> larghezze;

    static Geometria di(const QTableView &griglia)
    {
        Geometria g;
        g.altezzaRiga = griglia.verticalHeader()->defaultSectionSize();
        for (int i = 0; i < griglia.model()->columnCount(); ++i)
            g.larghezze << griglia.columnWidth(i);
        return g;
    }
};

// The plain program's screen: a QTableView of the window's size, shown
// (empty) before it is timed, as the window is.
struct VistaBase
{
    RigheTesto modello;
    QTableView vista;
    Geometria geometria;

    explicit VistaBase(const QSize &dimensione, Geometria g = {})
        : geometria(std::move(g))
    {
        vista.setModel(&modello);
        vista.resize(dimensione);
        if (geometria.altezzaRiga > 0)
            vista.verticalHeader()->setDefaultSectionSize(geometria.altezzaRiga);
        dipingi(vista);
    }
    // The statement's first rows through the API, shown and painted.
    void mostra(bench::ApiBaseline &api, const QString &sql, int righe)
    {
        QStringList nomi;
        auto testo = api.fetchText(sql, righe, &nomi);
        modello.imposta(std::move(testo), std::move(nomi));
        for (int i = 0; i < geometria.larghezze.size() && i < modello.columnCount({}); ++i)
            vista.setColumnWidth(i, geometria.larghezze[i]);
        vista.grab();
    }
};

// The window's answer grid, found by its name as a user's script finds it.
QTableView *grigliaRisposta(TIBLQueryForm &f)
{
    return f.findChild<QTableView *>(QStringLiteral("DBGrid2"));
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

        if (argc > 2 && QByteArray(argv[2]) == "esegui") {
            const int volte = argc > 3 ? QByteArray(argv[3]).toInt() : 200;
            TIBTable tabella;
            apri(argc > 4 ? QString::fromLocal8Bit(argv[4]) : QStringLiteral("MOV1K"), tabella);
            TIBLQueryForm f(nullptr, tabella, work, work, QStringLiteral("DEMO"), db, 0);
            dipingi(f);
            bench::Serie serie;
            for (int i = 0; i < volte; ++i)
                serie.misura([&] {
                    f.ButtonEseguiInterrogazioneClick();
                    f.grab();
                });
            std::printf("Esegui Query alla finestra dipinta, %d volte: %s\n", volte, qPrintable(serie.testo()));
            f.close();
            tabella.Close();
            transaction.Commit();
            db.Close();
            ui::install(nullptr);
            firebird::shutdownClient();
            return 0;
        }

        // The launch to the query face painted.
        std::printf("%s; min/mediana/max di 5 prove\n", qPrintable(bench::caricoMacchina()));
        bench::Serie larga, stretta;
        auto avvio = [&](const char *nome, bench::Serie &tempi) {
            TIBTable tabella;
            apri(QString::fromLatin1(nome), tabella);
            tempi.misura([&] {
                TIBLQueryForm f(nullptr, tabella, work, work, QStringLiteral("DEMO"), db, 0);
                dipingi(f);
            });
        };
        for (int i = 0; i < 5; ++i)
            bench::aTurno(i, {[&] { avvio("LARGA", larga); }, [&] { avvio("STRETTA", stretta); }});
        std::printf("avvio fino alla faccia query dipinta: 300 colonne %s, 10 colonne %s "
                    "(%.2fx; obiettivi < 500 ms, <= 3x)\n",
                    qPrintable(larga.testo()), qPrintable(stretta.testo()), larga.mediana() / stretta.mediana());

        // The run to the window painted with the answer's first screen,
        // against the plain program's screen of the same rows; the engine
        // alone to the same rows as a second line. The API reads in the
        // set of the library's connection.
        const QString insieme =
            db.Encoding() == TextEncoding::Win1252 ? QStringLiteral("WIN1252") : QStringLiteral("UTF8");
        bench::ApiBaseline api(path, insieme);
        // The window's answer keeps its transaction open between runs and
        // counts and sums in it: so does the API.
        api.beginTransaction();
        const int righeSchermata = RispostaQuery::kRigheLettePerVolta;
        for (const char *nome : {"MOV1K", "MOV1M"}) {
            const QString tabellaNome = QString::fromLatin1(nome);
            // base: the plain view with the grid's row height and column
            // widths (as many cells painted); baseQt: with Qt's own.
            bench::Serie finestra, base, baseQt, motore;
            std::vector<double> esecuzione;
            double memoria = 0;
            QString sql;
            QSize dimensione, dimensioneGriglia;
            Geometria geometria;
            {
                // A first run warms the page cache and gives the statement
                // and the grid's layout.
                TIBTable tabella;
                apri(tabellaNome, tabella);
                TIBLQueryForm f(nullptr, tabella, work, work, QStringLiteral("DEMO"), db, 0);
                dipingi(f);
                f.ButtonEseguiInterrogazioneClick();
                f.grab();
                sql = f.tabRispTmp().Query().SQL().join(QLatin1Char('\n'));
                dimensione = f.size();
                dimensioneGriglia = grigliaRisposta(f)->size();
                geometria = Geometria::di(*grigliaRisposta(f));
                VistaBase(dimensioneGriglia, geometria).mostra(api, sql, righeSchermata);
            }
            qint64 righeFinestra = 0, righeMotore = 0;
            for (int i = 0; i < 5; ++i) {
                TIBTable tabella;
                apri(tabellaNome, tabella);
                TIBLQueryForm f(nullptr, tabella, work, work, QStringLiteral("DEMO"), db, 0);
                dipingi(f);
                // The plain views of the size the answer grid has with the
                // answer shown (the first run's): as many cells.
                VistaBase vista(dimensioneGriglia, geometria), vistaQt(dimensioneGriglia);
                TIBTable principale;
                principale.SetDatabase(&db);
                TIBTable sto;
                TMemoryData righe;
                PreparaTabIntTmp(righe);
                TIBFQuerForm motoreQuery(nullptr, QString(), work, QStringLiteral("DEMO"), 0, work, QString(),
                                         principale, righe, db, db, 1);
                motoreQuery.RiempiTabIntTmp(righe, tabella);
                RispostaQuery risposta;
                bench::aTurno(i, {[&] {
                               const double prima = memoriaMB();
                               double soloEsecuzione = 0;
                               finestra.misura([&] {
                                   soloEsecuzione =
                                       bench::misura([&] { f.ButtonEseguiInterrogazioneClick(); }).wallMs;
                                   f.grab();
                               });
                               esecuzione.push_back(soloEsecuzione);
                               memoria = memoriaMB() - prima;
                               righeFinestra = f.tabRispTmp().DataSet().RecordCount();
                           },
                           [&] { base.misura([&] { vista.mostra(api, sql, righeSchermata); }); },
                           [&] { baseQt.misura([&] { vistaQt.mostra(api, sql, righeSchermata); }); },
                           [&] {
                               motore.misura([&] {
                                   if (!motoreQuery.EseguiInterrogazione(0, righe, false, QString(), risposta,
                                                                         false, 0, 0, sto, sto, 0, QString(),
                                                                         QString(), QString(), tabellaNome))
                                       std::fprintf(stderr, "%s: il motore non esegue la query\n", nome);
                                   // The screen's rows, without stepping past
                                   // the last (which would read the next batch).
                                   TDataSet &d = risposta.DataSet();
                                   righeMotore = 0;
                                   for (d.First(); !d.Eof(); d.Next())
                                       if (++righeMotore == righeSchermata)
                                           break;
                               });
                           }});
                risposta.Chiudi();
            }
            std::printf("%s: Esegui Query alla finestra %dx%d dipinta con la prima schermata (%lld righe lette) %s "
                        "(di cui il comando %.1f ms)\n"
                        "       programma semplice (API client, %d righe in testo, QTableView %dx%d come la griglia "
                        "dipinta, righe alte %d e colonne larghe come nella griglia) %s: %s\n"
                        "       lo stesso con righe e colonne di Qt %s: %s\n"
                        "       motore alle prime %lld righe %s; memoria della risposta %.1f MB\n",
                        nome, dimensione.width(), dimensione.height(), static_cast<long long>(righeFinestra),
                        qPrintable(finestra.testo()), bench::statistiche(esecuzione).mediana, righeSchermata,
                        dimensioneGriglia.width(), dimensioneGriglia.height(), geometria.altezzaRiga, qPrintable(base.testo()), qPrintable(bench::rapporto(finestra, base)),
                        qPrintable(baseQt.testo()), qPrintable(bench::rapporto(finestra, baseQt)),
                        static_cast<long long>(righeMotore), qPrintable(motore.testo()), memoria);
            std::fflush(stdout);
        }

        // Count, sum and order on the 1,000,000 rows, against the client API.
        TIBTable tabella;
        apri(QStringLiteral("MOV1M"), tabella);
        TIBLQueryForm f(nullptr, tabella, work, work, QStringLiteral("DEMO"), db, 0);
        dipingi(f);
        f.ButtonEseguiInterrogazioneClick();
        const QStringList sql = f.tabRispTmp().Query().SQL();
        const QString risposta = sql.join('\n');
        VistaBase vistaGriglia(grigliaRisposta(f)->size(), Geometria::di(*grigliaRisposta(f)));
        bench::Serie nrec, nrecBase, somma, sommaBase, ordine, ordineBase;
        QString sommaMostrata, sommaClient;
        for (int i = 0; i < 5; ++i) {
            bench::aTurno(i, {[&] { nrec.misura([&] { f.ButtonNumeroRecordClick(); }); },
                       [&] {
                           nrecBase.misura(
                               [&] { api.fetch(QStringLiteral("SELECT COUNT(*) FROM (%1)").arg(risposta), 1); });
                       }});
            bench::aTurno(i, {[&] {
                           scripted.modalHandlers.enqueue([&](QWidget &w) {
                               auto &form = dynamic_cast<TSommaForm &>(w);
                               form.EditCampi->setCurrentText(QStringLiteral("IMPORTO"));
                               somma.misura([&] { form.ButtonCalcolaSomma->click(); });
                               sommaMostrata = form.UltimaSomma();
                               return 0;
                           });
                           f.ButtonSommaClick();
                       },
                       [&] {
                           sommaBase.misura([&] {
                               sommaClient =
                                   api.scalar(QStringLiteral("SELECT SUM(IMPORTO) FROM (%1)").arg(risposta));
                           });
                       }});
            bench::aTurno(i, {[&] {
                           scripted.modalHandlers.enqueue([&](QWidget &w) {
                               auto &form = dynamic_cast<TOrdETotForm &>(w);
                               CodiciColonne &codici = f.Motore()->Raggruppa();
                               codici.ImpostaOrdinamento(3, 1, true);
                               form.Risultato = 1;
                               return 1;
                           });
                           ordine.misura([&] {
                               f.ButtonOrdinaClick();
                               grigliaRisposta(f)->grab();
                           });
                       },
                       [&] {
                           ordineBase.misura([&] {
                               vistaGriglia.mostra(api, risposta + QStringLiteral("\nORDER BY 4 DESCENDING"),
                                                   righeSchermata);
                           });
                       }});
        }
        std::printf("N.Rec. %s, API client %s: %s\n", qPrintable(nrec.testo()), qPrintable(nrecBase.testo()),
                    qPrintable(bench::rapporto(nrec, nrecBase)));
        std::printf("So&mma %s (\"%s\"), API client %s (\"%s\"): %s\n", qPrintable(somma.testo()),
                    qPrintable(sommaMostrata), qPrintable(sommaBase.testo()), qPrintable(sommaClient),
                    qPrintable(bench::rapporto(somma, sommaBase)));
        std::printf("Ord./Tot. decrescente alla griglia dipinta %s, API client (%d righe in testo, QTableView della "
                    "griglia dipinta) %s: %s\n",
                    qPrintable(ordine.testo()), righeSchermata, qPrintable(ordineBase.testo()),
                    qPrintable(bench::rapporto(ordine, ordineBase)));
        std::printf("memoria: %.0f MB; %s alla fine\n", memoriaMB(), qPrintable(bench::caricoMacchina()));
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
