#include "platform/firebird/datasets/IBRowStore.h"

#include <sys/mman.h>

#include <algorithm>
#include <mutex>
#include <cstdint>
#include <new>
#include <utility>

namespace korvaf::ibrecord {

namespace {

// The size of the chunks of a large answer: two huge pages.
constexpr std::size_t kSteadyBytes = std::size_t(4) << 20;
constexpr std::size_t kHugePage = std::size_t(2) << 20;
// From this size on a chunk comes from the system (and is kept for reuse),
// as the heap would give it anyway.
constexpr std::size_t kSystemBytes = std::size_t(128) << 10;

// Memory straight from the system, aligned to a huge page so that the
// kernel can back it with huge pages: one fault for 2 MB instead of 512.
char *mapChunk(std::size_t bytes)
{
    const std::size_t span = bytes + kHugePage;
    void *p = ::mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED)
        throw std::bad_alloc();
    auto *start = static_cast<char *>(p);
    char *aligned = reinterpret_cast<char *>((reinterpret_cast<std::uintptr_t>(start) + kHugePage - 1)
                                             & ~(kHugePage - 1));
    if (aligned > start)
        ::munmap(start, size_t(aligned - start));
    char *end = aligned + bytes;
    if (start + span > end)
        ::munmap(end, size_t(start + span - end));
#ifdef MADV_HUGEPAGE
    ::madvise(aligned, bytes, MADV_HUGEPAGE);
#endif
    return aligned;
}

// The system's chunks of closed answers, kept for the next ones: taking
// fresh memory costs a fault and the clearing of every page, more than the
// copy of the rows written into it. The kernel may take their pages back
// when it runs short (they are then fresh again).
class ChunkCache
{
public:
    static constexpr std::size_t kMaxBytes = std::size_t(256) << 20;

    char *take(std::size_t bytes)
    {
        std::vector<std::pair<char *, std::size_t>> others;
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            for (auto it = m_chunks.begin(); it != m_chunks.end(); ++it) {
                if (it->second == bytes) {
                    char *chunk = it->first;
                    m_chunks.erase(it);
                    m_bytes -= bytes;
                    return chunk;
                }
            }
            // None of this size: those kept are of rows of another size,
            // and are let go before new memory is taken, so that they never
            // add to what an answer holds.
            others.swap(m_chunks);
            m_bytes = 0;
        }
        for (const auto &[chunk, size] : others)
            ::munmap(chunk, size);
        return mapChunk(bytes);
    }

    void give(char *chunk, std::size_t bytes)
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            if (m_bytes + bytes <= kMaxBytes) {
                m_chunks.emplace_back(chunk, bytes);
                m_bytes += bytes;
                return;
            }
        }
        ::munmap(chunk, bytes);
    }

private:
    std::mutex m_mutex;
    std::vector<std::pair<char *, std::size_t>> m_chunks;
    std::size_t m_bytes = 0;
};

ChunkCache &chunkCache()
{
    // Never destroyed: datasets may be freed after the exit handlers ran.
    static ChunkCache *cache = new ChunkCache;
    return *cache;
}

} // namespace

RowStore::~RowStore()
{
    freeChunks();
}

void RowStore::freeChunks()
{
    for (const Chunk &chunk : m_chunks) {
        if (chunk.mapped)
            chunkCache().give(chunk.data, chunk.bytes);
        else
            delete[] chunk.data;
    }
    m_chunks.clear();
    m_capacity = 0;
}

void RowStore::reset(int rowSize, int firstChunkRows)
{
    freeChunks();
    m_rowSize = qMax(1, rowSize);
    int first = 1;
    m_firstShift = 0;
    while (first < firstChunkRows && m_firstShift < 20) {
        first <<= 1;
        ++m_firstShift;
    }
    m_steadyRows = int(qMax<std::size_t>(1, kSteadyBytes / size_t(m_rowSize)));
    // Chunks double while they are smaller than the steady ones.
    m_growthChunks = 0;
    m_growthRows = 0;
    while (m_growthChunks < 24 && (first << m_growthChunks) < m_steadyRows) {
        m_growthRows += first << m_growthChunks;
        ++m_growthChunks;
    }
    m_base = 0;
    m_slots = 0;
    m_count = 0;
    m_order.clear();
    m_order.shrink_to_fit();
    m_identity = true;
}

void RowStore::addChunk()
{
    const int chunk = int(m_chunks.size());
    const std::size_t rows = size_t(rowsOfChunk(chunk));
    Chunk c;
    c.bytes = rows * size_t(m_rowSize);
    if (c.bytes >= kSystemBytes) {
        if (c.bytes >= kHugePage)
            c.bytes = (c.bytes + kHugePage - 1) & ~(kHugePage - 1);
        c.data = chunkCache().take(c.bytes);
        c.mapped = true;
    } else {
        c.data = new char[c.bytes];
    }
    m_chunks.push_back(c);
    m_capacity += int(rows);
}

int RowStore::newRow()
{
    if (m_slots - m_base == m_capacity)
        addChunk();
    return m_slots++;
}

std::size_t RowStore::reservedBytes() const
{
    std::size_t bytes = 0;
    for (const Chunk &chunk : m_chunks)
        bytes += chunk.bytes;
    return bytes;
}

void RowStore::breakIdentity()
{
    if (!m_identity)
        return;
    m_order.resize(size_t(m_count));
    for (int i = 0; i < m_count; ++i)
        m_order[size_t(i)] = i;
    m_identity = false;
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
    if (m_identity && position == m_count && slot == m_count) {
        ++m_count;
        return;
    }
    breakIdentity();
    m_order.insert(m_order.begin() + position, slot);
}

void RowStore::append(int slot)
{
    insertAt(count(), slot);
}

void RowStore::removeAt(int position)
{
    breakIdentity();
    m_order.erase(m_order.begin() + position);
}

void RowStore::dropRows()
{
    // The chunks stay: the next rows take the blocks from the first one on.
    m_base = m_slots;
}

} // namespace korvaf::ibrecord
