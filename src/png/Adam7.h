#pragma once

#include <cstdint>

namespace korvaf::png {

// Which pixels one pass of the image data covers: rows Row, Row + RowStep,
// ... and in each of them columns Column, Column + ColumnStep, ...; Width and
// Height count them (a pass may be empty).
struct TPassGeometry
{
    std::uint32_t Row = 0;
    std::uint32_t RowStep = 1;
    std::uint32_t Column = 0;
    std::uint32_t ColumnStep = 1;
    std::uint32_t Width = 0;
    std::uint32_t Height = 0;
};

constexpr int Adam7PassCount = 7;

// Pass 0..6 of the Adam7 interlace.
TPassGeometry Adam7Pass(int pass, std::uint32_t width, std::uint32_t height);

// The single pass of a non-interlaced image.
TPassGeometry WholeImagePass(std::uint32_t width, std::uint32_t height);

// The passes of an image with the given interlace method (0 or 1).
int PassCount(std::uint8_t interlaceMethod);
TPassGeometry ImagePass(std::uint8_t interlaceMethod, int pass, std::uint32_t width, std::uint32_t height);

} // namespace korvaf::png
