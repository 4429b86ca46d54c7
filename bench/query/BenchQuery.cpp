// The query engine on a cached archive: a table of 1,000,000 movements
// (customer and date indexed, NUMERIC amount, a memo in 1% of the rows),
// one of 1,000 movements of the same shape and 1,000 customers.
//
// For each query, run through EseguiInterrogazione: the time to the first
// screen (the rows the answer reads when it opens) and to all rows, wall
// and CPU, min/median/max of five runs, on both movement tables, against
// the same statement through the client API reading as many rows (rows
// fetched into the statement's buffer, in the set the library's
// connection uses; every row also in the other set, UTF8 or WIN1252). The
// two sides take turns, each first on every other run. isql-fb printing
// the statement to /dev/null in the same set is a second line, start-up
// included. The text search is also timed through the API in the form it
// had before (every value cast to CHARACTER(256)). The running sum of the
// program over 10,000, 100,000 and 1,000,000 rows against an ordered read
// of the same columns through the client API, and SUM() OVER (ORDER BY) run by
// the server as a second line. The whole answer of the plain query over
// 10,000, 100,000 and 1,000,000 rows against the same statement through the
// client API, seven runs each, the sides in turn. The load at the start and
// at the end, the peak memory at the end.
//
// bench_query [folder [what]]: the archive is made in the folder (default:
// a folder in the temporary directory) the first time and reused after;
// "sommaprog" measures only the running sums (over 10,000, 100,000 and
// 1,000,000 rows; "sommaprog-api": without the server's window sum;
// "sommaprog1 [rows [runs]]": one run of 100,000 rows or the rows given,
// or as many runs as given, for a profiler); "schermata1 [table [runs
// [query]]]" runs the plain query (or the one named) to its first screen
// 1,000 times (or as many as given) on MOV1K or the table given, for a
// profiler; "picco" runs the plain query on 1,000,000
// rows once, for a memory profiler; any other text only the queries whose
// name holds one of its parts (separated by commas), without isql-fb. The library connects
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
    const QStringList tables{QStringLiteral("MOV1M"), QStringLiteral("MOV1K")};
    for (const QString &table : tables)
        statements << QStringLiteral("CREATE TABLE %1 (ID INTEGER NOT NULL PRIMARY KEY, CLIENTE INTEGER, DATA DATE, "
                                     "IMPORTO NUMERIC(15,2), DESCR VARCHAR(60), NOTE BLOB SUB_TYPE TEXT)")
                          .arg(table);
    statements << "CREATE TABLE CLIENTI (CODICE INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(40), CITTA VARCHAR(30))"
               << "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 1000) DO BEGIN"
                  " INSERT INTO CLIENTI VALUES (:I, 'Cliente ' || :I, 'Citta ' || MOD(:I, 37)); I = I + 1; END END"
               << movementsInsert(QStringLiteral("MOV1K"), kSmall) << movementsInsert(QStringLiteral("MOV1M"), kBig);
    // The indexes once the rows are in: built from the sorted keys, where
    // keeping them up row by row scatters writes over the whole file.
    for (const QString &table : tables)
        statements << QStringLiteral("CREATE INDEX %1_CLIENTE ON %1 (CLIENTE)").arg(table)
                   << QStringLiteral("CREATE INDEX %1_DATA ON %1 (DATA)").arg(table);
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

// The plain query over the first rows of MOV1M (all of them for kBig).
QList<RigaQuery> plainRowsUpTo(int limit)
{
    QList<RigaQuery> rows = plainRows(QString());
    if (limit < kBig)
        rows[0].Condizione = QStringLiteral("(ID <= %1)").arg(limit);
    return rows;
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

    // Runs the query of the rows given. As in the window, whose rows are
    // there when the user runs them, the rows are written only when they
    // change: writing them is no part of the run.
    bool run(const QString &table, const QList<RigaQuery> &queryRows, bool parts)
    {
        if (queryRows != written || rows.RecordCount() != queryRows.size()) {
            rows.EmptyTable();
            for (const RigaQuery &row : queryRows)
                AggiungiRigaQuery(rows, row);
            written = queryRows;
        }
        main.SetTableName(table);
        return engine.EseguiInterrogazione(0, rows, parts, QString(), answer, false, 0, 0, sto, sto, 0, QString(),
                                           QString(), QString(), table);
    }

    // Walks n rows (all when n < 0); the number walked. It stops on the
    // n-th row without stepping past it, which would fetch the next batch.
    qint64 walk(qint64 n)
    {
        TDataSet &data = answer.DataSet();
        qint64 count = 0;
        for (data.First(); !data.Eof(); data.Next())
            if (++count == n)
                break;
        return count;
    }

    TMemoryData rows;
    QList<RigaQuery> written;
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
    QString sql;
    // The first screen (the rows the answer reads when it opens) and every
    // row, ours and the API's in the library's connection set; every row
    // through the API in the other set.
    bench::Serie first, apiFirst;
    bench::Serie all, apiAll, apiAllOther;
    bench::Serie apiOldForm; // the text search as it was written before
    std::vector<double> isql; // isql-fb in the library's set, start-up included
};

double cpuMedian(const bench::Serie &serie)
{
    return bench::statistiche(serie.cpu).mediana;
}

// "1.23x (CPU 1.10x)": ours against the baseline, medians.
QString ratio(const bench::Serie &ours, const bench::Serie &base)
{
    if (base.mediana() <= 0 || cpuMedian(base) <= 0)
        return QStringLiteral("n/a");
    return QStringLiteral("%1x (CPU %2x)")
        .arg(ours.mediana() / base.mediana(), 0, 'f', 2)
        .arg(cpuMedian(ours) / cpuMedian(base), 0, 'f', 2);
}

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
    struct SerieIntera
    {
        int rows = 0;
        qint64 walked = 0, apiRows = 0;
        bench::Serie engine, api;
    };
    std::vector<SerieIntera> wholeSizes(3);
    wholeSizes[0].rows = 10000;
    wholeSizes[1].rows = 100000;
    wholeSizes[2].rows = kBig;
    const QString loadAtStart = bench::caricoMacchina();
    QString librarySet;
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
        // "schermata1 [table [runs [query]]]" runs the plain query (or the
        // first whose name holds the text given) to its first screen on
        // MOV1K (or the table given) 1,000 times (or as many as given), for
        // a profiler.
        if (only == QLatin1String("schermata1")) {
            const QString table = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QStringLiteral("MOV1K");
            const int runs = argc > 4 ? QString::fromLocal8Bit(argv[4]).toInt() : 1000;
            const QString name = argc > 5 ? QString::fromLocal8Bit(argv[5]) : QStringLiteral("semplice");
            const std::vector<Scenario> all = scenarios();
            const auto s = std::find_if(all.begin(), all.end(),
                                        [&](const Scenario &c) { return QString::fromLatin1(c.name).contains(name); });
            if (s == all.end())
                throw std::runtime_error("nessuna query di quel nome");
            const QList<RigaQuery> rows = s->rows(table);
            bench::Serie screen;
            for (int i = 0; i < runs; ++i)
                screen.misura([&] {
                    engine.run(table, rows, s->parts);
                    engine.walk(RispostaQuery::kRigheLettePerVolta);
                });
            std::printf("prima schermata di %s, %d volte: %s\n", qPrintable(table), runs, qPrintable(screen.testo()));
            engine.answer.Chiudi();
            transaction.Commit();
            return 0;
        }
        // "intera1 [rows [runs]]" walks the plain query over the first
        // 100,000 rows (or the rows given) to its end once (or as many times
        // as given), for a profiler.
        if (only == QLatin1String("intera1")) {
            const int limit = argc > 3 ? QString::fromLocal8Bit(argv[3]).toInt() : 100000;
            const int runs = argc > 4 ? QString::fromLocal8Bit(argv[4]).toInt() : 1;
            bench::Serie whole;
            qint64 rows = 0;
            for (int i = 0; i < runs; ++i)
                whole.misura([&] {
                    engine.run(QStringLiteral("MOV1M"), plainRowsUpTo(limit), false);
                    rows = engine.walk(-1);
                });
            std::printf("risposta intera di %lld righe, %d volte: %s\n", static_cast<long long>(rows), runs,
                        qPrintable(whole.testo()));
            engine.answer.Chiudi();
            transaction.Commit();
            return 0;
        }
        // The whole answer of the plain query over the first 10,000,
        // 100,000 and 1,000,000 rows, against the same statement through the
        // API in the library's set, the sides in turn.
        if (only.isEmpty() || only == QLatin1String("intera")) {
            const bool win1252 = db.Encoding() == TextEncoding::Win1252;
            bench::ApiBaseline wholeApi(path, win1252 ? QStringLiteral("WIN1252") : QStringLiteral("UTF8"));
            for (SerieIntera &size : wholeSizes) {
                const QList<RigaQuery> rows = plainRowsUpTo(size.rows);
                // Warms the page cache and gives the statement.
                engine.run(QStringLiteral("MOV1M"), rows, false);
                engine.walk(-1);
                const QString sql = engine.answer.Query().SQL().join(QLatin1Char('\n'));
                wholeApi.fetch(sql);
                wholeApi.beginTransaction();
                for (int i = 0; i < 7; ++i)
                    bench::aTurno(i, {[&] {
                                          size.engine.misura([&] {
                                              engine.run(QStringLiteral("MOV1M"), rows, false);
                                              size.walked = engine.walk(-1);
                                          });
                                      },
                                      [&] { size.api.misura([&] { size.apiRows = wholeApi.fetch(sql); }); }});
                wholeApi.commitTransaction();
                engine.answer.Chiudi();
                transaction.Commit();
            }
        }
        // "sommaprog" as the second argument measures only the running sums.
        // Any other text measures only the queries whose name holds it (and
        // no running sums).
        const bool onlySums = only.startsWith(QLatin1String("sommaprog"));
        const bool onlyWhole = only == QLatin1String("intera");
        // The same statements through the client API on attachments of
        // their own: in the set the library's connection uses (the ratios)
        // and in the other one.
        const bool win1252 = db.Encoding() == TextEncoding::Win1252;
        const QString sameSet = win1252 ? QStringLiteral("WIN1252") : QStringLiteral("UTF8");
        librarySet = sameSet;
        const QString otherSet = win1252 ? QStringLiteral("UTF8") : QStringLiteral("WIN1252");
        std::unique_ptr<bench::ApiBaseline> api, apiOther;
        if (!onlySums && !onlyWhole) {
            api = std::make_unique<bench::ApiBaseline>(path, sameSet);
            apiOther = std::make_unique<bench::ApiBaseline>(path, otherSet);
        }
        for (const QString &table : {QStringLiteral("MOV1K"), QStringLiteral("MOV1M")}) {
            if (onlySums || onlyWhole)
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
                // Warms the page cache and gives the statement the API runs.
                engine.run(table, rows, s.parts);
                engine.walk(-1);
                m.sql = engine.answer.Query().SQL().join(QLatin1Char('\n'));
                api->fetch(m.sql);
                apiOther->fetch(m.sql);
                // Like the answer's query, the API's statements run in one
                // transaction that stays open.
                api->beginTransaction();
                apiOther->beginTransaction();
                // The first screen: the rows the answer reads when it opens,
                // and as many through the API.
                const int screen = RispostaQuery::kRigheLettePerVolta;
                qint64 firstRows = 0, apiFirstRows = 0;
                for (int i = 0; i < 5; ++i)
                    bench::aTurno(i, {[&] {
                                   m.first.misura([&] {
                                       if (!engine.run(table, rows, s.parts))
                                           std::fprintf(stderr, "%s: la query non parte\n", s.name);
                                       firstRows = engine.walk(screen);
                                   });
                               },
                               [&] { m.apiFirst.misura([&] { apiFirstRows = api->fetch(m.sql, screen); }); }});
                if (firstRows != apiFirstRows)
                    std::fprintf(stderr, "%s: prima schermata di %lld righe, API %lld\n", qPrintable(m.name),
                                 static_cast<long long>(firstRows), static_cast<long long>(apiFirstRows));
                for (int i = 0; i < 5; ++i)
                    bench::aTurno(i, {[&] {
                                   m.all.misura([&] {
                                       engine.run(table, rows, s.parts);
                                       m.rows = engine.walk(-1);
                                   });
                               },
                               [&] { m.apiAll.misura([&] { api->fetch(m.sql); }); },
                               [&] { m.apiAllOther.misura([&] { apiOther->fetch(m.sql); }); }});
                if (m.name.startsWith(QLatin1String("ricerca testo")))
                    for (int i = 0; i < 5; ++i)
                        m.apiOldForm.misura([&] { api->fetch(oldTextSearch(m.sql)); });
                api->commitTransaction();
                apiOther->commitTransaction();
                measures.push_back(m);
                engine.answer.Chiudi();
                transaction.Commit();
            }
        }
        api.reset();
        apiOther.reset();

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
                std::vector<std::function<void()>> works{
                    [&] { size.read.misura([&] { sumApi->fetch(read.arg(size.rows)); }); },
                    [&] {
                        size.engine.misura([&] {
                            if (!engine.run(QStringLiteral("MOV1M"), sumRows(size.rows), false))
                                std::fprintf(stderr, "SOMMAPROG non riuscita\n");
                        });
                        engine.answer.Chiudi();
                        transaction.Commit();
                    }};
                if (serverSums)
                    works.push_back([&] { size.server.misura([&] { serverSum(size.rows); }); });
                bench::aTurno(i, works);
            }
        }
        sumApi.reset();
        engine.answer.Chiudi();
        if (transaction.InTransaction())
            transaction.Commit();

        db.Close();

        if (!isql.isEmpty() && only.isEmpty()) {
            for (Measure &m : measures) {
                const QString script = work.filePath(QStringLiteral("q.sql"));
                QFile f(script);
                f.open(QIODevice::WriteOnly | QIODevice::Truncate);
                f.write((m.sql + QStringLiteral(";\n")).toUtf8());
                f.close();
                for (int i = 0; i < 5; ++i)
                    m.isql.push_back(isqlMs(isql, path, script, librarySet));
            }
        }
    } catch (const std::exception &e) {
        std::fprintf(stderr, "errore: %s\n", e.what());
        return 1;
    }

    std::printf("\n%s all'inizio, %s alla fine; connessione della libreria in %s\n", qPrintable(loadAtStart),
                qPrintable(bench::caricoMacchina()),
                qPrintable(connessione));
    std::printf("min/mediana/max di 5 prove (CPU: mediana); la libreria e l'API a turno, ora l'una ora l'altra "
                "per prima; l'API legge nel set della connessione della libreria, in una transazione che resta "
                "aperta come quella della risposta\n");
    for (const Measure &m : measures) {
        std::printf("\n%s, %lld righe:\n", qPrintable(m.name), static_cast<long long>(m.rows));
        std::printf("  prima schermata (%d righe): libreria %s; API %s: %s\n", RispostaQuery::kRigheLettePerVolta,
                    qPrintable(m.first.testo()), qPrintable(m.apiFirst.testo()), qPrintable(ratio(m.first, m.apiFirst)));
        std::printf("  tutte le righe: libreria %s; API %s: %s\n", qPrintable(m.all.testo()),
                    qPrintable(m.apiAll.testo()), qPrintable(ratio(m.all, m.apiAll)));
        std::printf("  tutte le righe, API nell'altro set %s (%.2fx l'API nel set della libreria)\n",
                    qPrintable(m.apiAllOther.testo()), m.apiAllOther.mediana() / m.apiAll.mediana());
        if (!m.apiOldForm.wall.empty())
            std::printf("  la stessa ricerca nella forma di prima (CAST a CHARACTER(256)), API %s: %.1fx la forma "
                        "nuova\n",
                        qPrintable(m.apiOldForm.testo()), m.apiOldForm.mediana() / m.apiAll.mediana());
        if (!m.isql.empty()) {
            const bench::Statistiche isqlRuns = bench::statistiche(m.isql);
            std::printf("  isql-fb in %s, avvio compreso: %.0f/%.0f/%.0f ms\n", qPrintable(librarySet), isqlRuns.min,
                        isqlRuns.mediana, isqlRuns.max);
        }
    }
    if (!measures.empty()) {
        std::printf("\nprima schermata, libreria / API (obiettivo <= 1.3x):\n");
        for (const Measure &m : measures)
            std::printf("  %-36s %s\n", qPrintable(m.name), qPrintable(ratio(m.first, m.apiFirst)));
    }
    const size_t n = measures.size() / 2;
    if (n > 0)
        std::printf("\nprime 100 righe, da 1.000 a 1.000.000 righe (obiettivo <= 1.5x):\n");
    for (size_t i = 0; i < n; ++i)
        std::printf("  %-20s %.2fx\n", qPrintable(measures[i].name.section(QLatin1Char(' '), 0, -2)),
                    measures[n + i].first.mediana() / measures[i].first.mediana());
    if (!wholeSizes.front().engine.wall.empty()) {
        std::printf("\nrisposta intera della query semplice, libreria / API nel set della libreria (min/mediana/max "
                    "di %zu prove, a turno; obiettivo <= 1.15x):\n",
                    wholeSizes.front().engine.wall.size());
        for (const SerieIntera &size : wholeSizes) {
            std::printf("  %9d righe: libreria %s; API %s: %s\n", size.rows, qPrintable(size.engine.testo()),
                        qPrintable(size.api.testo()), qPrintable(ratio(size.engine, size.api)));
            if (size.walked != size.apiRows)
                std::printf("  (la libreria ha letto %lld righe, l'API %lld)\n", static_cast<long long>(size.walked),
                            static_cast<long long>(size.apiRows));
        }
    }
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
