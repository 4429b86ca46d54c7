// The records read by position, for a view that shows any of them.

#include "memdata/MemoryData.h"
#include "memdata/MemoryRecord.h"

#include <cstring>

namespace korvaf {

int TMemoryData::ActiveRowPosition() const
{
    if (!Active() || IsEmpty())
        return -1;
    TRecordBuffer buffer = ActiveBuffer();
    if (GetBookmarkFlag(buffer) != bfCurrent)
        return -1;
    qint32 id;
    std::memcpy(&id, buffer + m_bookmarkOfs, sizeof id);
    const int count = int(m_records.size());
    // The cursor is nearly always on the active record or beside it.
    const int from = std::max(0, m_recordPos - 64);
    const int to = std::min(count, m_recordPos + 65);
    for (int i = from; i < to; ++i) {
        if (m_records[size_t(i)]->m_id == id)
            return i;
    }
    for (int i = 0; i < count; ++i) {
        if (m_records[size_t(i)]->m_id == id)
            return i;
    }
    return -1;
}

bool TMemoryData::RowPositionAccepted(int position)
{
    if (!Filtered() || !OnFilterRecord())
        return true;
    const int saved = m_recordPos;
    m_recordPos = position;
    const bool accept = FilterRecord();
    m_recordPos = saved;
    return accept;
}

} // namespace korvaf
