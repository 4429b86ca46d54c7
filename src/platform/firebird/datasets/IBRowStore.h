#pragma once

#include <QtGlobal>

#include <memory>
#include <vector>

namespace korvaf::ibrecord {

// The rows a dataset has fetched or posted, each in one fixed-size block
// carved from chunks of many rows, and their order. A row keeps its slot
// number (the dataset's bookmark) while rows are inserted and deleted
// around it; a position is its place in the order.
class RowStore
{
public:
    void reset(int rowSize, int rowsPerChunk);
    int rowSize() const { return m_rowSize; }

    // A new zeroed block, not yet in the order; returns its slot.
    int newRow();
    // The block of a slot; nullptr when it was let go (see dropRows).
    char *row(int slot) const { return m_rows[size_t(slot)]; }
    int slotCount() const { return int(m_rows.size()); }

    int count() const { return int(m_order.size()); }
    int slotAt(int position) const { return m_order[size_t(position)]; }
    // -1 when the slot is in no position; `hint` is where to look first.
    int positionOf(int slot, int hint = -1) const;
    void insertAt(int position, int slot);
    void append(int slot);
    void removeAt(int position);

    // Lets every block go (a one-way cursor keeps no rows behind); slots
    // and positions stay valid numbers.
    void dropRows();

private:
    int m_rowSize = 0;
    int m_rowsPerChunk = 1;
    int m_usedInChunk = 0;
    std::vector<std::unique_ptr<char[]>> m_chunks;
    std::vector<char *> m_rows;
    std::vector<int> m_order;
    bool m_identity = true; // position == slot for every row
};

} // namespace korvaf::ibrecord
