/*
 * Works out which rows and columns each pass of a PNG image covers. PassCount gives the number of
 * passes, and ImagePass the geometry of one, either from the Adam7 tables or as the whole image.
 */
#include "png/Adam7.h"

namespace korvaf::png {

namespace {

constexpr std::uint32_t RowStart[Adam7PassCount] = {0, 0, 4, 0, 2, 0, 1};
constexpr std::uint32_t RowIncrement[Adam7PassCount] = {8, 8, 8, 4, 4, 2, 2};
constexpr std::uint32_t ColumnStart[Adam7PassCount] = {0, 4, 0, 2, 0, 1, 0};
constexpr std::uint32_t ColumnIncrement[Adam7PassCount] = {8, 8, 4, 4, 2, 2, 1};

// Counts start, start + step and so on below size, rounding up: size 10, start 4, step 8 gives (10
// - 4 + 7) / 8 = 1. The comparison keeps the unsigned subtraction from wrapping and makes a pass
// outside a small image empty.
std::uint32_t Covered(std::uint32_t size, std::uint32_t start, std::uint32_t step)
{
    return size > start ? (size - start + step - 1) / step : 0;
}

} // namespace

TPassGeometry Adam7Pass(int pass, std::uint32_t width, std::uint32_t height)
{
    TPassGeometry g;
    // pass indexes the tables unchecked, so it must be 0 to 6.
    g.Row = RowStart[pass];
    g.RowStep = RowIncrement[pass];
    g.Column = ColumnStart[pass];
    g.ColumnStep = ColumnIncrement[pass];
    g.Width = Covered(width, g.Column, g.ColumnStep);
    g.Height = Covered(height, g.Row, g.RowStep);
    return g;
}

TPassGeometry WholeImagePass(std::uint32_t width, std::uint32_t height)
{
    TPassGeometry g;
    g.Width = width;
    g.Height = height;
    return g;
}

int PassCount(std::uint8_t interlaceMethod)
{
    return interlaceMethod == 1 ? Adam7PassCount : 1;
}

TPassGeometry ImagePass(std::uint8_t interlaceMethod, int pass, std::uint32_t width, std::uint32_t height)
{
    return interlaceMethod == 1 ? Adam7Pass(pass, width, height) : WholeImagePass(width, height);
}

} // namespace korvaf::png
