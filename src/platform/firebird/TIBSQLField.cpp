#include "platform/firebird/TIBSQLField.h"

#include "platform/core/FormatSettings.h"
#include "platform/firebird/EIBError.h"
#include "platform/firebird/IscDateTime.h"
#include "platform/firebird/TIBSQL.h"
#include "platform/text/Win1252.h"

#include <cmath>
#include <limits>

namespace korvaf {

namespace {

EIBError notConvertible(const QVariant &value, const QString &fieldName, const QString &what)
{
    return EIBError(QStringLiteral("Il valore \"%1\" del campo %2 non è %3")
                        .arg(value.toString(), fieldName, what));
}

// A text written with the library's decimal separator (or a point) as a
// C-locale number text.
QString numberText(const QString &text)
{
    QString t = text.trimmed();
    const QChar separator = formatSettings().decimalSeparator;
    if (separator != QLatin1Char('.'))
        t.replace(separator, QLatin1Char('.'));
    return t;
}

} // namespace

namespace sqlconvert {

QString formatFloat(double value)
{
    if (std::isnan(value) || std::isinf(value))
        return QString::number(value);
    QString text = QString::number(value, 'g', 15);
    const QChar separator = formatSettings().decimalSeparator;
    if (separator != QLatin1Char('.'))
        text.replace(QLatin1Char('.'), separator);
    return text;
}

QString toString(const QVariant &value, const SqlColumn &column, const unsigned char *row)
{
    if (value.isNull())
        return {};
    if (column.isScaled() && row) {
        // Exact, without the zeros that end the decimals (12,50 reads 12,5
        // and 5,00 reads 5, as a number is written everywhere else).
        const QChar separator = formatSettings().decimalSeparator;
        QString text = sqlvalue::formatScaled(sqlvalue::rawInteger(column, row), column.scale,
                                              separator);
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(separator))
            text.chop(1);
        return text == QLatin1String("-0") ? QStringLiteral("0") : text;
    }
    switch (value.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return formatFloat(value.toDouble());
    case QMetaType::QByteArray:
        return fromWin1252(value.toByteArray());
    case QMetaType::QDate:
        return value.toDate().toString(formatSettings().shortDateFormat);
    case QMetaType::QTime:
        return value.toTime().toString(formatSettings().longTimeFormat);
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        QString text = dt.date().toString(formatSettings().shortDateFormat);
        if (dt.time() != QTime(0, 0))
            text += QLatin1Char(' ') + dt.time().toString(formatSettings().longTimeFormat);
        return text;
    }
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return value.toString();
    }
}

qint64 toInt64(const QVariant &value, const QString &fieldName)
{
    if (value.isNull())
        return 0;
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Bool:
        return value.toLongLong();
    case QMetaType::Double: {
        const double d = std::round(value.toDouble());
        if (!(d >= -9.2233720368547758e18 && d < 9.2233720368547758e18))
            throw notConvertible(value, fieldName, QStringLiteral("un numero intero valido"));
        return qint64(d);
    }
    case QMetaType::QString: {
        bool ok = false;
        const qint64 n = value.toString().trimmed().toLongLong(&ok);
        if (!ok)
            throw notConvertible(value, fieldName, QStringLiteral("un numero intero valido"));
        return n;
    }
    default:
        throw notConvertible(value, fieldName, QStringLiteral("un numero intero valido"));
    }
}

double toDouble(const QVariant &value, const QString &fieldName)
{
    if (value.isNull())
        return 0;
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double:
    case QMetaType::Bool:
        return value.toDouble();
    case QMetaType::QString: {
        bool ok = false;
        const double d = numberText(value.toString()).toDouble(&ok);
        if (!ok)
            throw notConvertible(value, fieldName, QStringLiteral("un numero valido"));
        return d;
    }
    default:
        throw notConvertible(value, fieldName, QStringLiteral("un numero valido"));
    }
}

QDateTime toDateTime(const QVariant &value, const QString &fieldName)
{
    if (value.isNull())
        return {};
    switch (value.metaType().id()) {
    case QMetaType::QDateTime:
        return value.toDateTime();
    case QMetaType::QDate:
        return makeTimestamp(value.toDate(), QTime(0, 0));
    case QMetaType::QTime:
        // The time of day alone sits on the zero day of the date-time values.
        return makeTimestamp(QDate(1899, 12, 30), value.toTime());
    case QMetaType::QString: {
        const QString text = value.toString().trimmed();
        const FormatSettings &f = formatSettings();
        QDateTime dt = QDateTime::fromString(text, f.shortDateFormat + QLatin1Char(' ') + f.longTimeFormat);
        if (!dt.isValid())
            dt = QDateTime(QDate::fromString(text, f.shortDateFormat), QTime(0, 0));
        if (!dt.isValid())
            throw notConvertible(value, fieldName, QStringLiteral("una data valida"));
        return makeTimestamp(dt.date(), dt.time());
    }
    default:
        throw notConvertible(value, fieldName, QStringLiteral("una data valida"));
    }
}

} // namespace sqlconvert

const SqlColumn &TIBSQLField::Column() const
{
    return m_statement->Columns().at(m_index);
}

bool TIBSQLField::IsNull() const
{
    return m_statement->Eof() || sqlvalue::isNull(Column(), m_statement->RowBuffer());
}

QVariant TIBSQLField::AsVariant() const
{
    if (IsNull())
        return {};
    const TIBSQL *statement = m_statement;
    return sqlvalue::value(Column(), statement->RowBuffer(), statement->Encoding(),
                           [statement](const unsigned char *id) { return statement->ReadBlob(id); });
}

QString TIBSQLField::AsString() const
{
    if (IsNull())
        return {};
    return sqlconvert::toString(AsVariant(), Column(), m_statement->RowBuffer());
}

int TIBSQLField::AsInteger() const
{
    const qint64 n = AsInt64();
    if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
        throw EIBError(QStringLiteral("Il valore %1 del campo %2 è fuori intervallo").arg(n).arg(Name()));
    return int(n);
}

qint64 TIBSQLField::AsInt64() const
{
    return sqlconvert::toInt64(AsVariant(), Name());
}

double TIBSQLField::AsDouble() const
{
    return sqlconvert::toDouble(AsVariant(), Name());
}

QDateTime TIBSQLField::AsDateTime() const
{
    return sqlconvert::toDateTime(AsVariant(), Name());
}

QTime TIBSQLField::AsTime() const
{
    return AsDateTime().time();
}

bool TIBSQLField::AsBoolean() const
{
    return AsInt64() != 0;
}

QByteArray TIBSQLField::AsBytes() const
{
    const QVariant value = AsVariant();
    if (value.metaType().id() == QMetaType::QByteArray)
        return value.toByteArray();
    return value.toString().toUtf8();
}

} // namespace korvaf
