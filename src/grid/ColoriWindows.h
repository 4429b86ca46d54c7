#pragma once

#include <QColor>

namespace korvaf {

// A colour as the settings tables store it: 0x00BBGGRR (red in the low
// byte), or 0x800000nn, which names entry nn of the system colours rather
// than a colour, so that it follows the desktop's scheme: it is taken from
// the application's palette when drawn.
QColor ColoreDaTColor(quint32 valore);

// The system colours a stored value may name.
inline constexpr quint32 clDesktop = 0x80000001; // system colour 1
inline constexpr quint32 clBackground = clDesktop;
inline constexpr quint32 clWindow = 0x80000005;  // system colour 5

} // namespace korvaf
