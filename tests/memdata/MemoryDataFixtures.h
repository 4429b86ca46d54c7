#pragma once

#include "memdata/MemoryData.h"
#include "memdata/MemoryRecord.h"
#include "platform/core/FormatSettings.h"
#include "platform/dataset/BinaryFields.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/DatabaseError.h"
#include "platform/dataset/DateTimeFields.h"
#include "platform/dataset/NumericFields.h"
#include "platform/dataset/ObjectFields.h"
#include "platform/dataset/Stream.h"
#include "platform/dataset/StringFields.h"
#include "support/DatabaseErrorText.h"

#include <QStringList>

#include <climits>
#include <cstring>
#include <functional>

namespace korvaf::testing {

using korvaf::test::errorOf;

// The record's identity as its bookmark tells it.
inline qint32 bookmarkId(const TDataSet &ds)
{
    const TBookmark bookmark = ds.GetBookmark();
    qint32 id = 0;
    if (bookmark.size() == 4)
        std::memcpy(&id, bookmark.constData(), 4);
    return id;
}

inline TBookmark bookmarkOf(qint32 id)
{
    return TBookmark(reinterpret_cast<const char *>(&id), 4);
}

// CODICE integer, NOME text 20, opened, with the rows given.
inline void openNames(TMemoryData &md, const QStringList &names = {})
{
    forceLibraryFormats();
    md.FieldDefs().Add(QStringLiteral("CODICE"), ftInteger);
    md.FieldDefs().Add(QStringLiteral("NOME"), ftString, 20);
    md.Open();
    int code = 1;
    for (const QString &name : names) {
        md.Append();
        md.FieldByName(QStringLiteral("CODICE"))->SetAsInteger(code++);
        if (!name.isNull())
            md.FieldByName(QStringLiteral("NOME"))->SetAsString(name);
        md.Post();
    }
}

// The names "n1" .. "n<count>".
inline QStringList numberedNames(int count)
{
    QStringList names;
    for (int i = 1; i <= count; ++i)
        names.append(QStringLiteral("n%1").arg(i));
    return names;
}

// What a grid keeps on a dataset: a source, and a link holding a window of
// rows.
struct GridWindow
{
    GridWindow(TDataSet &dataSet, int rows)
    {
        source.SetDataSet(&dataSet);
        link.SetBufferCount(rows);
        link.SetDataSource(&source);
    }

    TDataSource source;
    TDataLink link;
};

inline QStringList column(TMemoryData &md, const QString &field)
{
    QStringList values;
    const TBookmark saved = md.GetBookmark();
    for (md.First(); !md.Eof(); md.Next())
        values.append(md.FieldByName(field)->AsString());
    if (!saved.isEmpty())
        md.GotoBookmark(saved);
    return values;
}

// Exposes the record protocol for the tests of its edge cases.
class OpenMemoryData : public TMemoryData
{
public:
    using TMemoryData::GetRecord;
    using TMemoryData::InternalFirst;
    using TMemoryData::InternalAddRecord;
    using TMemoryData::AllocRecordBuffer;
    using TMemoryData::FreeRecordBuffer;
    using TMemoryData::InitRecord;
};

} // namespace korvaf::testing
