/*
 * Reads values out of a raw row buffer, using the type, offsets and character set that each
 * SqlColumn carries. value() checks the null indicator first and then picks the read by type: text
 * goes through decodeText, and a blob's id goes to the caller's loader. rawInteger and
 * formatScaled keep a scaled number exact, where value() gives a double. Nothing is kept between
 * calls.
 */
#include "platform/firebird/SqlColumn.h"

#include "platform/firebird/EIBError.h"
#include "platform/firebird/IscDateTime.h"
#include "platform/text/Win1252.h"

#include <cmath>
#include <cstring>

namespace korvaf {

namespace {

// Copies the bytes instead of casting the pointer, since an offset in the row need not be aligned
// for T.
template <typename T>
T load(const unsigned char *p)
{
    T value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

int bytesPerChar(int charset)
{
    switch (charset) {
    case 3: return 3; // UNICODE_FSS
    case 4: return 4; // UTF8
    default: return 1;
    }
}

QString decodeText(const char *data, int size, int charset, TextEncoding encoding)
{
    // Sets 53, 3 and 4 fix the decoding by themselves; text of any other set, NONE included,
    // follows the connection's encoding.
    if (charset == 53 || (charset != 4 && charset != 3 && encoding == TextEncoding::Win1252))
        return fromWin1252(QByteArrayView(data, size));
    return QString::fromUtf8(data, size);
}

} // namespace

int SqlColumn::charLength() const
{
    return length / bytesPerChar(charset);
}

namespace sqlvalue {

bool isNull(const SqlColumn &column, const unsigned char *row)
{
    return load<qint16>(row + column.nullOffset) != 0;
}

// The scale is not applied: 12.50 with scale -2 gives 1250. NULL is not checked here, and a column
// that is not an integer gives 0.
qint64 rawInteger(const SqlColumn &column, const unsigned char *row)
{
    const unsigned char *p = row + column.offset;
    switch (column.type) {
    case SqlType::SmallInt: return load<qint16>(p);
    case SqlType::Integer: return load<qint32>(p);
    case SqlType::BigInt: return load<qint64>(p);
    default: return 0;
    }
}

QString formatScaled(qint64 raw, int scale, QChar decimalSeparator)
{
    if (scale >= 0)
        return QString::number(raw);
    const bool negative = raw < 0;
    // The magnitude as unsigned text, so that the smallest int64 survives.
    const quint64 magnitude = negative ? quint64(0) - quint64(raw) : quint64(raw);
    QString digits = QString::number(magnitude);
    const int decimals = -scale;
    // Leaves at least one digit before the separator: 5 with scale -2 is padded to "005" and
    // becomes "0.05".
    if (digits.size() <= decimals)
        digits = QString(decimals - digits.size() + 1, QLatin1Char('0')) + digits;
    digits.insert(digits.size() - decimals, decimalSeparator);
    return negative ? QLatin1Char('-') + digits : digits;
}

QVariant value(const SqlColumn &column, const unsigned char *row, TextEncoding encoding,
               const BlobLoader &loadBlob)
{
    if (isNull(column, row))
        return {};
    const unsigned char *p = row + column.offset;
    switch (column.type) {
    case SqlType::Char: {
        const char *data = reinterpret_cast<const char *>(p);
        if (column.charset == 1)
            return QByteArray(data, column.length);
        // The server pads with blanks to the column's size in bytes; a
        // CHAR(n) reads as n characters.
        QString text = decodeText(data, column.length, column.charset, encoding);
        // A CHAR(3) in UTF8 takes 12 bytes, so "abc" arrives with nine extra blanks. Trimming
        // stops at three characters, which keeps blanks that belong to the value.
        const int chars = column.charLength();
        int end = text.size();
        while (end > chars && text.at(end - 1) == QLatin1Char(' '))
            --end;
        text.truncate(end);
        return text;
    }
    case SqlType::VarChar: {
        // The value starts with its length in bytes, as 16 bits, and the text follows.
        const int size = load<quint16>(p);
        const char *data = reinterpret_cast<const char *>(p + 2);
        if (column.charset == 1)
            return QByteArray(data, size);
        return decodeText(data, size, column.charset, encoding);
    }
    case SqlType::SmallInt:
        if (column.scale < 0)
            return double(load<qint16>(p)) / std::pow(10.0, -column.scale);
        return int(load<qint16>(p));
    case SqlType::Integer:
        if (column.scale < 0)
            return double(load<qint32>(p)) / std::pow(10.0, -column.scale);
        return int(load<qint32>(p));
    case SqlType::BigInt:
        // Goes through the decimal text because a double holds integers exactly only up to 2^53;
        // dividing would round a larger value twice.
        if (column.scale < 0)
            return formatScaled(load<qint64>(p), column.scale, QLatin1Char('.')).toDouble();
        return qlonglong(load<qint64>(p));
    case SqlType::Float:
        return double(load<float>(p));
    case SqlType::Double:
        return load<double>(p);
    case SqlType::Date:
        return decodeIscDate(load<qint32>(p));
    case SqlType::Time:
        return decodeIscTime(load<quint32>(p));
    case SqlType::Timestamp:
        return makeTimestamp(decodeIscDate(load<qint32>(p)), decodeIscTime(load<quint32>(p + 4)));
    case SqlType::Boolean:
        return *p != 0;
    case SqlType::Blob: {
        // The loader is needed only once a blob that is not NULL is met, so other rows can be read
        // without one.
        if (!loadBlob)
            throw EIBError(QStringLiteral("Lettura del campo BLOB %1 non possibile").arg(column.name));
        const QByteArray bytes = loadBlob(p);
        if (column.subType == 1 && column.charset != 1)
            return decodeText(bytes.constData(), int(bytes.size()), column.charset, encoding);
        return bytes;
    }
    case SqlType::Quad:
        return QByteArray(reinterpret_cast<const char *>(p), 8);
    case SqlType::Array:
    case SqlType::Null:
    case SqlType::Unknown:
        break;
    }
    // Reached only by a value that is not NULL; a NULL of these types has already returned an
    // invalid QVariant.
    throw EIBError(QStringLiteral("Tipo del campo %1 non gestito").arg(column.name));
}

} // namespace sqlvalue

} // namespace korvaf
