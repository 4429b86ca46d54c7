// Sorting the record list in place on one or more fields.
#include "memdata/MemoryData.h"

#include "memdata/MemoryRecord.h"
#include "platform/dataset/Collation.h"
#include "platform/dataset/Field.h"

#include <QVarLengthArray>

#include <cstring>

namespace korvaf {

namespace {

template<typename T>
int compareNumbers(const char *a, const char *b)
{
    T x;
    T y;
    std::memcpy(&x, a, sizeof x);
    std::memcpy(&y, b, sizeof y);
    return x > y ? 1 : (x < y ? -1 : 0);
}

int compareWide(const char *a, const char *b, int length, bool ignoreCase)
{
    // Both as 8-bit text, then as 8-bit texts compare.
    auto toBytes = [length](const char *data) {
        QByteArray bytes;
        for (int i = 0; i + 1 < length; i += 2) {
            char16_t c;
            std::memcpy(&c, data + i, 2);
            if (c == 0)
                break;
            bytes.append(c < 0x100 ? char(c) : '?');
        }
        return bytes;
    };
    return collation::compare(toBytes(a), toBytes(b), ignoreCase);
}

// The comparison of two slot values by the field type; the sign counts.
int compareValues(const char *a, const char *b, TFieldType type, int length, bool ignoreCase)
{
    switch (type) {
    case ftString: case ftFixedChar:
        return collation::compareZ(a, b, length, ignoreCase);
    case ftWideString:
        return compareWide(a, b, length, ignoreCase);
    case ftGuid:
        return collation::compareZ(a, b, length, true);
    case ftSmallint:
        return compareNumbers<qint16>(a, b);
    case ftWord:
        return compareNumbers<quint16>(a, b);
    case ftInteger: case ftDate: case ftTime: case ftAutoInc:
        return compareNumbers<qint32>(a, b);
    case ftLargeint:
        return compareNumbers<qint64>(a, b);
    case ftFloat: case ftCurrency: case ftDateTime:
        return compareNumbers<double>(a, b);
    case ftBoolean: {
        qint16 x;
        qint16 y;
        std::memcpy(&x, a, 2);
        std::memcpy(&y, b, 2);
        return int(x != 0) - int(y != 0);
    }
    default:
        return 0;
    }
}

} // namespace

int TMemoryData::CompareRecords(const TMemoryRecord *item1, const TMemoryRecord *item2) const
{
    int result = 0;
    for (const Slot &slot : m_sortSlots) {
        if (!slot.present)
            continue;
        const char *a = item1->Data() + slot.offset;
        const char *b = item2->Data() + slot.offset;
        if (a[0] && b[0])
            result = compareValues(a + 1, b + 1, slot.type, slot.length, m_caseInsensitiveSort);
        else if (a[0])
            result = 1;
        else if (b[0])
            result = -1;
        else
            result = 0;
        if (m_descendingSort)
            result = -result;
        if (result != 0)
            return result;
    }
    result = item1->ID() > item2->ID() ? 1 : (item1->ID() < item2->ID() ? -1 : 0);
    return m_descendingSort ? -result : result;
}

bool TMemoryData::GetIsIndexField(TField *field) const
{
    return m_indexList && m_indexList->contains(field);
}

void TMemoryData::FreeIndexList()
{
    m_indexList.reset();
    m_sortSlots.clear();
}

void TMemoryData::SortOnFields(const QString &fieldNames, bool caseInsensitive, bool descending)
{
    if (m_indexList)
        m_indexList->clear();
    else
        m_indexList = std::make_unique<QList<TField *>>();
    m_sortSlots.clear();
    for (const QString &name : fieldNames.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        TField *field = FindField(name.trimmed());
        if (!field || field->FieldKind() != fkData || !IsSupportedType(field->DataType())
            || IsBlobType(field->DataType()))
            break;
        m_indexList->append(field);
        const Slot *slot = SlotOf(field);
        m_sortSlots.push_back(slot ? *slot : Slot());
    }
    m_caseInsensitiveSort = caseInsensitive;
    m_descendingSort = descending;
    try {
        Sort();
    } catch (...) {
        FreeIndexList();
        throw;
    }
}

void TMemoryData::Sort()
{
    if (!Active() || m_records.empty())
        return;
    // An edit in progress is posted first: the buffers are rebuilt below
    // and would lose it (or post an emptied buffer over the record).
    CheckBrowseMode();
    const TBookmark saved = GetBookmark();
    try {
        QuickSort(0, int(m_records.size()) - 1);
        ClearBuffers();
        ComputeBufferOffsets();
        try {
            ReallocateBuffers();
        } catch (...) {
            SetTempState(dsInactive);
            CloseCursor();
            throw;
        }
    } catch (...) {
        if (Active())
            GotoBookmark(saved);
        throw;
    }
    GotoBookmark(saved);
    UpdateCursorPos();
    Resync(TResyncMode());
}

void TMemoryData::QuickSort(int left, int right)
{
    while (left < right) {
        int i = left;
        int j = right;
        const TMemoryRecord *pivot = m_records[size_t((left + right) / 2)];
        do {
            while (CompareRecords(m_records[size_t(i)], pivot) < 0)
                ++i;
            while (CompareRecords(m_records[size_t(j)], pivot) > 0)
                --j;
            if (i <= j) {
                std::swap(m_records[size_t(i)], m_records[size_t(j)]);
                ++i;
                --j;
            }
        } while (i <= j);
        if (left < j)
            QuickSort(left, j);
        left = i;
    }
}

} // namespace korvaf
