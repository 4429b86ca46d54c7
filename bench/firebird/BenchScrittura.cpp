// Bulk writes through the library against the client API.
//
// Into a new embedded database each time, one table of (integer key,
// varchar(40), numeric(15,2), date) gets N rows (default 1,000,000) in one
// transaction: through TIBSQL, a prepared INSERT with its parameters set
// row by row, and through the client API, the same INSERT prepared once and
// run with a message buffer whose layout is read once. Both attach with the
// page cache the library's bulk writes ask for
// (TIBDatabase::PagineCacheScrittureMassive). Each way runs R times
// (default 5), the two in turn, each first on every other run; the figures
// are min/median/max of wall and CPU time, the bytes the process wrote to
// disk (/proc/self/io), the database's final size and the load at the
// start and at the end.
//
//   bench_scrittura [rows [runs]]

#include "ApiBaseline.h"

#include "platform/firebird/TIBDatabase.h"
#include "platform/firebird/TIBSQL.h"
#include "platform/firebird/TIBSQLParam.h"
#include "platform/firebird/TIBTransaction.h"
#include "support/ScratchDatabase.h"
#include "support/SqlStatements.h"

#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <firebird/Interface.h>

#include <cstdio>
#include <cstring>
#include <vector>

using namespace korvaf;

namespace {

const QString kTable = QStringLiteral("CREATE TABLE RIGHE (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(40), "
                                      "IMPORTO NUMERIC(15,2), DATA DATE)");
const QString kInsert = QStringLiteral("INSERT INTO RIGHE (ID, NOME, IMPORTO, DATA) VALUES (?, ?, ?, ?)");

qint64 bytesWritten()
{
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : io.readAll().split('\n'))
        if (line.startsWith("write_bytes:"))
            return line.mid(12).trimmed().toLongLong();
    return 0;
}

struct Run
{
    double wallMs = 0;
    double cpuMs = 0;
    double writtenMb = 0;
    double sizeMb = 0;
};

QString newDatabase(const QTemporaryDir &dir, int n)
{
    const QString path = dir.filePath(QStringLiteral("scrittura%1.fdb").arg(n));
    TIBDatabase db;
    test::createScratchDatabase(db, path, 8192);
    test::runStatements(db, {kTable});
    db.Close();
    return path;
}

Run throughLibrary(const QString &path, qint64 rows)
{
    TIBDatabase db;
    db.SetPageBuffers(TIBDatabase::PagineCacheScrittureMassive);
    test::connectAsAdmin(db, path);
    TIBTransaction transaction;
    transaction.SetDefaultDatabase(&db);
    const qint64 before = bytesWritten();
    const bench::Tempi t = bench::misura([&] {
        transaction.StartTransaction();
        TIBSQL insert;
        insert.SetDatabase(&db);
        insert.SetTransaction(&transaction);
        insert.SQL() << QStringLiteral("INSERT INTO RIGHE (ID, NOME, IMPORTO, DATA) VALUES (:ID, :NOME, :IMPORTO, :DATA)");
        insert.Prepare();
        const QDate start(2023, 1, 1);
        for (qint64 i = 1; i <= rows; ++i) {
            insert.Params(0).SetAsInteger(int(i));
            insert.Params(1).SetAsString(QStringLiteral("Riga %1").arg(i));
            insert.Params(2).SetAsDouble(double(i % 100000) / 100.0);
            insert.Params(3).SetAsDate(start.addDays(i % 730));
            insert.ExecQuery();
        }
        transaction.Commit();
    });
    db.Close();
    return {t.wallMs, t.cpuMs, double(bytesWritten() - before) / 1048576.0,
            double(QFileInfo(path).size()) / 1048576.0};
}

Run throughApi(const QString &path, qint64 rows)
{
    const qint64 before = bytesWritten();
    bench::Tempi t;
    {
        bench::ApiBaseline api(path, QStringLiteral("UTF8"), TIBDatabase::PagineCacheScrittureMassive);
        t = bench::misura([&] {
            unsigned o[4] = {};
            api.insertRows(kInsert, rows, [&](qint64 row, unsigned char *buffer) {
                if (row == 0)
                    for (unsigned k = 0; k < 4; ++k)
                        o[k] = api.inputOffset(k);
                const qint64 i = row + 1;
                *reinterpret_cast<int *>(buffer + o[0]) = int(i);
                const QByteArray name = QStringLiteral("Riga %1").arg(i).toUtf8();
                *reinterpret_cast<unsigned short *>(buffer + o[1]) = name.size();
                std::memcpy(buffer + o[1] + 2, name.constData(), name.size());
                *reinterpret_cast<qint64 *>(buffer + o[2]) = i % 100000;
                // Days since 17 November 1858, as the client's dates count them.
                *reinterpret_cast<int *>(buffer + o[3]) =
                    int(QDate(1858, 11, 17).daysTo(QDate(2023, 1, 1).addDays(i % 730)));
            });
        });
    }
    return {t.wallMs, t.cpuMs, double(bytesWritten() - before) / 1048576.0,
            double(QFileInfo(path).size()) / 1048576.0};
}

void print(const char *name, const std::vector<Run> &runs)
{
    std::vector<double> wall, cpu, written, size;
    for (const Run &r : runs) {
        wall.push_back(r.wallMs);
        cpu.push_back(r.cpuMs);
        written.push_back(r.writtenMb);
        size.push_back(r.sizeMb);
    }
    const auto w = bench::statistiche(wall), c = bench::statistiche(cpu), d = bench::statistiche(written),
               s = bench::statistiche(size);
    std::printf("%-10s wall ms %7.0f/%7.0f/%7.0f  CPU ms %7.0f/%7.0f/%7.0f  scritti MB %6.0f/%6.0f/%6.0f  "
                "archivio MB %5.0f\n",
                name, w.min, w.mediana, w.max, c.min, c.mediana, c.max, d.min, d.mediana, d.max, s.mediana);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const qint64 rows = argc > 1 ? QByteArray(argv[1]).toLongLong() : 1000000;
    const int runs = argc > 2 ? QByteArray(argv[2]).toInt() : 5;
    QTemporaryDir dir;
    std::vector<Run> library, api;
    const QString loadAtStart = bench::caricoMacchina();
    try {
        // In turn, each first on every other run, so that a change in the
        // machine's load falls on both.
        for (int i = 0; i < runs; ++i)
            bench::aTurno(i, {[&] {
                                  const QString a = newDatabase(dir, 2 * i);
                                  library.push_back(throughLibrary(a, rows));
                                  QFile::remove(a);
                              },
                              [&] {
                                  const QString b = newDatabase(dir, 2 * i + 1);
                                  api.push_back(throughApi(b, rows));
                                  QFile::remove(b);
                              }});
    } catch (const std::exception &e) {
        std::fprintf(stderr, "errore: %s\n", e.what());
        return 1;
    }
    std::printf("%s all'inizio, %s alla fine; %lld righe in una transazione, %d prove a turno (min/mediana/max)\n",
                qPrintable(loadAtStart), qPrintable(bench::caricoMacchina()), static_cast<long long>(rows), runs);
    try {
        const QString path = newDatabase(dir, 2 * runs);
        const QString pages = QStringLiteral("SELECT MON$PAGE_BUFFERS FROM MON$DATABASE");
        std::printf("pagine di cache di una connessione: %s; per le scritture massive: %s\n",
                    qPrintable(bench::ApiBaseline(path).scalar(pages)),
                    qPrintable(bench::ApiBaseline(path, QStringLiteral("UTF8"),
                                                  TIBDatabase::PagineCacheScrittureMassive)
                                   .scalar(pages)));
    } catch (const std::exception &e) {
        std::fprintf(stderr, "errore: %s\n", e.what());
    }
    print("libreria", library);
    print("API", api);
    std::vector<double> lw, aw;
    for (const Run &r : library)
        lw.push_back(r.wallMs);
    for (const Run &r : api)
        aw.push_back(r.wallMs);
    std::vector<double> lc, ac;
    for (const Run &r : library)
        lc.push_back(r.cpuMs);
    for (const Run &r : api)
        ac.push_back(r.cpuMs);
    std::printf("libreria/API (mediane): %.2fx, CPU %.2fx (obiettivo <= 1.5x)\n",
                bench::statistiche(lw).mediana / bench::statistiche(aw).mediana,
                bench::statistiche(lc).mediana / bench::statistiche(ac).mediana);
    return 0;
}
