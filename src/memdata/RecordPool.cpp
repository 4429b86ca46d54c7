#include "memdata/RecordPool.h"

#include <algorithm>
#include <cstring>

namespace korvaf {

namespace {
constexpr std::size_t kChunkBytes = 1 << 20;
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
        const std::size_t bytes = std::max(kChunkBytes, m_blockSize);
        m_chunks.emplace_back(new char[bytes]);
        m_next = m_chunks.back().get();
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

void RecordPool::Reset()
{
    m_chunks.clear();
    m_next = m_end = nullptr;
    m_free = nullptr;
}

} // namespace korvaf
