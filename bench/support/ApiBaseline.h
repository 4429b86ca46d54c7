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

    // Between these two, every call below runs in one transaction that
    // stays open, as a window's query keeps its transaction between two
    // opens (without them each call starts and commits its own).
    void beginTransaction();
    void commitTransaction();

    // The first column of the first row, as text (COUNT(*), SUM(...)).
    QString scalar(const QString &sql);

    // Prepares the INSERT once and runs it rows times in one transaction;
    // fill(row, buffer) writes the row's values into the input message
    // (laid out as the server describes it: see inputOffset; the null
    // flags are cleared before each row). A first statement, when given,
    // runs in the same transaction before the rows (the DELETE of a
    // replace, the master row of a paste).
    void insertRows(const QString &sql, qint64 rows, const std::function<void(qint64, unsigned char *)> &fill,
                    const QString &first = QString());
    // Offset of the value and of the null flag of input parameter i, valid
    // inside fill (read once when the INSERT is prepared).
    unsigned inputOffset(unsigned i) const;
    unsigned inputNullOffset(unsigned i) const;

    // Runs a statement that returns nothing, in a transaction of its own
    // (or the one kept open).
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

// The times of a span that begins in one place and ends in another (a
// window timed from the call that opens it to its first paint, in the
// handler of its dialog): started when made, read with tempi().
class Cronometro
{
public:
    Cronometro();
    Tempi tempi() const;

private:
    double m_wallMs;
    double m_cpuMs;
};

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
    // Keeps the times of a run measured elsewhere.
    void aggiungi(const Tempi &tempi);
    double mediana() const;
    double medianaCpu() const;
    // "min/median/max ms (CPU min/median/max ms)".
    QString testo() const;
};

// "1.23x (CPU 1.10x)": the medians of one side against another's, wall and
// CPU; "n/a" when the other's are zero.
QString rapporto(const Serie &nostro, const Serie &base);

// Runs the sides of a comparison once each, in turn: run `giro` starts
// with side giro mod n and goes on in order, so that every side comes
// first as often as the others and a change of the machine's load falls
// on all of them alike (two sides: each first on every other run).
void aTurno(int giro, const std::vector<std::function<void()>> &lati);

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
