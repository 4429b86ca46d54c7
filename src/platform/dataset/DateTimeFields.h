#pragma once

#include "platform/dataset/Field.h"

namespace korvaf {

// A date and time; TDateField and TTimeField keep only their part. The
// texts follow the library's short date and time formats.
class TDateTimeField : public TField
{
public:
    explicit TDateTimeField(TDataSet *dataSet = nullptr);

    QVariant Value() const override;
    void SetValue(const QVariant &value) override;
    QString AsString() const override;
    void SetAsString(const QString &text) override;
    QDateTime AsDateTime() const override;
    void SetAsDateTime(const QDateTime &value) override;
    // Days since 30/12/1899 with the time as the fraction, as the host's
    // programs count dates.
    double AsFloat() const override;
    void SetAsFloat(double value) override;

protected:
    TDateTimeField(TDataSet *dataSet, TFieldType type);
    // The value and whether the field has one.
    bool ReadValue(QDateTime *value) const;
};

class TDateField : public TDateTimeField
{
public:
    explicit TDateField(TDataSet *dataSet = nullptr);
};

class TTimeField : public TDateTimeField
{
public:
    explicit TTimeField(TDataSet *dataSet = nullptr);
};

} // namespace korvaf
