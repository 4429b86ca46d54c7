/*
 * Keeps text in fixed-size record buffers and converts it to and from the other value types.
 * Reading goes through the virtual ReadText and writing through the virtual SetAsString, so the
 * wide and GUID fields replace only the storage step and inherit the conversions. Numbers, dates
 * and booleans are stored as their text and parsed again when read. A text that does not parse
 * ends in databaseError.
 */
#include "platform/dataset/StringFields.h"

#include "platform/dataset/DatabaseError.h"
#include "platform/dataset/FieldBuffers.h"
#include "platform/dataset/FieldText.h"
#include "platform/text/Win1252.h"

#include <QUuid>
#include <QVarLengthArray>

#include <cstring>

namespace korvaf {

TStringField::TStringField(TDataSet *dataSet, int size) : TField(dataSet, ftString, size) {}

TStringField::TStringField(TDataSet *dataSet, TFieldType type, int size)
    : TField(dataSet, type, size)
{
}

bool TStringField::ReadText(QString *text) const
{
    // The buffer takes DataSize bytes, on the stack up to 256 and on the heap beyond that.
    QVarLengthArray<char, 256> buffer(DataSize());
    if (!GetData(buffer.data())) {
        text->clear();
        return false;
    }
    // The search for the terminator is bounded by the buffer, so a value that fills it completely
    // is still read correctly.
    const char *data = buffer.data();
    *text = fromWin1252(QByteArrayView(data, qsizetype(::strnlen(data, size_t(buffer.size())))));
    return true;
}

QVariant TStringField::Value() const
{
    QString text;
    return ReadText(&text) ? QVariant(text) : QVariant();
}

void TStringField::SetValue(const QVariant &value)
{
    // The variant's type decides the text. Doubles, dates and booleans must not reach toString,
    // whose format differs from the one the typed setters write: true is stored as "T", not
    // "true".
    if (value.isNull())
        Clear();
    else if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
        SetAsFloat(value.toDouble());
    else if (value.typeId() == QMetaType::QDate)
        SetAsString(fieldtext::formatDate(value.toDate()));
    else if (value.typeId() == QMetaType::QDateTime)
        SetAsDateTime(value.toDateTime());
    else if (value.typeId() == QMetaType::Bool)
        SetAsBoolean(value.toBool());
    else
        SetAsString(value.toString());
}

QString TStringField::AsString() const
{
    QString text;
    ReadText(&text);
    return text;
}

void TStringField::SetAsString(const QString &text)
{
    QVarLengthArray<char, 256> buffer(DataSize());
    // The zeros left behind the copied characters are the terminator that ReadText looks for, and
    // they keep stack contents out of the record.
    std::memset(buffer.data(), 0, size_t(buffer.size()));
    const qsizetype length = qMin<qsizetype>(text.size(), Size());
    // Each UTF-16 unit becomes one byte, so positions in text and buffer match. A character
    // outside Windows-1252 is replaced by a question mark instead of failing the write.
    for (qsizetype i = 0; i < length; ++i) {
        if (!win1252Byte(text.at(i), buffer.data() + i))
            buffer[i] = '?';
    }
    SetData(buffer.data());
}

int TStringField::AsInteger() const
{
    // Parsing in 64 bits lets the range be checked before narrowing: "3000000000" parses, but
    // exceeds 2147483647 and is reported instead of wrapping.
    const qint64 value = AsLargeInt();
    if (value < INT_MIN || value > INT_MAX)
        databaseError(
            QString::fromLatin1(dberr::InvalidIntegerValue).arg(AsString(), DisplayName()));
    return int(value);
}

void TStringField::SetAsInteger(int value) { SetAsString(QString::number(value)); }

qint64 TStringField::AsLargeInt() const
{
    const QString text = AsString();
    qint64 value = 0;
    if (!fieldtext::parseInteger(text, &value))
        databaseError(QString::fromLatin1(dberr::InvalidIntegerValue).arg(text, DisplayName()));
    return value;
}

void TStringField::SetAsLargeInt(qint64 value) { SetAsString(QString::number(value)); }

double TStringField::AsFloat() const
{
    const QString text = AsString();
    double value = 0;
    if (!fieldtext::parseFloat(text, &value))
        databaseError(QString::fromLatin1(dberr::InvalidFloatValue).arg(text, DisplayName()));
    return value;
}

void TStringField::SetAsFloat(double value) { SetAsString(fieldtext::formatFloat(value)); }

QDateTime TStringField::AsDateTime() const
{
    const QString text = AsString();
    QDateTime value;
    if (!fieldtext::parseDateTime(text, &value))
        databaseError(QString::fromLatin1(dberr::InvalidDateTimeValue).arg(text));
    return value;
}

void TStringField::SetAsDateTime(const QDateTime &value)
{
    SetAsString(fieldtext::formatDateTime(value));
}

bool TStringField::AsBoolean() const
{
    // Blanks around the text and letter case do not matter. An empty text, and so a null field,
    // counts as false; anything else unknown, such as "yes", is an error. No return follows the
    // last call, so databaseError must not come back.
    const QString text = AsString().trimmed();
    if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0
        || text.compare(QLatin1String("T"), Qt::CaseInsensitive) == 0
        || text.compare(QLatin1String("1")) == 0)
        return true;
    if (text.isEmpty() || text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0
        || text.compare(QLatin1String("F"), Qt::CaseInsensitive) == 0
        || text.compare(QLatin1String("0")) == 0)
        return false;
    databaseError(QString::fromLatin1(dberr::InvalidBoolValue).arg(text, DisplayName()));
}

void TStringField::SetAsBoolean(bool value)
{
    // A single letter fits even a field of Size 1, and AsBoolean accepts it.
    SetAsString(value ? QStringLiteral("T") : QStringLiteral("F"));
}

TWideStringField::TWideStringField(TDataSet *dataSet, int size)
    : TStringField(dataSet, ftWideString, size)
{
}

bool TWideStringField::ReadText(QString *text) const
{
    // DataSize is in bytes and the buffer in 16-bit units. Rounding up keeps room for an odd size:
    // 41 bytes need 21 units, where plain division would give 20.
    QVarLengthArray<char16_t, 256> buffer((DataSize() + 1) / 2);
    if (!GetData(buffer.data())) {
        text->clear();
        return false;
    }
    qsizetype length = 0;
    while (length < buffer.size() && buffer[length] != 0)
        ++length;
    *text = QString(reinterpret_cast<const QChar *>(buffer.data()), length);
    return true;
}

void TWideStringField::SetAsString(const QString &text)
{
    // The cut counts UTF-16 units, so a character outside the basic plane takes two of the Size.
    const qsizetype length = qMin<qsizetype>(text.size(), Size());
    QVarLengthArray<char16_t, 256> buffer((DataSize() + 1) / 2);
    std::memset(buffer.data(), 0, size_t(buffer.size()) * 2);
    std::memcpy(buffer.data(), text.utf16(), size_t(length) * 2);
    SetData(buffer.data());
}

TGuidField::TGuidField(TDataSet *dataSet) : TStringField(dataSet, ftGuid, 38) {}

void TGuidField::SetAsString(const QString &text)
{
    // An empty text means no value here, unlike in the plain string field, which writes a zeroed
    // buffer.
    if (text.isEmpty()) {
        Clear();
        return;
    }
    const QUuid uuid(text);
    // QUuid is null both for a text it cannot parse and for the genuine all-zero GUID, so the
    // comparison lets the latter through when written in braces.
    if (uuid.isNull() && text.trimmed() != QLatin1String("{00000000-0000-0000-0000-000000000000}"))
        databaseError(QStringLiteral("'%1' is not a valid GUID value for field '%2'")
                          .arg(text, DisplayName()));
    // Storing QUuid's own text gives one spelling for equal GUIDs: upper case, 36 characters plus
    // two braces, which fills the 38 exactly.
    TStringField::SetAsString(uuid.toString(QUuid::WithBraces).toUpper());
}

} // namespace korvaf
