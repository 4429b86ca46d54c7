#include "grid/ColoriWindows.h"

#include <QGuiApplication>
#include <QPalette>

namespace korvaf {

namespace {

// The Windows system colour indexes (COLOR_*) and the palette role that
// plays each part here.
QColor coloreDiSistema(int indice)
{
    const QPalette palette = QGuiApplication::palette();
    switch (indice) {
    case 0: return palette.color(QPalette::Mid);              // scroll bar
    case 1: return palette.color(QPalette::Dark);             // desktop
    case 2: case 27: return palette.color(QPalette::Highlight); // active caption
    case 3: case 28: return palette.color(QPalette::Mid);     // inactive caption
    case 4: return palette.color(QPalette::Window);           // menu
    case 5: return palette.color(QPalette::Base);             // window
    case 6: return palette.color(QPalette::Shadow);           // window frame
    case 7: return palette.color(QPalette::WindowText);       // menu text
    case 8: return palette.color(QPalette::Text);             // window text
    case 9: return palette.color(QPalette::HighlightedText);  // caption text
    case 13: return palette.color(QPalette::Highlight);
    case 14: return palette.color(QPalette::HighlightedText);
    case 15: return palette.color(QPalette::Button);          // button face
    case 16: return palette.color(QPalette::Dark);            // button shadow
    case 17: return palette.color(QPalette::PlaceholderText); // grey text
    case 18: return palette.color(QPalette::ButtonText);
    case 20: return palette.color(QPalette::Light);           // button highlight
    case 21: return palette.color(QPalette::Shadow);          // 3D dark shadow
    case 22: return palette.color(QPalette::Midlight);        // 3D light
    case 23: return palette.color(QPalette::ToolTipText);
    case 24: return palette.color(QPalette::ToolTipBase);
    default: return palette.color(QPalette::Window);
    }
}

} // namespace

QColor ColoreDaTColor(quint32 valore)
{
    if ((valore & 0xFF000000u) == 0x80000000u)
        return coloreDiSistema(int(valore & 0xFFu));
    return QColor(int(valore & 0xFF), int((valore >> 8) & 0xFF), int((valore >> 16) & 0xFF));
}

} // namespace korvaf
