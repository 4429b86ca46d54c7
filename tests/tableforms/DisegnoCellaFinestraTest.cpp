/*
 * Paints a small table view and inspects the pixels, to check that the delegate overrides both the
 * model's colours and the selection highlight. Each test sets up the selection or the text, then
 * grabs the view or calls dipingi, which gives a cell's background and its counts of black and
 * highlighted points. One test leaves the delegate out, as proof that the measurements can tell
 * the two paintings apart.
 */
#include "tableforms/DisegnoCellaFinestra.h"

#include "CellaFinestra.h"

#include <QStandardItemModel>
#include <QTableView>

#include <gtest/gtest.h>

namespace korvaf::test {
namespace {

class DisegnoCellaFinestraTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        modello.setRowCount(2);
        modello.setColumnCount(2);
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 2; ++c) {
                // Numbered row by row, so (1, 0) holds "Rossi 2". The model owns the item once
                // setItem has taken it.
                auto *voce = new QStandardItem(QStringLiteral("Rossi %1").arg(r * 2 + c));
                // What the grid's own colours would paint: the window paints over them.
                voce->setBackground(QColor(Qt::red));
                voce->setForeground(QColor(Qt::blue));
                modello.setItem(r, c, voce);
            }
        vista.setModel(&modello);
        vista.resize(300, 120);
    }

    // Declared before the view, so that it outlives it.
    QStandardItemModel modello;
    QTableView vista;
};

TEST_F(DisegnoCellaFinestraTest, EveryCellIsWindowColouredWithBlackTextSelectedOrNot)
{
    // setItemDelegate does not take ownership; the view deletes the delegate because it is its
    // parent.
    vista.setItemDelegate(new DisegnoCellaFinestra(&vista));
    vista.setCurrentIndex(modello.index(1, 1));
    vista.selectRow(1);
    // In order: an unselected cell, the current cell, and a cell that is selected but not current.
    for (const QModelIndex &i : {modello.index(0, 0), modello.index(1, 1), modello.index(1, 0)}) {
        const CellaDipinta cella = dipingi(vista, i);
        EXPECT_EQ(cella.fondo, ColoreDaTColor(clWindow)) << i.row() << "," << i.column();
        EXPECT_GT(cella.puntiNeri, 0) << i.row() << "," << i.column();
        EXPECT_EQ(cella.puntiEvidenziati, 0) << i.row() << "," << i.column();
    }
}

TEST_F(DisegnoCellaFinestraTest, WithoutItTheSelectedCellIsHighlighted)
{
    // The check above would see a plain view's painting.
    vista.setCurrentIndex(modello.index(1, 1));
    vista.selectRow(1);
    const CellaDipinta selezionata = dipingi(vista, modello.index(1, 1));
    EXPECT_GT(selezionata.puntiEvidenziati, 0);
    // The unselected cell keeps the red given to its item.
    EXPECT_EQ(dipingi(vista, modello.index(0, 0)).fondo, QColor(Qt::red));
}

TEST_F(DisegnoCellaFinestraTest, TextStartsTwoPixelsInAndStaysInTheCell)
{
    vista.setItemDelegate(new DisegnoCellaFinestra(&vista));
    // Far wider than the cell, so a painter that did not clip would run into the neighbour.
    modello.item(0, 0)->setText(QString(200, QLatin1Char('W')));
    const QImage immagine = vista.viewport()->grab().toImage();
    const QRect cella = vista.visualRect(modello.index(0, 0));
    const QRect vicina = vista.visualRect(modello.index(0, 1));
    // Smallest x and y of a black pixel in the cell. If no text is painted they stay at -1 and the
    // margin checks fail.
    int primoX = -1, primoY = -1;
    for (int y = cella.top(); y <= cella.bottom(); ++y)
        for (int x = cella.left(); x <= cella.right(); ++x)
            if (immagine.pixelColor(x, y) == Qt::black) {
                if (primoX < 0 || x < primoX)
                    primoX = x;
                if (primoY < 0 || y < primoY)
                    primoY = y;
            }
    EXPECT_GE(primoX - cella.left(), DisegnoCellaFinestra::kMargine);
    EXPECT_GE(primoY - cella.top(), DisegnoCellaFinestra::kMargine);
    // The long text of the first cell does not spill into the next one,
    // whose own text starts at its margin.
    for (int y = vicina.top(); y <= vicina.bottom(); ++y)
        for (int x = vicina.left(); x < vicina.left() + DisegnoCellaFinestra::kMargine; ++x)
            EXPECT_NE(immagine.pixelColor(x, y), QColor(Qt::black)) << x << "," << y;
}

} // namespace
} // namespace korvaf::test
