#pragma once

#include <QStyledItemDelegate>

namespace korvaf {

// How the search and table windows paint every cell of their grid
// (GridMainDrawDataCell): the window colour, black text 2 pixels in from
// the cell's top-left corner, clipped to the cell. Selection and focus do
// not change the painting.
class DisegnoCellaFinestra : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    static void GridMainDrawDataCell(QPainter &Tela, const QRect &Cella, const QFont &Carattere,
                                     const QString &Testo);

    static constexpr int kMargine = 2;
};

} // namespace korvaf
