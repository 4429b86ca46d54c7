// Sorting the record list in place on one or more fields.
#include "memdata/MemoryData.h"

#include "memdata/MemoryRecord.h"
#include "platform/dataset/Collation.h"
#include "platform/dataset/Field.h"

#include <QVarLengthArray>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <typeinfo>
#include <vector>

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

// The first key of a record as one number whose order is the key's order
// as far as it goes: the flag first (null before any value), then for
// texts the letter weights of the first five characters, for numbers the
// value. Two records whose numbers differ compare as their numbers do;
// equal numbers leave the decision to CompareRecords.
struct SortItem
{
    quint64 prefix;
    quint64 more;   // texts: the ranks of characters 8 to 15
    quint64 second; // the second key, as the first one is kept
    TMemoryRecord *record;
    const char *text;
};

// Eight characters from `from` by the rank of their letter weight (0 past
// the end of the text).
quint64 textRanks(const char *value, int from, int length)
{
    quint64 key = 0;
    bool ended = false;
    for (int i = 0; i < from && !ended; ++i)
        ended = i >= length || value[i] == 0;
    for (int i = from; i < from + 8; ++i) {
        const unsigned char c = ended || i >= length ? 0 : static_cast<unsigned char>(value[i]);
        ended = ended || c == 0;
        key = (key << 8) | collation::primaryRank(c);
    }
    return key;
}

quint64 orderedDouble(double value)
{
    quint64 bits;
    std::memcpy(&bits, &value, sizeof bits);
    return (bits & (quint64(1) << 63)) ? ~bits : bits | (quint64(1) << 63);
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
    // Where the current record goes is looked up near its new place first.
    const TMemoryRecord *current = m_recordPos >= 0 && m_recordPos < int(m_records.size())
                                       ? m_records[size_t(m_recordPos)]
                                       : nullptr;
    try {
        if (typeid(*this) == typeid(TMemoryData) && !m_sortSlots.empty())
            QuickSortByPrefix();
        else
            QuickSort(0, int(m_records.size()) - 1);
        if (current)
            m_recordPos = int(std::find(m_records.begin(), m_records.end(), current)
                              - m_records.begin());
        RelayRecords();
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

quint64 TMemoryData::SortPrefix(const TMemoryRecord *record, size_t key) const
{
    const Slot &slot = m_sortSlots[key];
    const char *flag = record->Data() + slot.offset;
    if (!slot.present || !flag[0])
        return 0;
    const char *value = flag + 1;
    constexpr quint64 kHasValue = quint64(1) << 62;
    switch (slot.type) {
    case ftString: case ftFixedChar:
        // Seven characters by the rank of their letter weight.
        return (textRanks(value, 0, slot.length) >> 8) | kHasValue;
    case ftSmallint: {
        qint16 v;
        std::memcpy(&v, value, 2);
        return quint64(qint64(v) + 32768) | kHasValue;
    }
    case ftWord: {
        quint16 v;
        std::memcpy(&v, value, 2);
        return quint64(v) | kHasValue;
    }
    case ftInteger: case ftDate: case ftTime: case ftAutoInc: {
        qint32 v;
        std::memcpy(&v, value, 4);
        return quint64(qint64(v) - qint64(INT_MIN)) | kHasValue;
    }
    case ftLargeint: {
        qint64 v;
        std::memcpy(&v, value, 8);
        // Only the order matters: the lowest bit is given up to the flag.
        return ((quint64(v) ^ (quint64(1) << 63)) >> 1) | (quint64(1) << 63);
    }
    case ftFloat: case ftCurrency: case ftDateTime: {
        double v;
        std::memcpy(&v, value, 8);
        if (v == 0)
            v = 0; // -0 and 0 are equal keys
        return (orderedDouble(v) >> 1) | (quint64(1) << 63);
    }
    default:
        return kHasValue;
    }
}

// Lays the records out in memory in their new order, so that walks and
// searches over the sorted list read memory in order instead of jumping.
// The blob and variant values are Qt values that may be moved by their
// bytes.
void TMemoryData::RelayRecords()
{
    RecordPool fresh(m_pool.BlockSize());
    const size_t blockSize = m_pool.BlockSize();
    for (size_t i = 0; i < m_records.size(); ++i) {
        if (i + 8 < m_records.size())
            __builtin_prefetch(m_records[i + 8]);
        void *block = fresh.Allocate();
        std::memcpy(block, m_records[i], blockSize);
        m_records[i] = static_cast<TMemoryRecord *>(block);
    }
    // The old blocks are given back without destroying what they held:
    // it lives on in the new ones.
    m_pool.Swap(fresh);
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

namespace korvaf {

// The same sort as QuickSort (the same pivots and exchanges, the same
// order), on a copy of the list that carries each record's first key as a
// number and, for a text, a copy of the text: most comparisons end there
// without reading the records, which lie anywhere in memory.
void TMemoryData::QuickSortByPrefix()
{
    const size_t count = m_records.size();
    const Slot &first = m_sortSlots.front();
    const bool text = first.present && (first.type == ftString || first.type == ftFixedChar);
    const bool floating = first.type == ftFloat || first.type == ftCurrency
                          || first.type == ftDateTime;
    std::vector<char> texts(text ? count * size_t(first.length) : 0);
    // A whole-number second key is kept whole in its number: equal numbers
    // are equal keys.
    bool exactSecond = false;
    if (m_sortSlots.size() >= 2 && m_sortSlots[1].present) {
        switch (m_sortSlots[1].type) {
        case ftSmallint: case ftWord: case ftInteger: case ftDate: case ftTime: case ftAutoInc:
            exactSecond = true;
            break;
        default:
            break;
        }
    }
    const bool firstIsAll = text && m_sortSlots.size() == 1;
    std::vector<SortItem> items(count);
    for (size_t i = 0; i < count; ++i) {
        const char *flag = m_records[i]->Data() + first.offset;
        if (floating && first.present && flag[0]) {
            // A NaN equals every number in CompareRecords: no number can
            // stand for it.
            double v;
            std::memcpy(&v, flag + 1, 8);
            if (std::isnan(v)) {
                QuickSort(0, int(count) - 1);
                return;
            }
        }
        const char *copy = nullptr;
        if (text) {
            char *target = texts.data() + i * size_t(first.length);
            std::memcpy(target, flag + 1, size_t(first.length));
            copy = target;
        }
        const quint64 more = copy && flag[0] ? textRanks(copy, 7, first.length) : 0;
        const quint64 second = exactSecond ? SortPrefix(m_records[i], 1) : 0;
        items[i] = {SortPrefix(m_records[i], 0), more, second, m_records[i], copy};
    }
    const bool descending = m_descendingSort;
    const bool ignoreCase = m_caseInsensitiveSort;
    const int length = first.length;
    auto compare = [&](const SortItem &a, const SortItem &b) {
        if (a.prefix != b.prefix || a.more != b.more) {
            const int result = a.prefix != b.prefix ? (a.prefix < b.prefix ? -1 : 1)
                                                    : (a.more < b.more ? -1 : 1);
            return descending ? -result : result;
        }
        if (a.text && a.prefix != 0) {
            int result = collation::compareZ(a.text, b.text, length, ignoreCase);
            if (result != 0)
                return descending ? -result : result;
        }
        if (text && (exactSecond || firstIsAll)) {
            // The first key is equal: the second key decides, then the
            // identity (or, past two keys, CompareRecords).
            if (a.record == b.record)
                return 0;
            int result = 0;
            if (exactSecond && a.second != b.second)
                result = a.second < b.second ? -1 : 1;
            else if (exactSecond && m_sortSlots.size() > 2)
                return CompareRecords(a.record, b.record);
            else
                result = a.record->ID() < b.record->ID() ? -1 : 1;
            return descending ? -result : result;
        }
        return CompareRecords(a.record, b.record);
    };
    std::vector<std::pair<int, int>> pending{{0, int(count) - 1}};
    while (!pending.empty()) {
        auto [left, right] = pending.back();
        pending.pop_back();
        while (left < right) {
            int i = left;
            int j = right;
            const SortItem pivot = items[size_t((left + right) / 2)];
            do {
                while (compare(items[size_t(i)], pivot) < 0)
                    ++i;
                while (compare(items[size_t(j)], pivot) > 0)
                    --j;
                if (i <= j) {
                    std::swap(items[size_t(i)], items[size_t(j)]);
                    ++i;
                    --j;
                }
            } while (i <= j);
            if (left < j)
                pending.push_back({left, j});
            left = i;
        }
    }
    for (size_t i = 0; i < count; ++i)
        m_records[i] = items[i].record;
}

} // namespace korvaf
