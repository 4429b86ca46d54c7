#pragma once

#include <QByteArray>
#include <QVariant>

namespace korvaf {

class TMemoryData;

// One stored record of a TMemoryData. It is one block of memory: this
// header, the data area (TMemoryData::RecordSize bytes, laid out as the
// dataset's slots) and, after it, one byte string per blob field and one
// value per variant field. Blocks come from the dataset's record pool;
// create and free records only through these functions.
class TMemoryRecord
{
public:
    // A new record appended to the dataset's list with the next identity.
    static TMemoryRecord *Create(TMemoryData *memoryData);
    // A new record; with `updateParent` appended to the list with the next
    // identity, else outside the list (identity 0) until the dataset puts
    // it there.
    static TMemoryRecord *CreateAttached(TMemoryData *memoryData, bool updateParent);
    // Takes the record out of its dataset's list and releases it.
    void Free();

    TMemoryData *MemoryData() const { return m_memoryData; }
    qint32 ID() const { return m_id; }
    // Position in the dataset's list; -1 when the record is not in it.
    int Index() const;
    // Moves the record within the list.
    void SetIndex(int value);

    // The data area starts right after the identity (values are read and
    // written with memcpy, so it needs no alignment).
    static constexpr int kDataOffset = sizeof(void *) + sizeof(qint32);
    char *Data() { return reinterpret_cast<char *>(this) + kDataOffset; }
    const char *Data() const { return reinterpret_cast<const char *>(this) + kDataOffset; }
    QByteArray *Blobs();
    QVariant *Variants();

private:
    friend class TMemoryData;
    TMemoryRecord() = default;
    ~TMemoryRecord() = default;

    TMemoryData *m_memoryData = nullptr;
    qint32 m_id = 0;
};


} // namespace korvaf
