/*
 * Finds a record by comparing its key fields with the wanted values. locateScan resolves the key
 * names once, tests the current record, then walks from the first one with controls disabled; the
 * fields read the current record, so moving the dataset changes the values compared.
 * fieldMatchesKey compares ftString by collation and hands other types to keyValuesEqual. After a
 * match the dataset stands on the record found.
 */
#include "platform/dataset/LocateScan.h"

#include "platform/dataset/Collation.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/FieldBuffers.h"
#include "platform/dataset/FieldText.h"
#include "platform/text/Win1252.h"

#include <QDateTime>

namespace korvaf {

namespace {

bool isNumber(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong:
    case QMetaType::ULongLong: case QMetaType::Double: case QMetaType::Float:
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Long:
    case QMetaType::ULong: case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

bool isText(const QVariant &v)
{
    return v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QByteArray;
}

bool isDateLike(const QVariant &v)
{
    return v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime
           || v.typeId() == QMetaType::QTime;
}

// A date gets midnight, a time gets a fixed day, and everything else is parsed as text. A number
// fails that parse, so it does not equal a date.
QDateTime asDateTime(const QVariant &v, bool *ok)
{
    *ok = true;
    switch (v.typeId()) {
    case QMetaType::QDate: return fieldbuf::wallClock(v.toDate(), QTime(0, 0));
    case QMetaType::QDateTime: return v.toDateTime();
    case QMetaType::QTime: return fieldbuf::wallClock(QDate(1899, 12, 30), v.toTime());
    default: {
        QDateTime value;
        *ok = fieldtext::parseDateTime(v.toString(), &value);
        return value;
    }
    }
}

double asNumber(const QVariant &v, bool *ok)
{
    if (isText(v)) {
        double value = 0;
        *ok = fieldtext::parseFloat(v.toString(), &value);
        return value;
    }
    return v.toDouble(ok);
}

} // namespace

// Nulls are settled first, because a null converts to 0 or to empty text and would match those.
bool keyValuesEqual(const QVariant &a, const QVariant &b)
{
    const bool nullA = a.isNull() || !a.isValid();
    const bool nullB = b.isNull() || !b.isValid();
    if (nullA || nullB)
        return nullA && nullB;
    if (isNumber(a) && isNumber(b)) {
        if (a.typeId() == QMetaType::Double || b.typeId() == QMetaType::Double
            || a.typeId() == QMetaType::Float || b.typeId() == QMetaType::Float)
            return a.toDouble() == b.toDouble();
        // Whole numbers are compared as integers because a double cannot hold them all:
        // 9007199254740993 would equal 9007199254740992.
        return a.toLongLong() == b.toLongLong();
    }
    if (isDateLike(a) || isDateLike(b)) {
        bool okA = false;
        bool okB = false;
        const QDateTime da = asDateTime(a, &okA);
        const QDateTime db = asDateTime(b, &okB);
        // The parts are compared as shown, so a time zone in the key does not count.
        return okA && okB && da.date() == db.date() && da.time() == db.time();
    }
    // "1,50" equals 1.5 when the decimal separator is a comma; text that is no number matches
    // nothing here.
    if (isNumber(a) || isNumber(b)) {
        bool okA = false;
        bool okB = false;
        const double na = asNumber(a, &okA);
        const double nb = asNumber(b, &okB);
        return okA && okB && na == nb;
    }
    if (isText(a) && isText(b))
        return a.toString() == b.toString();
    return a == b;
}

QList<TField *> keyFieldList(const TDataSet &dataSet, const QString &keyFields)
{
    QList<TField *> fields;
    for (const QString &name : keyFields.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        fields.append(dataSet.FieldByName(name.trimmed()));
    return fields;
}

bool fieldMatchesKey(const TField &field, const QVariant &key, TLocateOptions options)
{
    // The options affect ftString alone.
    if (field.DataType() != ftString)
        return keyValuesEqual(field.Value(), key);
    QByteArray text = toWin1252(field.AsString());
    const QByteArray keyText = toWin1252(key.toString());
    // Cut to the key's length, so that testing for equality finds a prefix: "Anderson" with the
    // key "And" is compared as "And". Windows-1252 has one byte per character, so the sizes count
    // characters.
    if (options.testFlag(loPartialKey) && text.size() > keyText.size())
        text.truncate(keyText.size());
    if (options.testFlag(loCaseInsensitive))
        return collation::compare(text, keyText, true) == 0;
    return collation::compare(text, keyText, false) == 0;
}

namespace {

bool recordMatches(const QList<TField *> &fields, const QVariant &keyValues,
                   TLocateOptions options)
{
    if (fields.size() == 1) {
        // A single field takes its key bare or as a list of one.
        const QVariant key = keyValues.typeId() == QMetaType::QVariantList
                                     && keyValues.toList().size() == 1
                                 ? keyValues.toList().first()
                                 : keyValues;
        return fieldMatchesKey(*fields.first(), key, options);
    }
    const QVariantList keys = keyValues.toList();
    for (int i = 0; i < fields.size(); ++i) {
        // A key missing from the list counts as null; surplus keys are ignored.
        if (!fieldMatchesKey(*fields[i], i < keys.size() ? keys[i] : QVariant(), options))
            return false;
    }
    return true;
}

} // namespace

bool locateScan(TDataSet &dataSet, const QString &keyFields, const QVariant &keyValues,
                TLocateOptions options)
{
    dataSet.CheckBrowseMode();
    if (dataSet.Bof() && dataSet.Eof())
        return false;
    const QList<TField *> fields = keyFieldList(dataSet, keyFields);
    // The current record wins over an earlier match, and then nothing moves.
    if (recordMatches(fields, keyValues, options))
        return true;
    bool found = false;
    dataSet.DisableControls();
    try {
        const TBookmark saved = dataSet.GetBookmark();
        dataSet.First();
        while (!dataSet.Eof()) {
            if (recordMatches(fields, keyValues, options)) {
                found = true;
                break;
            }
            dataSet.Next();
        }
        // A failed scan ends at Eof, so the dataset is moved back to where it started.
        if (!found && dataSet.BookmarkValid(saved))
            dataSet.GotoBookmark(saved);
    } catch (...) {
        // Needed on this way out too, or the controls would stay disabled.
        dataSet.EnableControls();
        throw;
    }
    dataSet.EnableControls();
    return found;
}

} // namespace korvaf
