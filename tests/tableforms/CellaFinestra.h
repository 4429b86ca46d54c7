#pragma once

#include "grid/ColoriWindows.h"

#include <QAbstractItemView>
#include <QImage>
#include <QModelIndex>

namespace korvaf::test {

// What a grid cell looks like once painted: its empty part, and whether it
// holds black text and the highlight colour.
struct CellaDipinta
{
    QColor fondo;
    int puntiNeri = 0;
    int puntiEvidenziati = 0;
};

inline CellaDipinta dipingi(QAbstractItemView &vista, const QModelIndex &indice)
{
    const QImage immagine = vista.viewport()->grab().toImage();
    const QRect cella = vista.visualRect(indice);
    CellaDipinta esito;
    // The last row of pixels inside the cell: below the text.
    esito.fondo = immagine.pixelColor(cella.right() - 3, cella.bottom() - 1);
    const QColor evidenziato = vista.palette().color(QPalette::Active, QPalette::Highlight);
    for (int y = cella.top(); y < cella.bottom(); ++y)
        for (int x = cella.left(); x < cella.right(); ++x) {
            const QColor c = immagine.pixelColor(x, y);
            if (c == Qt::black)
                ++esito.puntiNeri;
            if (c == evidenziato)
                ++esito.puntiEvidenziati;
        }
    return esito;
}

} // namespace korvaf::test
