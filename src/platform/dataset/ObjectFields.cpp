/*
 * Stores variants whole and builds composite fields out of parts. The variant field passes a
 * QVariant itself through GetData and SetData, and its typed getters and setters are conversions
 * around Value and SetValue. The object field computes its value, text and null state from its
 * parts on every call. Parts share its dataset pointer but stand outside the dataset's own list,
 * so adding and destroying them sets that pointer directly.
 */
#include "platform/dataset/ObjectFields.h"

#include "platform/dataset/DataSet.h"
#include "platform/dataset/FieldText.h"

#include <QVariantList>

namespace korvaf {

// --- variants

TVariantField::TVariantField(TDataSet *dataSet) : TField(dataSet, ftVariant, 0) {}

QVariant TVariantField::Value() const
{
    QVariant value;
    return GetData(&value) ? value : QVariant();
}

void TVariantField::SetValue(const QVariant &value)
{
    // An invalid or null variant reaches SetData as a null pointer, not as a variant to store.
    SetData(value.isValid() && !value.isNull() ? &value : nullptr);
}

QString TVariantField::AsString() const
{
    // A null field yields an invalid variant here, which falls through to toString and gives an
    // empty text.
    const QVariant value = Value();
    if (value.typeId() == QMetaType::Double)
        return fieldtext::formatFloat(value.toDouble());
    if (value.typeId() == QMetaType::QDate)
        return fieldtext::formatDate(value.toDate());
    if (value.typeId() == QMetaType::QDateTime)
        return fieldtext::formatDateTime(value.toDateTime());
    return value.toString();
}

void TVariantField::SetAsString(const QString &text) { SetValue(text); }
int TVariantField::AsInteger() const { return Value().toInt(); }
void TVariantField::SetAsInteger(int value) { SetValue(value); }
qint64 TVariantField::AsLargeInt() const { return Value().toLongLong(); }
void TVariantField::SetAsLargeInt(qint64 value) { SetValue(value); }
double TVariantField::AsFloat() const { return Value().toDouble(); }
void TVariantField::SetAsFloat(double value) { SetValue(value); }
QDateTime TVariantField::AsDateTime() const { return Value().toDateTime(); }
void TVariantField::SetAsDateTime(const QDateTime &value) { SetValue(value); }
bool TVariantField::AsBoolean() const { return Value().toBool(); }
void TVariantField::SetAsBoolean(bool value) { SetValue(value); }

// --- objects

TObjectField::TObjectField(TDataSet *dataSet, TFieldType type) : TField(dataSet, type, 0) {}

TObjectField::~TObjectField()
{
    // The parts are not in the dataset's own list: detach them before the
    // list frees them so that they do not look for themselves there.
    for (TField *part : m_fields)
        part->m_dataSet = nullptr;
    m_fields.Clear();
}

void TObjectField::AddPart(TField *part)
{
    // A part from another dataset leaves it through SetDataSet. One from this dataset only comes
    // off the list, or two lists would own it.
    if (part->m_dataSet && part->m_dataSet != DataSet())
        part->SetDataSet(nullptr);
    else if (part->m_dataSet)
        part->m_dataSet->Fields().Remove(part);
    part->m_dataSet = DataSet();
    part->SyncReadRecord();
    part->SetParentField(this);
    m_fields.Add(part);
}

QVariant TObjectField::Value() const
{
    QVariantList values;
    for (TField *part : m_fields)
        values.append(part->Value());
    return values;
}

QString TObjectField::AsString() const
{
    QStringList texts;
    for (TField *part : m_fields)
        texts.append(part->AsString());
    // Null parts keep their place: parts reading "12" and "" give "(12, )".
    return QLatin1Char('(') + texts.join(QStringLiteral(", ")) + QLatin1Char(')');
}

bool TObjectField::IsNull() const
{
    // One filled part makes the object non-null; without parts it is null.
    for (TField *part : m_fields) {
        if (!part->IsNull())
            return false;
    }
    return true;
}

TADTField::TADTField(TDataSet *dataSet) : TObjectField(dataSet, ftADT) {}

} // namespace korvaf
