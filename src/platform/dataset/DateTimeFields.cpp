/*
 * Converts date and time fields between the native values of the record buffer and Qt dates, text,
 * variants and day counts. Reads start in ReadValue, which widens the stored value to a QDateTime;
 * the accessors then take from it the part that DataType() calls for. Writes run the other way:
 * the setters build a QDateTime and end in SetAsDateTime, which encodes it for SetData, or they
 * end in Clear for a null.
 */
#include "platform/dataset/DateTimeFields.h"

#include "platform/dataset/DatabaseError.h"
#include "platform/dataset/FieldBuffers.h"
#include "platform/dataset/FieldText.h"

#include <cmath>

namespace korvaf {

namespace {
const QDate kDayZero(1899, 12, 30);
}

TDateTimeField::TDateTimeField(TDataSet *dataSet) : TDateTimeField(dataSet, ftDateTime) {}

TDateTimeField::TDateTimeField(TDataSet *dataSet, TFieldType type) : TField(dataSet, type, 0) {}

TDateField::TDateField(TDataSet *dataSet) : TDateTimeField(dataSet, ftDate) {}

TTimeField::TTimeField(TDataSet *dataSet) : TDateTimeField(dataSet, ftTime) {}

// A date is completed with midnight and a time with day zero, so callers handle one type. On null
// the result is false and *value is left as it was. The local's width has to match the native
// size, 4 bytes for dates and times and 8 for date-times, because GetData is not told how large
// the buffer is.
bool TDateTimeField::ReadValue(QDateTime *value) const
{
    switch (DataType()) {
    case ftDate: {
        qint32 native = 0;
        if (!GetData(&native))
            return false;
        *value = fieldbuf::wallClock(fieldbuf::nativeToDate(native), QTime(0, 0));
        return true;
    }
    case ftTime: {
        qint32 native = 0;
        if (!GetData(&native))
            return false;
        *value = fieldbuf::wallClock(kDayZero, fieldbuf::nativeToTime(native));
        return true;
    }
    default: {
        double native = 0;
        if (!GetData(&native))
            return false;
        *value = fieldbuf::nativeToDateTime(native);
        return true;
    }
    }
}

QVariant TDateTimeField::Value() const
{
    QDateTime value;
    if (!ReadValue(&value))
        return QVariant();
    switch (DataType()) {
    case ftDate: return value.date();
    case ftTime: return value.time();
    default: return value;
    }
}

void TDateTimeField::SetValue(const QVariant &value)
{
    // Numbers count as days, as in SetAsFloat; types not listed go through their text, so an
    // unreadable one raises.
    if (value.isNull())
        Clear();
    else if (value.typeId() == QMetaType::QDate)
        SetAsDateTime(fieldbuf::wallClock(value.toDate(), QTime(0, 0)));
    else if (value.typeId() == QMetaType::QTime)
        SetAsDateTime(fieldbuf::wallClock(kDayZero, value.toTime()));
    else if (value.typeId() == QMetaType::QDateTime)
        SetAsDateTime(value.toDateTime());
    else if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Int
             || value.typeId() == QMetaType::LongLong)
        SetAsFloat(value.toDouble());
    else
        SetAsString(value.toString());
}

QString TDateTimeField::AsString() const
{
    QDateTime value;
    if (!ReadValue(&value))
        return QString();
    switch (DataType()) {
    case ftDate: return fieldtext::formatDate(value.date());
    case ftTime: return fieldtext::formatTime(value.time());
    default: return fieldtext::formatDateTime(value);
    }
}

void TDateTimeField::SetAsString(const QString &text)
{
    // Blank text means null. Unreadable text raises before SetAsDateTime is reached, so the stored
    // value stays.
    if (text.trimmed().isEmpty()) {
        Clear();
        return;
    }
    QDateTime value;
    switch (DataType()) {
    case ftDate: {
        QDate date;
        if (!fieldtext::parseDate(text, &date))
            databaseError(QString::fromLatin1(dberr::InvalidDateValue).arg(text));
        value = fieldbuf::wallClock(date, QTime(0, 0));
        break;
    }
    case ftTime: {
        QTime time;
        if (!fieldtext::parseTime(text, &time))
            databaseError(QString::fromLatin1(dberr::InvalidTimeValue).arg(text));
        value = fieldbuf::wallClock(kDayZero, time);
        break;
    }
    default:
        if (!fieldtext::parseDateTime(text, &value))
            databaseError(QString::fromLatin1(dberr::InvalidDateTimeValue).arg(text));
    }
    SetAsDateTime(value);
}

QDateTime TDateTimeField::AsDateTime() const
{
    QDateTime value;
    return ReadValue(&value) ? value : QDateTime();
}

void TDateTimeField::SetAsDateTime(const QDateTime &value)
{
    // An invalid value clears the field. Otherwise just the part the type holds is stored: a date
    // field drops the time, a time field the date.
    if (!value.isValid()) {
        Clear();
        return;
    }
    switch (DataType()) {
    case ftDate: {
        const qint32 native = fieldbuf::dateToNative(value.date());
        SetData(&native);
        break;
    }
    case ftTime: {
        const qint32 native = fieldbuf::timeToNative(value.time());
        SetData(&native);
        break;
    }
    default: {
        const double native = fieldbuf::dateTimeToNative(value);
        SetData(&native);
    }
    }
}

double TDateTimeField::AsFloat() const
{
    QDateTime value;
    if (!ReadValue(&value))
        return 0;
    // A time field has day zero as its date, so 06:00 gives 0.25. Null gives 0, the same as
    // midnight of day zero; IsNull tells them apart.
    return double(kDayZero.daysTo(value.date()))
           + value.time().msecsSinceStartOfDay() / 86400000.0;
}

void TDateTimeField::SetAsFloat(double value)
{
    // floor keeps the fraction positive for negative values: -1.25 gives day -2 and 0.75, which is
    // 18:00 on 28/12/1899. addMSecs carries into the next day when the fraction rounds up to
    // 86400000 ms.
    const double days = std::floor(value);
    const int ms = int(std::llround((value - days) * 86400000.0));
    SetAsDateTime(fieldbuf::wallClock(kDayZero.addDays(qint64(days)), QTime(0, 0)).addMSecs(ms));
}

} // namespace korvaf
