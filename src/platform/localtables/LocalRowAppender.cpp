#include "platform/localtables/LocalRowAppender.h"

#include "platform/localtables/ELocalTableError.h"
#include "platform/localtables/LocalTableFile.h"
#include "platform/text/Win1252.h"

#include <QDateTime>

#include <cstring>

namespace korvaf {

LocalRowAppender::~LocalRowAppender() = default;

RecordAppender::RecordAppender(LocalTableFile &file, const QList<TLocalFieldDef> &fields)
    : m_file(file), m_fieldCount(fields.size())
{
}

void RecordAppender::beginRow()
{
    m_record.clear();
    m_record.resize(m_fieldCount);
}

QVariant &RecordAppender::value(int field)
{
    if (field < 0 || field >= m_record.size())
        throw ELocalTableError(ELocalTableError::Kind::Invalid,
                               QStringLiteral("Campo %1 inesistente nella tabella").arg(field + 1));
    return m_record[field];
}

void RecordAppender::setText(int field, QByteArrayView win1252)
{
    const qsizetype end = win1252.indexOf('\0');
    value(field) = fromWin1252(end < 0 ? win1252 : win1252.first(end));
}

void RecordAppender::setInteger(int field, qint64 number)
{
    value(field) = qlonglong(number);
}

void RecordAppender::setFloat(int field, double number)
{
    value(field) = number;
}

void RecordAppender::setBoolean(int field, bool flag)
{
    value(field) = flag;
}

void RecordAppender::setDate(int field, QDate date)
{
    value(field) = date;
}

void RecordAppender::setTime(int field, int msecsOfDay)
{
    value(field) = QTime::fromMSecsSinceStartOfDay(msecsOfDay);
}

void RecordAppender::setDateTime(int field, QDate date, int msecsOfDay)
{
    value(field) = QDateTime(date, QTime::fromMSecsSinceStartOfDay(msecsOfDay), Qt::UTC);
}

void RecordAppender::endRow()
{
    m_file.append(m_record);
}

} // namespace korvaf
