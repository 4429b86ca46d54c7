/*
 * Implements what the typed fields share: membership of a dataset, naming, layout, and the route
 * of raw values to and from the record buffer. Writes go through SetData to the dataset. Reads go
 * through GetData, which takes the value in place when m_readRecord leads to a buffer, and
 * otherwise asks the dataset or GetDataOutsideRecord. That pointer depends on the dataset, the
 * noted offset and the validating flag, so SyncReadRecord has to follow a change to them.
 */
#include "platform/dataset/Field.h"

#include "platform/dataset/DataSet.h"
#include "platform/dataset/DatabaseError.h"
#include "platform/dataset/FieldBuffers.h"
#include "platform/dataset/FieldText.h"

#include <cstring>

namespace korvaf {

TField::TField(TDataSet *dataSet) : TField(dataSet, ftUnknown, 0) {}

TField::TField(TDataSet *dataSet, TFieldType type, int size) : m_dataType(type), m_size(size)
{
    if (dataSet)
        SetDataSet(dataSet);
}

TField::~TField()
{
    // Leaves the dataset's list, which would otherwise keep a pointer to a dead field.
    if (m_dataSet)
        m_dataSet->Fields().Remove(this);
}

void TField::SetDataSet(TDataSet *dataSet)
{
    if (dataSet == m_dataSet)
        return;
    if (m_dataSet) {
        m_dataSet->CheckInactive();
        m_dataSet->Fields().Remove(this);
    }
    if (dataSet) {
        dataSet->CheckInactive();
        dataSet->Fields().Add(this);
    }
    m_dataSet = dataSet;
    // A place noted by the former dataset means nothing to this one.
    NoteBuffer(-1, 0, 0);
}

void TField::SyncReadRecord()
{
    // Holds the address of the dataset's own pointer, not a copy of it, so a switch to another
    // buffer is seen without telling the field.
    m_readRecord = m_dataSet && m_bufferOffset >= 0 && !m_isValidating
                       ? m_dataSet->DirectReadSource()
                       : &kNoReadRecord;
}

void TField::NoteBuffer(int offset, int length, int emptyText)
{
    m_bufferOffset = offset;
    m_bufferLength = length;
    m_bufferEmptyText = emptyText;
    SyncReadRecord();
    // Texts are picked first, whatever their length: a string of size 3 takes 4 bytes, and as
    // kReadWord4 its empty value would not read as null.
    if (emptyText > 0)
        m_readKind = kReadText;
    else if (length == 4)
        m_readKind = kReadWord4;
    else if (length == 8)
        m_readKind = kReadWord8;
    else if (length == 2)
        m_readKind = kReadWord2;
    else
        m_readKind = kReadBytes;
}

void TField::SetFieldName(const QString &name)
{
    // A change of case only, such as id to ID, skips the search, which could find this field
    // itself.
    if (m_dataSet && name.compare(m_fieldName, Qt::CaseInsensitive) != 0
        && m_dataSet->Fields().FindField(name))
        databaseError(QString::fromLatin1(dberr::DuplicateFieldName).arg(name));
    m_fieldName = name;
}

QString TField::FullName() const
{
    return m_parentField ? m_parentField->FullName() + QLatin1Char('.') + m_fieldName
                         : m_fieldName;
}

QString TField::DisplayName() const
{
    return m_displayLabel.isEmpty() ? m_fieldName : m_displayLabel;
}

int TField::DisplayWidth() const
{
    // A width above 0 set by the caller wins. Otherwise texts take their size, so a string of 40
    // gets 40, or 10 when they have no size.
    if (m_displayWidth > 0)
        return m_displayWidth;
    switch (m_dataType) {
    case ftString: case ftFixedChar: case ftWideString: case ftGuid:
        return m_size > 0 ? m_size : 10;
    case ftSmallint: case ftWord: return 6;
    case ftInteger: case ftAutoInc: return 11;
    case ftLargeint: return 15;
    case ftBoolean: return 5;
    case ftDate: case ftTime: return 10;
    case ftDateTime: return 18;
    default: return 10;
    }
}

int TField::Index() const
{
    return m_dataSet ? m_dataSet->Fields().IndexOf(this) : -1;
}

void TField::SetIndex(int index)
{
    if (m_dataSet)
        m_dataSet->Fields().Move(this, index);
}

void TField::SetSize(int size)
{
    if (m_dataSet)
        m_dataSet->CheckInactive();
    m_size = size;
}

void TField::SetFieldKind(TFieldKind kind)
{
    if (m_dataSet)
        m_dataSet->CheckInactive();
    m_fieldKind = kind;
}

int TField::DataSize() const
{
    return fieldbuf::nativeDataSize(m_dataType, m_size);
}

bool TField::CanModify() const
{
    if (m_readOnly || !m_dataSet)
        return false;
    // The dataset's own permission counts for fkData fields alone; other kinds stay modifiable
    // when the dataset is not.
    return m_fieldKind != fkData || m_dataSet->CanModify();
}

bool TField::IsNull() const
{
    // With no buffer GetData copies nothing and just reports whether there is a value.
    return !GetData(nullptr);
}

// GetData ends here with no dataset, which raises, or during Validate. A null m_validating then
// means the field is being cleared, so it reads as null.
bool TField::GetDataOutsideRecord(void *buffer) const
{
    if (!m_dataSet)
        databaseError(QString::fromLatin1(dberr::DataSetClosed));
    // While OnValidate runs the field shows the value being written.
    if (!m_validating)
        return false;
    if (buffer && DataSize() > 0)
        std::memcpy(buffer, m_validating, size_t(DataSize()));
    return true;
}

void TField::SetData(const void *buffer)
{
    if (!m_dataSet)
        databaseError(QString::fromLatin1(dberr::DataSetClosed));
    m_dataSet->SetFieldData(this, buffer);
}

void TField::Validate(const void *buffer)
{
    if (!OnValidate)
        return;
    // While the handler runs, reads see the value about to be written, not
    // the buffer.
    m_isValidating = true;
    // Kept apart from the flag, as the buffer is null when a clear is validated. The sync takes
    // GetData off the direct path, which would return the old value.
    m_validating = buffer;
    SyncReadRecord();
    try {
        OnValidate(*this);
    } catch (...) {
        // The state is put back before the exception goes on, so later reads see the record buffer
        // again.
        m_isValidating = false;
        m_validating = nullptr;
        SyncReadRecord();
        throw;
    }
    m_isValidating = false;
    m_validating = nullptr;
    SyncReadRecord();
}

void TField::Change()
{
    if (OnChange)
        OnChange(*this);
}

void TField::FocusControl()
{
    if (m_dataSet && m_dataSet->Active())
        m_dataSet->DataEvent(deFocusControl, reinterpret_cast<qintptr>(this));
}

void TField::AccessError(const char *typeName) const
{
    databaseError(QString::fromLatin1(dberr::FieldAccessError)
                      .arg(DisplayName(), QString::fromLatin1(typeName)));
}

void TField::RangeError(double value, double min, double max) const
{
    databaseError(QString::fromLatin1(dberr::FieldRangeError)
                      .arg(fieldtext::formatFloat(value), DisplayName(),
                           fieldtext::formatFloat(min), fieldtext::formatFloat(max)));
}

// A typed field overrides the accessors it supports; the rest raise here. TDateTimeField has no
// AsInteger, so that call ends in an access error. No return statement is needed, as AccessError
// is declared noreturn.
QVariant TField::Value() const { AccessError("Variant"); }
void TField::SetValue(const QVariant &) { AccessError("Variant"); }
QString TField::AsString() const { AccessError("String"); }
void TField::SetAsString(const QString &) { AccessError("String"); }
int TField::AsInteger() const { AccessError("Integer"); }
void TField::SetAsInteger(int) { AccessError("Integer"); }
qint64 TField::AsLargeInt() const { AccessError("Largeint"); }
void TField::SetAsLargeInt(qint64) { AccessError("Largeint"); }
double TField::AsFloat() const { AccessError("Float"); }
void TField::SetAsFloat(double) { AccessError("Float"); }
QDateTime TField::AsDateTime() const { AccessError("DateTime"); }
void TField::SetAsDateTime(const QDateTime &) { AccessError("DateTime"); }
bool TField::AsBoolean() const { AccessError("Boolean"); }
void TField::SetAsBoolean(bool) { AccessError("Boolean"); }

} // namespace korvaf
