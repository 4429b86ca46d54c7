/*
 * Builds one radio button per item, with the item's index as its id in the button group, so that
 * the index of the choice is the checked id.
 */
#include "grid/print/GruppoOpzioni.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>

namespace korvaf {

GruppoOpzioni::GruppoOpzioni(const QString &Titolo, const QStringList &Voci, int Colonne,
                             QWidget *parent)
    : QGroupBox(Titolo, parent), m_pulsanti(new QButtonGroup(this))
{
    auto *griglia = new QGridLayout(this);
    // Rounded up: 5 items in 2 columns take 3 rows, so item 3 starts the second column. Colonne
    // must be at least 1.
    const int righe = (Voci.size() + Colonne - 1) / Colonne;
    for (int i = 0; i < Voci.size(); ++i) {
        auto *pulsante = new QRadioButton(Voci.at(i), this);
        pulsante->setObjectName(QStringLiteral("Voce%1").arg(i));
        m_pulsanti->addButton(pulsante, i);
        // Items run down each column, then on to the next one.
        griglia->addWidget(pulsante, i % righe, i / righe);
    }
}

int GruppoOpzioni::ItemIndex() const
{
    return m_pulsanti->checkedId();
}

void GruppoOpzioni::SetItemIndex(int Indice)
{
    if (QAbstractButton *pulsante = m_pulsanti->button(Indice)) {
        pulsante->setChecked(true);
        return;
    }
    // No item chosen.
    m_pulsanti->setExclusive(false);
    // Unchecking works only while the group is not exclusive.
    for (QAbstractButton *b : m_pulsanti->buttons())
        b->setChecked(false);
    m_pulsanti->setExclusive(true);
}

} // namespace korvaf
