#pragma once

// The same work done straight through the Firebird client's object
// interface, as a program of its own would do it: one attachment, one
// prepared statement, rows fetched into the statement's own buffer, a
// prepared INSERT run row by row in one transaction. The benchmarks compare
// the library with it.

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace korvaf {
class TIBDatabase;
}

namespace korvaf::bench {

class ApiBaseline
{
public:
    // Attaches to database as the administrator of the test databases, in
    // the connection character set given, with a page cache of pageBuffers
    // pages (0: the engine's default).
    explicit ApiBaseline(const QString &database, const QString &charset = QStringLiteral("UTF8"),
                         int pageBuffers = 0);
    ~ApiBaseline();
    ApiBaseline(const ApiBaseline &) = delete;
    ApiBaseline &operator=(const ApiBaseline &) = delete;

    // Runs the SELECT and fetches at most limit rows (every row when limit
    // is negative) into the output buffer; the number of rows fetched.
    qint64 fetch(const QString &sql, qint64 limit = -1);

    // Runs the SELECT and gives at most limit rows as the text a display
    // shows: every column decoded from the output buffer (texts, integers
    // with their scale, floating point numbers, dates, timestamps). The
    // columns' names (their aliases) go in columnNames when given.
    std::vector<std::vector<QString>> fetchText(const QString &sql, qint64 limit,
                                                QStringList *columnNames = nullptr);

    // Between these two, fetch and fetchText run in one transaction that
    // stays open, as a window's query keeps its transaction between two
    // opens (without them each fetch starts and commits its own).
    void beginTransaction();
    void commitTransaction();

    // The first column of the first row, as text (COUNT(*), SUM(...)).
    QString scalar(const QString &sql);

    // Prepares the INSERT once and runs it rows times in one transaction;
    // fill(row, buffer) writes the row's values into the input message
    // (laid out as the server describes it: see inputOffset). A first
    // statement, when given, runs in the same transaction before the rows
    // (the DELETE of a replace).
    void insertRows(const QString &sql, qint64 rows, const std::function<void(qint64, unsigned char *)> &fill,
                    const QString &first = QString());
    // Offset of the value and of the null flag of input parameter i, valid
    // inside fill.
    unsigned inputOffset(unsigned i) const;
    unsigned inputNullOffset(unsigned i) const;

    // Runs a statement that returns nothing, in a transaction of its own.
    void execute(const QString &sql);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// Wall and CPU time of one piece of work, in milliseconds.
struct Tempi
{
    double wallMs = 0;
    double cpuMs = 0;
};
Tempi misura(const std::function<void()> &work);

// min, median and max of a set of figures.
struct Statistiche
{
    double min = 0;
    double mediana = 0;
    double max = 0;
};
Statistiche statistiche(std::vector<double> values);

// The runs of one measure: wall and CPU time of each.
struct Serie
{
    std::vector<double> wall;
    std::vector<double> cpu;
    // Runs the work once and keeps its times; its wall time in ms.
    double misura(const std::function<void()> &work);
    double mediana() const;
    // "min/median/max ms (CPU median ms)".
    QString testo() const;
};

// The connection line of the character set the benchmark runs the library
// in: "lc_ctype=" and the variable KORVAF_BENCH_LC_CTYPE (WIN1252, the
// archives' own set, or UTF8); none when it is unset, so that the library
// chooses.
QStringList parametriBench();
// Opens database on path as the administrator with those lines (closing it
// first when it is open).
void apriNelSetBench(TIBDatabase &database, const QString &path);
// The set the connection of database uses, for the figures' header.
QString insiemeConnessione(const TIBDatabase &database);

// "carico 1.23 0.98 0.76": the machine's load averages, for the figures'
// header.
QString caricoMacchina();

} // namespace korvaf::bench
