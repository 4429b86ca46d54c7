#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

// Numbers, dates and times as field texts, always in the library's own
// format settings (decimal ",", short date "dd/MM/yyyy"), never the
// system locale.
namespace korvaf::fieldtext {

// Up to `precision` significant digits, no thousands separator, an
// exponent ("1E20") only for very large or very small values.
QString formatFloat(double value, int precision = 15);
// Fixed decimals with the thousands separator ("1.234,50").
QString formatNumber(double value, int decimals);
// Accepts an optional sign, digits and one decimal separator, an optional
// exponent; blanks around are ignored.
bool parseFloat(const QString &text, double *value);
bool parseInteger(const QString &text, qint64 *value);

QString formatDate(const QDate &date);
QString formatTime(const QTime &time);
// The date alone when the time is midnight.
QString formatDateTime(const QDateTime &value);
// Day, month, year in the short date order with "/", "-" or "." between;
// a two-digit year falls within fifty years of the current one.
bool parseDate(const QString &text, QDate *date);
bool parseTime(const QString &text, QTime *time);
bool parseDateTime(const QString &text, QDateTime *value);

} // namespace korvaf::fieldtext
