#pragma once

#include "platform/dataset/Field.h"
#include "platform/dataset/Fields.h"

namespace korvaf {

// A value of any kind, kept as a QVariant (ftVariant).
class TVariantField : public TField
{
public:
    explicit TVariantField(TDataSet *dataSet = nullptr);

    QVariant Value() const override;
    void SetValue(const QVariant &value) override;
    QString AsString() const override;
    void SetAsString(const QString &text) override;
    int AsInteger() const override;
    void SetAsInteger(int value) override;
    qint64 AsLargeInt() const override;
    void SetAsLargeInt(qint64 value) override;
    double AsFloat() const override;
    void SetAsFloat(double value) override;
    QDateTime AsDateTime() const override;
    void SetAsDateTime(const QDateTime &value) override;
    bool AsBoolean() const override;
    void SetAsBoolean(bool value) override;
};

// A field made of parts: each part is a field of its own, named
// "Object.Part" in full; the object field keeps no data itself.
class TObjectField : public TField
{
public:
    ~TObjectField() override;
    TFields &Fields() { return m_fields; }
    const TFields &Fields() const { return m_fields; }
    // Makes `part` a part of this field (it is then owned here).
    void AddPart(TField *part);

    QVariant Value() const override;
    QString AsString() const override;
    bool IsNull() const override;

protected:
    TObjectField(TDataSet *dataSet, TFieldType type);

private:
    TFields m_fields;
};

class TADTField : public TObjectField
{
public:
    explicit TADTField(TDataSet *dataSet = nullptr);
};

} // namespace korvaf
