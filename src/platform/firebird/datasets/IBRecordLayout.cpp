#include "platform/firebird/datasets/IBRecordLayout.h"

#include "platform/dataset/FieldBuffers.h"
#include "platform/firebird/IscDateTime.h"
#include "platform/text/Win1252.h"

#include <cmath>
#include <cstring>

namespace korvaf::ibrecord {

namespace {

// Julian day of Firebird's day 0, 17 November 1858.
constexpr qint64 kIscDayZero = 2400001;
constexpr double kMsPerDay = 86400000.0;

template <typename T>
T load(const void *p)
{
    T value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

template <typename T>
void store(void *p, T value)
{
    std::memcpy(p, &value, sizeof value);
}

bool isIntegerType(SqlType type)
{
    return type == SqlType::SmallInt || type == SqlType::Integer || type == SqlType::BigInt;
}

bool sameCodePage(int charset, TextEncoding encoding)
{
    // What decodeText reads as Windows-1252 (or keeps raw, for OCTETS).
    return charset == 53 || charset == 1
           || (charset != 4 && charset != 3 && encoding == TextEncoding::Win1252);
}

bool isAscii(const char *data, int size)
{
    for (int i = 0; i < size; ++i) {
        if (static_cast<unsigned char>(data[i]) >= 0x80)
            return false;
    }
    return true;
}

// n bytes of text into a string slot, the rest of it zeros.
void putText(const char *data, int n, const Slot &slot, char *dst)
{
    n = qMin(n, slot.size);
    std::memcpy(dst, data, size_t(n));
    std::memset(dst + n, 0, size_t(slot.dataSize - n));
}

void writeText(const QByteArray &bytes, const Slot &slot, char *dst)
{
    putText(bytes.constData(), int(qMin<qsizetype>(bytes.size(), slot.size)), slot, dst);
}

void copyText(const SqlColumn &column, const unsigned char *p, TextEncoding encoding,
              const Slot &slot, char *dst)
{
    const char *data = reinterpret_cast<const char *>(p);
    int size = column.length;
    if (column.type == SqlType::VarChar) {
        size = load<quint16>(p);
        data += 2;
    }
    if (sameCodePage(column.charset, encoding) || isAscii(data, size)) {
        // One byte a character: a CHAR's padding past its length is cut.
        putText(data, size, slot, dst);
        return;
    }
    writeText(textToWin1252(data, size, column.charset, encoding), slot, dst);
}

double scaledToDouble(const SqlColumn &column, const unsigned char *sqlRow)
{
    const qint64 raw = sqlvalue::rawInteger(column, sqlRow);
    if (column.scale >= 0)
        return double(raw);
    return sqlvalue::formatScaled(raw, column.scale, QLatin1Char('.')).toDouble();
}

// The exact decimal text of a number column with `decimals` digits after
// the point at most.
QByteArray decimalText(const SqlColumn &column, const unsigned char *sqlRow, int decimals)
{
    if (isIntegerType(column.type)) {
        const qint64 raw = sqlvalue::rawInteger(column, sqlRow);
        return sqlvalue::formatScaled(raw, column.scale, QLatin1Char('.')).toLatin1();
    }
    return QByteArray::number(
        sqlvalue::value(column, sqlRow, TextEncoding::Utf8, {}).toDouble(), 'f', decimals);
}

void copyViaVariant(const SqlColumn &column, const unsigned char *sqlRow, TextEncoding encoding,
                    const Slot &slot, char *row, BlobCache &cache);

} // namespace

void RecordLayout::clear()
{
    m_slots.clear();
    m_rowSize = kStatusSize;
}

int RecordLayout::addSlot(TFieldType type, int size, const SqlColumn &column)
{
    Slot slot;
    slot.type = type;
    slot.size = size;
    slot.offset = m_rowSize;
    slot.dataSize =
        fieldbuf::isBlobType(type) ? kBlobSlotSize : fieldbuf::nativeDataSize(type, size);
    slot.charset = column.charset;
    slot.textBlob = column.isTextBlob();
    m_rowSize += 1 + slot.dataSize;
    m_slots.push_back(slot);
    return count() - 1;
}

int RecordLayout::addHiddenSlot(int bytes)
{
    Slot slot;
    slot.type = ftBytes;
    slot.size = bytes;
    slot.offset = m_rowSize;
    slot.dataSize = bytes;
    slot.hidden = true;
    m_rowSize += 1 + bytes;
    m_slots.push_back(slot);
    return count() - 1;
}

quint32 BlobCache::add(const QByteArray &bytes)
{
    m_items.push_back(bytes);
    return quint32(m_items.size());
}

quint32 blobIndex(const Slot &slot, const char *row)
{
    return load<quint32>(slotData(slot, row) + kBlobIdSize);
}

void setBlobIndex(const Slot &slot, char *row, quint32 index)
{
    store<quint32>(slotData(slot, row) + kBlobIdSize, index);
}

bool sameSlotValue(const Slot &slot, const char *a, const char *b)
{
    if (a[slot.offset] != b[slot.offset])
        return false;
    if (slotIsNull(slot, a))
        return true;
    if (slot.type == ftString) {
        return std::strncmp(slotData(slot, a), slotData(slot, b), size_t(slot.dataSize)) == 0;
    }
    return std::memcmp(slotData(slot, a), slotData(slot, b), size_t(slot.dataSize)) == 0;
}

QByteArray textToWin1252(const char *data, int size, int charset, TextEncoding encoding)
{
    if (sameCodePage(charset, encoding))
        return QByteArray(data, size);
    return toWin1252(QString::fromUtf8(data, size));
}

void copyColumn(const SqlColumn &column, const unsigned char *sqlRow, TextEncoding encoding,
                const Slot &slot, char *row, BlobCache &cache)
{
    char *dst = slotData(slot, row);
    if (sqlvalue::isNull(column, sqlRow)) {
        row[slot.offset] = 0;
        std::memset(dst, 0, size_t(slot.dataSize));
        return;
    }
    row[slot.offset] = 1;
    const unsigned char *p = sqlRow + column.offset;
    const bool integer = isIntegerType(column.type) && column.scale >= 0;
    switch (slot.type) {
    case ftString:
        if (column.isText())
            return copyText(column, p, encoding, slot, dst);
        break;
    case ftSmallint:
        if (integer)
            return store<qint16>(dst, qint16(sqlvalue::rawInteger(column, sqlRow)));
        break;
    case ftInteger:
        if (integer)
            return store<qint32>(dst, qint32(sqlvalue::rawInteger(column, sqlRow)));
        break;
    case ftLargeint:
        if (integer)
            return store<qint64>(dst, sqlvalue::rawInteger(column, sqlRow));
        break;
    case ftBoolean:
        if (column.type == SqlType::Boolean)
            return store<qint16>(dst, *p ? 1 : 0);
        break;
    case ftFloat:
        if (column.type == SqlType::Double)
            return store<double>(dst, load<double>(p));
        if (column.type == SqlType::Float)
            return store<double>(dst, double(load<float>(p)));
        if (isIntegerType(column.type))
            return store<double>(dst, scaledToDouble(column, sqlRow));
        break;
    case ftBCD:
        if (isIntegerType(column.type) || column.type == SqlType::Double
            || column.type == SqlType::Float) {
            const QByteArray text = decimalText(column, sqlRow, slot.size);
            if (text.size() < fieldbuf::kBcdSize) {
                std::memset(dst, 0, size_t(slot.dataSize));
                std::memcpy(dst, text.constData(), size_t(text.size()));
                return;
            }
        }
        break;
    case ftDate:
        if (column.type == SqlType::Date || column.type == SqlType::Timestamp)
            return store<qint32>(dst, qint32(load<qint32>(p) + kIscDayZero));
        break;
    case ftTime:
        if (column.type == SqlType::Time)
            return store<qint32>(dst, qint32(load<quint32>(p) / 10));
        if (column.type == SqlType::Timestamp)
            return store<qint32>(dst, qint32(load<quint32>(p + 4) / 10));
        break;
    case ftDateTime:
        if (column.type == SqlType::Timestamp) {
            const double days = double(load<qint32>(p) + kIscDayZero);
            return store<double>(dst, days * kMsPerDay + double(load<quint32>(p + 4) / 10));
        }
        if (column.type == SqlType::Date)
            return store<double>(dst, double(load<qint32>(p) + kIscDayZero) * kMsPerDay);
        break;
    case ftBytes:
        if (slot.hidden) {
            std::memset(dst, 0, size_t(slot.dataSize));
            std::memcpy(dst, p, size_t(qMin(column.length, slot.dataSize)));
            return;
        }
        break;
    default:
        if (fieldbuf::isBlobType(slot.type) && column.type == SqlType::Blob) {
            std::memcpy(dst, p, kBlobIdSize);
            setBlobIndex(slot, row, 0);
            return;
        }
        break;
    }
    copyViaVariant(column, sqlRow, encoding, slot, row, cache);
}

namespace {

void copyViaVariant(const SqlColumn &column, const unsigned char *sqlRow, TextEncoding encoding,
                    const Slot &slot, char *row, BlobCache &cache)
{
    // A column of another type than the slot's, as a refresh statement may
    // give: converted through its value.
    char *dst = slotData(slot, row);
    const QVariant value = sqlvalue::value(column, sqlRow, encoding, {});
    std::memset(dst, 0, size_t(slot.dataSize));
    bool ok = true;
    switch (slot.type) {
    case ftString:
        writeText(value.typeId() == QMetaType::QByteArray ? value.toByteArray()
                                                           : toWin1252(value.toString()),
                  slot, dst);
        break;
    case ftSmallint: store<qint16>(dst, qint16(value.toInt(&ok))); break;
    case ftInteger: store<qint32>(dst, qint32(value.toInt(&ok))); break;
    case ftLargeint: store<qint64>(dst, value.toLongLong(&ok)); break;
    case ftBoolean: store<qint16>(dst, value.toBool() ? 1 : 0); break;
    case ftFloat: store<double>(dst, value.toDouble(&ok)); break;
    case ftBCD: {
        const QByteArray text = QByteArray::number(value.toDouble(&ok), 'f', slot.size);
        std::memcpy(dst, text.constData(), size_t(qMin<qsizetype>(text.size(), slot.dataSize - 1)));
        break;
    }
    case ftDate: store<qint32>(dst, fieldbuf::dateToNative(value.toDate())); break;
    case ftTime: store<qint32>(dst, fieldbuf::timeToNative(value.toTime())); break;
    case ftDateTime: store<double>(dst, fieldbuf::dateTimeToNative(value.toDateTime())); break;
    default:
        if (fieldbuf::isBlobType(slot.type)) {
            const QByteArray bytes = value.typeId() == QMetaType::QString
                                         ? toWin1252(value.toString())
                                         : value.toByteArray();
            setBlobIndex(slot, row, cache.add(bytes));
            break;
        }
        ok = false;
        break;
    }
    if (!ok)
        row[slot.offset] = 0;
}

} // namespace

ColumnCopy planColumnCopy(const SqlColumn &column, int columnIndex, TextEncoding encoding,
                          const Slot &slot, int slotIndex)
{
    ColumnCopy plan;
    plan.column = columnIndex;
    plan.slot = slotIndex;
    plan.valueOffset = column.offset;
    plan.nullOffset = column.nullOffset;
    plan.length = column.length;
    const bool integer = isIntegerType(column.type);
    auto width = [](SqlType type) -> quint8 {
        return type == SqlType::SmallInt ? 2 : type == SqlType::Integer ? 4 : 8;
    };
    switch (slot.type) {
    case ftString:
        if (column.isText()) {
            plan.kind = ColumnCopy::Text;
            plan.varying = column.type == SqlType::VarChar;
            plan.sameCodePage = sameCodePage(column.charset, encoding);
        }
        break;
    case ftSmallint:
    case ftInteger:
    case ftLargeint:
        if (integer && column.scale >= 0) {
            plan.kind = ColumnCopy::Integer;
            plan.from = width(column.type);
            plan.to = quint8(slot.dataSize);
        }
        break;
    case ftBCD:
        // The exact text of at most 18 digits, a sign and a point always
        // fits the slot.
        if (integer && column.scale < 0 && column.scale >= -18) {
            plan.kind = ColumnCopy::Scaled;
            plan.from = width(column.type);
            plan.scale = qint8(column.scale);
        }
        break;
    case ftFloat:
        if (column.type == SqlType::Double)
            plan.kind = ColumnCopy::Double;
        break;
    case ftDate:
        if (column.type == SqlType::Date)
            plan.kind = ColumnCopy::Date;
        break;
    case ftDateTime:
        if (column.type == SqlType::Timestamp)
            plan.kind = ColumnCopy::Timestamp;
        break;
    case ftTime:
        if (column.type == SqlType::Time)
            plan.kind = ColumnCopy::Time;
        break;
    default:
        if (fieldbuf::isBlobType(slot.type) && column.type == SqlType::Blob)
            plan.kind = ColumnCopy::Blob;
        break;
    }
    if (slot.hidden)
        plan.kind = ColumnCopy::General;
    return plan;
}

namespace {

qint64 loadInteger(const unsigned char *p, int bytes)
{
    switch (bytes) {
    case 2: return load<qint16>(p);
    case 4: return load<qint32>(p);
    default: return load<qint64>(p);
    }
}

// The exact text of raw * 10^scale ("-12.50" for -1250, scale -2), scale
// below 0, zero-terminated, into a BCD slot.
void putScaled(qint64 raw, int scale, char *dst)
{
    char digits[24];
    int n = 0;
    quint64 magnitude = raw < 0 ? quint64(0) - quint64(raw) : quint64(raw);
    const int decimals = -scale;
    // Least significant digit first, with at least one digit before the point.
    do {
        digits[n++] = char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0 || n <= decimals);
    int at = 0;
    if (raw < 0)
        dst[at++] = '-';
    for (int i = n - 1; i >= 0; --i) {
        dst[at++] = digits[i];
        if (i == decimals)
            dst[at++] = '.';
    }
    std::memset(dst + at, 0, size_t(fieldbuf::kBcdSize - at));
}

} // namespace

void copyPlanned(const ColumnCopy &plan, const SqlColumn &column, const unsigned char *sqlRow,
                 TextEncoding encoding, const Slot &slot, char *row, BlobCache &cache)
{
    char *dst = slotData(slot, row);
    if (load<qint16>(sqlRow + plan.nullOffset) != 0) {
        row[slot.offset] = 0;
        std::memset(dst, 0, size_t(slot.dataSize));
        return;
    }
    const unsigned char *p = sqlRow + plan.valueOffset;
    switch (plan.kind) {
    case ColumnCopy::Text: {
        const char *data = reinterpret_cast<const char *>(p);
        int size = plan.length;
        if (plan.varying) {
            size = load<quint16>(p);
            data += 2;
        }
        if (!plan.sameCodePage && !isAscii(data, size))
            break;
        row[slot.offset] = 1;
        putText(data, size, slot, dst);
        return;
    }
    case ColumnCopy::Integer: {
        row[slot.offset] = 1;
        const qint64 value = loadInteger(p, plan.from);
        switch (plan.to) {
        case 2: store<qint16>(dst, qint16(value)); return;
        case 4: store<qint32>(dst, qint32(value)); return;
        default: store<qint64>(dst, value); return;
        }
    }
    case ColumnCopy::Scaled:
        row[slot.offset] = 1;
        putScaled(loadInteger(p, plan.from), plan.scale, dst);
        return;
    case ColumnCopy::Double:
        row[slot.offset] = 1;
        std::memcpy(dst, p, sizeof(double));
        return;
    case ColumnCopy::Date:
        row[slot.offset] = 1;
        store<qint32>(dst, qint32(load<qint32>(p) + kIscDayZero));
        return;
    case ColumnCopy::Timestamp: {
        row[slot.offset] = 1;
        const double days = double(load<qint32>(p) + kIscDayZero);
        store<double>(dst, days * kMsPerDay + double(load<quint32>(p + 4) / 10));
        return;
    }
    case ColumnCopy::Time:
        row[slot.offset] = 1;
        store<qint32>(dst, qint32(load<quint32>(p) / 10));
        return;
    case ColumnCopy::Blob:
        row[slot.offset] = 1;
        std::memcpy(dst, p, kBlobIdSize);
        setBlobIndex(slot, row, 0);
        return;
    case ColumnCopy::General:
        break;
    }
    copyColumn(column, sqlRow, encoding, slot, row, cache);
}

QVariant parameterValue(const Slot &slot, const char *row)
{
    if (slotIsNull(slot, row))
        return QVariant();
    const char *p = slotData(slot, row);
    switch (slot.type) {
    case ftString:
        return fromWin1252(QByteArrayView(p, qsizetype(::strnlen(p, size_t(slot.size)))));
    case ftSmallint: return int(load<qint16>(p));
    case ftInteger: return int(load<qint32>(p));
    case ftLargeint: return qlonglong(load<qint64>(p));
    case ftBoolean: return load<qint16>(p) != 0;
    case ftFloat: return load<double>(p);
    case ftBCD:
        // The exact text: the server converts it to the column's scale.
        return QString::fromLatin1(p, qsizetype(::strnlen(p, fieldbuf::kBcdSize)));
    case ftDate: return fieldbuf::nativeToDate(load<qint32>(p));
    case ftTime: return fieldbuf::nativeToTime(load<qint32>(p));
    case ftDateTime: {
        const QDateTime value = fieldbuf::nativeToDateTime(load<double>(p));
        return makeTimestamp(value.date(), value.time());
    }
    case ftBytes: return QByteArray(p, slot.dataSize);
    default: return QVariant();
    }
}

} // namespace korvaf::ibrecord
