#pragma once

// Every colour type and bit depth of the format, and the image sizes the
// decode and encode tests walk through (sizes that leave Adam7 passes
// empty or partial included).

#include <QString>

#include <cstdint>

namespace korvaf::png::test {

struct TFormat
{
    int ColorType;
    int Depth;
};

inline constexpr TFormat AllFormats[] = {
    {0, 1}, {0, 2}, {0, 4}, {0, 8}, {0, 16},
    {2, 8}, {2, 16},
    {3, 1}, {3, 2}, {3, 4}, {3, 8},
    {4, 8}, {4, 16},
    {6, 8}, {6, 16},
};

struct TSize
{
    std::uint32_t Width;
    std::uint32_t Height;
};

inline constexpr TSize TestSizes[] = {{1, 1}, {3, 2}, {13, 11}, {33, 9}};

inline QString Describe(const TFormat &f, const TSize &s, int interlace)
{
    return QStringLiteral("colour type %1, depth %2, %3x%4, interlace %5")
        .arg(f.ColorType).arg(f.Depth).arg(s.Width).arg(s.Height).arg(interlace);
}

inline bool HasAlpha(int colorType)
{
    return colorType == 4 || colorType == 6;
}

} // namespace korvaf::png::test
