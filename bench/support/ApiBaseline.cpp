/*
 * Runs SQL straight through the Firebird client interfaces, giving benchmarks a bare cost to
 * compare with, and times work in wall and CPU milliseconds. One attachment, opened by the
 * constructor, serves each ApiBaseline call. A call borrows the transaction held by
 * beginTransaction, or starts its own and commits it before returning, so the caller chooses
 * between one commit per call and one for a group. Errors travel in a Status and become exceptions
 * at each check. Cronometro feeds Serie, whose paired wall and CPU lists are reduced to min,
 * median and max for the printed figures.
 */
#include "ApiBaseline.h"

#include "platform/firebird/EmbeddedEngineConfig.h"
#include "platform/firebird/TIBDatabase.h"
#include "support/AdminLogin.h"

#include <QDateTime>
#include <QFile>

#include <firebird/Interface.h>

#include <time.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace korvaf::bench {

namespace {

using namespace Firebird;

// Passed with each SQL text. In dialect 3 double quotes delimit identifiers, not strings, and DATE
// holds no time of day.
constexpr unsigned kDialect = 3;

// Owns one Firebird status vector for the length of a call. The interface methods report failure
// only through it, so a result is to be trusted only after check has passed.
class Status
{
public:
    // m_wrapper is built on m_status, so m_status must stay declared first: members are
    // initialised in declaration order.
    explicit Status(IMaster *master)
        : m_status(master->getStatus())
        , m_wrapper(m_status)
    {
    }
    ~Status() { m_status->dispose(); }
    // Overloaded so that &status can be handed directly to the Firebird methods, which take a
    // CheckStatusWrapper pointer. The address of the Status object itself is therefore not
    // available through &.
    CheckStatusWrapper *operator&() { return &m_wrapper; }
    // Turns a recorded error into a runtime_error that starts with the name of the failed step;
    // warnings alone do not throw.
    void check(const char *what)
    {
        if (!(m_wrapper.getState() & IStatus::STATE_ERRORS))
            return;
        char text[1024];
        fb_get_master_interface()->getUtilInterface()->formatStatus(text, sizeof text, &m_wrapper);
        // Cleared once the text has been copied out, so the same Status can be used again after
        // the exception.
        m_wrapper.init();
        throw std::runtime_error(std::string(what) + ": " + text);
    }

private:
    IStatus *m_status;
    CheckStatusWrapper m_wrapper;
};

} // namespace

struct ApiBaseline::Impl
{
    IMaster *master = nullptr;
    IProvider *provider = nullptr;
    IAttachment *attachment = nullptr;
    IMessageMetadata *input = nullptr;
    // The input message's layout: where each parameter's value and null
    // flag lie.
    std::vector<unsigned> offsets, nullOffsets;
    // The transaction shared between calls, set by beginTransaction; null means that each call
    // runs in its own.
    ITransaction *kept = nullptr;

    // Pairs with end: whatever begin returns must go back to end once the cursor and statement are
    // finished. The empty parameter block asks for the server's default transaction.
    ITransaction *begin(Status &status)
    {
        if (kept)
            return kept;
        ITransaction *t = attachment->startTransaction(&status, 0, nullptr);
        status.check("startTransaction");
        return t;
    }
    void end(Status &status, ITransaction *t)
    {
        // A kept transaction outlives the call, and its work stays uncommitted until
        // commitTransaction.
        if (t == kept)
            return;
        t->commit(&status);
        status.check("commit");
    }
};

void ApiBaseline::beginTransaction()
{
    Status status(d->master);
    // Commits a transaction already kept, so at most one is held at a time and calling this twice
    // loses no work.
    commitTransaction();
    d->kept = d->attachment->startTransaction(&status, 0, nullptr);
    status.check("startTransaction");
}

void ApiBaseline::commitTransaction()
{
    if (!d->kept)
        return;
    Status status(d->master);
    ITransaction *t = d->kept;
    // Forgotten before the commit, so that if it throws, later calls start transactions of their
    // own and the destructor does not try this one again.
    d->kept = nullptr;
    t->commit(&status);
    status.check("commit");
}

// Opens the attachment used by the other methods, or throws. The order matters: the engine is
// prepared before the first client library call, and the parameter block is complete before the
// attach reads it.
ApiBaseline::ApiBaseline(const QString &database, const QString &charset, int pageBuffers)
    : d(std::make_unique<Impl>())
{
    firebird::prepareSharedEmbeddedEngine();
    d->master = fb_get_master_interface();
    d->provider = d->master->getDispatcher();
    Status status(d->master);
    IXpbBuilder *dpb = d->master->getUtilInterface()->getXpbBuilder(&status, IXpbBuilder::DPB, nullptr, 0);
    dpb->insertString(&status, isc_dpb_user_name, "SYSDBA");
    dpb->insertString(&status, isc_dpb_password, test::testServerPassword().toUtf8().constData());
    // Decides the bytes in which text columns arrive; fetchText and scalar decode those bytes as
    // UTF-8.
    dpb->insertString(&status, isc_dpb_lc_ctype, charset.toUtf8().constData());
    // Zero or a negative number leaves the cache size to the database's own setting.
    if (pageBuffers > 0)
        dpb->insertInt(&status, isc_dpb_num_buffers, pageBuffers);
    status.check("dpb");
    const QByteArray name = QFile::encodeName(database);
    d->attachment = d->provider->attachDatabase(&status, name.constData(), dpb->getBufferLength(&status),
                                                dpb->getBuffer(&status));
    // Released before the check, which throws when the attach fails and would skip it.
    dpb->dispose();
    status.check("attachDatabase");
}

ApiBaseline::~ApiBaseline()
{
    Status status(d->master);
    // Null unless insertRows has prepared a statement.
    if (d->input)
        d->input->release();
    // Work still held in a kept transaction is committed, not dropped, and this must happen while
    // the attachment is open. A failure is swallowed because an exception leaving a destructor
    // ends the program.
    try {
        commitTransaction();
    } catch (...) {
    }
    if (d->attachment) {
        d->attachment->detach(&status);
        if (d->attachment)
            d->attachment->release();
    }
    d->provider->release();
}

// Reads rows and only counts them: each one overwrites the last in a single buffer and nothing is
// converted, so the time is that of the client fetch alone. A negative limit reads all rows, zero
// reads none.
qint64 ApiBaseline::fetch(const QString &sql, qint64 limit)
{
    Status status(d->master);
    ITransaction *transaction = d->begin(status);
    const QByteArray text = sql.toUtf8();
    IStatement *statement = d->attachment->prepare(&status, transaction, 0, text.constData(), kDialect,
                                                   IStatement::PREPARE_PREFETCH_METADATA);
    status.check("prepare");
    IMessageMetadata *output = statement->getOutputMetadata(&status);
    std::vector<unsigned char> buffer(output->getMessageLength(&status));
    IResultSet *cursor = statement->openCursor(&status, transaction, nullptr, nullptr, output, 0);
    status.check("openCursor");
    qint64 rows = 0;
    // The limit is tested first, so no row beyond it is fetched. The loop also stops on an error,
    // which the check after it tells apart from the end of the rows.
    while ((limit < 0 || rows < limit) && cursor->fetchNext(&status, buffer.data()) == IStatus::RESULT_OK)
        ++rows;
    status.check("fetchNext");
    cursor->close(&status);
    output->release();
    statement->free(&status);
    d->end(status, transaction);
    return rows;
}

// Like fetch, but turns each value into text, as a program showing the rows would. NULLs, and
// types without a case below, become null strings, so every row keeps one cell per column.
std::vector<std::vector<QString>> ApiBaseline::fetchText(const QString &sql, qint64 limit,
                                                         QStringList *columnNames)
{
    Status status(d->master);
    IUtil *util = d->master->getUtilInterface();
    ITransaction *transaction = d->begin(status);
    const QByteArray text = sql.toUtf8();
    IStatement *statement = d->attachment->prepare(&status, transaction, 0, text.constData(), kDialect,
                                                   IStatement::PREPARE_PREFETCH_METADATA);
    status.check("prepare");
    IMessageMetadata *output = statement->getOutputMetadata(&status);
    const unsigned columns = output->getCount(&status);
    struct Column
    {
        unsigned type, offset, nullOffset, length;
        int scale;
    };
    std::vector<Column> layout;
    // The lowest bit of a Firebird type code only says that the column may be null; clearing it
    // lets one case serve both forms, as 497 and 496 both become SQL_LONG.
    for (unsigned i = 0; i < columns; ++i)
        layout.push_back({output->getType(&status, i) & ~1u, output->getOffset(&status, i),
                          output->getNullOffset(&status, i), output->getLength(&status, i),
                          output->getScale(&status, i)});
    // Filled from the statement's metadata, so the names are there even when no row comes back.
    if (columnNames) {
        columnNames->clear();
        for (unsigned i = 0; i < columns; ++i)
            *columnNames << QString::fromUtf8(output->getAlias(&status, i));
    }
    std::vector<unsigned char> buffer(output->getMessageLength(&status));
    IResultSet *cursor = statement->openCursor(&status, transaction, nullptr, nullptr, output, 0);
    status.check("openCursor");
    std::vector<std::vector<QString>> rows;
    // NUMERIC and DECIMAL values arrive as whole numbers with a negative scale: 12345 at scale -2
    // is divided by 100 and gives 123.45, and 5 gives 0.05. The decimal separator is a point
    // whatever the locale.
    auto scaled = [](qint64 value, int scale) {
        if (scale >= 0)
            return QString::number(value);
        qint64 divisor = 1;
        for (int k = 0; k < -scale; ++k)
            divisor *= 10;
        return QString::number(double(value) / double(divisor), 'f', -scale);
    };
    while ((limit < 0 || qint64(rows.size()) < limit)
           && cursor->fetchNext(&status, buffer.data()) == IStatus::RESULT_OK) {
        std::vector<QString> row;
        row.reserve(columns);
        for (const Column &c : layout) {
            const unsigned char *value = buffer.data() + c.offset;
            // The flag is a short, nonzero for NULL; the value bytes then mean nothing and must
            // not be read.
            if (*reinterpret_cast<const short *>(buffer.data() + c.nullOffset)) {
                row.emplace_back();
                continue;
            }
            switch (c.type) {
            // A VARCHAR is a two-byte length, counted in bytes and not characters, followed by the
            // text.
            case SQL_VARYING:
                row.push_back(QString::fromUtf8(reinterpret_cast<const char *>(value) + 2,
                                                *reinterpret_cast<const unsigned short *>(value)));
                break;
            // A CHAR comes padded with blanks to its full length, so the padding is trimmed off.
            case SQL_TEXT:
                row.push_back(QString::fromUtf8(reinterpret_cast<const char *>(value), c.length)
                                  .trimmed());
                break;
            case SQL_SHORT:
                row.push_back(scaled(*reinterpret_cast<const short *>(value), c.scale));
                break;
            case SQL_LONG:
                row.push_back(scaled(*reinterpret_cast<const int *>(value), c.scale));
                break;
            case SQL_INT64:
                row.push_back(scaled(*reinterpret_cast<const qint64 *>(value), c.scale));
                break;
            case SQL_DOUBLE:
                row.push_back(QString::number(*reinterpret_cast<const double *>(value)));
                break;
            case SQL_FLOAT:
                row.push_back(QString::number(*reinterpret_cast<const float *>(value)));
                break;
            case SQL_TYPE_DATE: {
                unsigned y = 0, m = 0, g = 0;
                util->decodeDate(*reinterpret_cast<const ISC_DATE *>(value), &y, &m, &g);
                row.push_back(QDate(int(y), int(m), int(g)).toString(QStringLiteral("dd/MM/yyyy")));
                break;
            }
            case SQL_TIMESTAMP: {
                const auto *stamp = reinterpret_cast<const ISC_TIMESTAMP *>(value);
                unsigned y = 0, m = 0, g = 0, h = 0, mi = 0, s = 0, f = 0;
                util->decodeDate(stamp->timestamp_date, &y, &m, &g);
                // The last part is the fraction in ten-thousandths of a second, which the text
                // leaves out.
                util->decodeTime(stamp->timestamp_time, &h, &mi, &s, &f);
                row.push_back(QDateTime(QDate(int(y), int(m), int(g)), QTime(int(h), int(mi), int(s)))
                                  .toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")));
                break;
            }
            default:
                row.emplace_back();
            }
        }
        rows.push_back(std::move(row));
    }
    status.check("fetchNext");
    cursor->close(&status);
    output->release();
    statement->free(&status);
    d->end(status, transaction);
    return rows;
}

// Returns one value as text. The SQL goes in parentheses inside a CAST, so it must be an
// expression or a query giving one column and at most one row, and its text must fit 64 characters
// or the server reports an error. NULL gives a null string.
QString ApiBaseline::scalar(const QString &sql)
{
    Status status(d->master);
    ITransaction *transaction = d->begin(status);
    // The value as the server writes it as text: the same conversion a
    // program would ask for to show it.
    const QByteArray text = QStringLiteral("SELECT CAST((%1) AS VARCHAR(64)) FROM RDB$DATABASE").arg(sql).toUtf8();
    IStatement *statement = d->attachment->prepare(&status, transaction, 0, text.constData(), kDialect,
                                                   IStatement::PREPARE_PREFETCH_METADATA);
    status.check("prepare");
    IMessageMetadata *output = statement->getOutputMetadata(&status);
    std::vector<unsigned char> buffer(output->getMessageLength(&status));
    const unsigned offset = output->getOffset(&status, 0);
    const unsigned nullOffset = output->getNullOffset(&status, 0);
    IResultSet *cursor = statement->openCursor(&status, transaction, nullptr, nullptr, output, 0);
    status.check("openCursor");
    QString value;
    if (cursor->fetchNext(&status, buffer.data()) == IStatus::RESULT_OK
        && !*reinterpret_cast<short *>(buffer.data() + nullOffset)) {
        const auto length = *reinterpret_cast<unsigned short *>(buffer.data() + offset);
        value = QString::fromUtf8(reinterpret_cast<const char *>(buffer.data() + offset + 2), length);
    }
    status.check("fetchNext");
    cursor->close(&status);
    output->release();
    statement->free(&status);
    d->end(status, transaction);
    return value;
}

// Prepares the insert once and executes it for each row from the same buffer; fill receives the
// row number, from 0, and writes the values at inputOffset. The statement in first runs before the
// prepare in the same transaction, so both are committed together.
void ApiBaseline::insertRows(const QString &sql, qint64 rows,
                             const std::function<void(qint64, unsigned char *)> &fill, const QString &first)
{
    Status status(d->master);
    ITransaction *transaction = d->begin(status);
    if (!first.isEmpty()) {
        const QByteArray firstText = first.toUtf8();
        d->attachment->execute(&status, transaction, 0, firstText.constData(), kDialect, nullptr, nullptr, nullptr,
                               nullptr);
        status.check("execute");
    }
    const QByteArray text = sql.toUtf8();
    IStatement *statement = d->attachment->prepare(&status, transaction, 0, text.constData(), kDialect,
                                                   IStatement::PREPARE_PREFETCH_METADATA);
    status.check("prepare");
    if (d->input)
        d->input->release();
    // Kept in the object, not locally, because fill may call inputOffset and inputNullOffset while
    // the rows are being written.
    d->input = statement->getInputMetadata(&status);
    // The layout read once, as a program keeps it beside its statement.
    const unsigned parameters = d->input->getCount(&status);
    d->offsets.clear();
    d->nullOffsets.clear();
    for (unsigned i = 0; i < parameters; ++i) {
        d->offsets.push_back(d->input->getOffset(&status, i));
        d->nullOffsets.push_back(d->input->getNullOffset(&status, i));
    }
    status.check("getInputMetadata");
    std::vector<unsigned char> buffer(d->input->getMessageLength(&status));
    for (qint64 row = 0; row < rows; ++row) {
        // Each parameter starts as not null, so fill sets a flag only for a NULL. The values are
        // not cleared: what fill leaves alone repeats the previous row.
        for (unsigned offset : d->nullOffsets)
            *reinterpret_cast<short *>(buffer.data() + offset) = 0;
        fill(row, buffer.data());
        statement->execute(&status, transaction, d->input, buffer.data(), nullptr, nullptr);
        status.check("execute");
    }
    statement->free(&status);
    d->end(status, transaction);
}

// Meaningful from the moment insertRows has read the layout, and until the next insertRows
// replaces it. An index past the last parameter, or a call before any insert, throws out_of_range.
unsigned ApiBaseline::inputOffset(unsigned i) const
{
    return d->offsets.at(i);
}

unsigned ApiBaseline::inputNullOffset(unsigned i) const
{
    return d->nullOffsets.at(i);
}

// For statements that return no rows. Without a kept transaction the effect is committed on
// return.
void ApiBaseline::execute(const QString &sql)
{
    Status status(d->master);
    ITransaction *transaction = d->begin(status);
    const QByteArray text = sql.toUtf8();
    d->attachment->execute(&status, transaction, 0, text.constData(), kDialect, nullptr, nullptr, nullptr,
                           nullptr);
    status.check("execute");
    d->end(status, transaction);
}

namespace {

// Joins the two parts of the clock: 2 s and 500,000,000 ns give 2500 ms.
double adessoMs(clockid_t orologio)
{
    timespec t{};
    clock_gettime(orologio, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

} // namespace

// If the work throws, the exception passes through and no time is returned.
Tempi misura(const std::function<void()> &work)
{
    const Cronometro cronometro;
    work();
    return cronometro.tempi();
}

// The monotonic clock is not moved by changes to the system time. The CPU clock adds up all the
// threads of the process, so CPU time can exceed wall time.
Cronometro::Cronometro()
    : m_wallMs(adessoMs(CLOCK_MONOTONIC))
    , m_cpuMs(adessoMs(CLOCK_PROCESS_CPUTIME_ID))
{
}

// Does not stop the clock: each call gives the time since construction.
Tempi Cronometro::tempi() const
{
    return {adessoMs(CLOCK_MONOTONIC) - m_wallMs, adessoMs(CLOCK_PROCESS_CPUTIME_ID) - m_cpuMs};
}

// Takes a copy, so sorting leaves the caller's run order alone. The median is the element at size
// / 2: the third of five values, and the upper of the two middle ones when the count is even, as
// the third of four.
Statistiche statistiche(std::vector<double> values)
{
    if (values.empty())
        return {};
    std::sort(values.begin(), values.end());
    return {values.front(), values[values.size() / 2], values.back()};
}

double Serie::misura(const std::function<void()> &work)
{
    // The qualifier is needed: inside Serie the plain name finds this method and not the free
    // function.
    const Tempi t = bench::misura(work);
    wall.push_back(t.wallMs);
    cpu.push_back(t.cpuMs);
    return t.wallMs;
}

// Adds a time taken elsewhere, to both lists at once so that they stay the same length.
void Serie::aggiungi(const Tempi &tempi)
{
    wall.push_back(tempi.wallMs);
    cpu.push_back(tempi.cpuMs);
}

double Serie::mediana() const
{
    return statistiche(wall).mediana;
}

double Serie::medianaCpu() const
{
    return statistiche(cpu).mediana;
}

// Wall and CPU are sorted separately, so the two medians may come from different runs.
QString Serie::testo() const
{
    const Statistiche w = statistiche(wall);
    const Statistiche c = statistiche(cpu);
    return QStringLiteral("%1/%2/%3 ms (CPU %4/%5/%6 ms)")
        .arg(w.min, 0, 'f', 1)
        .arg(w.mediana, 0, 'f', 1)
        .arg(w.max, 0, 'f', 1)
        .arg(c.min, 0, 'f', 1)
        .arg(c.mediana, 0, 'f', 1)
        .arg(c.max, 0, 'f', 1);
}

QString rapporto(const Serie &nostro, const Serie &base)
{
    // An empty or too short base has no usable median, and dividing by it would print a
    // meaningless ratio. Otherwise medians of 30 and 20 ms give 1.50x.
    if (base.mediana() <= 0 || base.medianaCpu() <= 0)
        return QStringLiteral("n/a");
    return QStringLiteral("%1x (CPU %2x)")
        .arg(nostro.mediana() / base.mediana(), 0, 'f', 2)
        .arg(nostro.medianaCpu() / base.medianaCpu(), 0, 'f', 2);
}

// Rotates the starting side so that no side always gains or loses by its place. With three sides,
// round 1 runs 1, 2, 0, and five rounds are led by 0, 1, 2, 0, 1. The round must not be negative;
// an empty list runs nothing.
void aTurno(int giro, const std::vector<std::function<void()>> &lati)
{
    const size_t n = lati.size();
    for (size_t i = 0; i < n; ++i)
        lati[(size_t(giro) + i) % n]();
}

QString caricoMacchina()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("carico sconosciuto");
    // The line begins with the load averages over 1, 5 and 15 minutes. Asking with value gives an
    // empty string, not a failure, if one is absent.
    const QStringList parts = QString::fromLatin1(file.readLine()).split(QLatin1Char(' '));
    return QStringLiteral("carico %1 %2 %3").arg(parts.value(0), parts.value(1), parts.value(2));
}

// The usual administrator parameters, with a character set added only when the environment names
// one; otherwise the choice is left to the library.
QStringList parametriBench()
{
    QStringList parametri = test::adminConnectionParams();
    const QString insieme = qEnvironmentVariable("KORVAF_BENCH_LC_CTYPE").trimmed().toUpper();
    if (!insieme.isEmpty())
        parametri << QStringLiteral("lc_ctype=") + insieme;
    return parametri;
}

void apriNelSetBench(TIBDatabase &database, const QString &path)
{
    // Closed first so that the new path and parameters apply to the connection opened below, even
    // if the database was already open elsewhere.
    database.Close();
    database.SetDatabaseName(path);
    database.SetParams(parametriBench());
    database.Open();
}

// Reads the encoding from the connection itself, not from the environment, so the report shows
// what is in use. The suffix marks a run in which no character set was requested.
QString insiemeConnessione(const TIBDatabase &database)
{
    const QString insieme = database.Encoding() == TextEncoding::Win1252 ? QStringLiteral("WIN1252")
                                                                        : QStringLiteral("UTF8");
    return qEnvironmentVariableIsEmpty("KORVAF_BENCH_LC_CTYPE") ? insieme + QStringLiteral(" (scelto dalla libreria)")
                                                                : insieme;
}

} // namespace korvaf::bench
