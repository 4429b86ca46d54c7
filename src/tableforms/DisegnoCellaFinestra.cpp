#include "tableforms/DisegnoCellaFinestra.h"

#include "grid/ColoriWindows.h"

#include <QPainter>

namespace korvaf {

void DisegnoCellaFinestra::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                 const QModelIndex &index) const
{
    const QRect cella = option.rect;
    painter->save();
    painter->setClipRect(cella);
    painter->fillRect(cella, ColoreDaTColor(clWindow));
    painter->setPen(Qt::black);
    painter->setFont(option.font);
    const QRect testo = cella.adjusted(kMargine, kMargine, 0, 0);
    painter->drawText(testo, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                      index.data(Qt::DisplayRole).toString());
    painter->restore();
}

} // namespace korvaf
