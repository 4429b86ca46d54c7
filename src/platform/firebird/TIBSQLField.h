#pragma once

#include "platform/firebird/SqlColumn.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

namespace korvaf {

class TIBSQL;

// One column of the current row of a TIBSQL. At the end of the rows (Eof)
// every field reads as NULL. The conversions raise EIBError when the value
// does not convert (a text that is no number, a date asked as a number).
class TIBSQLField
{
public:
    TIBSQLField(const TIBSQL &statement, int index) : m_statement(&statement), m_index(index) {}

    const SqlColumn &Column() const;
    const QString &Name() const { return Column().name; }
    int Index() const { return m_index; }

    bool IsNull() const;
    QVariant AsVariant() const;
    QVariant Value() const { return AsVariant(); }
    // Numbers with the library's decimal separator (NUMERIC and DECIMAL
    // exact, without trailing zeros), dates in the short date format, a
    // timestamp as date and time (the date alone at midnight), OCTETS text
    // read as Windows-1252; NULL gives an empty text.
    QString AsString() const;
    int AsInteger() const;
    qint64 AsInt64() const;
    double AsDouble() const;
    // NULL gives an invalid QDateTime; a DATE gives midnight of that day.
    QDateTime AsDateTime() const;
    QDate AsDate() const { return AsDateTime().date(); }
    QTime AsTime() const;
    bool AsBoolean() const;
    QByteArray AsBytes() const;

private:
    const TIBSQL *m_statement;
    int m_index;
};

// The conversions of a field value (as sqlvalue::value gives it), shared
// with the datasets of this layer.
namespace sqlconvert {

QString toString(const QVariant &value, const SqlColumn &column, const unsigned char *row);
qint64 toInt64(const QVariant &value, const QString &fieldName);
double toDouble(const QVariant &value, const QString &fieldName);
QDateTime toDateTime(const QVariant &value, const QString &fieldName);
// A double as the library writes it: up to 15 significant digits, the
// library's decimal separator.
QString formatFloat(double value);

} // namespace sqlconvert

} // namespace korvaf
