#pragma once

#include <QColor>

namespace korvaf {

// A colour as the class library stored it: 0x00BBGGRR, or a system colour
// 0x800000nn (index nn of the system palette), which is taken from the
// application's palette.
QColor ColoreDaTColor(quint32 valore);

// The system colours a stored value may name.
inline constexpr quint32 clDesktop = 0x80000001; // system colour 1
inline constexpr quint32 clBackground = clDesktop;
inline constexpr quint32 clWindow = 0x80000005;  // system colour 5

} // namespace korvaf
