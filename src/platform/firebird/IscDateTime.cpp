#include "platform/firebird/IscDateTime.h"

namespace korvaf {

namespace {
constexpr qint64 kJulianDayOfDayZero = 2400001; // 17 November 1858
}

QDate decodeIscDate(qint32 days)
{
    return QDate::fromJulianDay(qint64(days) + kJulianDayOfDayZero);
}

qint32 encodeIscDate(QDate date)
{
    return qint32(date.toJulianDay() - kJulianDayOfDayZero);
}

QTime decodeIscTime(quint32 fractions)
{
    return QTime::fromMSecsSinceStartOfDay(int(fractions / 10));
}

quint32 encodeIscTime(QTime time)
{
    return quint32(time.msecsSinceStartOfDay()) * 10;
}

QDateTime makeTimestamp(QDate date, QTime time)
{
    return QDateTime(date, time, Qt::UTC);
}

} // namespace korvaf
