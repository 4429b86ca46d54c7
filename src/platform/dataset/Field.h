#pragma once

#include "platform/dataset/DataSetTypes.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <functional>

namespace korvaf {

class TDataSet;
class TFieldDef;

// One column of a dataset as code reads and writes it. A field holds no
// value of its own: it reads and writes the dataset's current record
// buffer through GetFieldData/SetFieldData in its native buffer format
// (see FieldBuffers.h).
//
// A field created with a dataset is a persistent field of that dataset
// (the dataset owns it); the dataset makes default fields from its field
// definitions when it opens without persistent fields.
class TField
{
public:
    using TFieldNotifyEvent = std::function<void(TField &)>;

    explicit TField(TDataSet *dataSet = nullptr);
    virtual ~TField();
    TField(const TField &) = delete;
    TField &operator=(const TField &) = delete;

    // Identity and layout.
    TDataSet *DataSet() const { return m_dataSet; }
    void SetDataSet(TDataSet *dataSet);
    const QString &FieldName() const { return m_fieldName; }
    void SetFieldName(const QString &name);
    // "ADT.Part" for the parts of an object field.
    QString FullName() const;
    QString DisplayName() const;
    QString DisplayLabel() const { return DisplayName(); }
    void SetDisplayLabel(const QString &label) { m_displayLabel = label; }
    int DisplayWidth() const;
    void SetDisplayWidth(int width) { m_displayWidth = width; }
    bool Visible() const { return m_visible; }
    void SetVisible(bool visible) { m_visible = visible; }
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool Required() const { return m_required; }
    void SetRequired(bool required) { m_required = required; }
    // Position among the dataset's fields; setting it moves the field.
    int Index() const;
    void SetIndex(int index);
    // 1-based position of the field's definition in the dataset's
    // flattened definitions; -1 for calculated and lookup fields.
    int FieldNo() const { return m_fieldNo; }
    // Calculated fields: start of the field in the calculated area;
    // blob fields: the position among the dataset's blob fields.
    int Offset() const { return m_offset; }
    // Where the dataset keeps the field's value in its record buffers, as
    // it noted when it bound its fields: a flag byte (non-zero: the field
    // has a value) at BufferOffset(), then BufferLength() bytes of value.
    // An empty text at that place reads as null (BufferEmptyText: the zero
    // bytes that make a text empty, 0 for values that are not texts).
    // -1 when the dataset noted nothing; only that dataset reads them.
    int BufferOffset() const { return m_bufferOffset; }
    int BufferLength() const { return m_bufferLength; }
    int BufferEmptyText() const { return m_bufferEmptyText; }
    // The value noted at BufferOffset in the record buffer, read as
    // GetData reads it (when the dataset allows it: see
    // TDataSet::DirectReadBuffer).
    inline bool ReadNotedValue(const char *record, void *buffer) const;
    // "RELATION.FIELD" for the columns of a Firebird table.
    const QString &Origin() const { return m_origin; }
    void SetOrigin(const QString &origin) { m_origin = origin; }
    TFieldType DataType() const { return m_dataType; }
    int Size() const { return m_size; }
    void SetSize(int size);
    TFieldKind FieldKind() const { return m_fieldKind; }
    void SetFieldKind(TFieldKind kind);
    bool Calculated() const { return m_fieldKind == fkCalculated; }
    bool Lookup() const { return m_fieldKind == fkLookup; }
    // Bytes of the value in the native buffer format.
    virtual int DataSize() const;
    virtual bool IsBlob() const { return false; }
    bool CanModify() const;
    // The object field this field is a part of.
    TField *ParentField() const { return m_parentField; }
    void SetParentField(TField *parent) { m_parentField = parent; }
    bool IsDefault() const { return m_default; }

    // Value.
    virtual bool IsNull() const;
    virtual void Clear() { SetData(nullptr); }
    virtual QVariant Value() const;
    virtual void SetValue(const QVariant &value);
    QVariant AsVariant() const { return Value(); }
    void SetAsVariant(const QVariant &value) { SetValue(value); }
    virtual QString AsString() const;
    virtual void SetAsString(const QString &text);
    virtual int AsInteger() const;
    virtual void SetAsInteger(int value);
    virtual qint64 AsLargeInt() const;
    virtual void SetAsLargeInt(qint64 value);
    virtual double AsFloat() const;
    virtual void SetAsFloat(double value);
    double AsCurrency() const { return AsFloat(); }
    void SetAsCurrency(double value) { SetAsFloat(value); }
    virtual QDateTime AsDateTime() const;
    virtual void SetAsDateTime(const QDateTime &value);
    virtual bool AsBoolean() const;
    virtual void SetAsBoolean(bool value);
    // The text a grid shows and the text an edit control shows.
    virtual QString DisplayText() const { return AsString(); }
    virtual QString Text() const { return AsString(); }
    void SetText(const QString &text) { SetAsString(text); }

    // Raw access in the native buffer format; a null buffer means NULL.
    [[gnu::always_inline]] inline bool GetData(void *buffer) const;
    void SetData(const void *buffer);
    // Runs OnValidate while the field reads as the value about to be
    // written; the handler raises to refuse it.
    void Validate(const void *buffer);
    void Change();
    void FocusControl();
    bool Modified() const { return m_modified; }
    void SetModified(bool modified) { m_modified = modified; }

    TFieldNotifyEvent OnValidate;
    TFieldNotifyEvent OnChange;

protected:
    TField(TDataSet *dataSet, TFieldType type, int size);
    void SetDataType(TFieldType type) { m_dataType = type; }
    [[noreturn]] void AccessError(const char *typeName) const;
    [[noreturn]] void RangeError(double value, double min, double max) const;

private:
    friend class TDataSet;
    friend class TFields;
    friend class TObjectField;

    // GetData without a dataset, or while OnValidate runs; kept apart so
    // that a plain read is only a check and the dataset's call.
    bool GetDataOutsideRecord(void *buffer) const;
    // The value whose flag byte is at `data`, read as ReadNotedValue does.
    [[gnu::always_inline]] inline bool ReadValueAt(const char *data, void *buffer) const;
    // Notes (or forgets, with offset -1) the field's place in its dataset's
    // record buffers.
    void NoteBuffer(int offset, int length, int emptyText);
    // Sets m_readRecord again after what it depends on changed.
    void SyncReadRecord();

    // How GetData copies a value read in place (SetFieldBuffer).
    enum : unsigned char { kReadBytes, kReadWord2, kReadWord4, kReadWord8, kReadText };

    // What GetData reads in place when nothing else is to be done: the
    // dataset's DirectReadBuffer, kept by the dataset, while the field has
    // a noted place and no OnValidate runs; else a buffer that is always
    // null.
    static inline const TRecordBuffer kNoReadRecord = nullptr;

    TDataSet *m_dataSet = nullptr;
    const TRecordBuffer *m_readRecord = &kNoReadRecord;
    unsigned char m_readKind = kReadBytes;
    TField *m_parentField = nullptr;
    QString m_fieldName;
    QString m_displayLabel;
    QString m_origin;
    TFieldType m_dataType = ftUnknown;
    TFieldKind m_fieldKind = fkData;
    int m_size = 0;
    int m_displayWidth = 0;
    int m_fieldNo = 0;
    int m_offset = 0;
    int m_bufferOffset = -1;
    int m_bufferLength = 0;
    int m_bufferEmptyText = 0;
    bool m_visible = true;
    bool m_readOnly = false;
    bool m_required = false;
    bool m_modified = false;
    bool m_default = false;
    const void *m_validating = nullptr;
    bool m_isValidating = false;
};

} // namespace korvaf

// A field reads through its dataset; the read is done in place, as a
// walk over a dataset reads fields for every record.
#include "platform/dataset/DataSet.h"
#include "platform/dataset/ShortCopy.h"

#include <cstring>

namespace korvaf {

inline bool TField::GetData(void *buffer) const
{
    // One check says whether the value is read in place (see m_readRecord).
    if (const char *record = *m_readRecord) [[likely]]
        return ReadValueAt(record + m_bufferOffset, buffer);
    if (m_dataSet && !m_isValidating) [[likely]]
        return m_dataSet->GetFieldData(const_cast<TField *>(this), buffer);
    return GetDataOutsideRecord(buffer);
}

inline bool TField::ReadNotedValue(const char *record, void *buffer) const
{
    return ReadValueAt(record + m_bufferOffset, buffer);
}

// The width is the field's own: GCC, which inlines this into reads of
// narrower values, cannot tell and warns of the wider copies.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
#pragma GCC diagnostic ignored "-Wstringop-overflow"
inline bool TField::ReadValueAt(const char *data, void *buffer) const
{
    if (data[0] == 0)
        return false;
    // The common widths are told apart before the texts, which alone have
    // an empty value that reads as null: one zero byte for 8-bit texts,
    // two for wide ones.
    if (m_readKind == kReadWord4) {
        if (buffer)
            std::memcpy(buffer, data + 1, 4);
        return true;
    }
    if (m_readKind == kReadWord8) {
        if (buffer)
            std::memcpy(buffer, data + 1, 8);
        return true;
    }
    if (m_readKind == kReadText) {
        if (data[1] == 0 && (m_bufferEmptyText == 1 || data[2] == 0))
            return false;
    } else if (m_readKind == kReadWord2) {
        if (buffer)
            std::memcpy(buffer, data + 1, 2);
        return true;
    }
    if (buffer)
        copyShortBytes(buffer, data + 1, size_t(m_bufferLength));
    return true;
}
#pragma GCC diagnostic pop

} // namespace korvaf
