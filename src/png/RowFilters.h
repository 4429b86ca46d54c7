#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace korvaf::png {

// The row filter types of the format.
enum : std::uint8_t {
    FILTER_NONE = 0,
    FILTER_SUB = 1,
    FILTER_UP = 2,
    FILTER_AVERAGE = 3,
    FILTER_PAETH = 4,
};

// Undoes a filter in place against the previous (unfiltered) row; bpp is the
// look-back distance. False for an unknown filter type.
bool UnfilterRow(std::uint8_t type, std::uint8_t *row, const std::uint8_t *previous, std::size_t length,
                 unsigned bpp);

// Applies a filter to a row into output.
void FilterRow(std::uint8_t type, const std::uint8_t *row, const std::uint8_t *previous,
               std::uint8_t *output, std::size_t length, unsigned bpp);

// How well a filtered row will compress: the bytes from the third to the
// last that equal either of the two bytes before them.
std::size_t FilterScore(const std::uint8_t *row, std::size_t length);

// Picks the filter of each row from an owner's filter set (TPngFilter bits):
// none when the set is empty or only None, the single filter of a set of
// one, otherwise the best FilterScore, ties to the lower filter type.
class TFilterChooser
{
public:
    TFilterChooser(unsigned filterSet, std::size_t rowBytes);

    // The chosen filter type; Output() then holds the filtered row.
    std::uint8_t Choose(const std::uint8_t *row, const std::uint8_t *previous, unsigned bpp);
    const std::uint8_t *Output() const { return m_output; }

private:
    unsigned m_set;
    std::size_t m_rowBytes;
    std::array<std::vector<std::uint8_t>, 5> m_buffers;
    const std::uint8_t *m_output = nullptr;
};

} // namespace korvaf::png
