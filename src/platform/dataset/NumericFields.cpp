/*
 * Reads and writes number and boolean fields in their native buffers. In each class the setters
 * convert towards one writer (SetAsLargeInt, SetAsFloat, WriteDecimal or SetAsBoolean), which
 * hands the buffer to SetData. The getters start from GetData, whose false result means the field
 * has no value; Value then gives an invalid QVariant and AsString an empty text. In the other
 * direction a null variant or an empty text clears the field.
 */
#include "platform/dataset/NumericFields.h"

#include "platform/core/FormatSettings.h"
#include "platform/dataset/DatabaseError.h"
#include "platform/dataset/FieldBuffers.h"
#include "platform/dataset/FieldText.h"

#include <QRegularExpression>

#include <cmath>
#include <cstring>
#include <limits>

namespace korvaf {

namespace {

// Does not return, so callers need no return of their own after a failed check.
[[noreturn]] void invalidInteger(const QString &text, const TField &field)
{
    databaseError(QString::fromLatin1(dberr::InvalidIntegerValue).arg(text, field.DisplayName()));
}

[[noreturn]] void invalidFloat(const QString &text, const TField &field)
{
    databaseError(QString::fromLatin1(dberr::InvalidFloatValue).arg(text, field.DisplayName()));
}

bool isTextVariant(const QVariant &value)
{
    return value.typeId() == QMetaType::QString || value.typeId() == QMetaType::QByteArray;
}

// Halves go away from zero: 2.5 gives 3 and -2.5 gives -3.
qint64 roundToInt64(double value)
{
    return qint64(std::llround(value));
}

} // namespace

// --- whole numbers

TWholeNumberField::TWholeNumberField(TDataSet *dataSet, TFieldType type, qint64 min,
                                     qint64 max)
    : TField(dataSet, type, 0), m_min(min), m_max(max)
{
}

// Copies just the bytes the native type has and widens them by its own sign rule: two bytes of FF
// read as -1 for ftSmallint and as 65535 for ftWord. memcpy is used because a char buffer need not
// be aligned for the wider types.
bool TWholeNumberField::ReadValue(qint64 *value) const
{
    char buffer[8] = {};
    if (!GetData(buffer)) {
        *value = 0;
        return false;
    }
    switch (DataType()) {
    case ftSmallint: { qint16 v; std::memcpy(&v, buffer, 2); *value = v; break; }
    case ftWord: { quint16 v; std::memcpy(&v, buffer, 2); *value = v; break; }
    case ftLargeint: std::memcpy(value, buffer, 8); break;
    default: { qint32 v; std::memcpy(&v, buffer, 4); *value = v; break; }
    }
    return true;
}

QVariant TWholeNumberField::Value() const
{
    qint64 value = 0;
    if (!ReadValue(&value))
        return QVariant();
    // The types other than ftLargeint fit an int, ftWord included.
    return DataType() == ftLargeint ? QVariant(value) : QVariant(int(value));
}

// Floating values go through SetAsFloat, which refuses NaN, infinities and values out of range
// before they become an integer. The remaining types have to convert to 64 bits or an error is
// raised.
void TWholeNumberField::SetValue(const QVariant &value)
{
    if (value.isNull())
        Clear();
    else if (isTextVariant(value))
        SetAsString(value.toString());
    else if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
        SetAsFloat(value.toDouble());
    else {
        bool ok = false;
        const qint64 v = value.toLongLong(&ok);
        if (!ok)
            invalidInteger(value.toString(), *this);
        SetAsLargeInt(v);
    }
}

QString TWholeNumberField::AsString() const
{
    qint64 value = 0;
    return ReadValue(&value) ? QString::number(value) : QString();
}

void TWholeNumberField::SetAsString(const QString &text)
{
    if (text.isEmpty()) {
        Clear();
        return;
    }
    qint64 value = 0;
    if (!fieldtext::parseInteger(text, &value))
        invalidInteger(text, *this);
    SetAsLargeInt(value);
}

int TWholeNumberField::AsInteger() const { return int(AsLargeInt()); }
void TWholeNumberField::SetAsInteger(int value) { SetAsLargeInt(value); }

// A field with no value gives 0, just like a stored 0; Value tells the two apart.
qint64 TWholeNumberField::AsLargeInt() const
{
    qint64 value = 0;
    ReadValue(&value);
    return value;
}

// The one way into the buffer for whole numbers. The bounds are checked on the full 64-bit value
// before it is narrowed; otherwise 65536 would be stored as 0 in an ftWord field.
void TWholeNumberField::SetAsLargeInt(qint64 value)
{
    if (value < m_min || value > m_max)
        RangeError(double(value), double(m_min), double(m_max));
    char buffer[8] = {};
    switch (DataType()) {
    case ftSmallint: { const qint16 v = qint16(value); std::memcpy(buffer, &v, 2); break; }
    case ftWord: { const quint16 v = quint16(value); std::memcpy(buffer, &v, 2); break; }
    case ftLargeint: std::memcpy(buffer, &value, 8); break;
    default: { const qint32 v = qint32(value); std::memcpy(buffer, &v, 4); break; }
    }
    SetData(buffer);
}

double TWholeNumberField::AsFloat() const { return double(AsLargeInt()); }

void TWholeNumberField::SetAsFloat(double value)
{
    // For 64 bits the bounds are 2^63 away from zero as doubles, which no
    // rounded value inside them reaches.
    if (!std::isfinite(value) || value < double(m_min) - 0.5 || value >= double(m_max) + 0.5)
        RangeError(value, double(m_min), double(m_max));
    // The range check in SetAsLargeInt still matters at the lower edge: for ftSmallint -32768.5
    // passes the test above and rounds to -32769, while 32767.5 is already refused there.
    SetAsLargeInt(roundToInt64(value));
}

TIntegerField::TIntegerField(TDataSet *dataSet)
    : TIntegerField(dataSet, ftInteger, INT_MIN, INT_MAX)
{
}

// Gives the narrower types bounds of their own; the type passed on decides how many bytes are read
// and written.
TIntegerField::TIntegerField(TDataSet *dataSet, TFieldType type, qint64 min, qint64 max)
    : TWholeNumberField(dataSet, type, min, max)
{
}

TSmallintField::TSmallintField(TDataSet *dataSet)
    : TIntegerField(dataSet, ftSmallint, -32768, 32767)
{
}

TWordField::TWordField(TDataSet *dataSet) : TIntegerField(dataSet, ftWord, 0, 65535) {}

TAutoIncField::TAutoIncField(TDataSet *dataSet)
    : TIntegerField(dataSet, ftAutoInc, INT_MIN, INT_MAX)
{
}

TLargeintField::TLargeintField(TDataSet *dataSet)
    : TWholeNumberField(dataSet, ftLargeint, std::numeric_limits<qint64>::min(),
                        std::numeric_limits<qint64>::max())
{
}

// --- floating point

TFloatField::TFloatField(TDataSet *dataSet) : TFloatField(dataSet, ftFloat) {}

TFloatField::TFloatField(TDataSet *dataSet, TFieldType type) : TField(dataSet, type, 0) {}

// The value is zeroed before the read, so the result of GetData is what tells a stored 0 from no
// value.
bool TFloatField::ReadValue(double *value) const
{
    *value = 0;
    return GetData(value);
}

QVariant TFloatField::Value() const
{
    double value = 0;
    return ReadValue(&value) ? QVariant(value) : QVariant();
}

void TFloatField::SetValue(const QVariant &value)
{
    if (value.isNull())
        Clear();
    else if (isTextVariant(value))
        SetAsString(value.toString());
    else {
        bool ok = false;
        const double v = value.toDouble(&ok);
        if (!ok)
            invalidFloat(value.toString(), *this);
        SetAsFloat(v);
    }
}

// Limited to m_precision significant digits, so the text can hold less than the stored double.
QString TFloatField::AsString() const
{
    double value = 0;
    return ReadValue(&value) ? fieldtext::formatFloat(value, m_precision) : QString();
}

void TFloatField::SetAsString(const QString &text)
{
    if (text.isEmpty()) {
        Clear();
        return;
    }
    double value = 0;
    if (!fieldtext::parseFloat(text, &value))
        invalidFloat(text, *this);
    SetAsFloat(value);
}

// Rounds instead of cutting off: 2.7 gives 3.
int TFloatField::AsInteger() const { return int(roundToInt64(AsFloat())); }
void TFloatField::SetAsInteger(int value) { SetAsFloat(value); }
qint64 TFloatField::AsLargeInt() const { return roundToInt64(AsFloat()); }
void TFloatField::SetAsLargeInt(qint64 value) { SetAsFloat(double(value)); }

double TFloatField::AsFloat() const
{
    double value = 0;
    ReadValue(&value);
    return value;
}

void TFloatField::SetAsFloat(double value) { SetData(&value); }

TCurrencyField::TCurrencyField(TDataSet *dataSet) : TFloatField(dataSet, ftCurrency) {}

// Two fixed decimals with grouping, unlike AsString: 1234.5 shows as "1.234,50" with a comma for
// decimals and a dot for thousands.
QString TCurrencyField::DisplayText() const
{
    double value = 0;
    return ReadValue(&value) ? fieldtext::formatNumber(value, 2) : QString();
}

// --- exact decimals

namespace {

// "-123.4500" from a text with the library's separator (or '.'), rounded
// half away from zero to `decimals`; empty when the text is no number.
QByteArray canonicalDecimal(const QString &text, int decimals)
{
    QString t = text.trimmed();
    t.replace(formatSettings().decimalSeparator, QLatin1Char('.'));
    // No exponent is accepted. Digits may be missing on one side of the separator, but the test
    // below refuses text with none at all, such as a lone "-".
    static const QRegularExpression pattern(QStringLiteral("^([+-]?)(\\d*)(?:\\.(\\d*))?$"));
    const QRegularExpressionMatch m = pattern.match(t);
    if (!m.hasMatch() || (m.captured(2).isEmpty() && m.captured(3).isEmpty()))
        return {};
    const bool negative = m.captured(1) == QLatin1String("-");
    QByteArray whole = m.captured(2).toLatin1();
    QByteArray fraction = m.captured(3).toLatin1();
    bool roundUp = false;
    if (fraction.size() > decimals) {
        // The first dropped digit alone decides. Working on text keeps binary rounding out:
        // "1,005" with 2 decimals becomes "1.01".
        roundUp = fraction.at(decimals) >= '5';
        fraction.truncate(decimals);
    }
    while (fraction.size() < decimals)
        fraction.append('0');
    QByteArray digits = whole + fraction;
    // With 0 decimals ",5" leaves no digits; the round-up needs one to add to and makes it "1".
    if (digits.isEmpty())
        digits = "0";
    if (roundUp) {
        int i = int(digits.size()) - 1;
        // The carry runs left through the nines: "9,995" with 2 decimals starts as 999, turns into
        // 000 and gets a 1 in front, and 1000 is then split into "10.00".
        while (i >= 0 && digits[i] == '9')
            digits[i--] = '0';
        if (i < 0)
            digits.prepend('1');
        else
            digits[i] = char(digits[i] + 1);
    }
    // Counted from the right, so a digit gained by the carry belongs to the whole part.
    const qsizetype wholeLength = digits.size() - decimals;
    QByteArray wholePart = digits.left(wholeLength);
    // Leading zeros go, down to one digit: "007" becomes "7".
    while (wholePart.size() > 1 && wholePart.startsWith('0'))
        wholePart.remove(0, 1);
    // Text such as ",5" has no whole digits and is stored with a "0" in front.
    if (wholePart.isEmpty())
        wholePart = "0";
    const QByteArray fractionPart = digits.mid(wholeLength);
    QByteArray out = wholePart;
    if (decimals > 0)
        out += '.' + fractionPart;
    // True when there is nothing but zeros and the point, so "-0,004" with 2 decimals is stored as
    // "0.00" without a sign.
    const bool zero = out.count('0') + out.count('.') == out.size();
    if (negative && !zero)
        out.prepend('-');
    return out;
}

} // namespace

// The number of decimals is kept as the field's Size, which the setters use for rounding and
// padding.
TBCDField::TBCDField(TDataSet *dataSet, int decimals) : TField(dataSet, ftBCD, decimals) {}

// The length is measured within the buffer, so text without a terminator ends at the buffer's last
// byte.
bool TBCDField::ReadText(QByteArray *decimal) const
{
    char buffer[fieldbuf::kBcdSize] = {};
    if (!GetData(buffer)) {
        decimal->clear();
        return false;
    }
    *decimal = QByteArray(buffer, qsizetype(::strnlen(buffer, sizeof buffer)));
    return true;
}

// At most 33 characters fit, because a zero has to remain behind the text. A longer value raises
// an error, since cutting it would change the number.
void TBCDField::WriteDecimal(const QByteArray &decimal)
{
    char buffer[fieldbuf::kBcdSize] = {};
    if (decimal.size() >= fieldbuf::kBcdSize)
        databaseError(QString::fromLatin1(dberr::FieldValueTooLong).arg(DisplayName()));
    std::memcpy(buffer, decimal.constData(), size_t(decimal.size()));
    SetData(buffer);
}

QVariant TBCDField::Value() const
{
    QByteArray decimal;
    return ReadText(&decimal) ? QVariant(decimal.toDouble()) : QVariant();
}

void TBCDField::SetValue(const QVariant &value)
{
    if (value.isNull())
        Clear();
    else if (isTextVariant(value))
        SetAsString(value.toString());
    else if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
        SetAsFloat(value.toDouble());
    else
        SetAsLargeInt(value.toLongLong());
}

QString TBCDField::AsString() const
{
    QByteArray decimal;
    if (!ReadText(&decimal))
        return QString();
    // Without trailing zeros, as a number is written.
    if (decimal.contains('.')) {
        // Done only when there is a point, or "100" would lose its zeros. "123.4500" becomes
        // "123.45", and "10.00" becomes "10" once its point is dropped too.
        while (decimal.endsWith('0'))
            decimal.chop(1);
        if (decimal.endsWith('.'))
            decimal.chop(1);
    }
    QString text = QString::fromLatin1(decimal);
    text.replace(QLatin1Char('.'), formatSettings().decimalSeparator);
    return text;
}

void TBCDField::SetAsString(const QString &text)
{
    if (text.isEmpty()) {
        Clear();
        return;
    }
    // canonicalDecimal would take a '.' as well, so it is refused here: "1.234" might be meant as
    // a thousand or as a fraction.
    if (formatSettings().decimalSeparator != QLatin1Char('.') && text.contains(QLatin1Char('.')))
        invalidFloat(text, *this);
    const QByteArray decimal = canonicalDecimal(text, Size());
    if (decimal.isEmpty())
        invalidFloat(text, *this);
    WriteDecimal(decimal);
}

int TBCDField::AsInteger() const { return int(AsLargeInt()); }
void TBCDField::SetAsInteger(int value) { SetAsLargeInt(value); }

// "2.50" gives 3. Without a value the text is empty and converts to 0.
qint64 TBCDField::AsLargeInt() const
{
    QByteArray decimal;
    ReadText(&decimal);
    return roundToInt64(decimal.toDouble());
}

// Padded to the field's decimals: 5 with a Size of 2 is stored as "5.00".
void TBCDField::SetAsLargeInt(qint64 value)
{
    WriteDecimal(canonicalDecimal(QString::number(value), Size()));
}

double TBCDField::AsFloat() const
{
    QByteArray decimal;
    ReadText(&decimal);
    return decimal.toDouble();
}

void TBCDField::SetAsFloat(double value)
{
    // NaN and infinities have no decimal digits to store; formatFloat gives their names for the
    // message.
    if (!std::isfinite(value))
        invalidFloat(fieldtext::formatFloat(value), *this);
    QString text = QString::number(value, 'f', qMin(Size() + 1, 17));
    text.replace(QLatin1Char('.'), formatSettings().decimalSeparator);
    WriteDecimal(canonicalDecimal(text, Size()));
}

// --- booleans

TBooleanField::TBooleanField(TDataSet *dataSet) : TField(dataSet, ftBoolean, 0) {}

QVariant TBooleanField::Value() const
{
    qint16 value = 0;
    return GetData(&value) ? QVariant(value != 0) : QVariant();
}

void TBooleanField::SetValue(const QVariant &value)
{
    if (value.isNull())
        Clear();
    else if (isTextVariant(value))
        SetAsString(value.toString());
    else
        SetAsBoolean(value.toBool());
}

QString TBooleanField::AsString() const
{
    qint16 value = 0;
    if (!GetData(&value))
        return QString();
    return value != 0 ? QStringLiteral("True") : QStringLiteral("False");
}

void TBooleanField::SetAsString(const QString &text)
{
    // Has to come first: "True" starts with the empty text, so that would set true instead of
    // clearing.
    if (text.isEmpty()) {
        Clear();
        return;
    }
    // A leading part is enough, in upper or lower case: "t", "TR" and "true" all set true, while
    // "1" and "yes" raise an error.
    if (QStringLiteral("True").startsWith(text, Qt::CaseInsensitive))
        SetAsBoolean(true);
    else if (QStringLiteral("False").startsWith(text, Qt::CaseInsensitive))
        SetAsBoolean(false);
    else
        databaseError(QString::fromLatin1(dberr::InvalidBoolValue).arg(text, DisplayName()));
}

bool TBooleanField::AsBoolean() const
{
    qint16 value = 0;
    return GetData(&value) && value != 0;
}

void TBooleanField::SetAsBoolean(bool value)
{
    // The native format is 16 bits wide, so a qint16 is handed over and not the bool itself.
    const qint16 native = value ? 1 : 0;
    SetData(&native);
}

int TBooleanField::AsInteger() const { return AsBoolean() ? 1 : 0; }
// The number itself is not kept: after setting 5, AsInteger gives 1.
void TBooleanField::SetAsInteger(int value) { SetAsBoolean(value != 0); }

} // namespace korvaf
