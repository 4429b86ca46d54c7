/*
 * Paints grid cells by hand: the delegate's paint takes only the rectangle, the font and the
 * display text from the view and passes them to a static routine that needs no delegate.
 */
#include "tableforms/DisegnoCellaFinestra.h"

#include "grid/ColoriWindows.h"

#include <QPainter>

namespace korvaf {

void DisegnoCellaFinestra::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                 const QModelIndex &index) const
{
    GridMainDrawDataCell(*painter, option.rect, option.font, index.data(Qt::DisplayRole).toString());
}

void DisegnoCellaFinestra::GridMainDrawDataCell(QPainter &Tela, const QRect &Cella, const QFont &Carattere,
                                                const QString &Testo)
{
    Tela.save();
    Tela.setClipRect(Cella);
    Tela.fillRect(Cella, ColoreDaTColor(clWindow));
    Tela.setPen(Qt::black);
    Tela.setFont(Carattere);
    Tela.drawText(Cella.adjusted(kMargine, kMargine, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                  Testo);
    // The view's painter goes on to other cells, so the clip, pen and font set here must be put
    // back.
    Tela.restore();
}

} // namespace korvaf
