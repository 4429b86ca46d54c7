#include "memdata/RecordPool.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace korvaf {

namespace {
// Chunks of one huge page: a million records then cost a few dozen page
// faults instead of tens of thousands.
constexpr std::size_t kChunkBytes = 2 << 20;
// Records hold pointers, 64-bit numbers and Qt values: 8 bytes suffice.
constexpr std::size_t kAlign = 8;
} // namespace

void RecordPool::SetBlockSize(std::size_t blockSize)
{
    Reset();
    // A free block keeps the link to the next one in its first bytes.
    blockSize = std::max(blockSize, sizeof(void *));
    m_blockSize = (blockSize + kAlign - 1) / kAlign * kAlign;
}

void *RecordPool::Allocate()
{
    if (m_free) {
        void *block = m_free;
        std::memcpy(&m_free, block, sizeof(void *));
        return block;
    }
    if (m_next + m_blockSize > m_end || !m_next) {
        const std::size_t bytes = (std::max(kChunkBytes, m_blockSize) + kChunkBytes - 1)
                                  / kChunkBytes * kChunkBytes;
        char *chunk = static_cast<char *>(std::aligned_alloc(kChunkBytes, bytes));
        if (!chunk)
            throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
        madvise(chunk, bytes, MADV_HUGEPAGE);
#endif
        m_chunks.push_back(chunk);
        m_next = chunk;
        m_end = m_next + bytes;
    }
    void *block = m_next;
    m_next += m_blockSize;
    return block;
}

void RecordPool::Release(void *block)
{
    std::memcpy(block, &m_free, sizeof(void *));
    m_free = block;
}

void RecordPool::Swap(RecordPool &other) noexcept
{
    std::swap(m_blockSize, other.m_blockSize);
    m_chunks.swap(other.m_chunks);
    std::swap(m_next, other.m_next);
    std::swap(m_end, other.m_end);
    std::swap(m_free, other.m_free);
}

void RecordPool::Reset()
{
    for (char *chunk : m_chunks)
        std::free(chunk);
    m_chunks.clear();
    m_next = m_end = nullptr;
    m_free = nullptr;
}

} // namespace korvaf
