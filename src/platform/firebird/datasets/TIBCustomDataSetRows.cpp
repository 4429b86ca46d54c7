// The fetched rows read by position, for a view that shows any of them.

#include "platform/firebird/datasets/TIBCustomDataSet.h"

namespace korvaf {

bool TIBCustomDataSet::FetchMoreRowPositions()
{
    if (!m_cursorOpen)
        return false;
    // Success is judged by the growth of the store and not by the result of fetchBatch.
    const int before = m_store.count();
    fetchBatch();
    return m_store.count() > before;
}

int TIBCustomDataSet::ActiveRowPosition() const
{
    if (!Active() || IsEmpty())
        return -1;
    TRecordBuffer buffer = ActiveBuffer();
    if (GetBookmarkFlag(buffer) != bfCurrent)
        return -1;
    // Counts from 0, unlike GetRecNo.
    return m_store.positionOf(bookmarkOf(buffer), m_position);
}

bool TIBCustomDataSet::RowPositionAccepted(int position)
{
    if (!Filtered() || !OnFilterRecord())
        return true;
    // The test uses the shared temporary buffer and overwrites it. m_position is not touched, so a
    // view can test rows without moving the cursor.
    TRecordBuffer spare = TempBuffer();
    loadRecord(spare, position);
    return acceptRecord(spare);
}

void TIBCustomDataSet::LoadRowPosition(int position, TRecordBuffer buffer)
{
    loadRecord(buffer, position);
}

} // namespace korvaf
