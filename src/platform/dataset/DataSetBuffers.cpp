// The ring of record buffers and the moves over it.
#include "platform/dataset/DataSet.h"

#include "platform/dataset/DataSource.h"
#include "platform/dataset/DatabaseError.h"

#include <algorithm>

namespace korvaf {

void TDataSet::UpdateBufferCount()
{
    if (!IsCursorOpen())
        return;
    int count = 1;
    for (TDataSource *source : m_dataSources) {
        for (TDataLink *link : source->DataLinks())
            count = std::max(count, link->BufferCount());
    }
    SetBufferCount(count);
}

void TDataSet::SetBufferCount(int count)
{
    if (count == m_bufferCount && !m_buffers.empty())
        return;
    m_directRecord = nullptr;
    std::vector<TRecordBuffer> old = std::move(m_buffers);
    m_buffers.clear();
    // The records kept: a window of at most `count` around the active one.
    int first = 0;
    int kept = std::min(m_recordCount, count);
    if (m_recordCount > count)
        first = std::clamp(m_activeRecord - count + 1, 0, m_recordCount - count);
    for (int i = 0; i < kept; ++i)
        m_buffers.push_back(old[size_t(first + i)]);
    for (int i = 0; i < int(old.size()); ++i) {
        if (i < first || i >= first + kept) {
            if (int(m_buffers.size()) < count + 1)
                m_buffers.push_back(old[size_t(i)]);
            else
                FreeRecordBuffer(old[size_t(i)]);
        }
    }
    while (int(m_buffers.size()) < count + 1)
        m_buffers.push_back(AllocRecordBuffer());
    const int oldCount = m_bufferCount;
    m_bufferCount = count;
    m_recordCount = kept;
    m_activeRecord = std::max(0, m_activeRecord - first);
    SyncDirectRecord();
    if (m_currentRecord >= first && m_currentRecord < first + kept)
        m_currentRecord -= first;
    else
        m_currentRecord = -1;
    for (TDataSource *source : m_dataSources) {
        for (TDataLink *link : source->DataLinks())
            link->m_firstRecord = std::max(0, link->m_firstRecord - first);
    }
    if (Active() && count > oldCount && m_recordCount > 0) {
        GetNextRecords();
        if (m_recordCount < m_bufferCount)
            SetActiveRecord(m_activeRecord + GetPriorRecords());
    }
}

void TDataSet::FreeBuffers()
{
    m_directRecord = nullptr;
    for (TRecordBuffer &buffer : m_buffers)
        FreeRecordBuffer(buffer);
    m_buffers.clear();
    m_bufferCount = 0;
    m_recordCount = 0;
    m_activeRecord = 0;
    m_currentRecord = -1;
    SyncDirectRecord();
}

void TDataSet::ReallocateBuffers()
{
    const int count = m_bufferCount;
    FreeBuffers();
    m_bufferCount = count;
    for (int i = 0; i < count + 1; ++i)
        m_buffers.push_back(AllocRecordBuffer());
}

void TDataSet::ClearBuffers()
{
    m_recordCount = 0;
    m_activeRecord = 0;
    m_currentRecord = -1;
    m_bof = m_eof = true;
    SyncDirectRecord();
}

void TDataSet::ShiftBuffer(int from, int to)
{
    TRecordBuffer buffer = m_buffers[size_t(from)];
    if (from < to)
        std::move(m_buffers.begin() + from + 1, m_buffers.begin() + to + 1,
                  m_buffers.begin() + from);
    else
        std::move_backward(m_buffers.begin() + to, m_buffers.begin() + from,
                           m_buffers.begin() + from + 1);
    m_buffers[size_t(to)] = buffer;
}

void TDataSet::MoveCursorToBuffer(int index)
{
    TRecordBuffer buffer = m_buffers[size_t(index)];
    switch (GetBookmarkFlag(buffer)) {
    case bfCurrent:
    case bfInserted:
        InternalSetToRecord(buffer);
        break;
    case bfBOF:
        InternalFirst();
        break;
    case bfEOF:
        InternalLast();
        break;
    }
    m_currentRecord = index;
}

void TDataSet::UpdateCursorPos()
{
    if (m_recordCount > 0)
        SetCurrentRecord(m_activeRecord);
}

// Every step forward fetches one record: the fetch is done in place where
// it is asked for (only this file does).
inline bool TDataSet::GetNextRecord()
{
    if (m_recordCount > 0)
        SetCurrentRecord(m_recordCount - 1);
    const bool ok = GetRecord(m_buffers[size_t(m_recordCount)], gmNext, true) == grOK;
    if (!ok) {
        CursorPosChanged();
        return false;
    }
    if (m_recordCount == m_bufferCount)
        MoveBuffer(0, m_recordCount);
    else
        SetRecordCountInBuffers(m_recordCount + 1);
    m_currentRecord = m_recordCount - 1;
    return true;
}

bool TDataSet::GetPriorRecord()
{
    if (m_recordCount > 0)
        SetCurrentRecord(0);
    const bool ok = GetRecord(m_buffers[size_t(m_recordCount)], gmPrior, true) == grOK;
    if (!ok) {
        CursorPosChanged();
        return false;
    }
    MoveBuffer(m_recordCount, 0);
    if (m_recordCount < m_bufferCount)
        SetRecordCountInBuffers(m_recordCount + 1);
    m_currentRecord = 0;
    return true;
}

int TDataSet::GetNextRecords()
{
    int fetched = 0;
    while (m_recordCount < m_bufferCount && GetNextRecord())
        ++fetched;
    return fetched;
}

int TDataSet::GetPriorRecords()
{
    int fetched = 0;
    while (m_recordCount < m_bufferCount && GetPriorRecord())
        ++fetched;
    return fetched;
}

void TDataSet::First()
{
    CheckBrowseMode();
    DoBeforeScroll();
    ClearBuffers();
    try {
        InternalFirst();
        GetNextRecords();
    } catch (...) {
        m_bof = true;
        m_eof = m_recordCount == 0;
        DataEvent(deDataSetChange);
        throw;
    }
    m_bof = true;
    m_eof = m_recordCount == 0;
    DataEvent(deDataSetChange);
    DoAfterScroll();
}

void TDataSet::Last()
{
    CheckBrowseMode();
    DoBeforeScroll();
    ClearBuffers();
    try {
        InternalLast();
        GetPriorRecords();
    } catch (...) {
        m_eof = true;
        m_bof = m_recordCount == 0;
        SetActiveRecord(std::max(0, m_recordCount - 1));
        DataEvent(deDataSetChange);
        throw;
    }
    m_eof = true;
    m_bof = m_recordCount == 0;
    SetActiveRecord(std::max(0, m_recordCount - 1));
    DataEvent(deDataSetChange);
    DoAfterScroll();
}

int TDataSet::MoveBy(int distance)
{
    CheckBrowseMode();
    int moved = 0;
    DoBeforeScroll();
    if ((distance > 0 && !m_eof) || (distance < 0 && !m_bof)) {
        m_bof = m_eof = false;
        const int oldRecordCount = m_recordCount;
        int scrolled = 0;
        try {
            while (distance > 0) {
                if (m_activeRecord < m_recordCount - 1) {
                    SetActiveRecord(m_activeRecord + 1);
                } else {
                    const bool full = m_recordCount == m_bufferCount;
                    if (!GetNextRecord()) {
                        m_eof = true;
                        break;
                    }
                    if (full)
                        ++scrolled;
                    else
                        SetActiveRecord(m_recordCount - 1);
                }
                --distance;
                ++moved;
            }
            while (distance < 0) {
                if (m_activeRecord > 0) {
                    SetActiveRecord(m_activeRecord - 1);
                } else {
                    if (!GetPriorRecord()) {
                        m_bof = true;
                        break;
                    }
                    --scrolled;
                }
                ++distance;
                --moved;
            }
        } catch (...) {
            DataEvent(deDataSetChange);
            throw;
        }
        if (m_recordCount != oldRecordCount)
            DataEvent(deDataSetChange);
        else
            DataEvent(deDataSetScroll, scrolled);
        DoAfterScroll();
    }
    return moved;
}

void TDataSet::Resync(TResyncMode mode)
{
    if (m_buffers.empty())
        return;
    TRecordBuffer spare = m_buffers[size_t(m_recordCount)];
    if (mode.testFlag(rmExact)) {
        CursorPosChanged();
        if (GetRecord(spare, gmCurrent, true) != grOK)
            databaseError(QString::fromLatin1(dberr::BookmarkNotFound));
    } else if (GetRecord(spare, gmCurrent, false) != grOK
               && GetRecord(spare, gmNext, false) != grOK
               && GetRecord(spare, gmPrior, false) != grOK) {
        ClearBuffers();
        DataEvent(deDataSetChange);
        return;
    }
    const int wanted = mode.testFlag(rmCenter) ? (m_bufferCount - 1) / 2 : m_activeRecord;
    MoveBuffer(m_recordCount, 0);
    m_recordCount = 1;
    m_currentRecord = 0;
    m_activeRecord = 0;
    m_bof = m_eof = false;
    SyncDirectRecord();
    int before = 0;
    while (before < wanted && GetPriorRecord())
        ++before;
    SetActiveRecord(before);
    GetNextRecords();
    // Near the end fewer records follow than the window can show: fill it
    // from before instead.
    if (m_recordCount < m_bufferCount)
        SetActiveRecord(m_activeRecord + GetPriorRecords());
    DataEvent(deDataSetChange);
}

void TDataSet::ResyncAt(int row)
{
    SetActiveRecord(std::clamp(row, 0, std::max(0, m_bufferCount - 1)));
    CursorPosChanged();
    Resync(TResyncMode());
}

void TDataSet::Refresh()
{
    CheckBrowseMode();
    UpdateCursorPos();
    InternalRefresh();
    Resync(TResyncMode());
}

} // namespace korvaf
