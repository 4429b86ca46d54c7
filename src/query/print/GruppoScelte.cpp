/*
 * Shows a list of choices as one column of radio buttons, where each button's id in the group is
 * its position in the item list, so an index and its button are matched through that group alone.
 */
#include "query/print/GruppoScelte.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QRadioButton>
#include <QVBoxLayout>

namespace korvaf {

GruppoScelte::GruppoScelte(const QString &Titolo, const QStringList &Voci, QWidget *parent)
    : QGroupBox(Titolo, parent), m_pulsanti(new QButtonGroup(this))
{
    auto *layout = new QVBoxLayout(this);
    for (qsizetype i = 0; i < Voci.size(); ++i) {
        auto *voce = new QRadioButton(Voci.at(i), this);
        voce->setObjectName(QStringLiteral("Voce%1").arg(i));
        m_pulsanti->addButton(voce, int(i));
        layout->addWidget(voce);
    }
    // The group emits idClicked for clicks but not for setChecked, so SetItemIndex changes the
    // choice silently while Scegli, which calls click(), leads to Click.
    connect(m_pulsanti, &QButtonGroup::idClicked, this, [this] { emit Click(); });
}

int GruppoScelte::ItemIndex() const
{
    return m_pulsanti->checkedId();
}

void GruppoScelte::SetItemIndex(int Indice)
{
    if (QAbstractButton *voce = m_pulsanti->button(Indice)) {
        voce->setChecked(true);
        return;
    }
    // An exclusive group keeps one button checked: it lets go for a moment.
    m_pulsanti->setExclusive(false);
    for (QAbstractButton *voce : m_pulsanti->buttons())
        voce->setChecked(false);
    m_pulsanti->setExclusive(true);
}

int GruppoScelte::Count() const
{
    return int(m_pulsanti->buttons().size());
}

void GruppoScelte::Scegli(int Indice)
{
    if (QAbstractButton *voce = m_pulsanti->button(Indice))
        voce->click();
}

} // namespace korvaf
