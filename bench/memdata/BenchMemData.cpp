// Speed and memory of TMemoryData against a plain std::vector of structs
// doing the same work: append, sort on two fields, locate, full scan.
//
//   bench_memdata [records] [locates] [rounds]   (default 1000000, 1000, 7)
//
// Times are the CPU time of the benchmark's thread (its own work and the
// kernel's work for it, page faults included), not the wall clock: on a
// loaded machine the wall clock also counts the time the thread waits for
// a processor, which swung the figures from run to run.
//
// Append and scan, the figures that swing most with the machine's load,
// run [rounds] times, the dataset and the vector in turn within each round;
// each prints the median of its rounds and the ratios' spread. The first
// round of append warms up (the allocator, the conversions) and is not
// counted.
#include "memdata/MemoryData.h"
#include "platform/core/FormatSettings.h"
#include "platform/dataset/Collation.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/FieldBuffers.h"
#include "platform/text/Win1252.h"

#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include <time.h>

using namespace korvaf;

namespace {

// The CPU time of the calling thread.
class CpuTimer
{
public:
    void start() { m_start = now(); }
    qint64 nsecsElapsed() const { return now() - m_start; }

private:
    static qint64 now()
    {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
    }
    qint64 m_start = 0;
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
    double dataset;
    double plain;
};

void print(const Figure &f)
{
    std::printf("%-34s %10.1f ms %10.1f ms %8.2fx\n", f.what, f.dataset, f.plain,
                f.plain > 0 ? f.dataset / f.plain : 0.0);
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The median of each side over the rounds, and the lowest and highest
// ratio of a round.
void printRounds(const char *what, const std::vector<double> &dataset,
                 const std::vector<double> &plain)
{
    double low = 0, high = 0;
    for (size_t i = 0; i < dataset.size(); ++i) {
        const double ratio = plain[i] > 0 ? dataset[i] / plain[i] : 0.0;
        low = i == 0 ? ratio : std::min(low, ratio);
        high = i == 0 ? ratio : std::max(high, ratio);
    }
    const double d = median(dataset);
    const double p = median(plain);
    std::printf("%-34s %10.1f ms %10.1f ms %8.2fx  (rounds %.2fx-%.2fx)\n", what, d, p,
                p > 0 ? d / p : 0.0, low, high);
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

double appendDataset(TMemoryData *md, const DatasetFields &f, const Input &in, int count)
{
    CpuTimer timer;
    timer.start();
    for (int i = 0; i < count; ++i) {
        md->Append();
        f.code->SetAsInteger(in.codes[size_t(i)]);
        f.name->SetAsString(in.names[i]);
        f.amount->SetAsFloat(in.amounts[size_t(i)]);
        f.date->SetValue(in.dates[size_t(i)]);
        md->Post();
    }
    return double(timer.nsecsElapsed()) / 1e6;
}

// The same conversions as the dataset's field writes, straight into a
// vector that knows how many rows will come.
double appendPlain(std::vector<Row> &rows, const Input &in, int count)
{
    CpuTimer timer;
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
    return double(timer.nsecsElapsed()) / 1e6;
}

struct Sums
{
    qint64 codes = 0;
    double amounts = 0;
    qint64 dates = 0;
    qint64 initials = 0;
};

[[gnu::noinline]] double scanDataset(TMemoryData *md, const DatasetFields &f, Sums &sums)
{
    CpuTimer timer;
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
    return double(timer.nsecsElapsed()) / 1e6;
}

// The same reads as the dataset's walk: the text is copied out of the row
// into a buffer of its own, as a field's GetData gives it.
[[gnu::noinline]] double scanPlain(const std::vector<Row> &rows, Sums &sums)
{
    CpuTimer timer;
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
    return double(timer.nsecsElapsed()) / 1e6;
}

bool lessRow(const Row &a, const Row &b)
{
    const int c = collation::compareZ(a.name, b.name, 31, false);
    if (c != 0)
        return c < 0;
    return a.code < b.code;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    forceLibraryFormats();
    const int count = argc > 1 ? std::atoi(argv[1]) : 1000000;
    const int locates = argc > 2 ? std::atoi(argv[2]) : 1000;
    std::printf("Preparing %d records...\n", count);
    const Input in = makeInput(count);
    std::mt19937 random(777);
    std::vector<int> targets;
    for (int i = 0; i < locates; ++i)
        targets.push_back(std::uniform_int_distribution<int>(0, count - 1)(random));

    CpuTimer timer;

    // --- append, in rounds; the last round's dataset and vector go on.
    const int rounds = std::max(1, argc > 3 ? std::atoi(argv[3]) : 7);
    std::vector<double> mdAppends, plainAppends;
    DatasetFields fields{};
    TMemoryData *md = nullptr;
    std::vector<Row> *rows = nullptr;
    long rssDataset = 0;
    long rssPlain = 0;
    for (int round = 0; round <= rounds; ++round) {
        delete md;
        delete rows;
        const long rssBefore = residentKiB();
        md = newDataset(fields);
        const double mdAppend = appendDataset(md, fields, in, count);
        if (round == 0)
            rssDataset = residentKiB() - rssBefore;
        const long rssPlainBefore = residentKiB();
        rows = new std::vector<Row>;
        const double plainAppend = appendPlain(*rows, in, count);
        if (round == 0) {
            rssPlain = residentKiB() - rssPlainBefore;
        } else {
            mdAppends.push_back(mdAppend);
            plainAppends.push_back(plainAppend);
        }
    }
    TField *code = fields.code;
    TField *name = fields.name;

    timer.start();
    md->SortOnFields(QStringLiteral("NOME;CODICE"));
    const double mdSort = double(timer.nsecsElapsed()) / 1e6;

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
    const double mdLocate = double(timer.nsecsElapsed()) / 1e6;

    timer.start();
    std::stable_sort(rows->begin(), rows->end(), lessRow);
    const double plainSort = double(timer.nsecsElapsed()) / 1e6;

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
    const double plainLocate = double(timer.nsecsElapsed()) / 1e6;

    // --- the forward scan over the sorted records, in rounds.
    std::vector<double> mdScans, plainScans;
    Sums mdSums, plainSums;
    for (int round = 0; round < rounds; ++round) {
        mdScans.push_back(scanDataset(md, fields, mdSums));
        plainScans.push_back(scanPlain(*rows, plainSums));
    }

    bool sameOrder = int(sortedCodes.size()) == count;
    for (int i = 0; sameOrder && i < count; ++i)
        sameOrder = sortedCodes[size_t(i)] == (*rows)[size_t(i)].code;

    std::printf("\n%d records, %d locates, %d rounds of append and scan\n", count, locates,
                rounds);
    std::printf("%-34s %13s %13s %9s\n", "", "TMemoryData", "std::vector", "ratio");
    // ns per record of the median scan, the figure the dataset's walk is judged by.
    const double nsPerRecord = 1e6 / double(count);
    printRounds("append", mdAppends, plainAppends);
    print({"sort on NOME;CODICE", mdSort, plainSort});
    print({"locate (unindexed string)", mdLocate, plainLocate});
    printRounds("full forward scan (4 fields)", mdScans, plainScans);
    std::printf("%-34s %10.1f ns %10.1f ns\n", "  scan per record", median(mdScans) * nsPerRecord,
                median(plainScans) * nsPerRecord);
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
