#pragma once

#include <QHeaderView>

namespace korvaf {

class ModelloGriglia;

// The grid's indicator column (its vertical header): blank, but for a
// marker at the dataset's current row, a triangle while browsing, an
// I-beam while the row is edited and an asterisk while it is inserted, so
// that the current row shows however the cells are painted.
class IndicatoreRiga : public QHeaderView
{
public:
    enum class Segno { Nessuno, Corrente, Modifica, Inserimento };

    IndicatoreRiga(ModelloGriglia &Modello, QWidget *parent);

    // The marker of a row (for the tests and the painting alike).
    Segno SegnoDiRiga(int riga) const;

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
    // Every row is of the grid's fixed height and the column of its fixed
    // width: nothing is measured (the view asks at every layout, for up to
    // two hundred rows, and the style's measuring of a blank title is what
    // a reopen spent most of its time on).
    QSize sectionSizeFromContents(int logicalIndex) const override;

private:
    ModelloGriglia &m_modello;
};

} // namespace korvaf
