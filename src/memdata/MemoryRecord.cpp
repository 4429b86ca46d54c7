/*
 * Creates, releases and reorders records in the dataset's list, and finds the blob and variant
 * values behind each data area. The list itself holds the order, so positions are searched for
 * linearly, not stored.
 */
#include "memdata/MemoryRecord.h"

#include "memdata/MemoryData.h"

#include <algorithm>

namespace korvaf {

TMemoryRecord *TMemoryRecord::Create(TMemoryData *memoryData)
{
    return CreateAttached(memoryData, true);
}

TMemoryRecord *TMemoryRecord::CreateAttached(TMemoryData *memoryData, bool updateParent)
{
    TMemoryRecord *record = memoryData->NewRecord(-1);
    if (updateParent) {
        memoryData->m_records.push_back(record);
        record->m_id = ++memoryData->m_lastID;
    }
    return record;
}

void TMemoryRecord::Free()
{
    TMemoryData *owner = m_memoryData;
    auto &records = owner->m_records;
    const auto it = std::find(records.begin(), records.end(), this);
    if (it != records.end())
        records.erase(it);
    // The pool block holds these values as raw memory, so their destructors are run by hand before
    // it is released. The dataset's record size and blob count must still be those the block was
    // laid out with.
    QByteArray *blobs = Blobs();
    for (int i = 0; i < owner->m_blobCount; ++i)
        blobs[i].~QByteArray();
    QVariant *variants = Variants();
    for (int i = 0; i < owner->m_variantCount; ++i)
        variants[i].~QVariant();
    owner->m_pool.Release(this);
}

int TMemoryRecord::Index() const
{
    if (!m_memoryData)
        return -1;
    const auto &records = m_memoryData->m_records;
    const auto it = std::find(records.begin(), records.end(), this);
    return it == records.end() ? -1 : int(it - records.begin());
}

void TMemoryRecord::SetIndex(int value)
{
    const int current = Index();
    if (current < 0 || current == value)
        return;
    auto &records = m_memoryData->m_records;
    // With five records, 9 becomes 4; after the erase four remain, so the insert lands at the end.
    value = std::clamp(value, 0, int(records.size()) - 1);
    records.erase(records.begin() + current);
    records.insert(records.begin() + value, this);
}

QByteArray *TMemoryRecord::Blobs()
{
    // Rounds up to a multiple of 8 for alignment: offset 12 plus 21 data bytes gives 33, so the
    // blobs start at 40.
    const int start = (kDataOffset + m_memoryData->m_recordSize + 7) / 8 * 8;
    return reinterpret_cast<QByteArray *>(reinterpret_cast<char *>(this) + start);
}

QVariant *TMemoryRecord::Variants()
{
    return reinterpret_cast<QVariant *>(Blobs() + m_memoryData->m_blobCount);
}

} // namespace korvaf
