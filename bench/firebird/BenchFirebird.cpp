// Reading speed of the Firebird layer on an embedded database.
//
// For tables of 1,000 and 1,000,000 rows of (integer, varchar(40), double,
// date) it prints the time to the first 100 rows of SELECT *, the time to
// fetch every row, and the time isql-fb takes to fetch the same rows to
// /dev/null in the same run (its start-up included, and printed apart).
// The ways take turns, each first in turn, five rounds after one that
// warms the page cache; min/median/max, CPU beside wall (isql-fb's own
// CPU for it), the load at the start and at the end.
//
//   bench_firebird [rows...]     (default: 1000 1000000)
//
// Each way of reading is a Reader: TIBSQL row by row, TIBQuery moving with
// Next and reading every field, and TIBQuery fetching every row at once
// (FetchAll, values left in the kept rows).

#include "platform/firebird/EIBError.h"
#include "platform/firebird/TIBDatabase.h"
#include "platform/firebird/TIBSQL.h"
#include "platform/firebird/TIBTransaction.h"
#include "platform/dataset/Field.h"
#include "platform/firebird/datasets/TIBQuery.h"
#include "support/ScratchDatabase.h"
#include "support/SqlStatements.h"

#include "ApiBaseline.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace korvaf;

namespace {

struct Reader
{
    const char *name;
    // Reads up to maxRows rows of the table (all when negative), touching
    // every value; returns the rows read.
    std::function<qint64(TIBDatabase &, const QString &table, qint64 maxRows)> read;
};

void startReading(TIBTransaction &transaction, TIBDatabase &db)
{
    transaction.SetDefaultDatabase(&db);
    transaction.Params() << "read" << "read_committed" << "rec_version" << "nowait";
    transaction.StartTransaction();
}

// Opens SELECT * of the table in query, within transaction.
void openTable(TIBQuery &query, TIBTransaction &transaction, TIBDatabase &db,
               const QString &table)
{
    startReading(transaction, db);
    query.SetDatabase(&db);
    query.SetTransaction(&transaction);
    query.SQL() << QStringLiteral("SELECT * FROM %1").arg(table);
    query.Open();
}

qint64 readWithTIBSQL(TIBDatabase &db, const QString &table, qint64 maxRows)
{
    TIBTransaction transaction;
    startReading(transaction, db);
    TIBSQL sql;
    sql.SetDatabase(&db);
    sql.SetTransaction(&transaction);
    sql.SQL() << QStringLiteral("SELECT * FROM %1").arg(table);
    sql.ExecQuery();
    const int columns = sql.FieldCount();
    qint64 rows = 0;
    qint64 checksum = 0;
    while (!sql.Eof() && (maxRows < 0 || rows < maxRows)) {
        for (int i = 0; i < columns; ++i)
            checksum += sql.Fields(i).AsVariant().isValid() ? 1 : 0;
        ++rows;
        sql.Next();
    }
    if (checksum != rows * columns)
        std::fprintf(stderr, "valori nulli inattesi\n");
    return rows;
}

qint64 readWithTIBQuery(TIBDatabase &db, const QString &table, qint64 maxRows)
{
    TIBTransaction transaction;
    TIBQuery query;
    openTable(query, transaction, db, table);
    const int columns = query.FieldCount();
    qint64 rows = 0;
    qint64 checksum = 0;
    while (!query.Eof() && (maxRows < 0 || rows < maxRows)) {
        for (int i = 0; i < columns; ++i)
            checksum += query.Fields()[i]->Value().isValid() ? 1 : 0;
        ++rows;
        query.Next();
    }
    if (checksum != rows * columns)
        std::fprintf(stderr, "valori nulli inattesi\n");
    return rows;
}

qint64 fetchAllWithTIBQuery(TIBDatabase &db, const QString &table, qint64 maxRows)
{
    TIBTransaction transaction;
    TIBQuery query;
    openTable(query, transaction, db, table);
    if (maxRows >= 0) {
        // The first rows: what a grid shows after opening.
        qint64 rows = 0;
        for (; !query.Eof() && rows < maxRows; query.Next())
            ++rows;
        return rows;
    }
    query.FetchAll();
    return query.RecordCount();
}

std::vector<Reader> readers()
{
    return {{"TIBSQL", readWithTIBSQL},
            {"TIBQuery", readWithTIBQuery},
            {"FetchAll", fetchAllWithTIBQuery}};
}

void createTable(TIBDatabase &db, const QString &table, qint64 rows)
{
    test::runStatements(
        db, {QStringLiteral("CREATE TABLE %1(ID INTEGER NOT NULL, DESCRIZIONE VARCHAR(40),"
                            " IMPORTO DOUBLE PRECISION, DATA DATE)")
                 .arg(table),
             QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN"
                            " WHILE (I < %2) DO BEGIN"
                            " INSERT INTO %1 VALUES(:I, 'Articolo numero ' || :I || ' àèé',"
                            " :I * 1.25, DATEADD(MOD(:I, 3650) DAY TO DATE '2000-01-01'));"
                            " I = I + 1; END END")
                 .arg(table)
                 .arg(rows)});
}

double childrenCpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

// isql-fb printing every row to /dev/null (the process as a whole): the
// wall time and isql-fb's own CPU time; false when it cannot run.
bool isqlRun(const QString &isql, const QString &database, const QString &script, bench::Serie &serie)
{
    QProcess process;
    process.setProgram(isql);
    process.setArguments({"-user", "SYSDBA", "-password", test::testServerPassword(), "-q", "-i",
                          script, database});
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    const double cpu = childrenCpuMs();
    QElapsedTimer timer;
    timer.start();
    process.start();
    if (!process.waitForFinished(-1) || process.exitCode() != 0)
        return false;
    serie.aggiungi({double(timer.nsecsElapsed()) / 1e6, childrenCpuMs() - cpu});
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    std::vector<qint64> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.push_back(QString::fromLocal8Bit(argv[i]).toLongLong());
    if (sizes.empty())
        sizes = {1000, 1000000};

    QTemporaryDir dir;
    const QString path = dir.filePath("bench.fdb");
    const QString isql = QStandardPaths::findExecutable("isql-fb");
    constexpr int kRounds = 5;

    struct Result
    {
        qint64 rows;
        std::vector<bench::Serie> first, all;
        bench::Serie isql, isqlStart;
    };
    std::vector<Result> results;
    const QString loadAtStart = bench::caricoMacchina();

    try {
        TIBDatabase db;
        test::createScratchDatabase(db, path);
        for (qint64 rows : sizes) {
            std::printf("creo la tabella di %lld righe...\n", static_cast<long long>(rows));
            std::fflush(stdout);
            createTable(db, QStringLiteral("T%1").arg(rows), rows);
        }
        db.Close();

        const std::vector<Reader> all = readers();
        for (qint64 rows : sizes) {
            const QString table = QStringLiteral("T%1").arg(rows);
            Result result{rows, std::vector<bench::Serie>(all.size()), std::vector<bench::Serie>(all.size()), {}, {}};
            db.Open();
            for (const Reader &reader : all)
                reader.read(db, table, -1); // warms the page cache
            std::vector<std::function<void()>> sides;
            for (size_t k = 0; k < all.size(); ++k)
                sides.push_back([&, k] {
                    const Reader &reader = all[k];
                    for (int i = 0; i < 3; ++i)
                        result.first[k].misura([&] { reader.read(db, table, 100); });
                    qint64 got = 0;
                    result.all[k].misura([&] { got = reader.read(db, table, -1); });
                    if (got != rows)
                        std::fprintf(stderr, "%s: %lld righe invece di %lld\n", reader.name,
                                     static_cast<long long>(got), static_cast<long long>(rows));
                });
            bool isqlOk = !isql.isEmpty();
            const QString select = dir.filePath(table + ".sql");
            const QString empty = dir.filePath("vuoto.sql");
            if (isqlOk) {
                QFile f(select);
                f.open(QIODevice::WriteOnly);
                f.write(QStringLiteral("SELECT * FROM %1;\n").arg(table).toUtf8());
                f.close();
                QFile g(empty);
                g.open(QIODevice::WriteOnly);
                g.write("SELECT 1 FROM RDB$DATABASE;\n");
                g.close();
                sides.push_back([&] {
                    if (!isqlOk)
                        return;
                    // The embedded engine opens a database for one process
                    // at a time; closing it drops the engine's page cache,
                    // which a read not counted fills again for the reader
                    // that comes next.
                    db.Close();
                    isqlOk = isqlRun(isql, path, select, result.isql) && isqlRun(isql, path, empty, result.isqlStart);
                    db.Open();
                    all.front().read(db, table, -1);
                });
            }
            for (int round = 0; round < kRounds; ++round)
                bench::aTurno(round, sides);
            db.Close();
            results.push_back(std::move(result));
        }
    } catch (const EIBError &e) {
        std::fprintf(stderr, "Errore: %s\n", e.what());
        return 1;
    }

    const auto names = readers();
    std::printf("\n%s all'inizio, %s alla fine; %d giri, i lettori e isql-fb a turno, ognuno per primo a sua "
                "volta (min/mediana/max, CPU)\n",
                qPrintable(loadAtStart), qPrintable(bench::caricoMacchina()), kRounds);
    for (const Result &r : results) {
        std::printf("\n%lld righe:\n", static_cast<long long>(r.rows));
        for (size_t k = 0; k < names.size(); ++k)
            std::printf("  %-8s prime 100 %s\n  %-8s tutte    %s\n", names[k].name, qPrintable(r.first[k].testo()),
                        "", qPrintable(r.all[k].testo()));
        if (!r.isql.wall.empty())
            std::printf("  isql-fb  tutte    %s (avvio: %s)\n", qPrintable(r.isql.testo()),
                        qPrintable(r.isqlStart.testo()));
    }
    if (results.size() >= 2) {
        for (size_t k = 0; k < names.size(); ++k) {
            const double growth = results.back().first[k].mediana() / results.front().first[k].mediana();
            std::printf("\n%s: prime 100 righe, %lld righe contro %lld: %.2fx (obiettivo <= 2x)\n",
                        names[k].name, static_cast<long long>(results.back().rows),
                        static_cast<long long>(results.front().rows), growth);
        }
    }
    for (const Result &r : results) {
        for (size_t k = 0; k < names.size(); ++k) {
            if (!r.isql.wall.empty())
                std::printf("%s: tutte le %lld righe in %s il tempo di isql-fb (obiettivo <= 1.5x)\n",
                            names[k].name, static_cast<long long>(r.rows),
                            qPrintable(bench::rapporto(r.all[k], r.isql)));
        }
    }
    return 0;
}
