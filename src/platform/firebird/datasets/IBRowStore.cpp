#include "platform/firebird/datasets/IBRowStore.h"

#include <algorithm>
#include <cstring>

namespace korvaf::ibrecord {

void RowStore::reset(int rowSize, int rowsPerChunk)
{
    m_rowSize = rowSize;
    m_rowsPerChunk = qMax(1, rowsPerChunk);
    m_usedInChunk = m_rowsPerChunk;
    m_chunks.clear();
    m_rows.clear();
    m_order.clear();
    m_identity = true;
}

int RowStore::newRow()
{
    if (m_usedInChunk == m_rowsPerChunk) {
        const size_t bytes = size_t(m_rowSize) * size_t(m_rowsPerChunk);
        m_chunks.push_back(std::make_unique<char[]>(bytes));
        m_usedInChunk = 0;
    }
    char *block = m_chunks.back().get() + size_t(m_usedInChunk) * size_t(m_rowSize);
    ++m_usedInChunk;
    std::memset(block, 0, size_t(m_rowSize));
    m_rows.push_back(block);
    return int(m_rows.size()) - 1;
}

int RowStore::positionOf(int slot, int hint) const
{
    if (slot < 0 || slot >= slotCount())
        return -1;
    if (m_identity)
        return slot < count() ? slot : -1;
    for (int p = qMax(0, hint - 2); p < qMin(count(), hint + 3); ++p) {
        if (m_order[size_t(p)] == slot)
            return p;
    }
    const auto it = std::find(m_order.begin(), m_order.end(), slot);
    return it == m_order.end() ? -1 : int(it - m_order.begin());
}

void RowStore::insertAt(int position, int slot)
{
    if (position != count() || slot != count())
        m_identity = false;
    m_order.insert(m_order.begin() + position, slot);
}

void RowStore::append(int slot)
{
    if (slot != count())
        m_identity = false;
    m_order.push_back(slot);
}

void RowStore::removeAt(int position)
{
    m_identity = false;
    m_order.erase(m_order.begin() + position);
}

void RowStore::dropRows()
{
    m_chunks.clear();
    m_usedInChunk = m_rowsPerChunk;
    // The rows let go before are null already, and all come before those
    // kept since: only these are cleared, so that a walk over a large
    // result costs the same for every batch.
    for (auto it = m_rows.end(); it != m_rows.begin() && *(it - 1); --it)
        *(it - 1) = nullptr;
}

} // namespace korvaf::ibrecord
