// Speed and memory of TMemoryData against a plain std::vector of structs
// doing the same work: append, sort on two fields, locate, full scan.
//
//   bench_memdata [records] [locates]     (default 1000000 and 1000)
#include "memdata/MemoryData.h"
#include "platform/core/FormatSettings.h"
#include "platform/dataset/Collation.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/FieldBuffers.h"
#include "platform/text/Win1252.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

using namespace korvaf;

namespace {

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

    QElapsedTimer timer;
    std::vector<Figure> figures;

    // --- the in-memory dataset
    const long rssBefore = residentKiB();
    auto *md = new TMemoryData;
    md->FieldDefs().Add(QStringLiteral("CODICE"), ftInteger);
    md->FieldDefs().Add(QStringLiteral("NOME"), ftString, 30);
    md->FieldDefs().Add(QStringLiteral("IMPORTO"), ftFloat);
    md->FieldDefs().Add(QStringLiteral("DATA"), ftDate);
    md->Open();
    TField *code = md->FieldByName(QStringLiteral("CODICE"));
    TField *name = md->FieldByName(QStringLiteral("NOME"));
    TField *amount = md->FieldByName(QStringLiteral("IMPORTO"));
    TField *date = md->FieldByName(QStringLiteral("DATA"));
    timer.start();
    for (int i = 0; i < count; ++i) {
        md->Append();
        code->SetAsInteger(in.codes[size_t(i)]);
        name->SetAsString(in.names[i]);
        amount->SetAsFloat(in.amounts[size_t(i)]);
        date->SetValue(in.dates[size_t(i)]);
        md->Post();
    }
    const double mdAppend = double(timer.nsecsElapsed()) / 1e6;
    const long rssDataset = residentKiB() - rssBefore;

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
    qint64 mdCodes = 0;
    double mdAmounts = 0;
    qint64 mdDates = 0;
    qint64 mdInitials = 0;
    char text[31];
    for (md->First(); !md->Eof(); md->Next()) {
        qint32 c = 0;
        double a = 0;
        qint32 d = 0;
        code->GetData(&c);
        amount->GetData(&a);
        date->GetData(&d);
        name->GetData(text);
        mdCodes += c;
        mdAmounts += a;
        mdDates += d;
        mdInitials += static_cast<unsigned char>(text[0]);
    }
    const double mdScan = double(timer.nsecsElapsed()) / 1e6;

    // --- the plain vector
    const long rssPlainBefore = residentKiB();
    auto *rows = new std::vector<Row>;
    timer.start();
    for (int i = 0; i < count; ++i) {
        Row row{};
        row.code = in.codes[size_t(i)];
        const QByteArray bytes = toWin1252(in.names[i]);
        std::memcpy(row.name, bytes.constData(), size_t(std::min<qsizetype>(bytes.size(), 30)));
        row.amount = in.amounts[size_t(i)];
        row.date = fieldbuf::dateToNative(in.dates[size_t(i)]);
        rows->push_back(row);
    }
    const double plainAppend = double(timer.nsecsElapsed()) / 1e6;
    const long rssPlain = residentKiB() - rssPlainBefore;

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

    timer.start();
    qint64 plainCodes = 0;
    double plainAmounts = 0;
    qint64 plainDates = 0;
    qint64 plainInitials = 0;
    for (const Row &row : *rows) {
        plainCodes += row.code;
        plainAmounts += row.amount;
        plainDates += row.date;
        plainInitials += static_cast<unsigned char>(row.name[0]);
    }
    const double plainScan = double(timer.nsecsElapsed()) / 1e6;

    bool sameOrder = int(sortedCodes.size()) == count;
    for (int i = 0; sameOrder && i < count; ++i)
        sameOrder = sortedCodes[size_t(i)] == (*rows)[size_t(i)].code;

    std::printf("\n%d records, %d locates\n", count, locates);
    std::printf("%-34s %13s %13s %9s\n", "", "TMemoryData", "std::vector", "ratio");
    print({"append", mdAppend, plainAppend});
    print({"sort on NOME;CODICE", mdSort, plainSort});
    print({"locate (unindexed string)", mdLocate, plainLocate});
    print({"full forward scan", mdScan, plainScan});
    const double raw = double(count) * (4 + 30 + 8 + 4) / 1024.0;
    std::printf("\nResident memory of the records: dataset %ld KiB, vector %ld KiB, "
                "raw data %.0f KiB (dataset %.2fx raw)\n",
                rssDataset, rssPlain, raw, double(rssDataset) / raw);
    std::printf("Checks: same sorted order %s; located %d/%d and %d/%d; sums %s\n",
                sameOrder ? "yes" : "NO", mdFound, locates, plainFound, locates,
                (mdCodes == plainCodes && mdDates == plainDates && mdInitials == plainInitials
                 && std::abs(mdAmounts - plainAmounts) < 1e-3 * std::abs(plainAmounts) + 1)
                    ? "equal"
                    : "DIFFERENT");
    delete rows;
    delete md;
    return 0;
}
