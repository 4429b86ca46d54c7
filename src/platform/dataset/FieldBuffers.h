#pragma once

#include "platform/dataset/DataSetTypes.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <cstdint>

// The native buffer format of every field type: what GetFieldData and
// SetFieldData exchange and what a dataset keeps in its record buffers.
//
//   ftString, ftFixedChar   Size + 1 bytes: Windows-1252 text, zero-terminated
//   ftGuid                  39 bytes: "{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}", zero-terminated
//   ftWideString            (Size + 1) * 2 bytes: UTF-16 text, zero-terminated
//   ftSmallint              int16
//   ftWord                  uint16
//   ftBoolean               int16: 0 false, any other value true (1 written)
//   ftInteger, ftAutoInc    int32
//   ftDate                  int32: the Julian day number of the date
//   ftTime                  int32: milliseconds since midnight
//   ftDateTime              double: Julian day number * 86400000 + milliseconds of the day
//   ftLargeint              int64
//   ftFloat, ftCurrency     double
//   ftBCD                   34 bytes: the exact decimal as ASCII text ("-123.45"),
//                           '.' as separator, zero-terminated
//   ftBytes                 Size bytes
//   ftVarBytes              uint16 length followed by Size bytes
//   ftVariant               a QVariant object (16 bytes are reserved in a record's data
//                           area; the value itself is kept beside it, see TMemoryData)
//   blob types              no buffer: read and written through CreateBlobStream
//   ftADT                   no data of its own: its parts are fields of their own
namespace korvaf::fieldbuf {

inline constexpr int kBcdSize = 34;
inline constexpr int kGuidSize = 39;
inline constexpr int kVariantSize = 16;

bool isBlobType(TFieldType type);
// Bytes of a value of the type in the native format ("Size" as the
// definition gives it); 0 for types with no fixed data.
int nativeDataSize(TFieldType type, int size);

inline qint32 dateToNative(const QDate &date) { return qint32(date.toJulianDay()); }
inline QDate nativeToDate(qint32 value) { return QDate::fromJulianDay(value); }
inline qint32 timeToNative(const QTime &time) { return time.msecsSinceStartOfDay(); }
inline QTime nativeToTime(qint32 value) { return QTime::fromMSecsSinceStartOfDay(value); }
// A date and time as a wall clock shows it, with no time zone: the values
// fields give are of this kind (and no zone rules are looked up for them).
inline QDateTime wallClock(const QDate &date, const QTime &time)
{
    return QDateTime(date, time, Qt::UTC);
}
double dateTimeToNative(const QDateTime &value);
QDateTime nativeToDateTime(double value);

} // namespace korvaf::fieldbuf
