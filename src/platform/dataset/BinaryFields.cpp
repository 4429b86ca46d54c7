/*
 * Turns the stored form of byte and blob fields into byte arrays and builds the variant and text
 * forms on those. Byte fields move a record buffer through GetData and SetData, while blob fields
 * open a stream from the dataset for each access and keep no bytes themselves. Text crosses to and
 * from Windows-1252 on the way.
 */
#include "platform/dataset/BinaryFields.h"

#include "platform/dataset/DataSet.h"
#include "platform/dataset/DatabaseError.h"
#include "platform/dataset/Stream.h"
#include "platform/text/Win1252.h"

#include <QVarLengthArray>

#include <cstring>
#include <memory>

namespace korvaf {

// --- bytes

TBytesField::TBytesField(TDataSet *dataSet, int size) : TBytesField(dataSet, ftBytes, size) {}

TBytesField::TBytesField(TDataSet *dataSet, TFieldType type, int size)
    : TField(dataSet, type, size)
{
}

QByteArray TBytesField::AsByteArray() const
{
    QVarLengthArray<char, 256> buffer(qMax(1, DataSize()));
    // No data gives an empty array; Value asks IsNull to tell that from real bytes.
    if (!GetData(buffer.data()))
        return QByteArray();
    return QByteArray(buffer.data(), DataSize());
}

void TBytesField::SetAsByteArray(const QByteArray &bytes)
{
    QVarLengthArray<char, 256> buffer(qMax(1, DataSize()));
    // Short input is padded with zeros and long input is cut: in a field of size 16, 5 bytes are
    // followed by 11 zeros.
    std::memset(buffer.data(), 0, size_t(buffer.size()));
    std::memcpy(buffer.data(), bytes.constData(), size_t(qMin<qsizetype>(bytes.size(), Size())));
    SetData(buffer.data());
}

QVariant TBytesField::Value() const
{
    const QByteArray bytes = AsByteArray();
    return IsNull() ? QVariant() : QVariant(bytes);
}

void TBytesField::SetValue(const QVariant &value)
{
    if (value.isNull())
        Clear();
    else if (value.typeId() == QMetaType::QString)
        SetAsString(value.toString());
    else
        SetAsByteArray(value.toByteArray());
}

// AsByteArray and SetAsByteArray are virtual, so TVarBytesField inherits the text and variant
// conversions and replaces only the buffer layout.
QString TBytesField::AsString() const { return fromWin1252(AsByteArray()); }
void TBytesField::SetAsString(const QString &text) { SetAsByteArray(toWin1252(text)); }

TVarBytesField::TVarBytesField(TDataSet *dataSet, int size)
    : TBytesField(dataSet, ftVarBytes, size)
{
}

QByteArray TVarBytesField::AsByteArray() const
{
    QVarLengthArray<char, 256> buffer(DataSize());
    if (!GetData(buffer.data()))
        return QByteArray();
    // The buffer starts with a 16-bit length in the machine's byte order, followed by the data.
    // The length is capped at Size, so a wrong stored value cannot claim more than the field
    // holds.
    quint16 length = 0;
    std::memcpy(&length, buffer.data(), 2);
    length = quint16(qMin<int>(length, Size()));
    return QByteArray(buffer.data() + 2, length);
}

void TVarBytesField::SetAsByteArray(const QByteArray &bytes)
{
    QVarLengthArray<char, 256> buffer(DataSize());
    // The bytes after the data are zeroed, so nothing undefined reaches the record: 5 bytes in a
    // field of size 16 give the length 5, the data and zeros behind it.
    std::memset(buffer.data(), 0, size_t(buffer.size()));
    const quint16 length = quint16(qMin<qsizetype>(bytes.size(), Size()));
    std::memcpy(buffer.data(), &length, 2);
    std::memcpy(buffer.data() + 2, bytes.constData(), length);
    SetData(buffer.data());
}

// --- blobs

TBlobField::TBlobField(TDataSet *dataSet) : TBlobField(dataSet, ftBlob) {}

TBlobField::TBlobField(TDataSet *dataSet, TFieldType type) : TField(dataSet, type, 0) {}

TMemoField::TMemoField(TDataSet *dataSet, TFieldType type) : TBlobField(dataSet, type) {}

TGraphicField::TGraphicField(TDataSet *dataSet) : TBlobField(dataSet, ftGraphic) {}

QByteArray TBlobField::AsByteArray() const
{
    if (!DataSet())
        databaseError(QString::fromLatin1(dberr::DataSetClosed));
    // CreateBlobStream wants a non-const field, hence the cast; the stream is opened for reading
    // only. The caller owns it, and unique_ptr deletes it on every way out.
    std::unique_ptr<TStream> stream(
        DataSet()->CreateBlobStream(const_cast<TBlobField *>(this), bmRead));
    // No stream counts as an empty blob, which Value then reports as null.
    if (!stream)
        return QByteArray();
    stream->SetPosition(0);
    return stream->ReadAll();
}

void TBlobField::SetAsByteArray(const QByteArray &bytes)
{
    if (!DataSet())
        databaseError(QString::fromLatin1(dberr::DataSetClosed));
    std::unique_ptr<TStream> stream(DataSet()->CreateBlobStream(this, bmWrite));
    if (stream)
        stream->WriteAll(bytes);
}

// Opens a stream just to ask its size, so each IsNull costs one too. Without a dataset the answer
// is 0, which lets IsNull and DisplayText work on a detached field.
qint64 TBlobField::BlobSize() const
{
    if (!DataSet())
        return 0;
    std::unique_ptr<TStream> stream(
        DataSet()->CreateBlobStream(const_cast<TBlobField *>(this), bmRead));
    return stream ? stream->Size() : 0;
}

bool TBlobField::IsNull() const
{
    return BlobSize() == 0;
}

void TBlobField::Clear()
{
    // There is no separate null mark: writing zero bytes is what makes the blob null.
    SetAsByteArray(QByteArray());
}

void TBlobField::LoadFromStream(TStream &stream)
{
    // The whole stream is taken, wherever its position stood.
    stream.SetPosition(0);
    SetAsByteArray(stream.ReadAll());
}

void TBlobField::SaveToStream(TStream &stream) const
{
    stream.WriteAll(AsByteArray());
}

QVariant TBlobField::Value() const
{
    // Applies the same rule as IsNull to the bytes already read, which saves opening a second
    // stream.
    const QByteArray bytes = AsByteArray();
    return bytes.isEmpty() ? QVariant() : QVariant(bytes);
}

void TBlobField::SetValue(const QVariant &value)
{
    if (value.isNull())
        Clear();
    else if (value.typeId() == QMetaType::QString)
        SetAsString(value.toString());
    else
        SetAsByteArray(value.toByteArray());
}

QString TBlobField::AsString() const { return fromWin1252(AsByteArray()); }
void TBlobField::SetAsString(const QString &text) { SetAsByteArray(toWin1252(text)); }

// A filled memo shows as "(MEMO)" and an empty one as "(memo)"; the content itself is not shown.
QString TBlobField::DisplayText() const
{
    QString name;
    switch (DataType()) {
    case ftMemo: case ftFmtMemo: case ftOraClob: name = QStringLiteral("memo"); break;
    case ftGraphic: name = QStringLiteral("graphic"); break;
    default: name = QStringLiteral("blob");
    }
    // Upper case when the blob holds something.
    return QLatin1Char('(') + (IsNull() ? name : name.toUpper()) + QLatin1Char(')');
}

// Gives text where the base class gives raw bytes. SetValue takes it back through its string
// branch, so a value copied between memos keeps its Windows-1252 characters.
QVariant TMemoField::Value() const
{
    const QByteArray bytes = AsByteArray();
    return bytes.isEmpty() ? QVariant() : QVariant(fromWin1252(bytes));
}

} // namespace korvaf
