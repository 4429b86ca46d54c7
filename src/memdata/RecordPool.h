#pragma once

#include <cstddef>
#include <vector>

namespace korvaf {

// Blocks of one size carved out of large chunks, so that a million small
// records cost neither a heap allocation nor its bookkeeping each. Freed
// blocks are reused; Reset gives every chunk back at once.
class RecordPool
{
public:
    explicit RecordPool(std::size_t blockSize = 0) { SetBlockSize(blockSize); }
    ~RecordPool() { Reset(); }
    RecordPool(const RecordPool &) = delete;
    RecordPool &operator=(const RecordPool &) = delete;

    // Only while no block is in use.
    void SetBlockSize(std::size_t blockSize);
    std::size_t BlockSize() const { return m_blockSize; }
    void *Allocate();
    void Release(void *block);
    void Reset();
    void Swap(RecordPool &other) noexcept;

private:
    std::size_t m_blockSize = 0;
    std::vector<char *> m_chunks;
    char *m_next = nullptr;
    char *m_end = nullptr;
    void *m_free = nullptr;
};

} // namespace korvaf
