#pragma once

#include <QDate>
#include <QDateTime>
#include <QTime>

namespace korvaf {

// Firebird's stored date and time: a date is the number of days since
// 17 November 1858, a time the number of ten-thousandths of a second since
// midnight.
QDate decodeIscDate(qint32 days);
qint32 encodeIscDate(QDate date);
QTime decodeIscTime(quint32 fractions);
quint32 encodeIscTime(QTime time);

// A timestamp as its date and time fields, with no time zone: the value
// reads and writes its fields as they are, whatever zone a QDateTime
// carries, and a local time that a clock change skips still round-trips.
QDateTime makeTimestamp(QDate date, QTime time);

} // namespace korvaf
