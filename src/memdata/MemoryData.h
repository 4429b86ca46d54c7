#pragma once

#include "memdata/MemoryRecord.h"
#include "memdata/RecordPool.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/ShortCopy.h"

#include <QList>
#include <QString>

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <vector>

namespace korvaf {

class TBlobField;
class TMemBlobStream;
class TMemoryRecord;

// A dataset that keeps all of its records in memory: opened over field
// definitions or persistent fields, filled by append, insert or by copying
// another dataset, then browsed, edited, located, filtered and sorted.
//
// A stored record's data area holds one slot per field definition of a
// kept non-blob type: a flag byte (1 = has a value) and the value in its
// native buffer format (FieldBuffers.h). A record buffer is the data area,
// the calculated fields, the bookmark (the record's identity and a flag)
// and the blob and variant values.
class TMemoryData : public TDataSet
{
    Q_OBJECT

public:
    explicit TMemoryData(QObject *owner = nullptr);
    ~TMemoryData() override;

    // Whether the component keeps values of the type; the blob types are
    // kept apart from the data area.
    static bool IsSupportedType(TFieldType type);
    static bool IsBlobType(TFieldType type);
    // Bytes of a value in the data area (0 for blobs' data area share and
    // for unsupported types: see the table in MemoryData.cpp).
    static int FieldDataLength(TFieldType type, int size);

    // --- operations
    // Frees every record (the identities start again; the auto-increment
    // counter goes on). Only when active; a pending edit is ended first.
    void EmptyTable();
    // Takes the structure of `source` (nullptr: no structure); the dataset
    // must be closed.
    void CopyStructure(TDataSet *source);
    // Appends records of `source` (mode 0: after taking its structure);
    // `recordCount` >= 1 copies at most that many from its current record,
    // otherwise all from its first. Returns the number appended.
    int LoadFromDataSet(TDataSet *source, int recordCount, int mode);
    // Sorts the records on the fields (names separated by ";").
    void SortOnFields(const QString &fieldNames, bool caseInsensitive = false,
                      bool descending = false);
    bool Locate(const QString &keyFields, const QVariant &keyValues,
                TLocateOptions options) override;

    int Capacity() const;
    void SetCapacity(int value);

    // --- navigation
    // TDataSet::Next. A walk over a plain TMemoryData with no filter that
    // nothing watches copies each record here, with no virtual call: no
    // descendant can have given GetRecord a rule of its own.
    [[gnu::always_inline]] void Next()
    {
        if (m_plainSteps && !Filtered() && QuietStepAllowed()) [[likely]] {
            TRecordBuffer buffer = BeginQuietStep();
            EndQuietStep(NextPlainRecord(buffer));
        } else {
            NextAnyWay();
        }
    }

    // Appends a record with every field empty, outside any edit (no
    // events, no checks, the cursor stays): its data area, for a reader
    // that fills a table just opened slot by slot (SlotOffset) before it
    // shows it (First).
    char *AppendBlankRecord() { return NewRecord(int(m_records.size()))->Data(); }

    // --- the stored records
    int RecordsCount() const { return int(m_records.size()); }
    TMemoryRecord *Records(int index) const { return m_records.at(size_t(index)); }
    int RecordPos() const { return m_recordPos; }
    int RecordSize() const { return m_recordSize; }
    int BookmarkOfs() const { return m_bookmarkOfs; }
    int BlobOfs() const { return m_blobOfs; }
    int RecBufSize() const { return m_recBufSize; }
    // The start of the field's slot in the data area; -1 when it has none.
    int SlotOffset(const TField *field) const;
    bool CaseInsensitiveSort() const { return m_caseInsensitiveSort; }
    bool DescendingSort() const { return m_descendingSort; }
    const QList<TField *> *IndexList() const { return m_indexList.get(); }

    // --- overrides of the dataset model
    bool GetFieldData(TField *field, void *buffer) override;
    void SetFieldData(TField *field, const void *buffer) override;
    TStream *CreateBlobStream(TField *field, TBlobStreamMode mode) override;
    void CloseBlob(TField *field) override;
    bool GetCurrentRecord(TRecordBuffer buffer) override;
    bool BookmarkValid(const TBookmark &bookmark) const override;
    int CompareBookmarks(const TBookmark &b1, const TBookmark &b2) const override;
    bool GetIsIndexField(TField *field) const override;
    bool IsSequenced() const override;
    void SetFiltered(bool filtered) override;
    void SetOnFilterRecord(TFilterRecordEvent handler) override;
    void SetRecNo(int value) override;
    // Rows by position: every record, in the current order.
    bool HasRowPositions() const override { return true; }
    int RowPositionCount() const override { return int(m_records.size()); }
    int ActiveRowPosition() const override;
    bool RowPositionAccepted(int position) override;

    // --- new virtual operations
    // The buffer the fields read and write in the current state.
    virtual bool GetActiveRecBuf(TRecordBuffer &buffer) const;
    virtual void SetMemoryRecordData(TRecordBuffer buffer, int pos);
    virtual void SetAutoIncFields(TRecordBuffer buffer);
    virtual int CompareRecords(const TMemoryRecord *item1, const TMemoryRecord *item2) const;

protected:
    TRecordBuffer AllocRecordBuffer() override;
    void FreeRecordBuffer(TRecordBuffer &buffer) override;
    void GetBookmarkData(TRecordBuffer buffer, void *data) const override;
    void SetBookmarkData(TRecordBuffer buffer, const void *data) override;
    TBookmarkFlag GetBookmarkFlag(TRecordBuffer buffer) const override;
    void SetBookmarkFlag(TRecordBuffer buffer, TBookmarkFlag flag) override;
    TGetResult GetRecord(TRecordBuffer buffer, TGetMode mode, bool doCheck) override;
    int GetRecordSize() const override { return m_recordSize; }
    int GetRecordCount() const override;
    int GetRecNo() const override;
    void InternalAddRecord(TRecordBuffer buffer, bool append) override;
    void InternalClose() override;
    void InternalDelete() override;
    void InternalFirst() override;
    void InternalLast() override;
    void InternalGotoBookmark(const void *bookmark) override;
    void InternalSetToRecord(TRecordBuffer buffer) override;
    void InternalHandleException() override;
    void InternalInitFieldDefs() override {}
    void InternalInitRecord(TRecordBuffer buffer) override;
    void InternalOpen() override;
    void InternalPost() override;
    bool IsCursorOpen() const override { return m_cursorOpen; }
    void InitRecord(TRecordBuffer buffer) override;
    void ClearCalcFields(TRecordBuffer buffer) override;
    void OpenCursor(bool infoQuery) override;
    void LoadRowPosition(int position, TRecordBuffer buffer) override;

private:
    friend class TMemoryRecord;
    friend class TMemBlobStream;

    // Where a field definition's value lives.
    struct Slot
    {
        int offset = 0;      // of the flag byte in the data area
        int length = 0;      // of the value after it
        TFieldType type = ftUnknown;
        int variant = -1;    // index among the variant values, for ftVariant
        bool present = false;
    };

    static constexpr qint32 kNoID = INT_MIN;

    void BuildSlots();
    void ComputeBufferOffsets();
    const Slot *SlotOf(const TField *field) const;
    // The buffer the fields read while browsing.
    TRecordBuffer BrowseBuffer() const { return IsEmpty() ? nullptr : ActiveBuffer(); }
    // GetFieldData in any state, for any field.
    bool ReadFieldData(TField *field, void *buffer);
    // Whether the filter handler accepts the current record. One that
    // raises rejects it; its failure is handed to the application's handler
    // once, not again for every record, until the filter is set anew.
    bool FilterRecord();
    // GetRecord for every mode, filter and kind of record.
    [[gnu::noinline]] TGetResult GetRecordAnyWay(TRecordBuffer buffer, TGetMode mode,
                                                 bool doCheck);
    void RecordToBuffer(TMemoryRecord *record, TRecordBuffer buffer);
    // GetRecord's gmNext when the records need nothing but their copy
    // (m_plainRecords and no filter): false at the end.
    [[gnu::always_inline]] inline bool NextPlainRecord(TRecordBuffer buffer);
    // TDataSet::Next, for the steps Next does not take in place.
    [[gnu::noinline]] void NextAnyWay();
    // Notes what m_plainRecords and m_plainSteps depend on.
    void UpdatePlainRecords();
    TMemoryRecord *NewRecord(int index);
    void ClearRecords();
    void FreeIndexList();
    void Sort();
    void QuickSort(int left, int right);
    void QuickSortByPrefix();
    void RelayRecords();
    quint64 SortPrefix(const TMemoryRecord *record, size_t key) const;
    bool FastLocate(const QList<TField *> &fields, const QVariant &keyValues,
                    TLocateOptions options, bool *handled);
    QByteArray *BufferBlobs(TRecordBuffer buffer) const;
    QVariant *BufferVariants(TRecordBuffer buffer) const;
    int BookmarkIdOf(TRecordBuffer buffer) const;

    std::vector<TMemoryRecord *> m_records;
    std::vector<Slot> m_slots;
    std::unique_ptr<QList<TField *>> m_indexList;
    std::vector<Slot> m_sortSlots;
    // Where the auto-increment fields' slots start.
    std::vector<int> m_autoIncOffsets;
    RecordPool m_pool;
    int m_recordPos = -1;
    bool m_filterFailureTold = false;
    int m_recordSize = 0;
    int m_bookmarkOfs = 0;
    int m_blobOfs = 0;
    int m_recBufSize = 0;
    int m_blobCount = 0;
    int m_variantCount = 0;
    qint32 m_lastID = kNoID;
    qint32 m_autoInc = 1;
    bool m_cursorOpen = false;
    // Set at open when the dataset is a plain TMemoryData: no descendant
    // can have given GetActiveRecBuf a rule of its own.
    bool m_ownActiveBufferRule = false;
    // A record is its data area and identity: no calculated field, no
    // blob or variant value kept beside it.
    bool m_plainRecords = false;
    // m_plainRecords on a plain TMemoryData (m_ownActiveBufferRule).
    bool m_plainSteps = false;
    bool m_caseInsensitiveSort = false;
    bool m_descendingSort = false;
};

inline bool TMemoryData::NextPlainRecord(TRecordBuffer buffer)
{
    const int count = int(m_records.size());
    if (m_recordPos >= count - 1)
        return false;
    ++m_recordPos;
    const TMemoryRecord *record = m_records[size_t(m_recordPos)];
    // Records moved by inserts and deletes lie anywhere in memory: fetch
    // the one a walk reads a few steps on while this one is copied.
    __builtin_prefetch(m_records[size_t(std::min(m_recordPos + 8, count - 1))]->Data());
    copyShortBytes(buffer, record->Data(), size_t(m_recordSize));
    // The bookmark info in one store: the identity, then the flag and the
    // padding after it.
    const quint64 bookmark = quint32(record->m_id) | quint64(bfCurrent) << 32;
    std::memcpy(buffer + m_bookmarkOfs, &bookmark, sizeof bookmark);
    return true;
}

} // namespace korvaf
