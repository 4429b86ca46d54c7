/*
 * Draws a mark in a vertical header beside the current row, with a shape that follows the state of
 * the dataset. The mark is not stored: the model's signals ask for a repaint, and paintSection
 * then asks SegnoDiRiga about each section it draws. A change that must show at once therefore has
 * to reach the model as one of the signals connected in the constructor.
 */
#include "grid/IndicatoreRiga.h"

#include "grid/ModelloGriglia.h"
#include "platform/dataset/DataSet.h"

#include <QPainter>
#include <QPainterPath>

namespace korvaf {

IndicatoreRiga::IndicatoreRiga(ModelloGriglia &Modello, QWidget *parent)
    : QHeaderView(Qt::Vertical, parent), m_modello(Modello)
{
    setSectionsClickable(false);
    setHighlightSections(false);
    // Whatever moves the cursor or changes the rows repaints the column.
    auto ridisegna = [this] { viewport()->update(); };
    // The whole viewport is repainted, as a move of the cursor changes two rows: the one it left
    // and the one it reached.
    connect(&m_modello, &QAbstractItemModel::dataChanged, this, ridisegna);
    connect(&m_modello, &QAbstractItemModel::modelReset, this, ridisegna);
    connect(&m_modello, &QAbstractItemModel::rowsInserted, this, ridisegna);
    connect(&m_modello, &QAbstractItemModel::layoutChanged, this, ridisegna);
}

IndicatoreRiga::Segno IndicatoreRiga::SegnoDiRiga(int riga) const
{
    // The test for a negative row keeps it from matching a current row that is negative too.
    TDataSet *ds = m_modello.DataSet();
    if (!ds || riga < 0 || riga != m_modello.RigaCorrente())
        return Segno::Nessuno;
    switch (ds->State()) {
    case dsEdit:
        return Segno::Modifica;
    case dsInsert:
        return Segno::Inserimento;
    // Any state but edit and insert gets the triangle.
    default:
        return Segno::Corrente;
    }
}

QSize IndicatoreRiga::sectionSizeFromContents(int logicalIndex) const
{
    Q_UNUSED(logicalIndex);
    return QSize(qMax(1, minimumWidth()), defaultSectionSize());
}

void IndicatoreRiga::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    // The base class paints first, so that its background does not cover the mark.
    QHeaderView::paintSection(painter, rect, logicalIndex);
    const Segno segno = SegnoDiRiga(logicalIndex);
    if (segno == Segno::Nessuno)
        return;
    painter->save();
    // The section's painting leaves the clip on its text alone.
    painter->setClipRect(rect);
    painter->setRenderHint(QPainter::Antialiasing, false);
    const QColor colore(Qt::black);
    const QPoint centro = rect.center();
    // Half the height of the mark: a section of 15 by 20 gives 15 / 2 - 1 = 6, and a tiny one no
    // less than 3.
    const int lato = qMax(3, qMin(rect.width(), rect.height()) / 2 - 1);
    switch (segno) {
    case Segno::Corrente: {
        // A triangle pointing at the row.
        QPainterPath triangolo;
        // With lato 6 the base is 3 pixels left of the centre and the tip 3 pixels right of it, so
        // the triangle is centred across.
        triangolo.moveTo(centro.x() - lato / 2, centro.y() - lato);
        triangolo.lineTo(centro.x() - lato / 2 + lato, centro.y());
        triangolo.lineTo(centro.x() - lato / 2, centro.y() + lato);
        triangolo.closeSubpath();
        painter->fillPath(triangolo, colore);
        break;
    }
    case Segno::Modifica:
        // An I-beam.
        painter->setPen(QPen(colore, 1));
        painter->drawLine(centro.x(), centro.y() - lato, centro.x(), centro.y() + lato);
        painter->drawLine(centro.x() - 2, centro.y() - lato, centro.x() + 2, centro.y() - lato);
        painter->drawLine(centro.x() - 2, centro.y() + lato, centro.x() + 2, centro.y() + lato);
        break;
    case Segno::Inserimento:
        // An asterisk.
        painter->setPen(QPen(colore, 1));
        painter->drawLine(centro.x(), centro.y() - lato, centro.x(), centro.y() + lato);
        painter->drawLine(centro.x() - lato, centro.y(), centro.x() + lato, centro.y());
        // The diagonals stop one pixel short of lato at each end, as they would otherwise look
        // longer than the straight strokes.
        painter->drawLine(centro.x() - lato + 1, centro.y() - lato + 1, centro.x() + lato - 1,
                          centro.y() + lato - 1);
        painter->drawLine(centro.x() - lato + 1, centro.y() + lato - 1, centro.x() + lato - 1,
                          centro.y() - lato + 1);
        break;
    case Segno::Nessuno:
        break;
    }
    painter->restore();
}

} // namespace korvaf
