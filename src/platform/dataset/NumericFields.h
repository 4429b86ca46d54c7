#pragma once

#include "platform/dataset/Field.h"

namespace korvaf {

// Whole numbers of 16, 32 or 64 bits (by the data type), with the type's
// range checked on every write. The integer and large-integer fields share
// it; neither is a kind of the other.
class TWholeNumberField : public TField
{
public:
    qint64 MinValue() const { return m_min; }
    qint64 MaxValue() const { return m_max; }

    // An int for 16 and 32 bits, a qint64 for 64.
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

protected:
    TWholeNumberField(TDataSet *dataSet, TFieldType type, qint64 min, qint64 max);
    bool ReadValue(qint64 *value) const;

private:
    qint64 m_min;
    qint64 m_max;
};

class TIntegerField : public TWholeNumberField
{
public:
    explicit TIntegerField(TDataSet *dataSet = nullptr);

protected:
    TIntegerField(TDataSet *dataSet, TFieldType type, qint64 min, qint64 max);
};

class TSmallintField : public TIntegerField
{
public:
    explicit TSmallintField(TDataSet *dataSet = nullptr);
};

class TWordField : public TIntegerField
{
public:
    explicit TWordField(TDataSet *dataSet = nullptr);
};

class TAutoIncField : public TIntegerField
{
public:
    explicit TAutoIncField(TDataSet *dataSet = nullptr);
};

class TLargeintField : public TWholeNumberField
{
public:
    explicit TLargeintField(TDataSet *dataSet = nullptr);
};

class TFloatField : public TField
{
public:
    explicit TFloatField(TDataSet *dataSet = nullptr);
    int Precision() const { return m_precision; }
    void SetPrecision(int precision) { m_precision = precision; }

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

protected:
    TFloatField(TDataSet *dataSet, TFieldType type);
    bool ReadValue(double *value) const;

private:
    int m_precision = 15;
};

// A money amount: shown with two decimals and thousands separators.
class TCurrencyField : public TFloatField
{
public:
    explicit TCurrencyField(TDataSet *dataSet = nullptr);
    QString DisplayText() const override;
};

// An exact decimal; Size is the number of decimals kept.
class TBCDField : public TField
{
public:
    explicit TBCDField(TDataSet *dataSet = nullptr, int decimals = 4);
    int Precision() const { return m_precision; }
    void SetPrecision(int precision) { m_precision = precision; }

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

private:
    bool ReadText(QByteArray *decimal) const;
    void WriteDecimal(const QByteArray &decimal);
    int m_precision = 18;
};

class TBooleanField : public TField
{
public:
    explicit TBooleanField(TDataSet *dataSet = nullptr);

    QVariant Value() const override;
    void SetValue(const QVariant &value) override;
    // "True" / "False"; empty when null.
    QString AsString() const override;
    // A text that begins "True" or "False" (any case); empty clears.
    void SetAsString(const QString &text) override;
    bool AsBoolean() const override;
    void SetAsBoolean(bool value) override;
    int AsInteger() const override;
    void SetAsInteger(int value) override;
};

} // namespace korvaf
