#pragma once

#include <QtGlobal>

#include <cstddef>
#include <vector>

namespace korvaf::ibrecord {

// The rows a dataset has fetched or posted, each in one fixed-size block,
// and their order. A row keeps its slot number (the dataset's bookmark)
// while rows are inserted and deleted around it; a position is its place in
// the order.
//
// Blocks are carved from chunks of many rows: the first holds the first
// batch, each next one twice as many rows up to a few megabytes, and every
// chunk after those the same few megabytes, taken straight from the system
// (as huge pages where it gives them) so that a large answer costs few page
// faults; those of 128 KB and more of a closed answer are kept (up to
// 256 MB) for the next answers to reuse, and let go as soon as an answer
// needs a chunk of a size none of them has. A
// block is not cleared: whoever takes one writes all of it.
class RowStore
{
public:
    RowStore() = default;
    ~RowStore();
    RowStore(const RowStore &) = delete;
    RowStore &operator=(const RowStore &) = delete;

    // Frees every chunk; the first chunk will hold firstChunkRows rows (at
    // least; rounded up to a power of two).
    void reset(int rowSize, int firstChunkRows);
    int rowSize() const { return m_rowSize; }

    // A new block, not yet in the order, its bytes undefined; returns its
    // slot.
    int newRow();
    // The block of a slot; nullptr when it was let go (see dropRows).
    char *row(int slot) const
    {
        if (slot < m_base)
            return nullptr;
        const Place place = placeOf(slot - m_base);
        return m_chunks[size_t(place.chunk)].data + size_t(place.row) * size_t(m_rowSize);
    }
    int slotCount() const { return m_slots; }

    int count() const { return m_identity ? m_count : int(m_order.size()); }
    int slotAt(int position) const { return m_identity ? position : m_order[size_t(position)]; }
    // -1 when the slot is in no position; `hint` is where to look first.
    int positionOf(int slot, int hint = -1) const;
    void insertAt(int position, int slot);
    void append(int slot);
    void removeAt(int position);

    // Lets every row go (a one-way cursor keeps no rows behind): their
    // slots read nullptr from now on, and the next rows reuse their
    // blocks. Slots and positions stay valid numbers.
    void dropRows();

    // Bytes taken from the system for the rows (the chunks' sizes).
    std::size_t reservedBytes() const;

private:
    struct Chunk
    {
        char *data = nullptr;
        std::size_t bytes = 0;
        bool mapped = false;
    };
    struct Place
    {
        int chunk;
        int row;
    };

    // The chunk and row within it of the index-th block since the base.
    Place placeOf(int index) const
    {
        if (index < m_growthRows) {
            // Chunk k of the growing ones starts at firstRows * (2^k - 1).
            const unsigned q = unsigned(index >> m_firstShift) + 1u;
            const int k = 31 - __builtin_clz(q);
            return {k, index - (((1 << k) - 1) << m_firstShift)};
        }
        const int rest = index - m_growthRows;
        return {m_growthChunks + rest / m_steadyRows, rest % m_steadyRows};
    }
    int rowsOfChunk(int chunk) const
    {
        return chunk < m_growthChunks ? 1 << (m_firstShift + chunk) : m_steadyRows;
    }
    void addChunk();
    void freeChunks();
    void breakIdentity();

    int m_rowSize = 0;
    int m_firstShift = 0;    // log2 of the rows of the first chunk
    int m_growthChunks = 0;  // chunks that double
    int m_growthRows = 0;    // rows of all of them
    int m_steadyRows = 1;    // rows of every chunk after them
    std::vector<Chunk> m_chunks;
    int m_capacity = 0;      // blocks of the chunks, from the base
    int m_base = 0;          // the first slot whose block is kept
    int m_slots = 0;
    int m_count = 0;         // rows in the order while it is the identity
    std::vector<int> m_order; // only once the order is not the identity
    bool m_identity = true;   // position == slot for every row
};

} // namespace korvaf::ibrecord
