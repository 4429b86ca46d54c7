#pragma once

#include "platform/dataset/Field.h"

namespace korvaf {

// 8-bit text (Windows-1252); a longer text is cut to Size characters.
class TStringField : public TField
{
public:
    explicit TStringField(TDataSet *dataSet = nullptr, int size = 20);
    bool FixedChar() const { return DataType() == ftFixedChar; }
    void SetFixedChar(bool fixed) { SetDataType(fixed ? ftFixedChar : ftString); }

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

protected:
    TStringField(TDataSet *dataSet, TFieldType type, int size);
    // The text and whether the field has a value.
    virtual bool ReadText(QString *text) const;
};

// 16-bit text; Size counts characters.
class TWideStringField : public TStringField
{
public:
    explicit TWideStringField(TDataSet *dataSet = nullptr, int size = 20);
    void SetAsString(const QString &text) override;

protected:
    bool ReadText(QString *text) const override;
};

// A GUID as its 38-character text in braces.
class TGuidField : public TStringField
{
public:
    explicit TGuidField(TDataSet *dataSet = nullptr);
    void SetAsString(const QString &text) override;
};

} // namespace korvaf
