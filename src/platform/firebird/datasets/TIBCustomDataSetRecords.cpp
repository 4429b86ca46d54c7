// Record buffers, the cursor over the fetched rows, bookmarks and filters.
#include "platform/firebird/datasets/TIBCustomDataSet.h"

#include "platform/dataset/DatabaseError.h"

#include <cstring>

namespace korvaf {

namespace {

// Behind the row and the calculated fields, a buffer holds its bookmark
// (the row's slot) and its bookmark flag.
struct BufferTail
{
    qint32 slot;
    char flag;
};

} // namespace

// The buffer comes from new[] and must go back through FreeRecordBuffer, which uses delete[] and
// clears the caller's pointer.
TRecordBuffer TIBCustomDataSet::AllocRecordBuffer()
{
    auto *buffer = new char[size_t(m_bufferSize)];
    std::memset(buffer, 0, size_t(m_bufferSize));
    return buffer;
}

void TIBCustomDataSet::FreeRecordBuffer(TRecordBuffer &buffer)
{
    delete[] buffer;
    buffer = nullptr;
}

void TIBCustomDataSet::GetBookmarkData(TRecordBuffer buffer, void *data) const
{
    // The last five bytes of a buffer are four for the slot and one for the flag. With a buffer
    // size of 105, the slot is in bytes 100 to 103 and the flag in byte 104. The size need not be
    // a multiple of four, so the slot is copied with memcpy and not read through a pointer.
    std::memcpy(data, buffer + m_bufferSize - 5, sizeof(qint32));
}

void TIBCustomDataSet::SetBookmarkData(TRecordBuffer buffer, const void *data)
{
    std::memcpy(buffer + m_bufferSize - 5, data, sizeof(qint32));
}

TBookmarkFlag TIBCustomDataSet::GetBookmarkFlag(TRecordBuffer buffer) const
{
    return TBookmarkFlag(buffer[m_bufferSize - 1]);
}

void TIBCustomDataSet::SetBookmarkFlag(TRecordBuffer buffer, TBookmarkFlag flag)
{
    buffer[m_bufferSize - 1] = char(flag);
}

int TIBCustomDataSet::bookmarkOf(TRecordBuffer buffer) const
{
    return bookmarkFromData(buffer + m_bufferSize - 5);
}

// A bookmark holds the slot of a row and not its position, so it still finds the row after others
// were inserted or removed before it.
int TIBCustomDataSet::bookmarkFromData(const void *data) const
{
    qint32 slot;
    std::memcpy(&slot, data, sizeof slot);
    return slot;
}

void TIBCustomDataSet::ClearCalcFields(TRecordBuffer buffer)
{
    std::memset(buffer + m_calcOffset, 0, size_t(CalcFieldsSize()));
}

// The position must be one the store has. The order of the steps matters: GetCalcFields runs last
// because its handler may read the fields of this buffer, so the row must be there and the old
// calculated values gone.
void TIBCustomDataSet::loadRecord(TRecordBuffer buffer, int position)
{
    const int slot = m_store.slotAt(position);
    const char *row = m_store.row(slot);
    // A one-way cursor may have released the bytes of a row that still has a position.
    if (!row)
        databaseError(
            QStringLiteral("Record non più disponibile: il cursore va in un solo senso"));
    std::memcpy(buffer, row, size_t(m_layout.rowSize()));
    const qint32 bookmark = slot;
    std::memcpy(buffer + m_bufferSize - 5, &bookmark, sizeof bookmark);
    buffer[m_bufferSize - 1] = char(bfCurrent);
    ClearCalcFields(buffer);
    GetCalcFields(buffer);
}

bool TIBCustomDataSet::acceptRecord(TRecordBuffer buffer)
{
    if (!Filtered() || !OnFilterRecord())
        return true;
    // In dsFilter, currentBuffer returns m_filterBuffer, so the handler reads the record under
    // test through the ordinary fields. A record is accepted unless the handler says otherwise.
    const TDataSetState saved = SetTempState(dsFilter);
    m_filterBuffer = buffer;
    bool accept = true;
    try {
        // On an exception the state and the buffer pointer are put back before it goes on.
        // Otherwise the dataset would stay in dsFilter and read its fields from a buffer that is
        // no longer under test.
        OnFilterRecord()(*this, accept);
    } catch (...) {
        m_filterBuffer = nullptr;
        RestoreState(saved);
        throw;
    }
    m_filterBuffer = nullptr;
    RestoreState(saved);
    return accept;
}

// Moves m_position, loads the row and repeats until the filter accepts one. Position -1 stands
// before the first row and m_store.count() behind the last fetched one.
TGetResult TIBCustomDataSet::GetRecord(TRecordBuffer buffer, TGetMode mode, bool doCheck)
{
    for (;;) {
        switch (mode) {
        case gmNext:
            // From -1 the next position is 0. ensureRow is asked for the row first, and if there
            // is none the cursor is placed behind the end.
            if (!ensureRow(qMax(m_position + 1, 0))) {
                m_position = m_store.count();
                return grEOF;
            }
            m_position = qMax(m_position + 1, 0);
            break;
        case gmPrior: {
            // A one-way cursor has no rows behind; from after the end it
            // steps onto the last one (Last shows it).
            const bool fromEnd = m_position >= m_store.count();
            if (m_position <= 0 || (m_uniDirectional && !fromEnd)) {
                m_position = -1;
                return grBOF;
            }
            // From behind the end this gives the last row: with 5 rows, position 5 becomes 4.
            m_position = qMin(m_position, m_store.count()) - 1;
            if (m_uniDirectional && !m_store.row(m_store.slotAt(m_position))) {
                m_position = -1;
                return grBOF;
            }
            break;
        }
        case gmCurrent:
            if (m_position < 0 || !ensureRow(m_position)
                || !m_store.row(m_store.slotAt(m_position))) {
                if (doCheck)
                    databaseError(QString::fromLatin1(dberr::NoDataFound));
                return grError;
            }
            break;
        }
        loadRecord(buffer, m_position);
        if (acceptRecord(buffer))
            return grOK;
        // gmCurrent does not move, so going round again would test the same rejected row forever.
        if (mode == gmCurrent)
            return grError;
    }
}

int TIBCustomDataSet::GetRecordCount() const
{
    // Counts the rows in the store so far, including those the filter rejects. The number grows
    // while more are fetched.
    return m_store.count();
}

// Record numbers start at 1, and -1 stands for no current row, as for one being inserted. The
// number is the place in the store, so rows hidden by a filter leave gaps.
int TIBCustomDataSet::GetRecNo() const
{
    if (!Active() || IsEmpty())
        return -1;
    TRecordBuffer buffer = ActiveBuffer();
    if (GetBookmarkFlag(buffer) != bfCurrent)
        return -1;
    return m_store.positionOf(bookmarkOf(buffer), m_position) + 1;
}

void TIBCustomDataSet::SetRecNo(int value)
{
    CheckBrowseMode();
    // Rows are fetched up to the wanted one. A number below 1 or past the end is ignored without
    // an error.
    if (value < 1 || !ensureRow(value - 1) || value == RecNo())
        return;
    DoBeforeScroll();
    m_position = value - 1;
    Resync(TResyncMode(rmExact) | rmCenter);
    DoAfterScroll();
}

bool TIBCustomDataSet::IsSequenced() const
{
    // Before all rows are fetched the count is not final, and with a filter the numbers have gaps.
    return m_allFetched && !Filtered();
}

void TIBCustomDataSet::InternalFirst()
{
    if (m_uniDirectional && m_store.count() > 0 && !m_store.row(m_store.slotAt(0))) {
        // The first rows are gone: read the result again.
        m_select.Close();
        executeSelect();
        fetchBatch();
    }
    m_position = -1;
}

void TIBCustomDataSet::InternalLast()
{
    // Reads the whole remaining result, which can take long for a large one. The cursor ends
    // behind the last row, ready for gmPrior.
    while (fetchBatch()) {
    }
    m_position = m_store.count();
}

void TIBCustomDataSet::InternalGotoBookmark(const void *bookmark)
{
    m_position = m_store.positionOf(bookmarkFromData(bookmark), m_position);
}

void TIBCustomDataSet::InternalSetToRecord(TRecordBuffer buffer)
{
    InternalGotoBookmark(buffer + m_bufferSize - 5);
}

bool TIBCustomDataSet::BookmarkValid(const TBookmark &bookmark) const
{
    if (!m_cursorOpen || bookmark.size() != int(sizeof(qint32)))
        return false;
    const int slot = bookmarkFromData(bookmark.constData());
    // The slot must still have a position and its row must still be held. InternalGotoBookmark
    // makes neither test.
    return m_store.positionOf(slot, m_position) >= 0 && m_store.row(slot) != nullptr;
}

int TIBCustomDataSet::CompareBookmarks(const TBookmark &b1, const TBookmark &b2) const
{
    // An empty bookmark sorts before any other, and two empty ones are equal. The rest are
    // compared by position, because slot numbers need not follow the order of the rows.
    if (b1.isEmpty() || b2.isEmpty())
        return b1.isEmpty() ? (b2.isEmpty() ? 0 : -1) : 1;
    const int p1 = m_store.positionOf(bookmarkFromData(b1.constData()), m_position);
    const int p2 = m_store.positionOf(bookmarkFromData(b2.constData()), m_position);
    return p1 < p2 ? -1 : (p1 > p2 ? 1 : 0);
}

bool TIBCustomDataSet::GetCurrentRecord(TRecordBuffer buffer)
{
    if (IsEmpty() || GetBookmarkFlag(ActiveBuffer()) != bfCurrent)
        return false;
    // The cursor may have moved away from the active record, for example to fill other buffers, so
    // it is brought back before the row is read with gmCurrent.
    UpdateCursorPos();
    return GetRecord(buffer, gmCurrent, false) == grOK;
}

void TIBCustomDataSet::refilter()
{
    if (Active()) {
        CheckBrowseMode();
        First();
    }
}

void TIBCustomDataSet::SetFiltered(bool filtered)
{
    if (filtered == Filtered())
        return;
    // This comes before the change, so if it raises an exception the old filter setting stays in
    // force.
    if (Active())
        CheckBrowseMode();
    TDataSet::SetFiltered(filtered);
    refilter();
}

void TIBCustomDataSet::SetOnFilterRecord(TFilterRecordEvent handler)
{
    if (Active())
        CheckBrowseMode();
    TDataSet::SetOnFilterRecord(std::move(handler));
    // With filtering off, the handler has no say in which rows are shown, so they need not be read
    // again.
    if (Filtered())
        refilter();
}

} // namespace korvaf
