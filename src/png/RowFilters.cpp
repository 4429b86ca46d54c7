/*
 * Applies and undoes the PNG row filters and picks a filter for each row to be written.
 * UnfilterRow restores a row in place, while FilterRow writes its result to a separate buffer.
 * TFilterChooser tries the filters of its set with FilterRow, rates each result with FilterScore
 * and leaves Output() pointing at the winner. Bytes left of the row's start count as 0 in both
 * directions.
 */
#include "png/RowFilters.h"

#include "png/PngOwner.h"
#include "png/PngSupport.h"

#include <bit>

namespace korvaf::png {

bool UnfilterRow(std::uint8_t type, std::uint8_t *row, const std::uint8_t *previous, std::size_t length,
                 unsigned bpp)
{
    switch (type) {
    case FILTER_NONE:
        return true;
    case FILTER_SUB:
        // The first bpp bytes have no left neighbour and stay as they are. The loop must run
        // upwards, because each byte adds one that is already restored.
        for (std::size_t i = bpp; i < length; ++i)
            row[i] = std::uint8_t(row[i] + row[i - bpp]);
        return true;
    case FILTER_UP:
        for (std::size_t i = 0; i < length; ++i)
            row[i] = std::uint8_t(row[i] + previous[i]);
        return true;
    case FILTER_AVERAGE:
        for (std::size_t i = 0; i < length; ++i) {
            const unsigned left = i >= bpp ? row[i - bpp] : 0;
            // The sum is formed in unsigned so that it keeps its ninth bit: 200 and 100 average to
            // 150.
            row[i] = std::uint8_t(row[i] + ((left + previous[i]) >> 1));
        }
        return true;
    case FILTER_PAETH:
        for (std::size_t i = 0; i < length; ++i) {
            const std::uint8_t left = i >= bpp ? row[i - bpp] : 0;
            const std::uint8_t upperLeft = i >= bpp ? previous[i - bpp] : 0;
            row[i] = std::uint8_t(row[i] + PaethPredictor(left, previous[i], upperLeft));
        }
        return true;
    }
    // An unknown type leaves the row untouched.
    return false;
}

void FilterRow(std::uint8_t type, const std::uint8_t *row, const std::uint8_t *previous,
               std::uint8_t *output, std::size_t length, unsigned bpp)
{
    for (std::size_t i = 0; i < length; ++i) {
        // Neighbours come from the unfiltered row, so output must not be the same buffer as row.
        const std::uint8_t left = i >= bpp ? row[i - bpp] : 0;
        // previous is read here whatever the type, so it must point to length bytes even for the
        // first row.
        const std::uint8_t upperLeft = i >= bpp ? previous[i - bpp] : 0;
        std::uint8_t predicted = 0;
        switch (type) {
        case FILTER_SUB: predicted = left; break;
        case FILTER_UP: predicted = previous[i]; break;
        case FILTER_AVERAGE: predicted = std::uint8_t((unsigned(left) + previous[i]) >> 1); break;
        case FILTER_PAETH: predicted = PaethPredictor(left, previous[i], upperLeft); break;
        default: break;
        }
        // The difference wraps modulo 256: 5 - 10 is stored as 251, and unfiltering gets 251 + 10
        // = 261, which is 5 again.
        output[i] = std::uint8_t(row[i] - predicted);
    }
}

std::size_t FilterScore(const std::uint8_t *row, std::size_t length)
{
    std::size_t score = 0;
    // The row 7 7 7 3 7 scores 2, for its third and fifth bytes. Rows under three bytes score 0.
    for (std::size_t i = 2; i < length; ++i)
        if (row[i] == row[i - 1] || row[i] == row[i - 2])
            ++score;
    return score;
}

TFilterChooser::TFilterChooser(unsigned filterSet, std::size_t rowBytes)
    : m_set(filterSet & (pfNone | pfSub | pfUp | pfAverage | pfPaeth))
    , m_rowBytes(rowBytes)
{
    // Bit number and filter type agree, as pfPaeth is 1 << 4. None needs no buffer, since its
    // output is the row itself.
    for (std::uint8_t type = FILTER_SUB; type <= FILTER_PAETH; ++type)
        if (m_set & (1u << type))
            m_buffers[type].resize(rowBytes);
}

// Output() points at the caller's row or at an own buffer that the next call may overwrite, so use
// it before either changes.
std::uint8_t TFilterChooser::Choose(const std::uint8_t *row, const std::uint8_t *previous, unsigned bpp)
{
    m_output = row;
    if (m_set == 0 || m_set == pfNone)
        return FILTER_NONE;

    if (std::popcount(m_set) == 1) {
        // The position of the single bit is the type: 16 gives 4. It cannot be 0 here, so its
        // buffer exists.
        const auto type = std::uint8_t(std::countr_zero(m_set));
        FilterRow(type, row, previous, m_buffers[type].data(), m_rowBytes, bpp);
        m_output = m_buffers[type].data();
        return type;
    }

    std::uint8_t best = 0;
    std::size_t bestScore = 0;
    bool any = false;
    for (std::uint8_t type = FILTER_NONE; type <= FILTER_PAETH; ++type) {
        if (!(m_set & (1u << type)))
            continue;
        const std::uint8_t *output = row;
        if (type != FILTER_NONE) {
            FilterRow(type, row, previous, m_buffers[type].data(), m_rowBytes, bpp);
            output = m_buffers[type].data();
        }
        const std::size_t score = FilterScore(output, m_rowBytes);
        // any lets the first candidate win even with a score of 0.
        if (!any || score > bestScore) {
            any = true;
            best = type;
            bestScore = score;
            m_output = output;
        }
    }
    return best;
}

} // namespace korvaf::png
