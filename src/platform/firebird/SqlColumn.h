#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <functional>

namespace korvaf {

// The kinds of values a statement reads or writes.
enum class SqlType {
    Char,      // CHAR(n): padded to its length
    VarChar,   // VARCHAR(n)
    SmallInt,  // 16-bit; with a scale, NUMERIC/DECIMAL
    Integer,   // 32-bit; with a scale, NUMERIC/DECIMAL
    BigInt,    // 64-bit; with a scale, NUMERIC/DECIMAL
    Float,
    Double,
    Timestamp,
    Date,
    Time,
    Blob,      // BLOB; sub type 1 is text
    Array,
    Quad,
    Boolean,
    Null,      // the type of a "? IS NULL" parameter
    Unknown,
};

// The character set of a connection, in which text crosses it.
enum class TextEncoding { Utf8, Win1252 };

// One column of a result row (or one parameter of a statement) as the
// server describes it.
struct SqlColumn
{
    QString name;     // the column's name in the result (its alias)
    QString field;    // the name of the table column it comes from, when it does
    QString relation; // the table (or view) it comes from, when it does
    QString owner;
    SqlType type = SqlType::Unknown;
    int subType = 0;    // blobs: 1 text, 0 binary
    int length = 0;     // bytes in the row buffer
    int scale = 0;      // 0 or negative: digits after the decimal point
    int charset = 0;    // Firebird character set id (0 NONE, 1 OCTETS, 4 UTF8, 53 WIN1252)
    bool nullable = true;
    int offset = 0;     // of the value in the row buffer
    int nullOffset = 0; // of the 16-bit null indicator

    // The most characters the column holds (its bytes divided by the bytes
    // per character of its character set).
    int charLength() const;
    bool isText() const { return type == SqlType::Char || type == SqlType::VarChar; }
    bool isTextBlob() const { return type == SqlType::Blob && subType == 1; }
    bool isScaled() const
    {
        return scale < 0
            && (type == SqlType::SmallInt || type == SqlType::Integer || type == SqlType::BigInt);
    }
};

// Reads the content of a blob given its 8-byte id in a row buffer.
using BlobLoader = std::function<QByteArray(const unsigned char *blobId)>;

// Reading one value out of a row buffer described by a SqlColumn.
namespace sqlvalue {

bool isNull(const SqlColumn &column, const unsigned char *row);

// The value as a QVariant: int (SmallInt, Integer), qlonglong (BigInt),
// double (scaled numbers, Float, Double), QString (text of every character
// set but OCTETS, text blobs), QByteArray (OCTETS text, binary blobs),
// QDate, QTime, QDateTime (Timestamp: fields without a zone, UTC-tagged),
// bool; an invalid QVariant for NULL.
QVariant value(const SqlColumn &column, const unsigned char *row, TextEncoding encoding,
               const BlobLoader &loadBlob);

// The raw 64-bit integer of a (scaled or not) integer column.
qint64 rawInteger(const SqlColumn &column, const unsigned char *row);

// The exact decimal text of a scaled integer, with the given separator
// ("-12,50" for -1250 with scale -2).
QString formatScaled(qint64 raw, int scale, QChar decimalSeparator);

} // namespace sqlvalue

} // namespace korvaf
