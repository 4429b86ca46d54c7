// Speed and memory of TMemoryData against a plain std::vector of structs
// doing the same work: append, sort on two fields, locate, full scan.
//
//   bench_memdata [records] [locates] [rounds] [processes]
//                                  (default 1000000, 1000, 7, 10)
//
// The work runs in [processes] fresh processes, one after the other: how
// fast the scan runs can change from one process to the next (the
// processor the process lands on and what shares it with it), so the scan
// is also given as min/median/max over the processes. The first process's
// full table is printed; then one line per process and the spread.
// With --one the work runs once, in this process.
//
// Both sides work in memory, so the baseline is plain C++ over the same
// values, not the Firebird client API. Ratios are taken on the CPU time of
// the benchmark's thread (its own work and the kernel's work for it, page
// faults included); the wall clock is printed beside it, with the load at
// the start and at the end: on a loaded machine the wall clock also counts
// the time the thread waits for a processor, which swings from run to run.
//
// Append and scan, the figures that swing most with the machine's load,
// run [rounds] times, the dataset and the vector in turn within each round,
// each first on every other round;
// each prints the median of its rounds and the ratios' spread. The first
// round of append warms up (the allocator, the conversions) and is not
// counted.
//
// The instructions the walk runs for each record, which do not swing with
// the processor or the load, are counted by callgrind over one scan:
//   valgrind --tool=callgrind --toggle-collect='*scanDataset*'
//       build/bench/bench_memdata 100000 10 1 --one   (one command line)
// (and '*scanPlain*' for the plain loop); divide the total by the records.
#include "ApiBaseline.h"
#include "MemoriaProcesso.h"

#include "memdata/MemoryData.h"
#include "platform/core/FormatSettings.h"
#include "platform/dataset/Collation.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/FieldBuffers.h"
#include "platform/text/Win1252.h"

#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QProcess>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include <time.h>

using namespace korvaf;

namespace {

// A span of work: the CPU time of the calling thread and the wall clock, in ms.
struct Tempo
{
    double cpu = 0;
    double wall = 0;
};

class Cronometro
{
public:
    void start()
    {
        m_cpu = now(CLOCK_THREAD_CPUTIME_ID);
        m_wall = now(CLOCK_MONOTONIC);
    }
    Tempo tempo() const
    {
        return {double(now(CLOCK_THREAD_CPUTIME_ID) - m_cpu) / 1e6,
                double(now(CLOCK_MONOTONIC) - m_wall) / 1e6};
    }

private:
    static qint64 now(clockid_t clock)
    {
        timespec t{};
        clock_gettime(clock, &t);
        return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
    }
    qint64 m_cpu = 0;
    qint64 m_wall = 0;
};

struct Input
{
    std::vector<int> codes;
    QStringList names;
    std::vector<double> amounts;
    std::vector<QDate> dates;
};

// The plain row: the same four values in the same native forms.
struct Row
{
    qint32 code;
    char name[31];
    double amount;
    qint32 date;
};

Input makeInput(int count)
{
    static const char *const words[] = {
        "Rossi", "Bianchi", "Esposito", "Ferrari", "Romano", "Colombo", "Ricci", "Marino",
        "Greco", "Bruno", "Gallo", "Conti", "De Luca", "Mancini", "Costa", "Giordano",
        "Città", "Società", "Perché", "Lucà", "Nicolò", "Fabbrica", "Officina", "Studio"};
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> word(0, int(std::size(words)) - 1);
    std::uniform_int_distribution<int> number(0, 999999);
    std::uniform_real_distribution<double> amount(-5000.0, 50000.0);
    std::uniform_int_distribution<int> day(0, 9000);
    Input in;
    in.codes.reserve(size_t(count));
    in.amounts.reserve(size_t(count));
    in.dates.reserve(size_t(count));
    const QDate base(2000, 1, 1);
    for (int i = 0; i < count; ++i) {
        in.codes.push_back(number(random));
        QString name = QString::fromUtf8(words[word(random)]) + QLatin1Char(' ')
                       + QString::fromUtf8(words[word(random)]) + QLatin1Char(' ')
                       + QString::number(number(random));
        in.names.append(name.left(30));
        in.amounts.push_back(std::round(amount(random) * 100.0) / 100.0);
        in.dates.push_back(base.addDays(day(random)));
    }
    return in;
}

long residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return -1;
}

struct Figure
{
    const char *what;
    Tempo dataset;
    Tempo plain;
};

double ratio(double a, double b)
{
    return b > 0 ? a / b : 0.0;
}

void print(const Figure &f)
{
    std::printf("%-34s %10.1f ms %10.1f ms %8.2fx   wall %.1f / %.1f ms (%.2fx)\n", f.what,
                f.dataset.cpu, f.plain.cpu, ratio(f.dataset.cpu, f.plain.cpu), f.dataset.wall,
                f.plain.wall, ratio(f.dataset.wall, f.plain.wall));
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

std::vector<double> cpuOf(const std::vector<Tempo> &tempi)
{
    std::vector<double> v;
    for (const Tempo &t : tempi)
        v.push_back(t.cpu);
    return v;
}

std::vector<double> wallOf(const std::vector<Tempo> &tempi)
{
    std::vector<double> v;
    for (const Tempo &t : tempi)
        v.push_back(t.wall);
    return v;
}

// Each side's CPU median over the rounds and their ratio, the lowest and
// highest ratio of a round; then min/median/max of both clocks.
void printRounds(const char *what, const std::vector<Tempo> &dataset,
                 const std::vector<Tempo> &plain)
{
    double low = 0, high = 0;
    for (size_t i = 0; i < dataset.size(); ++i) {
        const double r = ratio(dataset[i].cpu, plain[i].cpu);
        low = i == 0 ? r : std::min(low, r);
        high = i == 0 ? r : std::max(high, r);
    }
    const std::vector<double> dCpu = cpuOf(dataset), pCpu = cpuOf(plain);
    const std::vector<double> dWall = wallOf(dataset), pWall = wallOf(plain);
    const double d = median(dCpu);
    const double p = median(pCpu);
    std::printf("%-34s %10.1f ms %10.1f ms %8.2fx  (rounds %.2fx-%.2fx)\n", what, d, p, ratio(d, p),
                low, high);
    const auto spread = [](const char *clock, const std::vector<double> &a,
                           const std::vector<double> &b) {
        std::printf("%-34s %s min/med/max %.1f/%.1f/%.1f ms against %.1f/%.1f/%.1f ms (%.2fx)\n", "",
                    clock, *std::min_element(a.begin(), a.end()), median(a),
                    *std::max_element(a.begin(), a.end()), *std::min_element(b.begin(), b.end()),
                    median(b), *std::max_element(b.begin(), b.end()), ratio(median(a), median(b)));
    };
    spread("CPU ", dCpu, pCpu);
    spread("wall", dWall, pWall);
}

struct DatasetFields
{
    TField *code;
    TField *name;
    TField *amount;
    TField *date;
};

TMemoryData *newDataset(DatasetFields &f)
{
    auto *md = new TMemoryData;
    md->FieldDefs().Add(QStringLiteral("CODICE"), ftInteger);
    md->FieldDefs().Add(QStringLiteral("NOME"), ftString, 30);
    md->FieldDefs().Add(QStringLiteral("IMPORTO"), ftFloat);
    md->FieldDefs().Add(QStringLiteral("DATA"), ftDate);
    md->Open();
    f.code = md->FieldByName(QStringLiteral("CODICE"));
    f.name = md->FieldByName(QStringLiteral("NOME"));
    f.amount = md->FieldByName(QStringLiteral("IMPORTO"));
    f.date = md->FieldByName(QStringLiteral("DATA"));
    return md;
}

Tempo appendDataset(TMemoryData *md, const DatasetFields &f, const Input &in, int count)
{
    Cronometro timer;
    timer.start();
    for (int i = 0; i < count; ++i) {
        md->Append();
        f.code->SetAsInteger(in.codes[size_t(i)]);
        f.name->SetAsString(in.names[i]);
        f.amount->SetAsFloat(in.amounts[size_t(i)]);
        f.date->SetValue(in.dates[size_t(i)]);
        md->Post();
    }
    return timer.tempo();
}

// The same conversions as the dataset's field writes, straight into a
// vector that knows how many rows will come.
Tempo appendPlain(std::vector<Row> &rows, const Input &in, int count)
{
    Cronometro timer;
    timer.start();
    rows.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        Row row{};
        row.code = in.codes[size_t(i)];
        const QString &name = in.names[i];
        const qsizetype length = std::min<qsizetype>(name.size(), 30);
        for (qsizetype c = 0; c < length; ++c)
            if (!win1252Byte(name.at(c), row.name + c))
                row.name[c] = '?';
        row.amount = in.amounts[size_t(i)];
        row.date = fieldbuf::dateToNative(in.dates[size_t(i)]);
        rows.push_back(row);
    }
    return timer.tempo();
}

struct Sums
{
    qint64 codes = 0;
    double amounts = 0;
    qint64 dates = 0;
    qint64 initials = 0;
};

[[gnu::noinline]] Tempo scanDataset(TMemoryData *md, const DatasetFields &f, Sums &sums)
{
    Cronometro timer;
    timer.start();
    sums = {};
    char text[31];
    for (md->First(); !md->Eof(); md->Next()) {
        qint32 c = 0;
        double a = 0;
        qint32 d = 0;
        f.code->GetData(&c);
        f.amount->GetData(&a);
        f.date->GetData(&d);
        f.name->GetData(text);
        sums.codes += c;
        sums.amounts += a;
        sums.dates += d;
        sums.initials += static_cast<unsigned char>(text[0]);
    }
    return timer.tempo();
}

// The same reads as the dataset's walk: the text is copied out of the row
// into a buffer of its own, as a field's GetData gives it.
[[gnu::noinline]] Tempo scanPlain(const std::vector<Row> &rows, Sums &sums)
{
    Cronometro timer;
    timer.start();
    sums = {};
    char text[31];
    for (const Row &row : rows) {
        std::memcpy(text, row.name, sizeof text);
        // The copy is used as the dataset's is: the compiler may not drop it.
        asm volatile("" : : "r"(text) : "memory");
        sums.codes += row.code;
        sums.amounts += row.amount;
        sums.dates += row.date;
        sums.initials += static_cast<unsigned char>(text[0]);
    }
    return timer.tempo();
}

bool lessRow(const Row &a, const Row &b)
{
    const int c = collation::compareZ(a.name, b.name, 31, false);
    if (c != 0)
        return c < 0;
    return a.code < b.code;
}

// The scan's figures one process prints for the driver: the medians of
// its rounds, CPU and wall, dataset and vector.
constexpr const char *kScanTag = "SCAN-MEDIANS";

struct ProcessScan
{
    double datasetCpu = 0;
    double plainCpu = 0;
    double datasetWall = 0;
    double plainWall = 0;
};

// Runs the benchmark in `processes` fresh processes and prints the scan's
// spread over them.
int runProcesses(const QString &self, const QStringList &args, int processes)
{
    std::printf("bench_memdata in %d processes (%s)\n", processes,
                qPrintable(bench::caricoMacchina()));
    std::vector<ProcessScan> scans;
    for (int i = 0; i < processes; ++i) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(self, QStringList(args) << QStringLiteral("--one"));
        if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit
            || child.exitCode() != 0) {
            std::fprintf(stderr, "process %d failed\n", i + 1);
            return 1;
        }
        const QByteArray out = child.readAllStandardOutput();
        ProcessScan scan;
        bool found = false;
        for (const QByteArray &line : out.split('\n')) {
            if (line.startsWith(kScanTag)) {
                found = std::sscanf(line.constData() + std::strlen(kScanTag), "%lf %lf %lf %lf",
                                    &scan.datasetCpu, &scan.plainCpu, &scan.datasetWall,
                                    &scan.plainWall)
                        == 4;
            } else if (i == 0) {
                std::printf("%s\n", line.constData());
            }
        }
        if (!found) {
            std::fprintf(stderr, "process %d printed no scan figures\n", i + 1);
            return 1;
        }
        scans.push_back(scan);
        std::printf("process %2d: scan %6.1f ms against %5.1f ms CPU (%5.2fx), wall %6.1f / %5.1f ms "
                    "(%5.2fx)\n",
                    i + 1, scan.datasetCpu, scan.plainCpu, ratio(scan.datasetCpu, scan.plainCpu),
                    scan.datasetWall, scan.plainWall, ratio(scan.datasetWall, scan.plainWall));
        std::fflush(stdout);
    }
    const auto spread = [&](const char *what, auto figure) {
        std::vector<double> v;
        for (const ProcessScan &scan : scans)
            v.push_back(figure(scan));
        std::printf("  %-28s min/med/max %.2f/%.2f/%.2f\n", what,
                    *std::min_element(v.begin(), v.end()), median(v),
                    *std::max_element(v.begin(), v.end()));
    };
    std::printf("\nfull forward scan over %d processes (medians of each process's rounds)\n",
                processes);
    spread("ratio, CPU", [](const ProcessScan &s) { return ratio(s.datasetCpu, s.plainCpu); });
    spread("ratio, wall", [](const ProcessScan &s) { return ratio(s.datasetWall, s.plainWall); });
    spread("TMemoryData CPU ms", [](const ProcessScan &s) { return s.datasetCpu; });
    spread("std::vector CPU ms", [](const ProcessScan &s) { return s.plainCpu; });
    spread("TMemoryData wall ms", [](const ProcessScan &s) { return s.datasetWall; });
    spread("std::vector wall ms", [](const ProcessScan &s) { return s.plainWall; });
    std::printf("(%s)\n", qPrintable(bench::caricoMacchina()));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    forceLibraryFormats();
    QStringList args = app.arguments().mid(1);
    const bool one = args.removeAll(QStringLiteral("--one")) > 0;
    if (!one) {
        const int processes = std::max(1, args.size() > 3 ? args.at(3).toInt() : 10);
        return runProcesses(app.applicationFilePath(), args.mid(0, 3), processes);
    }
    const int count = args.size() > 0 ? args.at(0).toInt() : 1000000;
    const int locates = args.size() > 1 ? args.at(1).toInt() : 1000;
    std::printf("Preparing %d records... (%s)\n", count, qPrintable(bench::caricoMacchina()));
    const Input in = makeInput(count);
    std::mt19937 random(777);
    std::vector<int> targets;
    for (int i = 0; i < locates; ++i)
        targets.push_back(std::uniform_int_distribution<int>(0, count - 1)(random));

    Cronometro timer;

    // --- append, in rounds; the last round's dataset and vector go on.
    const int rounds = std::max(1, args.size() > 2 ? args.at(2).toInt() : 7);
    std::vector<Tempo> mdAppends, plainAppends;
    DatasetFields fields{};
    TMemoryData *md = nullptr;
    std::vector<Row> *rows = nullptr;
    long rssDataset = 0;
    long rssPlain = 0;
    for (int round = 0; round <= rounds; ++round) {
        delete md;
        delete rows;
        md = nullptr;
        rows = nullptr;
        Tempo mdAppend, plainAppend;
        // The warm-up round (not counted) gives the memory, the dataset
        // first; the counted ones take turns, each first on every other.
        // Each starts with the free memory given back to the system, so
        // that neither is helped by what the last round left to the
        // allocator.
        bench::aTurno(round == 0 ? 0 : round - 1,
                      {[&] {
                           bench::restituisciMemoriaLibera();
                           const long rssBefore = residentKiB();
                           md = newDataset(fields);
                           mdAppend = appendDataset(md, fields, in, count);
                           if (round == 0)
                               rssDataset = residentKiB() - rssBefore;
                       },
                       [&] {
                           bench::restituisciMemoriaLibera();
                           const long rssPlainBefore = residentKiB();
                           rows = new std::vector<Row>;
                           plainAppend = appendPlain(*rows, in, count);
                           if (round == 0)
                               rssPlain = residentKiB() - rssPlainBefore;
                       }});
        if (round > 0) {
            mdAppends.push_back(mdAppend);
            plainAppends.push_back(plainAppend);
        }
    }
    TField *code = fields.code;
    TField *name = fields.name;

    timer.start();
    md->SortOnFields(QStringLiteral("NOME;CODICE"));
    const Tempo mdSort = timer.tempo();

    // Keys taken from the sorted order (outside the timing).
    QStringList keys;
    std::vector<int> sortedCodes;
    sortedCodes.reserve(size_t(count));
    for (md->First(); !md->Eof(); md->Next())
        sortedCodes.push_back(code->AsInteger());
    {
        std::vector<QString> byPosition;
        md->First();
        int position = 0;
        std::vector<int> wanted = targets;
        std::sort(wanted.begin(), wanted.end());
        size_t next = 0;
        QHash<int, QString> found;
        for (md->First(); !md->Eof() && next < wanted.size(); md->Next(), ++position) {
            while (next < wanted.size() && wanted[next] == position) {
                found.insert(position, name->AsString());
                ++next;
            }
        }
        for (int t : targets)
            keys.append(found.value(t));
    }

    timer.start();
    int mdFound = 0;
    for (const QString &key : keys)
        mdFound += md->Locate(QStringLiteral("NOME"), key, {}) ? 1 : 0;
    const Tempo mdLocate = timer.tempo();

    timer.start();
    std::stable_sort(rows->begin(), rows->end(), lessRow);
    const Tempo plainSort = timer.tempo();

    timer.start();
    int plainFound = 0;
    for (const QString &key : keys) {
        const QByteArray bytes = toWin1252(key);
        for (const Row &row : *rows) {
            if (std::strncmp(row.name, bytes.constData(), 31) == 0
                && size_t(bytes.size()) == std::strlen(row.name)) {
                ++plainFound;
                break;
            }
        }
    }
    const Tempo plainLocate = timer.tempo();

    // --- the forward scan over the sorted records, in rounds.
    std::vector<Tempo> mdScans, plainScans;
    Sums mdSums, plainSums;
    for (int round = 0; round < rounds; ++round)
        bench::aTurno(round, {[&] { mdScans.push_back(scanDataset(md, fields, mdSums)); },
                              [&] { plainScans.push_back(scanPlain(*rows, plainSums)); }});

    bool sameOrder = int(sortedCodes.size()) == count;
    for (int i = 0; sameOrder && i < count; ++i)
        sameOrder = sortedCodes[size_t(i)] == (*rows)[size_t(i)].code;

    std::printf("\n%d records, %d locates, %d rounds of append and scan\n", count, locates,
                rounds);
    std::printf("%-34s %13s %13s %9s   (CPU; %s)\n", "", "TMemoryData", "std::vector", "ratio",
                qPrintable(bench::caricoMacchina()));
    // ns per record of the median scan, the figure the dataset's walk is judged by.
    const double nsPerRecord = 1e6 / double(count);
    printRounds("append", mdAppends, plainAppends);
    print({"sort on NOME;CODICE", mdSort, plainSort});
    print({"locate (unindexed string)", mdLocate, plainLocate});
    printRounds("full forward scan (4 fields)", mdScans, plainScans);
    std::printf("%-34s %10.1f ns %10.1f ns\n", "  scan per record", median(cpuOf(mdScans)) * nsPerRecord,
                median(cpuOf(plainScans)) * nsPerRecord);
    std::printf("%s %.3f %.3f %.3f %.3f\n", kScanTag, median(cpuOf(mdScans)),
                median(cpuOf(plainScans)), median(wallOf(mdScans)), median(wallOf(plainScans)));
    const double raw = double(count) * (4 + 30 + 8 + 4) / 1024.0;
    std::printf("\nResident memory of the records: dataset %ld KiB, vector %ld KiB, "
                "raw data %.0f KiB (dataset %.2fx raw)\n",
                rssDataset, rssPlain, raw, double(rssDataset) / raw);
    std::printf("Checks: same sorted order %s; located %d/%d and %d/%d; sums %s\n",
                sameOrder ? "yes" : "NO", mdFound, locates, plainFound, locates,
                (mdSums.codes == plainSums.codes && mdSums.dates == plainSums.dates
                 && mdSums.initials == plainSums.initials
                 && std::abs(mdSums.amounts - plainSums.amounts)
                        < 1e-3 * std::abs(plainSums.amounts) + 1)
                    ? "equal"
                    : "DIFFERENT");
    delete rows;
    delete md;
    return 0;
}
