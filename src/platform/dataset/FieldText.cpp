/*
 * Turns numbers, dates and times into text and back with the separators and formats of
 * formatSettings(). Number formatting lets Qt produce digits with a '.' and then swaps in the
 * separator; the parsers for decimals, dates and times match the text against a strict pattern
 * before they convert it. Parsers return false for text they refuse and write the result only on
 * success, so the caller's previous value survives a failure.
 */
#include "platform/dataset/FieldText.h"

#include "platform/dataset/FieldBuffers.h"

#include "platform/core/FormatSettings.h"

#include <QRegularExpression>

#include <cmath>

namespace korvaf::fieldtext {

namespace {

QString localiseDecimal(QString text)
{
    const QChar sep = formatSettings().decimalSeparator;
    if (sep != QLatin1Char('.'))
        text.replace(QLatin1Char('.'), sep);
    return text;
}

// Puts a one- or two-digit year into the hundred years that start fifty before the current one.
// With 2025 as the current year the pivot is 1975: 80 becomes 1980, while 30 first gives 1930,
// lies below the pivot and becomes 2030.
int expandYear(int year, int digits)
{
    if (digits > 2)
        return year;
    const int current = QDate::currentDate().year();
    const int pivot = current - 50;
    int full = (pivot / 100) * 100 + year;
    if (full < pivot)
        full += 100;
    return full;
}

} // namespace

QString formatFloat(double value, int precision)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    QString text = QString::number(value, 'g', precision);
    const int e = text.indexOf(QLatin1Char('e'));
    if (e >= 0) {
        // "1e+20" -> "1E20", "1e-05" -> "1E-5"
        QString mantissa = text.left(e);
        const int exponent = text.mid(e + 1).toInt();
        text = mantissa + QLatin1Char('E') + QString::number(exponent);
    }
    // Qt writes negative zero as "-0"; the sign is dropped.
    if (text == QLatin1String("-0"))
        text = QStringLiteral("0");
    return localiseDecimal(text);
}

// Works on the absolute value and adds the sign last, so the grouping loop counts digits alone: in
// 1234567 separators go in where 6 and where 3 digits remain.
QString formatNumber(double value, int decimals)
{
    QString digits = QString::number(std::fabs(value), 'f', decimals);
    QString fraction;
    const int dot = digits.indexOf(QLatin1Char('.'));
    if (dot >= 0) {
        fraction = digits.mid(dot + 1);
        digits.truncate(dot);
    }
    QString grouped;
    const QChar thousands = formatSettings().thousandSeparator;
    for (int i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped.append(thousands);
        grouped.append(digits.at(i));
    }
    // A small negative that rounds to zero loses its sign: -0.001 with 2 decimals has only zero
    // digits left.
    bool zero = true;
    for (QChar c : digits + fraction)
        zero = zero && c == QLatin1Char('0');
    QString text = (value < 0 && !zero) ? QStringLiteral("-") + grouped : grouped;
    if (!fraction.isEmpty())
        text += formatSettings().decimalSeparator + fraction;
    return text;
}

bool parseFloat(const QString &text, double *value)
{
    QString t = text.trimmed();
    const QChar sep = formatSettings().decimalSeparator;
    // Only the library's decimal separator is a separator; a '.' in a text
    // written with "," as separator is refused rather than misread.
    if (sep != QLatin1Char('.') && t.contains(QLatin1Char('.')))
        return false;
    t.replace(sep, QLatin1Char('.'));
    static const QRegularExpression pattern(
        QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    if (!pattern.match(t).hasMatch())
        return false;
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (ok)
        *value = v;
    return ok;
}

bool parseInteger(const QString &text, qint64 *value)
{
    QString t = text.trimmed();
    if (t.startsWith(QLatin1Char('+')))
        t.remove(0, 1);
    bool ok = false;
    const qint64 v = t.toLongLong(&ok, 10);
    if (ok)
        *value = v;
    return ok;
}

QString formatDate(const QDate &date)
{
    return date.toString(formatSettings().shortDateFormat);
}

QString formatTime(const QTime &time)
{
    return time.toString(formatSettings().longTimeFormat);
}

QString formatDateTime(const QDateTime &value)
{
    if (value.time() == QTime(0, 0))
        return formatDate(value.date());
    return formatDate(value.date()) + QLatin1Char(' ') + formatTime(value.time());
}

bool parseDate(const QString &text, QDate *date)
{
    static const QRegularExpression pattern(
        QStringLiteral("^\\s*(\\d{1,2})[/.-](\\d{1,2})[/.-](\\d{1,4})\\s*$"));
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch())
        return false;
    const QString yearText = m.captured(3);
    // The number of digits decides, not the value: "05" is expanded, "0005" stays the year 5.
    const int year = expandYear(yearText.toInt(), int(yearText.size()));
    // The short date format puts the day first or the month first.
    const bool monthFirst = formatSettings().shortDateFormat.startsWith(QLatin1Char('M'));
    const int first = m.captured(1).toInt();
    const int second = m.captured(2).toInt();
    const QDate d = monthFirst ? QDate(year, first, second) : QDate(year, second, first);
    // The pattern lets through days such as 31 April; QDate finds them invalid.
    if (!d.isValid())
        return false;
    *date = d;
    return true;
}

bool parseTime(const QString &text, QTime *time)
{
    static const QRegularExpression pattern(
        QStringLiteral("^\\s*(\\d{1,2})[:.](\\d{1,2})(?:[:.](\\d{1,2})(?:[.,](\\d{1,3}))?)?\\s*$"));
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch())
        return false;
    QString msText = m.captured(4);
    // The digits are a decimal fraction of a second, so "5" is padded to 500 ms and "05" to 50 ms.
    while (!msText.isEmpty() && msText.size() < 3)
        msText.append(QLatin1Char('0'));
    // Seconds left out are captured as empty text, which toInt turns into 0.
    const QTime t(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(),
                  msText.toInt());
    if (!t.isValid())
        return false;
    *time = t;
    return true;
}

bool parseDateTime(const QString &text, QDateTime *value)
{
    const QString t = text.trimmed();
    // Splits at the first blank; further blanks are skipped by the pattern in parseTime. Text
    // without a blank has to be a date, so a time alone is refused.
    const int space = t.indexOf(QLatin1Char(' '));
    QDate date;
    if (space < 0) {
        if (!parseDate(t, &date))
            return false;
        *value = fieldbuf::wallClock(date, QTime(0, 0));
        return true;
    }
    QTime time;
    if (!parseDate(t.left(space), &date) || !parseTime(t.mid(space + 1), &time))
        return false;
    *value = fieldbuf::wallClock(date, time);
    return true;
}

} // namespace korvaf::fieldtext
