#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

namespace korvaf {

// The value of one statement parameter. It keeps its value between
// executions; an invalid (or null) QVariant is SQL NULL. The value is sent
// in its own type and the server converts it to the parameter's type (a
// text to a number or a date, a number to a text, a text to a BLOB).
class TIBSQLParam
{
public:
    explicit TIBSQLParam(const QString &name = {}) : m_name(name) {}

    const QString &Name() const { return m_name; }

    const QVariant &Value() const { return m_value; }
    void SetValue(const QVariant &value) { m_value = value; }
    bool IsNull() const { return m_value.isNull(); }
    void Clear() { m_value = QVariant(); }

    QString AsString() const { return m_value.toString(); }
    void SetAsString(const QString &value) { m_value = value; }
    void SetAsInteger(int value) { m_value = value; }
    void SetAsInt64(qint64 value) { m_value = qlonglong(value); }
    void SetAsDouble(double value) { m_value = value; }
    // Only the date and time fields of the value count (no zone conversion).
    void SetAsDateTime(const QDateTime &value) { m_value = value; }
    void SetAsDate(QDate value) { m_value = value; }
    void SetAsTime(QTime value) { m_value = value; }
    void SetAsBytes(const QByteArray &value) { m_value = value; }

private:
    QString m_name;
    QVariant m_value;
};

} // namespace korvaf
