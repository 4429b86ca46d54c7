/*
 * Keeps every record as a block from a pool, listed in m_records, and copies it between that block
 * and the record buffers TDataSet works with. Opening fixes the layout in steps that depend on
 * each other: slots first, then buffer offsets, then the pool's block size. Navigation moves
 * m_recordPos and copies the record there into a buffer, field reads and writes touch only the
 * buffer, and posting copies the buffer back. m_recordPos is shared by navigation, filtering,
 * bookmarks and editing: -1 stands before the first record and the record count stands after the
 * last.
 */
#include "memdata/MemoryData.h"

#include "memdata/MemBlobStream.h"
#include "memdata/MemoryRecord.h"
#include "platform/dataset/BinaryFields.h"
#include "platform/dataset/DatabaseError.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/FieldBuffers.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <typeinfo>

namespace korvaf {

namespace {

// Bookmark info in a record buffer: the identity (4 bytes) and the flag
// byte, padded so that the blob values after it are aligned.
constexpr int kBookmarkInfoSize = 8;

// Zero bytes at the start of a value that make it an empty text, which
// reads as null: one for 8-bit texts, two for wide ones, none for the
// other types.
int emptyTextBytes(TFieldType type)
{
    switch (type) {
    case ftString: case ftFixedChar: case ftGuid:
        return 1;
    case ftWideString:
        return 2;
    default:
        return 0;
    }
}

bool isEmptyText(const char *value, int emptyBytes)
{
    // A wide text needs both bytes tested: U+0100 is stored as 00 01 in little-endian order, so
    // its first byte is zero though the text is not empty.
    return emptyBytes > 0 && value[0] == 0 && (emptyBytes == 1 || value[1] == 0);
}

// Most values are 2, 4 or 8 bytes: copied with a fixed size, they need no
// call.
void copyValue(void *to, const char *from, int length)
{
    switch (length) {
    case 2: std::memcpy(to, from, 2); break;
    case 4: std::memcpy(to, from, 4); break;
    case 8: std::memcpy(to, from, 8); break;
    default: std::memcpy(to, from, size_t(length)); break;
    }
}

} // namespace

TMemoryData::TMemoryData(QObject *owner) : TDataSet(owner) {}

// The pool hands out raw blocks, so the blob and variant values inside them have to be destroyed
// by ClearRecords while the record list and the pool still exist.
TMemoryData::~TMemoryData()
{
    Destroying();
    FreeIndexList();
    ClearRecords();
}

// --- types

bool TMemoryData::IsSupportedType(TFieldType type)
{
    switch (type) {
    case ftUnknown: case ftCursor: case ftArray: case ftReference: case ftDataSet:
    case ftInterface: case ftIDispatch: case ftTimeStamp: case ftFMTBcd:
        return false;
    default:
        return true;
    }
}

bool TMemoryData::IsBlobType(TFieldType type)
{
    return fieldbuf::isBlobType(type);
}

// ftString, ftFixedChar: Size + 1; ftWideString: (Size + 1) * 2;
// ftSmallint, ftWord, ftBoolean: 2; ftInteger, ftDate, ftTime, ftAutoInc: 4;
// ftFloat, ftCurrency, ftDateTime, ftLargeint: 8; ftBCD: 34; ftBytes: Size;
// ftVarBytes: Size + 2; ftADT: 0; ftVariant: 16; ftGuid: 39; blobs: 4
// (outside the data area); unsupported types: 0.
int TMemoryData::FieldDataLength(TFieldType type, int size)
{
    if (!IsSupportedType(type))
        return 0;
    // BuildSlots skips blobs before it asks for a length, so this 4 takes no room in the data
    // area.
    if (IsBlobType(type))
        return 4;
    return fieldbuf::nativeDataSize(type, size);
}

// --- layout

void TMemoryData::BuildSlots()
{
    // Gives each kept non-blob definition a flag byte and its value, packed without alignment. An
    // ftInteger followed by an ftString of size 10 gets offsets 0 and 5, and the record size is 5
    // + 12 = 17. Values may therefore start at odd addresses and must be copied with memcpy, not
    // read through a typed pointer.
    const QList<TFieldDef *> defs = FieldDefList();
    m_slots.assign(size_t(defs.size()), Slot());
    int offset = 0;
    int variants = 0;
    for (int i = 0; i < defs.size(); ++i) {
        const TFieldType type = defs[i]->DataType();
        Slot &slot = m_slots[size_t(i)];
        slot.offset = offset;
        slot.type = type;
        // The skipped definition keeps its entry, marked as not present, so that the index in
        // m_slots stays equal to the field number less one.
        if (!IsSupportedType(type) || IsBlobType(type))
            continue;
        slot.present = true;
        slot.length = FieldDataLength(type, defs[i]->Size());
        // The variant's slot still takes its length in the data area, but only the flag byte there
        // has a meaning; the value itself lives in the array of variants at this index.
        if (type == ftVariant)
            slot.variant = variants++;
        offset += slot.length + 1;
    }
    m_recordSize = offset;
    m_variantCount = variants;
}

// Needs m_recordSize, m_blobCount and m_variantCount to be final. With a record size of 17 and no
// calculated fields the bookmark starts at 17 and the blobs at (17 + 8 + 7) / 8 * 8 = 32, which
// keeps the QByteArray objects aligned.
void TMemoryData::ComputeBufferOffsets()
{
    m_bookmarkOfs = m_recordSize + CalcFieldsSize();
    m_blobOfs = (m_bookmarkOfs + kBookmarkInfoSize + 7) / 8 * 8;
    m_recBufSize = m_blobOfs + m_blobCount * int(sizeof(QByteArray))
                   + m_variantCount * int(sizeof(QVariant));
}

// Field numbers count from 1. A field numbered 0 or less, a blob and an unsupported type all give
// nullptr, so callers have to test the result.
const TMemoryData::Slot *TMemoryData::SlotOf(const TField *field) const
{
    const int index = field->FieldNo() - 1;
    if (index < 0 || index >= int(m_slots.size()) || !m_slots[size_t(index)].present)
        return nullptr;
    return &m_slots[size_t(index)];
}

int TMemoryData::SlotOffset(const TField *field) const
{
    const Slot *slot = SlotOf(field);
    return slot ? slot->offset : -1;
}

// The objects exist only in a buffer made by AllocRecordBuffer; the address alone does not
// construct them.
QByteArray *TMemoryData::BufferBlobs(TRecordBuffer buffer) const
{
    return reinterpret_cast<QByteArray *>(buffer + m_blobOfs);
}

QVariant *TMemoryData::BufferVariants(TRecordBuffer buffer) const
{
    return reinterpret_cast<QVariant *>(BufferBlobs(buffer) + m_blobCount);
}

// --- opening and closing

void TMemoryData::OpenCursor(bool infoQuery)
{
    if (!infoQuery) {
        // When there are fields already, they decide the structure: the old definitions are
        // dropped and built anew from the fields below.
        if (FieldCount() > 0)
            FieldDefs().Clear();
        if (FieldDefs().Count() == 0) {
            for (TField *field : Fields()) {
                if (field->FieldKind() == fkData && !IsSupportedType(field->DataType()))
                    databaseError(QString::fromLatin1(dberr::UnknownFieldType)
                                      .arg(field->DisplayName()));
            }
            FreeIndexList();
        }
        InitFieldDefsFromFields();
        BuildSlots();
    }
    // UpdatePlainRecords reads this flag, so it must be set before InternalOpen runs. If opening
    // fails, both the flag and what was derived from it are taken back.
    m_cursorOpen = true;
    try {
        TDataSet::OpenCursor(infoQuery);
    } catch (...) {
        m_cursorOpen = false;
        UpdatePlainRecords();
        throw;
    }
}

void TMemoryData::InternalOpen()
{
    SetBookmarkSize(sizeof(qint32));
    if (FieldCount() == 0)
        CreateFields();
    BindFields(true);
    // The slots are built again here because CreateFields and BindFields come first, and the loop
    // below finds each slot through the field's number.
    BuildSlots();
    // The exact type is compared, so a descendant gets false even if it overrides nothing, and its
    // reads then go through the virtual GetActiveRecBuf.
    m_ownActiveBufferRule = typeid(*this) == typeid(TMemoryData);
    SetDirectReads(m_ownActiveBufferRule);
    m_blobCount = BlobFieldCount();
    m_autoIncOffsets.clear();
    for (TField *field : FieldList()) {
        const Slot *slot = field->FieldNo() > 0 ? SlotOf(field) : nullptr;
        // Field reads find a data field's value at once; a variant value
        // lives beside the data area and is looked up.
        if (slot && slot->variant < 0)
            SetFieldBuffer(field, slot->offset, slot->length, emptyTextBytes(slot->type));
        // Only the slot's start is kept, so SetAutoIncFields can write the counter without looking
        // up any field.
        if (slot && field->FieldKind() == fkData && field->DataType() == ftAutoInc)
            m_autoIncOffsets.push_back(slot->offset);
    }
    ComputeBufferOffsets();
    // The header and data area are rounded up to a multiple of 8 so that the blob values after
    // them are aligned: 45 bytes become 48. The size must be set before the first NewRecord, which
    // fills the whole block.
    m_pool.SetBlockSize(size_t((TMemoryRecord::kDataOffset + m_recordSize + 7) / 8 * 8)
                        + size_t(m_blobCount) * sizeof(QByteArray)
                        + size_t(m_variantCount) * sizeof(QVariant));
    UpdatePlainRecords();
    InternalFirst();
}

// Has to run after every change to the cursor flag, the calculated fields or the blob and variant
// counts. With a stale true, NextPlainRecord would copy the data area and leave calculated, blob
// and variant values of an earlier record in the buffer.
void TMemoryData::UpdatePlainRecords()
{
    m_plainRecords = m_cursorOpen && !HasCalcFields() && m_blobCount == 0 && m_variantCount == 0;
    m_plainSteps = m_plainRecords && m_ownActiveBufferRule;
}

void TMemoryData::InternalClose()
{
    // Records go first, while the blob and variant counts still describe their blocks. The
    // auto-increment counter restarts here, so a reopened dataset counts from 1 again.
    ClearRecords();
    m_autoInc = 1;
    BindFields(false);
    DestroyFields();
    FreeIndexList();
    m_cursorOpen = false;
    UpdatePlainRecords();
}

void TMemoryData::InternalHandleException()
{
    TDataSet::InternalHandleException();
}

// --- records

TMemoryRecord *TMemoryData::NewRecord(int index)
{
    // The block is raw memory: the zeroed flag bytes make every field null, and the blob and
    // variant objects must be constructed before anything is assigned to them.
    void *block = m_pool.Allocate();
    auto *record = new (block) TMemoryRecord;
    record->m_memoryData = this;
    std::memset(record->Data(), 0, size_t(m_recordSize));
    QByteArray *blobs = record->Blobs();
    for (int i = 0; i < m_blobCount; ++i)
        new (blobs + i) QByteArray;
    QVariant *variants = record->Variants();
    for (int i = 0; i < m_variantCount; ++i)
        new (variants + i) QVariant;
    // A negative index gives a record that is neither listed nor given an identity. An index
    // beyond the end is cut to the end: index 9 with 3 records inserts at 3. Identities only rise,
    // wherever the record is placed.
    if (index >= 0) {
        record->m_id = ++m_lastID;
        m_records.insert(m_records.begin() + std::min<size_t>(size_t(index), m_records.size()),
                         record);
    }
    return record;
}

void TMemoryData::ClearRecords()
{
    // Resetting the pool takes the blocks back without running destructors, so values that own
    // memory are destroyed first. Records without such values need no loop.
    if (m_blobCount > 0 || m_variantCount > 0) {
        for (TMemoryRecord *record : m_records) {
            QByteArray *blobs = record->Blobs();
            for (int i = 0; i < m_blobCount; ++i)
                blobs[i].~QByteArray();
            QVariant *variants = record->Variants();
            for (int i = 0; i < m_variantCount; ++i)
                variants[i].~QVariant();
        }
    }
    m_records.clear();
    m_records.shrink_to_fit();
    m_pool.Reset();
    // Identities start again, so a bookmark taken before this no longer names the same record.
    m_lastID = kNoID;
    m_recordPos = -1;
}

int TMemoryData::Capacity() const
{
    return int(m_records.capacity());
}

void TMemoryData::SetCapacity(int value)
{
    // A smaller value is ignored, so the capacity is never lowered here; ClearRecords is what
    // gives the room back.
    if (value > int(m_records.size()))
        m_records.reserve(size_t(value));
}

// --- record buffers

TRecordBuffer TMemoryData::AllocRecordBuffer()
{
    // Before the layout is known the size is 0, and one byte is still allocated so that the buffer
    // has an address.
    auto *buffer = static_cast<TRecordBuffer>(::operator new(size_t(std::max(m_recBufSize, 1))));
    std::memset(buffer, 0, size_t(m_blobOfs));
    QByteArray *blobs = BufferBlobs(buffer);
    for (int i = 0; i < m_blobCount; ++i)
        new (blobs + i) QByteArray;
    QVariant *variants = BufferVariants(buffer);
    for (int i = 0; i < m_variantCount; ++i)
        new (variants + i) QVariant;
    return buffer;
}

// The blob and variant counts must be the same as when the buffer was allocated, since they decide
// how many destructors run.
void TMemoryData::FreeRecordBuffer(TRecordBuffer &buffer)
{
    if (!buffer)
        return;
    QByteArray *blobs = BufferBlobs(buffer);
    for (int i = 0; i < m_blobCount; ++i)
        blobs[i].~QByteArray();
    QVariant *variants = BufferVariants(buffer);
    for (int i = 0; i < m_variantCount; ++i)
        variants[i].~QVariant();
    ::operator delete(buffer);
    buffer = nullptr;
}

void TMemoryData::InternalInitRecord(TRecordBuffer buffer)
{
    // Zeroing stops at the blob values: they are live objects, and overwriting them would lose the
    // memory they hold. They are emptied through their own clear calls instead.
    std::memset(buffer, 0, size_t(m_blobOfs));
    QByteArray *blobs = BufferBlobs(buffer);
    for (int i = 0; i < m_blobCount; ++i)
        blobs[i].clear();
    QVariant *variants = BufferVariants(buffer);
    for (int i = 0; i < m_variantCount; ++i)
        variants[i].clear();
}

void TMemoryData::InitRecord(TRecordBuffer buffer)
{
    TDataSet::InitRecord(buffer);
    // Zero bytes would read as identity 0, which lies inside the range of real identities, so the
    // mark for none is written explicitly.
    const qint32 none = kNoID;
    SetBookmarkData(buffer, &none);
    SetBookmarkFlag(buffer, bfInserted);
}

void TMemoryData::ClearCalcFields(TRecordBuffer buffer)
{
    std::memset(buffer + m_recordSize, 0, size_t(CalcFieldsSize()));
}

// Every step of a walk copies one record: the copy is done in place where
// it is asked for (only this file does).
inline void TMemoryData::RecordToBuffer(TMemoryRecord *record, TRecordBuffer buffer)
{
    std::memcpy(buffer, record->Data(), size_t(m_recordSize));
    std::memcpy(buffer + m_bookmarkOfs, &record->m_id, sizeof(qint32));
    buffer[m_bookmarkOfs + sizeof(qint32)] = char(bfCurrent);
    if (m_blobCount > 0 || m_variantCount > 0) {
        // QByteArray shares its bytes on copying, so a large blob costs little here until one of
        // the two sides is changed.
        std::copy_n(record->Blobs(), m_blobCount, BufferBlobs(buffer));
        std::copy_n(record->Variants(), m_variantCount, BufferVariants(buffer));
    }
    // Calculated fields come last because their handler reads the data fields from this same
    // buffer.
    if (HasCalcFields())
        GetCalcFields(buffer);
}

void TMemoryData::SetMemoryRecordData(TRecordBuffer buffer, int pos)
{
    // A filter handler runs while the records are being walked and must not change them.
    if (State() == dsFilter)
        databaseError(QString::fromLatin1(dberr::NotEditing));
    TMemoryRecord *record = m_records.at(size_t(pos));
    // The calculated fields and the bookmark stay behind in the buffer; a stored record keeps its
    // own identity.
    std::memcpy(record->Data(), buffer, size_t(m_recordSize));
    if (m_blobCount > 0 || m_variantCount > 0) {
        std::copy_n(BufferBlobs(buffer), m_blobCount, record->Blobs());
        std::copy_n(BufferVariants(buffer), m_variantCount, record->Variants());
    }
}

void TMemoryData::SetAutoIncFields(TRecordBuffer buffer)
{
    // One counter serves all auto-increment fields and rises once per record: with the counter at
    // 7, two such fields both get 7 and the next record gets 8. A value already in the buffer is
    // overwritten.
    for (int offset : m_autoIncOffsets) {
        buffer[offset] = 1;
        std::memcpy(buffer + offset + 1, &m_autoInc, sizeof(qint32));
    }
    if (!m_autoIncOffsets.empty())
        ++m_autoInc;
}

// --- bookmarks

int TMemoryData::BookmarkIdOf(TRecordBuffer buffer) const
{
    qint32 id;
    std::memcpy(&id, buffer + m_bookmarkOfs, sizeof id);
    return id;
}

void TMemoryData::GetBookmarkData(TRecordBuffer buffer, void *data) const
{
    std::memcpy(data, buffer + m_bookmarkOfs, sizeof(qint32));
}

void TMemoryData::SetBookmarkData(TRecordBuffer buffer, const void *data)
{
    std::memcpy(buffer + m_bookmarkOfs, data, sizeof(qint32));
}

TBookmarkFlag TMemoryData::GetBookmarkFlag(TRecordBuffer buffer) const
{
    return TBookmarkFlag(buffer[m_bookmarkOfs + sizeof(qint32)]);
}

void TMemoryData::SetBookmarkFlag(TRecordBuffer buffer, TBookmarkFlag flag)
{
    buffer[m_bookmarkOfs + sizeof(qint32)] = char(flag);
}

bool TMemoryData::BookmarkValid(const TBookmark &bookmark) const
{
    if (!m_cursorOpen || bookmark.size() < int(sizeof(qint32)))
        return false;
    qint32 id;
    std::memcpy(&id, bookmark.constData(), sizeof id);
    // This is a range test on the identities handed out so far; the record list is not searched.
    return id > kNoID && id <= m_lastID;
}

int TMemoryData::CompareBookmarks(const TBookmark &b1, const TBookmark &b2) const
{
    if (b1.isEmpty() && b2.isEmpty())
        return 0;
    if (b2.isEmpty())
        return 1;
    if (b1.isEmpty())
        return -1;
    qint32 id1;
    qint32 id2;
    std::memcpy(&id1, b1.constData(), sizeof id1);
    std::memcpy(&id2, b2.constData(), sizeof id2);
    // Identities follow the order in which records were created, so the result says nothing about
    // their positions: a record inserted before all others still compares greater.
    return id1 > id2 ? 1 : (id1 < id2 ? -1 : 0);
}

void TMemoryData::InternalGotoBookmark(const void *bookmark)
{
    // The bookmark may lie at an odd address inside a record buffer, so it is copied out and not
    // read in place.
    qint32 id;
    std::memcpy(&id, bookmark, sizeof id);
    const int count = int(m_records.size());
    int found = -1;
    // Most jumps go to a record near the cursor (the rows a grid shows):
    // look there first, then everywhere.
    const int from = std::max(0, m_recordPos - 64);
    // At position 100 the first search covers positions 36 to 164; the second covers the whole
    // list.
    const int to = std::min(count, m_recordPos + 65);
    for (int i = from; i < to && found < 0; ++i) {
        if (m_records[size_t(i)]->m_id == id)
            found = i;
    }
    for (int i = 0; i < count && found < 0; ++i) {
        if (m_records[size_t(i)]->m_id == id)
            found = i;
    }
    // An unknown identity leaves the cursor where it was, and so does a record the filter rejects.
    if (found < 0)
        return;
    const int previous = m_recordPos;
    // FilterRecord judges the record at m_recordPos, so the cursor has to move before the test and
    // go back if it fails.
    m_recordPos = found;
    if (Filtered() && !FilterRecord())
        m_recordPos = previous;
}

void TMemoryData::InternalSetToRecord(TRecordBuffer buffer)
{
    InternalGotoBookmark(buffer + m_bookmarkOfs);
}

// --- navigation

void TMemoryData::InternalFirst()
{
    m_recordPos = -1;
}

void TMemoryData::InternalLast()
{
    // One past the last record, so that a gmPrior read steps back onto the last one.
    m_recordPos = int(m_records.size());
}

void TMemoryData::NextAnyWay()
{
    TDataSet::Next();
}

TGetResult TMemoryData::GetRecord(TRecordBuffer buffer, TGetMode mode, bool doCheck)
{
    // A step forward with no filter, as a walk takes it record after
    // record, over records that are their data area alone: the record is
    // copied and nothing else.
    if (mode == gmNext && m_plainRecords && !Filtered()) [[likely]]
        return NextPlainRecord(buffer) ? grOK : grEOF;
    return GetRecordAnyWay(buffer, mode, doCheck);
}

TGetResult TMemoryData::GetRecordAnyWay(TRecordBuffer buffer, TGetMode mode, bool doCheck)
{
    const int count = int(m_records.size());
    TGetResult result = grOK;
    bool accept = true;
    switch (mode) {
    case gmPrior:
        if (m_recordPos <= 0) {
            result = grBOF;
            m_recordPos = -1;
        } else {
            // If all earlier records are rejected the position reaches -1, where FilterRecord
            // answers false; the loop then ends with accept false and the result is grBOF.
            do {
                --m_recordPos;
                if (Filtered())
                    accept = FilterRecord();
            } while (!accept && m_recordPos >= 0);
            if (!accept) {
                result = grBOF;
                m_recordPos = -1;
            }
        }
        break;
    case gmCurrent:
        if (m_recordPos < 0 || m_recordPos >= count)
            result = grError;
        else if (Filtered() && !FilterRecord())
            result = grError;
        break;
    case gmNext:
        if (m_recordPos >= count - 1) {
            result = grEOF;
        } else {
            // The position may run one past the end, where FilterRecord also answers false. It is
            // then set back to the last record, so that asking again gives grEOF at once.
            do {
                ++m_recordPos;
                if (Filtered())
                    accept = FilterRecord();
            } while (!accept && m_recordPos <= count - 1);
            if (!accept) {
                result = grEOF;
                m_recordPos = count - 1;
            }
        }
        break;
    }
    if (result == grOK) {
        // Sorted records lie anywhere in memory: fetch the ones a walk
        // reads next while this one is copied.
        const int ahead = mode == gmPrior ? m_recordPos - 8 : m_recordPos + 8;
        if (ahead >= 0 && ahead < count)
            __builtin_prefetch(m_records[size_t(ahead)]->Data());
        RecordToBuffer(m_records[size_t(m_recordPos)], buffer);
    }
    else if (result == grError && doCheck)
        databaseError(QString::fromLatin1(dberr::NoDataFound));
    return result;
}

void TMemoryData::LoadRowPosition(int position, TRecordBuffer buffer)
{
    // Neither the cursor nor the filter takes part; a position out of range throws from at().
    RecordToBuffer(m_records.at(size_t(position)), buffer);
}

bool TMemoryData::FilterRecord()
{
    if (!OnFilterRecord())
        return true;
    if (m_recordPos < 0 || m_recordPos >= int(m_records.size()))
        return false;
    // In dsFilter GetActiveRecBuf hands out the temporary buffer, so the handler's field reads see
    // the candidate record and the active buffer stays untouched.
    const TDataSetState saved = SetTempState(dsFilter);
    bool accept = true;
    try {
        RecordToBuffer(m_records[size_t(m_recordPos)], TempBuffer());
        OnFilterRecord()(*this, accept);
    } catch (...) {
        accept = false;
        if (!m_filterFailureTold) {
            m_filterFailureTold = true;
            InternalHandleException();
        }
    }
    RestoreState(saved);
    return accept;
}

int TMemoryData::GetRecordCount() const
{
    CheckActive();
    return int(m_records.size());
}

int TMemoryData::GetRecNo() const
{
    CheckActive();
    const_cast<TMemoryData *>(this)->UpdateCursorPos();
    // A cursor before the first record is reported as record 1 if there are records, and as 0 if
    // there are none.
    if (m_recordPos == -1 && !m_records.empty())
        return 1;
    return m_recordPos + 1;
}

void TMemoryData::SetRecNo(int value)
{
    if (value < 1 || value > int(m_records.size()))
        return;
    // A pending edit has to end before the cursor moves, because InternalPost writes to the record
    // at m_recordPos. Resync then fills the buffers around the new position.
    CheckBrowseMode();
    m_recordPos = value - 1;
    Resync(TResyncMode());
}

bool TMemoryData::IsSequenced() const
{
    // Record numbers count all stored records, so under a filter the visible ones have gaps
    // between their numbers.
    return !Filtered();
}

bool TMemoryData::GetCurrentRecord(TRecordBuffer buffer)
{
    // A record still being inserted has no stored data to give. For an edited one the stored
    // values are copied, without pending changes, calculated fields or blobs.
    if (IsEmpty() || GetBookmarkFlag(ActiveBuffer()) != bfCurrent)
        return false;
    UpdateCursorPos();
    if (m_recordPos < 0 || m_recordPos >= int(m_records.size()))
        return false;
    std::memcpy(buffer, m_records[size_t(m_recordPos)]->Data(), size_t(m_recordSize));
    return true;
}

// --- filtering

void TMemoryData::SetFiltered(bool filtered)
{
    m_filterFailureTold = false;
    if (!Active()) {
        TDataSet::SetFiltered(filtered);
        return;
    }
    CheckBrowseMode();
    if (Filtered() != filtered) {
        TDataSet::SetFiltered(filtered);
        // The current record may not pass the changed filter, so the walk starts again from the
        // top.
        First();
    }
}

void TMemoryData::SetOnFilterRecord(TFilterRecordEvent handler)
{
    m_filterFailureTold = false;
    if (!Active()) {
        TDataSet::SetOnFilterRecord(std::move(handler));
        return;
    }
    CheckBrowseMode();
    TDataSet::SetOnFilterRecord(std::move(handler));
    if (Filtered())
        First();
}

// --- editing

void TMemoryData::InternalAddRecord(TRecordBuffer buffer, bool append)
{
    if (append) {
        NewRecord(int(m_records.size()));
        m_recordPos = int(m_records.size()) - 1;
    } else {
        // A cursor before the first record inserts at 0. At 3, one past three records, the new
        // record lands at 3, and the position is valid again once it is in the list.
        const int index = m_recordPos == -1 ? 0 : m_recordPos;
        NewRecord(index);
        m_recordPos = index;
    }
    // The counter goes into the buffer first, so that the copy below carries it into the record.
    SetAutoIncFields(buffer);
    SetMemoryRecordData(buffer, m_recordPos);
}

void TMemoryData::InternalPost()
{
    TRecordBuffer buffer = ActiveBuffer();
    // An edit overwrites the record in place, so its identity, its position and its auto-increment
    // value stay.
    if (State() == dsEdit) {
        SetMemoryRecordData(buffer, m_recordPos);
        return;
    }
    if (State() == dsInsert)
        SetAutoIncFields(buffer);
    if (m_recordPos < int(m_records.size())) {
        const int index = m_recordPos == -1 ? 0 : m_recordPos;
        NewRecord(index);
        m_recordPos = index;
    } else {
        NewRecord(int(m_records.size()));
        m_recordPos = int(m_records.size()) - 1;
    }
    SetMemoryRecordData(buffer, m_recordPos);
}

void TMemoryData::InternalDelete()
{
    if (m_recordPos < 0 || m_recordPos >= int(m_records.size()))
        return;
    m_records[size_t(m_recordPos)]->Free();
    // Deleting position 2 of three records leaves two, so the cursor steps back to 1.
    if (m_recordPos >= int(m_records.size()))
        --m_recordPos;
    // Under a filter the cursor moves back to the nearest accepted record, or to -1 if there is
    // none before it.
    while (Filtered() && m_recordPos >= 0 && !FilterRecord())
        --m_recordPos;
    if (m_records.empty())
        m_lastID = kNoID;
}

void TMemoryData::EmptyTable()
{
    if (!Active())
        return;
    CheckBrowseMode();
    ClearRecords();
    // The buffers still hold copies of the removed records, so they are emptied before anyone is
    // told of the change.
    ClearBuffers();
    DataEvent(deDataSetChange);
}

// --- field access

bool TMemoryData::GetActiveRecBuf(TRecordBuffer &buffer) const
{
    switch (State()) {
    case dsBrowse:
        buffer = BrowseBuffer();
        break;
    case dsEdit:
    case dsInsert:
        buffer = ActiveBuffer();
        break;
    case dsCalcFields:
        buffer = CalcBuffer();
        break;
    case dsFilter:
        buffer = TempBuffer();
        break;
    default:
        // In other states there is no buffer: reads report no value, and SetFieldData stores
        // nothing.
        buffer = nullptr;
    }
    return buffer != nullptr;
}

bool TMemoryData::GetFieldData(TField *field, void *buffer)
{
    // Walks read data fields while browsing, record after record: on a
    // plain TMemoryData (no descendant can have given the active buffer a
    // rule of its own) that read is done here at once, the rest apart.
    if (m_ownActiveBufferRule && State() == dsBrowse && field->BufferOffset() >= 0) {
        // An empty dataset has no buffer to browse, and every field then reads as null.
        const TRecordBuffer recBuf = BrowseBuffer();
        return recBuf && field->ReadNotedValue(recBuf, buffer);
    }
    return ReadFieldData(field, buffer);
}

bool TMemoryData::ReadFieldData(TField *field, void *buffer)
{
    // Every field read asks for the active buffer.
    TRecordBuffer recBuf = nullptr;
    if (!GetActiveRecBuf(recBuf) || !recBuf)
        return false;
    if (field->BufferOffset() >= 0)
        return field->ReadNotedValue(recBuf, buffer);
    // Data fields that arrive here without a noted offset are variants, or blobs, which have no
    // slot and report no value.
    if (field->FieldNo() > 0) {
        const Slot *slot = SlotOf(field);
        if (!slot)
            return false;
        const char *data = recBuf + slot->offset;
        if (data[0] == 0 || isEmptyText(data + 1, emptyTextBytes(slot->type)))
            return false;
        // A null buffer only asks whether the field has a value.
        if (buffer) {
            // For a variant the caller's buffer must be a constructed QVariant, since it is
            // assigned to and not filled with bytes.
            if (slot->variant >= 0)
                *static_cast<QVariant *>(buffer) = BufferVariants(recBuf)[slot->variant];
            else
                copyValue(buffer, data + 1, slot->length);
        }
        return true;
    }
    const TDataSetState state = State();
    if (state != dsBrowse && state != dsEdit && state != dsInsert && state != dsCalcFields)
        return false;
    // A calculated field lies after the data area, again as a flag byte followed by the value.
    const char *data = recBuf + m_recordSize + field->Offset();
    const bool hasValue = data[0] != 0;
    if (hasValue && buffer)
        std::memcpy(buffer, data + 1, size_t(field->DataSize()));
    return hasValue;
}

void TMemoryData::SetFieldData(TField *field, const void *buffer)
{
    const TDataSetState state = State();
    if (state != dsEdit && state != dsInsert && state != dsSetKey && state != dsCalcFields
        && state != dsFilter && state != dsNewValue && state != dsInternalCalc)
        databaseError(QString::fromLatin1(dberr::NotEditing));
    TRecordBuffer recBuf = nullptr;
    GetActiveRecBuf(recBuf);
    if (field->FieldNo() > 0) {
        // Data fields are closed to writing while calculated fields are worked out or a filter
        // runs.
        if (state == dsCalcFields || state == dsFilter)
            databaseError(QString::fromLatin1(dberr::NotEditing));
        if (field->ReadOnly() && state != dsSetKey)
            databaseError(QString::fromLatin1(dberr::FieldReadOnly).arg(field->DisplayName()));
        // Validation comes before the store, so if it raises, the buffer keeps its old value.
        field->Validate(buffer);
        const Slot *slot = SlotOf(field);
        if (field->FieldKind() != fkInternalCalc && slot && recBuf) {
            char *data = recBuf + slot->offset;
            if (slot->type == ftVariant) {
                const QVariant value = buffer ? *static_cast<const QVariant *>(buffer)
                                              : QVariant();
                // An invalid or null variant is stored as no value, the same as a null pointer.
                if (value.isValid() && !value.isNull()) {
                    data[0] = 1;
                    BufferVariants(recBuf)[slot->variant] = value;
                } else {
                    std::memset(data, 0, size_t(slot->length) + 1);
                    BufferVariants(recBuf)[slot->variant].clear();
                }
            } else {
                // A null pointer stores null. Otherwise the full slot length is copied, so the
                // caller's buffer must be that long even for a short text: 11 bytes for an
                // ftString of size 10.
                data[0] = buffer ? 1 : 0;
                if (buffer)
                    std::memcpy(data + 1, buffer, size_t(slot->length));
                else
                    std::memset(data + 1, 0, size_t(slot->length));
            }
        }
    } else if (recBuf) {
        char *data = recBuf + m_recordSize + field->Offset();
        // On null only the flag is cleared; the old bytes stay but are not read while the flag is
        // 0.
        data[0] = buffer ? 1 : 0;
        if (buffer)
            std::memcpy(data + 1, buffer, size_t(field->DataSize()));
    }
    if (state != dsCalcFields && state != dsFilter && state != dsNewValue)
        DataEvent(deFieldChange, reinterpret_cast<qintptr>(field));
}

// --- blobs

TStream *TMemoryData::CreateBlobStream(TField *field, TBlobStreamMode mode)
{
    auto *blobField = dynamic_cast<TBlobField *>(field);
    if (!blobField)
        databaseError(QString::fromLatin1(dberr::NotBlobField).arg(field->DisplayName()));
    // The caller owns the stream and has to delete it.
    return new TMemBlobStream(blobField, mode);
}

void TMemoryData::CloseBlob(TField *field)
{
    TRecordBuffer buffer = ActiveBuffer();
    // For a blob field Offset() is its index among the blob values, not a byte offset.
    if (!buffer || !field->IsBlob() || field->Offset() >= m_blobCount)
        return;
    QByteArray &blob = BufferBlobs(buffer)[field->Offset()];
    // During an edit the stored record still has the value from before the change, so it is taken
    // back from there; in other states the blob becomes empty.
    if (State() == dsEdit && m_recordPos >= 0 && m_recordPos < int(m_records.size()))
        blob = m_records[size_t(m_recordPos)]->Blobs()[field->Offset()];
    else
        blob.clear();
}

} // namespace korvaf
