/*
 * Keeps a row of radio buttons in step with a list of items. Each button's id in the button group
 * is its item's index, so the checked id serves directly as ItemIndex, and -1 means none. SetItems
 * rebuilds the buttons, while SetColumns only moves the existing ones and keeps the choice.
 */
#include "grid/TRadioGroup.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>

namespace korvaf {

TRadioGroup::TRadioGroup(const QString &caption, QWidget *parent)
    : QGroupBox(caption, parent), m_group(new QButtonGroup(this)), m_layout(new QGridLayout(this))
{
    m_group->setExclusive(true);
    m_layout->setContentsMargins(6, 2, 6, 2);
    m_layout->setSpacing(2);
    // A change of choice toggles two buttons, and only the one that becomes checked is reported.
    // Clearing the choice therefore emits nothing.
    connect(m_group, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked)
            emit itemIndexChanged(id);
    });
}

void TRadioGroup::SetItems(const QStringList &items)
{
    for (QRadioButton *button : std::as_const(m_buttons)) {
        m_group->removeButton(button);
        delete button;
    }
    m_buttons.clear();
    m_items = items;
    for (int i = 0; i < items.size(); ++i) {
        auto *button = new QRadioButton(items[i], this);
        m_group->addButton(button, i);
        m_buttons.append(button);
    }
    layOut();
}

void TRadioGroup::SetColumns(int columns)
{
    m_columns = qMax(1, columns);
    layOut();
}

// Fills row by row: with 3 columns, item 4 goes to row 1, column 1.
void TRadioGroup::layOut()
{
    for (QRadioButton *button : std::as_const(m_buttons))
        m_layout->removeWidget(button);
    for (int i = 0; i < m_buttons.size(); ++i)
        m_layout->addWidget(m_buttons[i], i / m_columns, i % m_columns);
}

int TRadioGroup::ItemIndex() const
{
    return m_group->checkedId();
}

void TRadioGroup::SetItemIndex(int index)
{
    if (index >= 0 && index < m_buttons.size()) {
        m_buttons[index]->setChecked(true);
        return;
    }
    if (QAbstractButton *checked = m_group->checkedButton()) {
        // An exclusive group does not let its checked button be unchecked, so exclusivity is
        // lifted for that step.
        m_group->setExclusive(false);
        checked->setChecked(false);
        m_group->setExclusive(true);
    }
}

// Null when the index is outside the items.
QRadioButton *TRadioGroup::Button(int index) const
{
    return m_buttons.value(index);
}

} // namespace korvaf
