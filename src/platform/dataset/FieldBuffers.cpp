/*
 * Gives the native size of field values and converts date-times to and from their native double,
 * which counts milliseconds by Julian day.
 */
#include "platform/dataset/FieldBuffers.h"

#include <cmath>

namespace korvaf::fieldbuf {

namespace {
constexpr double kMsPerDay = 86400000.0;
}

bool isBlobType(TFieldType type)
{
    switch (type) {
    case ftBlob: case ftMemo: case ftGraphic: case ftFmtMemo: case ftParadoxOle:
    case ftDBaseOle: case ftTypedBinary: case ftOraBlob: case ftOraClob:
        return true;
    default:
        return false;
    }
}

// Texts get room for one character more than their size: a string of 10 takes 11 bytes, a wide
// string of 10 takes 22. Types not listed, blobs among them, give 0.
int nativeDataSize(TFieldType type, int size)
{
    switch (type) {
    case ftString: case ftFixedChar: return size + 1;
    case ftWideString: return (size + 1) * 2;
    case ftSmallint: case ftWord: case ftBoolean: return 2;
    case ftInteger: case ftDate: case ftTime: case ftAutoInc: return 4;
    case ftFloat: case ftCurrency: case ftDateTime: case ftLargeint: return 8;
    case ftBCD: return kBcdSize;
    case ftBytes: return size;
    case ftVarBytes: return size + 2;
    case ftVariant: return kVariantSize;
    case ftGuid: return kGuidSize;
    default: return 0;
    }
}

double dateTimeToNative(const QDateTime &value)
{
    // 01/01/2000 06:00 is Julian day 2451545, giving 211813488000000 + 21600000 = 211813509600000,
    // which a double holds exactly.
    return double(value.date().toJulianDay()) * kMsPerDay + value.time().msecsSinceStartOfDay();
}

QDateTime nativeToDateTime(double value)
{
    // floor keeps the remainder from going negative for values below zero, as a time of day needs.
    const double days = std::floor(value / kMsPerDay);
    const double ms = value - days * kMsPerDay;
    return wallClock(QDate::fromJulianDay(qint64(days)),
                     QTime::fromMSecsSinceStartOfDay(int(std::llround(ms))));
}

} // namespace korvaf::fieldbuf
