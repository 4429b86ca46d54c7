// Rows read by position, apart from the cursor.

#include "platform/dataset/DataSet.h"
#include "platform/dataset/DatabaseError.h"

namespace korvaf {

void TDataSet::LoadRowPosition(int, TRecordBuffer)
{
    databaseError(QStringLiteral("Il dataset non legge le righe per posizione"));
}

void TDataSet::BeginRowRead(int position)
{
    CheckActive();
    TRecordBuffer spare = TempBuffer();
    if (!spare)
        databaseError(QString::fromLatin1(dberr::NoDataFound));
    LoadRowPosition(position, spare);
    if (m_rowReadSaved < 0)
        m_rowReadSaved = m_activeRecord;
    SetActiveRecord(m_bufferCount);
}

void TDataSet::EndRowRead()
{
    if (m_rowReadSaved >= 0) {
        SetActiveRecord(m_rowReadSaved);
        m_rowReadSaved = -1;
    }
}

void TDataSet::GoToRowPosition(int position)
{
    CheckActive();
    CheckBrowseMode();
    QByteArray bookmark(m_bookmarkSize, '\0');
    LoadRowPosition(position, TempBuffer());
    GetBookmarkData(TempBuffer(), bookmark.data());
    GotoBookmark(bookmark);
}

} // namespace korvaf
