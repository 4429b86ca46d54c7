#include "platform/localtables/ELocalTableError.h"
#include "platform/localtables/LocalRowAppender.h"
#include "platform/localtables/ParadoxTableFile.h"

#include <QDateTime>

extern "C" {
#include <paradox.h>
// pxlib's own writer of the file header (exported, not in its header).
int put_px_head(pxdoc_t *pxdoc, pxhead_t *pxh, pxstream_t *pxs);
}

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace korvaf {

namespace {

// A data block starts with the number of the next block, the number of the
// previous one (0 for none) and the bytes its rows take minus one row's,
// each a little-endian 16-bit number; the rows follow.
constexpr int kBlockHead = 6;
constexpr qint64 kDayZero = 1721425; // Paradox day 1 is 1 January of year 1
constexpr double kMsPerDay = 86400000.0;

void putShortLe(char *at, int value)
{
    at[0] = char(value & 0xff);
    at[1] = char((value >> 8) & 0xff);
}

int shortLe(const char *at)
{
    return qint16(quint16(static_cast<unsigned char>(at[0]) | static_cast<unsigned char>(at[1]) << 8));
}

} // namespace

// Appends rows to a table that pxlib filled in order (every block full but
// the last, in file order), building each row in an image of the last
// block; a block goes to the file image once, when the next one starts or
// at the end, and the header once at the end. The bytes are those that
// pxlib's appends one row at a time leave (its own field encoders, its own
// header writer).
class ParadoxBlockAppender : public LocalRowAppender
{
public:
    // Null when the table is not in the state this appender needs.
    static std::unique_ptr<ParadoxBlockAppender> make(ParadoxTableFile &file);
    ~ParadoxBlockAppender() override;

    void beginRow() override;
    void setText(int field, QByteArrayView win1252) override;
    void setInteger(int field, qint64 value) override;
    void setFloat(int field, double value) override;
    void setBoolean(int field, bool value) override;
    void setDate(int field, QDate value) override;
    void setTime(int field, int msecsOfDay) override;
    void setDateTime(int field, QDate date, int msecsOfDay) override;
    void endRow() override;
    void finish() override;

private:
    explicit ParadoxBlockAppender(ParadoxTableFile &file);
    // Where a field of the current row starts, after checking its type.
    char *place(int field, std::initializer_list<int> types);
    [[noreturn]] void refuse(int field, const QVariant &value) const;
    qint64 blockPos(int block) const { return m_headerSize + qint64(block - 1) * m_blockSize; }
    void writeAt(qint64 pos, const char *data, size_t n);
    void readAt(qint64 pos, char *data, size_t n);
    void startBlock();
    void writeBlock(int next);
    void writeHeader();

    ParadoxTableFile &m_file;
    pxdoc_t *m_doc;
    int m_headerSize;
    int m_blockSize;
    int m_recordSize;
    int m_rowsPerBlock;
    int m_firstRecords; // rows of the table before the run
    int m_records;
    int m_blocks;          // blocks in the file, the one being built included
    std::vector<char> m_block; // the last block, while it is being filled
    bool m_holding = false;    // m_block holds block m_blocks, not yet written
    int m_inBlock = 0;         // rows in block m_blocks
    std::vector<char> m_row;   // the row being built
    bool m_inRow = false;
    bool m_finished = false;
    QString m_path;
};

std::unique_ptr<ParadoxBlockAppender> ParadoxBlockAppender::make(ParadoxTableFile &file)
{
    pxdoc_t *doc = file.m_doc;
    if (!doc || !file.m_writable || file.m_blob)
        return nullptr;
    const pxhead_t *head = doc->px_head;
    if (head->px_encryption != 0 || head->px_recordsize <= 0 || head->px_maxtablesize <= 0)
        return nullptr;
    for (const ParadoxTableFile::RawField &raw : file.m_raw)
        if (raw.type == pxfMemoBLOb || raw.type == pxfBLOb || raw.type == pxfFmtMemoBLOb
            || raw.type == pxfGraphic || raw.type == pxfOLE)
            return nullptr;
    const int perBlock = (head->px_maxtablesize * 0x400 - kBlockHead) / head->px_recordsize;
    const int records = head->px_numrecords;
    const int blocks = int(head->px_fileblocks);
    if (perBlock <= 0 || doc->last_position + 1 != records || int(head->px_lastblock) != blocks)
        return nullptr;
    if (blocks == 0 ? records != 0 : head->px_firstblock != 1 || (records + perBlock - 1) / perBlock != blocks)
        return nullptr;
    file.startImage();
    std::unique_ptr<ParadoxBlockAppender> appender(new ParadoxBlockAppender(file));
    if (blocks > 0) {
        // The last block must be the end of the chain and hold the rows
        // that the count leaves for it.
        char blockHead[kBlockHead];
        appender->readAt(appender->blockPos(blocks), blockHead, kBlockHead);
        const int inLast = shortLe(blockHead + 4) / head->px_recordsize + 1;
        if (shortLe(blockHead) != 0 || inLast != records - (blocks - 1) * perBlock)
            return nullptr;
        appender->m_inBlock = inLast;
    }
    return appender;
}

ParadoxBlockAppender::ParadoxBlockAppender(ParadoxTableFile &file)
    : m_file(file), m_doc(file.m_doc), m_headerSize(file.m_doc->px_head->px_headersize),
      m_blockSize(file.m_doc->px_head->px_maxtablesize * 0x400), m_recordSize(file.m_doc->px_head->px_recordsize),
      m_rowsPerBlock((m_blockSize - kBlockHead) / m_recordSize), m_firstRecords(file.m_doc->px_head->px_numrecords),
      m_records(m_firstRecords),
      m_blocks(file.m_doc->px_head->px_fileblocks), m_block(size_t(m_blockSize)), m_row(size_t(m_recordSize)),
      m_path(file.m_path)
{
    file.m_appender = this;
}

ParadoxBlockAppender::~ParadoxBlockAppender()
{
    // The rows ended so far stay, as appends one by one would have left them.
    try {
        finish();
    } catch (...) {
        // Whoever wanted to know called finish.
    }
}

void ParadoxBlockAppender::writeAt(qint64 pos, const char *data, size_t n)
{
    if (m_doc->seek(m_doc, m_doc->px_stream, long(pos), SEEK_SET) < 0
        || size_t(m_doc->write(m_doc, m_doc->px_stream, n, const_cast<char *>(data))) != n)
        m_file.fail(QStringLiteral("Impossibile aggiungere righe alla tabella \"%1\"").arg(m_file.m_path));
}

void ParadoxBlockAppender::readAt(qint64 pos, char *data, size_t n)
{
    if (m_doc->seek(m_doc, m_doc->px_stream, long(pos), SEEK_SET) < 0
        || size_t(m_doc->read(m_doc, m_doc->px_stream, n, data)) != n)
        m_file.fail(QStringLiteral("Impossibile leggere la tabella \"%1\"").arg(m_file.m_path));
}

void ParadoxBlockAppender::startBlock()
{
    const int previous = m_blocks;
    if (m_holding) {
        writeBlock(previous + 1);
    } else if (previous > 0) {
        // The last block is in the file already: it now leads to the new one.
        char next[2];
        putShortLe(next, previous + 1);
        writeAt(blockPos(previous), next, 2);
    }
    std::fill(m_block.begin(), m_block.end(), '\0');
    putShortLe(m_block.data() + 2, previous);
    putShortLe(m_block.data() + 4, -m_recordSize);
    ++m_blocks;
    m_inBlock = 0;
    m_holding = true;
}

void ParadoxBlockAppender::writeBlock(int next)
{
    putShortLe(m_block.data(), next);
    writeAt(blockPos(m_blocks), m_block.data(), m_block.size());
    m_holding = false;
}

void ParadoxBlockAppender::beginRow()
{
    if (m_finished)
        throw ELocalTableError(ELocalTableError::Kind::Invalid,
                               QStringLiteral("Le righe della tabella \"%1\" sono già state scritte").arg(m_path));
    std::fill(m_row.begin(), m_row.end(), '\0');
    m_inRow = true;
}

char *ParadoxBlockAppender::place(int field, std::initializer_list<int> types)
{
    if (!m_inRow || field < 0 || field >= m_file.m_raw.size())
        throw ELocalTableError(ELocalTableError::Kind::Invalid,
                               QStringLiteral("Campo %1 inesistente nella tabella \"%2\"").arg(field + 1).arg(m_file.m_path));
    const int type = m_file.m_raw[field].type;
    if (std::find(types.begin(), types.end(), type) == types.end())
        throw ELocalTableError(ELocalTableError::Kind::Invalid,
                               QStringLiteral("Il campo \"%1\" della tabella \"%2\" non è di questo tipo")
                                   .arg(m_file.m_fields[field].Name, m_file.m_path));
    return m_row.data() + m_file.m_offsets[field];
}

void ParadoxBlockAppender::refuse(int field, const QVariant &value) const
{
    throw ELocalTableError(ELocalTableError::Kind::Invalid, localtables::fieldValueError(m_file.m_fields[field], value));
}

void ParadoxBlockAppender::setText(int field, QByteArrayView win1252)
{
    char *data = place(field, {pxfAlpha});
    const qsizetype end = win1252.indexOf('\0');
    const qsizetype n = qMin<qsizetype>(end < 0 ? win1252.size() : end, m_file.m_raw[field].length);
    std::memcpy(data, win1252.data(), size_t(n));
}

void ParadoxBlockAppender::setInteger(int field, qint64 value)
{
    char *data = place(field, {pxfShort, pxfLong, pxfAutoInc});
    const int len = m_file.m_raw[field].length;
    if (m_file.m_raw[field].type == pxfShort) {
        if (value < -32767 || value > 32767)
            refuse(field, qlonglong(value));
        PX_put_data_short(m_doc, data, len, short(value));
    } else {
        if (value < -2147483647LL || value > 2147483647LL)
            refuse(field, qlonglong(value));
        PX_put_data_long(m_doc, data, len, int(value));
    }
}

void ParadoxBlockAppender::setFloat(int field, double value)
{
    char *data = place(field, {pxfNumber, pxfCurrency});
    if (!std::isfinite(value))
        refuse(field, value);
    PX_put_data_double(m_doc, data, m_file.m_raw[field].length, value);
}

void ParadoxBlockAppender::setBoolean(int field, bool value)
{
    char *data = place(field, {pxfLogical});
    PX_put_data_byte(m_doc, data, m_file.m_raw[field].length, value ? 1 : 0);
}

void ParadoxBlockAppender::setDate(int field, QDate value)
{
    char *data = place(field, {pxfDate});
    if (!value.isValid() || value.year() < 1)
        refuse(field, value);
    PX_put_data_long(m_doc, data, m_file.m_raw[field].length, int(value.toJulianDay() - kDayZero));
}

void ParadoxBlockAppender::setTime(int field, int msecsOfDay)
{
    char *data = place(field, {pxfTime});
    if (msecsOfDay < 0 || msecsOfDay >= int(kMsPerDay))
        refuse(field, QTime::fromMSecsSinceStartOfDay(msecsOfDay));
    PX_put_data_long(m_doc, data, m_file.m_raw[field].length, msecsOfDay);
}

void ParadoxBlockAppender::setDateTime(int field, QDate date, int msecsOfDay)
{
    char *data = place(field, {pxfTimestamp});
    if (!date.isValid() || date.year() < 1 || msecsOfDay < 0 || msecsOfDay >= int(kMsPerDay))
        refuse(field, QDateTime(date, QTime::fromMSecsSinceStartOfDay(msecsOfDay), Qt::UTC));
    PX_put_data_double(m_doc, data, m_file.m_raw[field].length,
                       double(date.toJulianDay() - kDayZero) * kMsPerDay + msecsOfDay);
}

void ParadoxBlockAppender::endRow()
{
    if (!m_inRow)
        return;
    m_inRow = false;
    if (!m_holding && m_blocks > 0 && m_inBlock < m_rowsPerBlock) {
        // The last block of the table has room: its rows come first.
        readAt(blockPos(m_blocks), m_block.data(), m_block.size());
        m_holding = true;
    }
    if (!m_holding || m_inBlock == m_rowsPerBlock)
        startBlock();
    std::memcpy(m_block.data() + kBlockHead + qsizetype(m_inBlock) * m_recordSize, m_row.data(), m_row.size());
    ++m_inBlock;
    putShortLe(m_block.data() + 4, (m_inBlock - 1) * m_recordSize);
    ++m_records;
    // The count the table gives while the run goes on.
    m_doc->px_head->px_numrecords = m_records;
    m_file.m_written = true;
}

void ParadoxBlockAppender::finish()
{
    if (m_finished)
        return;
    m_finished = true;
    m_inRow = false;
    m_file.m_appender = nullptr;
    if (m_holding)
        writeBlock(0);
    writeHeader();
}

void ParadoxBlockAppender::writeHeader()
{
    pxhead_t *head = m_doc->px_head;
    if (m_records == m_firstRecords)
        return;
    head->px_numrecords = m_records;
    head->px_fileblocks = m_blocks;
    head->px_lastblock = m_blocks;
    head->px_firstblock = m_blocks > 0 ? 1 : 0;
    m_doc->last_position = m_records - 1;
    if (put_px_head(m_doc, head, m_doc->px_stream) < 0)
        m_file.fail(QStringLiteral("Impossibile scrivere la tabella \"%1\"").arg(m_file.m_path));
}

void ParadoxTableFile::settleAppender()
{
    if (m_appender)
        m_appender->finish();
}

std::unique_ptr<LocalRowAppender> ParadoxTableFile::appender()
{
    if (!m_writable)
        fail(QStringLiteral("La tabella \"%1\" è in sola lettura").arg(m_path));
    settleAppender();
    if (std::unique_ptr<ParadoxBlockAppender> blocks = ParadoxBlockAppender::make(*this))
        return blocks;
    return LocalTableFile::appender();
}

} // namespace korvaf
