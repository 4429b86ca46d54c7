#pragma once

#include "platform/dataset/Field.h"

#include <QByteArray>

namespace korvaf {

class TStream;

// Fixed-length bytes (ftBytes, always Size bytes) and bytes of varying
// length up to Size (ftVarBytes).
class TBytesField : public TField
{
public:
    explicit TBytesField(TDataSet *dataSet = nullptr, int size = 16);

    QVariant Value() const override;
    void SetValue(const QVariant &value) override;
    QString AsString() const override;
    void SetAsString(const QString &text) override;
    virtual QByteArray AsByteArray() const;
    virtual void SetAsByteArray(const QByteArray &bytes);

protected:
    TBytesField(TDataSet *dataSet, TFieldType type, int size);
};

class TVarBytesField : public TBytesField
{
public:
    explicit TVarBytesField(TDataSet *dataSet = nullptr, int size = 16);
    QByteArray AsByteArray() const override;
    void SetAsByteArray(const QByteArray &bytes) override;
};

// A value of any size read and written through the dataset's blob stream.
// An empty blob reads as null.
class TBlobField : public TField
{
public:
    explicit TBlobField(TDataSet *dataSet = nullptr);

    bool IsBlob() const override { return true; }
    int DataSize() const override { return 0; }
    bool IsNull() const override;
    void Clear() override;
    qint64 BlobSize() const;

    QVariant Value() const override;
    void SetValue(const QVariant &value) override;
    // Memo texts are Windows-1252; other blobs give their bytes one
    // character each.
    QString AsString() const override;
    void SetAsString(const QString &text) override;
    QString DisplayText() const override;
    QByteArray AsByteArray() const;
    void SetAsByteArray(const QByteArray &bytes);
    void LoadFromStream(TStream &stream);
    void SaveToStream(TStream &stream) const;

    // For the other blob types (ftParadoxOle, ftTypedBinary, ftOraBlob...).
    TBlobField(TDataSet *dataSet, TFieldType type);
};

// Text kept as a blob.
class TMemoField : public TBlobField
{
public:
    explicit TMemoField(TDataSet *dataSet = nullptr, TFieldType type = ftMemo);
    QVariant Value() const override;
};

// A picture kept as a blob.
class TGraphicField : public TBlobField
{
public:
    explicit TGraphicField(TDataSet *dataSet = nullptr);
};

} // namespace korvaf
