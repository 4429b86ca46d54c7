// The query engine on a cached archive: a table of 1,000,000 movements
// (customer and date indexed, NUMERIC amount, a memo in 1% of the rows),
// one of 1,000 movements of the same shape and 1,000 customers.
//
// For each query, run through EseguiInterrogazione: the time to the first
// 100 rows and to all rows (wall and CPU, min/median/max of five runs), on
// both movement tables, against the same statement through the client API
// (one attachment in UTF8 and one in WIN1252, the archive's own set, rows
// fetched into the statement's buffer); isql-fb printing the statement to
// /dev/null is a second line, start-up included. The text search is also
// timed through the API in the form it had before (every value cast to
// CHARACTER(256)). The running sum of the
// program over 10,000, 100,000 and 1,000,000 rows against an ordered read of the
// same columns through the client API, and SUM() OVER (ORDER BY) run by
// the server as a second line. Peak memory at the end.
//
// bench_query [folder [what]]: the archive is made in the folder (default:
// a folder in the temporary directory) the first time and reused after;
// "sommaprog" measures only the running sums (over 10,000, 100,000 and
// 1,000,000 rows; "sommaprog-api": without the server's window sum;
// "sommaprog1 [rows [runs]]": one run of 100,000 rows or the rows given,
// or as many runs as given, for a profiler); "picco" runs the plain query on 1,000,000
// rows once, for a memory profiler; any other text only the queries whose
// name holds one of its parts (separated by commas). The library connects
// in KORVAF_BENCH_LC_CTYPE (its own choice when unset).

#include "memdata/MemoryData.h"
#include "platform/dataset/Field.h"
#include "platform/firebird/TIBDatabase.h"
#include "platform/firebird/TIBSQL.h"
#include "platform/firebird/TIBTransaction.h"
#include "platform/firebird/datasets/TIBTable.h"
#include "platform/ui/ScriptedUiService.h"
#include "query/QueryRows.h"
#include "query/RispostaQuery.h"
#include "query/TIBFQuerForm.h"

#include "ApiBaseline.h"
#include "support/ScratchDatabase.h"
#include "support/SqlStatements.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

using namespace korvaf;

namespace {

constexpr int kBig = 1000000;
constexpr int kSmall = 1000;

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

QString movementsInsert(const QString &table, int rows)
{
    return QStringLiteral(
               "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN"
               " WHILE (I <= %2) DO BEGIN"
               " INSERT INTO %1 (ID, CLIENTE, DATA, IMPORTO, DESCR, NOTE) VALUES (:I,"
               " MOD(:I * 7919, 1000) + 1, DATEADD(MOD(:I, 730) DAY TO DATE '2023-01-01'),"
               " MOD(:I * 37, 100000) / 100.00,"
               " 'Movimento ' || :I || IIF(MOD(:I, 50) = 0, ' ricerca', ''),"
               " IIF(MOD(:I, 100) = 0, 'Nota del movimento ' || :I, NULL));"
               " I = I + 1; END END")
        .arg(table)
        .arg(rows);
}

void makeArchive(const QString &path)
{
    TIBDatabase db;
    test::createScratchDatabase(db, path, 8192);
    QStringList statements;
    for (const QString &table : {QStringLiteral("MOV1M"), QStringLiteral("MOV1K")}) {
        statements << QStringLiteral("CREATE TABLE %1 (ID INTEGER NOT NULL PRIMARY KEY, CLIENTE INTEGER, DATA DATE, "
                                     "IMPORTO NUMERIC(15,2), DESCR VARCHAR(60), NOTE BLOB SUB_TYPE TEXT)")
                          .arg(table)
                   << QStringLiteral("CREATE INDEX %1_CLIENTE ON %1 (CLIENTE)").arg(table)
                   << QStringLiteral("CREATE INDEX %1_DATA ON %1 (DATA)").arg(table);
    }
    statements << "CREATE TABLE CLIENTI (CODICE INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(40), CITTA VARCHAR(30))"
               << "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 1000) DO BEGIN"
                  " INSERT INTO CLIENTI VALUES (:I, 'Cliente ' || :I, 'Citta ' || MOD(:I, 37)); I = I + 1; END END"
               << movementsInsert(QStringLiteral("MOV1K"), kSmall) << movementsInsert(QStringLiteral("MOV1M"), kBig);
    test::runStatements(db, statements);
    db.Close();
}

struct Scenario
{
    const char *name;
    std::function<QList<RigaQuery>(const QString &table)> rows;
    bool parts = false;
};

QList<RigaQuery> plainRows(const QString &)
{
    return {{1, "ID", 1, ""}, {2, "CLIENTE", 1, ""}, {3, "DATA", 1, ""},
            {4, "IMPORTO", 1, ""}, {5, "DESCR", 1, ""}, {6, "NOTE", 1, ""}};
}

std::vector<Scenario> scenarios()
{
    return {
        {"semplice", plainRows},
        {"ricerca testo",
         [](const QString &) { return QList<RigaQuery>{{1, "ID", 1, ""}, {2, "DESCR", 1, "ricerca"}, {3, "IMPORTO", 1, ""}}; }},
        // Matches at least 100 of the first rows of either table, so that
        // the first screen holds as many rows on both.
        {"ricerca testo frequente",
         [](const QString &) {
             return QList<RigaQuery>{{1, "ID", 1, ""}, {2, "DESCR", 1, "movimento 1"}, {3, "IMPORTO", 1, ""}};
         }},
        {"intervallo date",
         [](const QString &) {
             return QList<RigaQuery>{{1, "ID", 1, ""}, {2, "DATA", 1, "(DATA BETWEEN '1/3/2023' AND '31/3/2023')"},
                                     {3, "IMPORTO", 1, ""}};
         }},
        {"left join",
         [](const QString &) {
             return QList<RigaQuery>{{1, "ID", 1, ""}, {2, "IMPORTO", 1, ""}, {3, "CLIENTI = A", 9, ""},
                                     {4, "A.CODICE", 8, "CLIENTE"}, {5, "A.NOME", 1, ""}};
         }},
        {"somma per cliente",
         [](const QString &) {
             return QList<RigaQuery>{{1, "CLIENTE", 1, ""}, {2, "IMPORTO", 0, "(CALC (SUM(IMPORTO)) AS TOTALE)"}};
         }},
        {"union di due parti",
         [](const QString &table) {
             return QList<RigaQuery>{{1, "ID", 1, ""},
                                     {2, "DATA", 1, "(DATA BETWEEN '1/1/2023' AND '31/1/2023')"},
                                     {3, "IMPORTO", 1, ""},
                                     {4, "QUERY BLOCCATA", 7, "UNION"},
                                     {5, table + " = X", 9, "UNION"},
                                     {6, "ID", 6, ""},
                                     {7, "DATA", 6, "(DATA BETWEEN '1/2/2023' AND '28/2/2023')"},
                                     {8, "IMPORTO", 6, ""},
                                     {9, "QUERY BLOCCATA", 7, "UNION"}};
         },
         true},
    };
}

// One engine over a connection, as the query window holds it.
struct Engine
{
    explicit Engine(TIBDatabase &db, const QString &work)
        : engine(nullptr, QString(), work, QStringLiteral("DITTA"), 0, work, QString(), main, rows, db, db, 1)
    {
        PreparaTabIntTmp(rows);
        main.SetDatabase(&db);
    }

    bool run(const QString &table, const QList<RigaQuery> &queryRows, bool parts)
    {
        rows.EmptyTable();
        for (const RigaQuery &row : queryRows)
            AggiungiRigaQuery(rows, row);
        main.SetTableName(table);
        return engine.EseguiInterrogazione(0, rows, parts, QString(), answer, false, 0, 0, sto, sto, 0, QString(),
                                           QString(), QString(), table);
    }

    // Walks n rows (all when n < 0); the number walked.
    qint64 walk(qint64 n)
    {
        TDataSet &data = answer.DataSet();
        qint64 count = 0;
        for (data.First(); !data.Eof() && (n < 0 || count < n); data.Next())
            ++count;
        return count;
    }

    TMemoryData rows;
    TIBTable main;
    TIBTable sto;
    RispostaQuery answer;
    TIBFQuerForm engine;
};

// charset: the connection character set, or empty for isql-fb's default.
double isqlMs(const QString &isql, const QString &database, const QString &script, const QString &charset)
{
    QProcess process;
    process.setProgram(isql);
    QStringList arguments{"-user", "SYSDBA", "-password", test::testServerPassword(), "-q"};
    if (!charset.isEmpty())
        arguments << "-ch" << charset;
    process.setArguments(arguments << "-i" << script << database);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    process.start();
    if (!process.waitForFinished(-1) || process.exitCode() != 0)
        return -1;
    return double(timer.nsecsElapsed()) / 1e6;
}

struct Measure
{
    QString name;
    qint64 rows = 0;
    double firstMs = 0;
    double allMs = 0;
    bench::Statistiche all;
    bench::Statistiche allCpu;
    QString sql;
    bench::Statistiche apiFirst;
    bench::Statistiche apiAll;
    bench::Statistiche apiAllWin1252; // the same statement, connected in the archive's own set
    double isqlMs = -1;
    double isqlUtf8Ms = -1;
    double apiOldFormMs = -1; // the text search as it was written before
};

// The text search as the engine wrote it before: every value padded to
// 256 characters before it is upper-cased.
QString oldTextSearch(const QString &sql)
{
    QString old = sql;
    old.replace(QStringLiteral("(UPPER(XX.DESCR) LIKE"), QStringLiteral("(UPPER (CAST(XX.DESCR AS CHARACTER(256)) ) LIKE"));
    return old;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ui::ScriptedUiService quiet;
    ui::install(&quiet);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1])
                                    : QDir(QDir::tempPath()).filePath(QStringLiteral("korvaf-bench-query"));
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(QStringLiteral("ARCHIVIO.FDB"));
    QTemporaryDir work;
    const QString isql = QStandardPaths::findExecutable(QStringLiteral("isql-fb"));

    std::vector<Measure> measures;
    QString connessione;
    struct SerieSomme
    {
        int rows;
        bench::Serie engine, read, server;
    };
    // In the order of the runs: 100,000 rows after 1,000,000, whose work
    // table the next run replaces.
    std::vector<SerieSomme> sumSizes{{kBig, {}, {}, {}}, {100000, {}, {}, {}}, {10000, {}, {}, {}}};
    try {
        if (!QFile::exists(path)) {
            std::printf("creo l'archivio in %s...\n", qPrintable(path));
            std::fflush(stdout);
            makeArchive(path);
        }
        TIBDatabase db;
        bench::apriNelSetBench(db, path);
        connessione = bench::insiemeConnessione(db);
        TIBTransaction transaction;
        transaction.SetDefaultDatabase(&db);
        db.SetDefaultTransaction(&transaction);
        Engine engine(db, work.path());

        const QString only = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
        // "picco" runs the plain query on 1,000,000 rows once and walks it,
        // for a memory profiler: the peak before and after.
        if (only == QLatin1String("picco")) {
            rusage usage{};
            getrusage(RUSAGE_SELF, &usage);
            const double before = double(usage.ru_maxrss) / 1024.0;
            engine.run(QStringLiteral("MOV1M"), plainRows(QStringLiteral("MOV1M")), false);
            const qint64 rows = engine.walk(-1);
            getrusage(RUSAGE_SELF, &usage);
            std::printf("picco: %lld righe, memoria di picco %.0f MB prima, %.0f MB dopo\n",
                        static_cast<long long>(rows), before, double(usage.ru_maxrss) / 1024.0);
            engine.answer.Chiudi();
            transaction.Commit();
            return 0;
        }
        // "sommaprog" as the second argument measures only the running sums.
        // Any other text measures only the queries whose name holds it (and
        // no running sums).
        const bool onlySums = only.startsWith(QLatin1String("sommaprog"));
        for (const QString &table : {QStringLiteral("MOV1K"), QStringLiteral("MOV1M")}) {
            if (onlySums)
                break;
            for (const Scenario &s : scenarios()) {
                const QStringList names = only.split(QLatin1Char(','), Qt::SkipEmptyParts);
                if (!names.isEmpty()
                    && std::none_of(names.begin(), names.end(),
                                    [&](const QString &n) { return QString::fromLatin1(s.name).contains(n); }))
                    continue;
                Measure m;
                m.name = QStringLiteral("%1 (%2)").arg(QString::fromLatin1(s.name), table);
                const QList<RigaQuery> rows = s.rows(table);
                engine.run(table, rows, s.parts); // warms the page cache
                engine.walk(-1);
                std::vector<double> first, all, allCpu;
                for (int i = 0; i < 5; ++i)
                    first.push_back(timeMs([&] {
                        if (!engine.run(table, rows, s.parts))
                            std::fprintf(stderr, "%s: la query non parte\n", s.name);
                        engine.walk(100);
                    }));
                for (int i = 0; i < 5; ++i) {
                    const bench::Tempi t = bench::misura([&] {
                        engine.run(table, rows, s.parts);
                        m.rows = engine.walk(-1);
                    });
                    all.push_back(t.wallMs);
                    allCpu.push_back(t.cpuMs);
                }
                m.firstMs = median(first);
                m.allMs = median(all);
                m.all = bench::statistiche(all);
                m.allCpu = bench::statistiche(allCpu);
                m.sql = engine.answer.Query().SQL().join(QLatin1Char('\n'));
                measures.push_back(m);
                engine.answer.Chiudi();
                transaction.Commit();
            }
        }

        // The running sum of the program against an ordered read of the
        // same columns through the client API (the least any program that
        // sums them must do) and, as a second line, the server's window sum.
        const bool sums = only.isEmpty() || onlySums;
        const bool serverSums = sums && only != QLatin1String("sommaprog-api");
        auto serverSum = [&](int limit) {
            TIBSQL sql;
            sql.SetDatabase(&db);
            sql.SetTransaction(&transaction);
            if (!transaction.InTransaction())
                transaction.StartTransaction();
            sql.SQL() << QStringLiteral("SELECT ID, IMPORTO, SUM(IMPORTO) OVER (ORDER BY ID) FROM MOV1M WHERE ID <= %1")
                             .arg(limit);
            qint64 n = 0;
            for (sql.ExecQuery(); !sql.Eof(); sql.Next())
                ++n;
            sql.Close();
            return n;
        };
        auto sumRows = [](int limit) {
            const QString condition = limit < kBig ? QStringLiteral("(ID <= %1)").arg(limit) : QString();
            return QList<RigaQuery>{{1, "ID", 1, condition},
                                    {2, "IMPORTO", 1, "(CALC (SOMMAPROG(IMPORTO, ID)) AS PROG)"}};
        };
        // "sommaprog1 [rows [runs]]" runs the program's sum once (100,000
        // rows unless told; as many times as told), for a profiler: the
        // cost of a run after the first is the difference between two and
        // one.
        if (only == QLatin1String("sommaprog1")) {
            const int limit = argc > 3 ? QString::fromLocal8Bit(argv[3]).toInt() : 100000;
            const int runs = argc > 4 ? QString::fromLocal8Bit(argv[4]).toInt() : 1;
            for (int i = 0; i < runs; ++i) {
                if (!engine.run(QStringLiteral("MOV1M"), sumRows(limit), false))
                    std::fprintf(stderr, "SOMMAPROG non riuscita\n");
                engine.answer.Chiudi();
                transaction.Commit();
            }
            return 0;
        }
        std::unique_ptr<bench::ApiBaseline> sumApi;
        const QString read = QStringLiteral("SELECT ID, IMPORTO FROM MOV1M WHERE ID <= %1 ORDER BY ID");
        if (sums) {
            if (serverSums)
                serverSum(100000);
            engine.run(QStringLiteral("MOV1M"), sumRows(100000), false); // warms the page cache
            engine.answer.Chiudi();
            transaction.Commit();
            sumApi = std::make_unique<bench::ApiBaseline>(path);
            sumApi->fetch(read.arg(100000));
        }
        // Ours and the ordered read through the API take turns, so that
        // both meet the same load.
        for (int i = 0; sums && i < 5; ++i) {
            for (SerieSomme &size : sumSizes) {
                size.read.misura([&] { sumApi->fetch(read.arg(size.rows)); });
                size.engine.misura([&] {
                    if (!engine.run(QStringLiteral("MOV1M"), sumRows(size.rows), false))
                        std::fprintf(stderr, "SOMMAPROG non riuscita\n");
                });
                engine.answer.Chiudi();
                transaction.Commit();
                if (serverSums)
                    size.server.misura([&] { serverSum(size.rows); });
            }
        }
        sumApi.reset();
        engine.answer.Chiudi();
        if (transaction.InTransaction())
            transaction.Commit();

        // The same statements through the client API, connected in UTF8 and
        // in the archive's own set, runs alternated.
        {
            bench::ApiBaseline api(path);
            bench::ApiBaseline apiWin1252(path, QStringLiteral("WIN1252"));
            for (Measure &m : measures) {
                api.fetch(m.sql); // warms the page cache
                std::vector<double> first, all, allWin1252;
                for (int i = 0; i < 5; ++i) {
                    first.push_back(timeMs([&] { api.fetch(m.sql, 100); }));
                    all.push_back(timeMs([&] { api.fetch(m.sql); }));
                    allWin1252.push_back(timeMs([&] { apiWin1252.fetch(m.sql); }));
                }
                m.apiFirst = bench::statistiche(first);
                m.apiAll = bench::statistiche(all);
                m.apiAllWin1252 = bench::statistiche(allWin1252);
                if (m.name.startsWith(QLatin1String("ricerca testo"))) {
                    std::vector<double> old;
                    for (int i = 0; i < 3; ++i)
                        old.push_back(timeMs([&] { api.fetch(oldTextSearch(m.sql)); }));
                    m.apiOldFormMs = median(old);
                }
            }
        }
        db.Close();

        if (!isql.isEmpty()) {
            for (Measure &m : measures) {
                const QString script = work.filePath(QStringLiteral("q.sql"));
                QFile f(script);
                f.open(QIODevice::WriteOnly | QIODevice::Truncate);
                f.write((m.sql + QStringLiteral(";\n")).toUtf8());
                f.close();
                std::vector<double> runs, runsUtf8;
                for (int i = 0; i < 3; ++i) {
                    runs.push_back(isqlMs(isql, path, script, QString()));
                    // The character set the engine's connection uses.
                    runsUtf8.push_back(isqlMs(isql, path, script, QStringLiteral("UTF8")));
                }
                m.isqlMs = median(runs);
                m.isqlUtf8Ms = median(runsUtf8);
            }
        }
    } catch (const std::exception &e) {
        std::fprintf(stderr, "errore: %s\n", e.what());
        return 1;
    }

    std::printf("\n%s; connessione della libreria in %s\n", qPrintable(bench::caricoMacchina()),
                qPrintable(connessione));
    std::printf("\n%-34s %8s %10s %10s %22s %10s %22s %8s %8s %10s\n", "query", "righe", "100 ms", "API 100",
                "tutte ms (min/med/max)", "CPU med", "API tutte (min/med/max)", "100/API", "tutte/API",
                "isql-fb ms");
    for (const Measure &m : measures) {
        const double ratioFirst = m.apiFirst.mediana > 0 ? m.firstMs / m.apiFirst.mediana : 0;
        const double ratioAll = m.apiAll.mediana > 0 ? m.all.mediana / m.apiAll.mediana : 0;
        std::printf("%-34s %8lld %10.2f %10.2f %6.0f/%7.0f/%7.0f %10.0f %6.0f/%7.0f/%7.0f %8.2f %8.2f %10.0f\n",
                    qPrintable(m.name), static_cast<long long>(m.rows), m.firstMs, m.apiFirst.mediana, m.all.min,
                    m.all.mediana, m.all.max, m.allCpu.mediana, m.apiAll.min, m.apiAll.mediana, m.apiAll.max,
                    ratioFirst, ratioAll, m.isqlUtf8Ms);
        if (m.apiAllWin1252.mediana > 0)
            std::printf("  %s: API in WIN1252 %.0f/%.0f/%.0f ms (%.2fx l'API in UTF8); la libreria %.2fx\n",
                        qPrintable(m.name), m.apiAllWin1252.min, m.apiAllWin1252.mediana, m.apiAllWin1252.max,
                        m.apiAllWin1252.mediana / m.apiAll.mediana, m.all.mediana / m.apiAllWin1252.mediana);
        if (m.apiOldFormMs > 0)
            std::printf("  %s: la stessa ricerca nella forma di prima (CAST a CHARACTER(256)) costa all'API %.0f ms:"
                        " %.1fx la forma nuova\n",
                        qPrintable(m.name), m.apiOldFormMs, m.apiOldFormMs / m.all.mediana);
    }
    const size_t n = measures.size() / 2;
    if (n > 0)
        std::printf("\nprime 100 righe, da 1.000 a 1.000.000 righe (obiettivo <= 1.5x):\n");
    for (size_t i = 0; i < n; ++i)
        std::printf("  %-20s %.2fx\n", qPrintable(measures[i].name.section(QLatin1Char(' '), 0, -2)),
                    measures[n + i].firstMs / measures[i].firstMs);
    if (!sumSizes.front().engine.wall.empty()) {
        std::printf("\nSOMMAPROG (min/mediana/max di %zu prove):\n", sumSizes.front().engine.wall.size());
        auto cpuMedian = [](const bench::Serie &serie) { return bench::statistiche(serie.cpu).mediana; };
        for (auto it = sumSizes.rbegin(); it != sumSizes.rend(); ++it) {
            const SerieSomme &size = *it;
            std::printf("  %9d righe: programma %s; lettura ordinata API %s: %.2fx (CPU %.2fx)", size.rows,
                        qPrintable(size.engine.testo()), qPrintable(size.read.testo()),
                        size.engine.mediana() / size.read.mediana(), cpuMedian(size.engine) / cpuMedian(size.read));
            if (!size.server.wall.empty())
                std::printf("; server SUM OVER %s", qPrintable(size.server.testo()));
            std::printf("\n");
        }
        const SerieSomme &big = sumSizes[0], &mid = sumSizes[1], &small = sumSizes[2];
        std::printf("  1M/100k: programma %.2f, lettura API %.2f\n", big.engine.mediana() / mid.engine.mediana(),
                    big.read.mediana() / mid.read.mediana());
        // The part that does not grow with the rows, from the medians at
        // 10,000 and 100,000 rows (a straight line through both).
        auto fixed = [&](const bench::Serie &a, const bench::Serie &b) {
            return (10.0 * a.mediana() - b.mediana()) / 9.0;
        };
        std::printf("  costo fisso stimato (da 10k e 100k): programma %.1f ms, lettura API %.1f ms\n",
                    fixed(small.engine, mid.engine), fixed(small.read, mid.read));
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("memoria di picco: %.0f MB\n", double(usage.ru_maxrss) / 1024.0);
    ui::install(nullptr);
    return 0;
}
