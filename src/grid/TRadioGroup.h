#pragma once

#include <QGroupBox>
#include <QStringList>

class QButtonGroup;
class QGridLayout;
class QRadioButton;

namespace korvaf {

// A framed group of radio buttons laid out in columns, one of them
// chosen: ItemIndex is its place among Items, -1 when none.
class TRadioGroup : public QGroupBox
{
    Q_OBJECT

public:
    explicit TRadioGroup(const QString &caption, QWidget *parent = nullptr);

    QStringList Items() const { return m_items; }
    // New items: none chosen.
    void SetItems(const QStringList &items);
    int Columns() const { return m_columns; }
    void SetColumns(int columns);
    int ItemIndex() const;
    // An index outside the items chooses none.
    void SetItemIndex(int index);
    QRadioButton *Button(int index) const;

signals:
    void itemIndexChanged(int index);

private:
    void layOut();

    QStringList m_items;
    int m_columns = 1;
    QButtonGroup *m_group;
    QGridLayout *m_layout;
    QList<QRadioButton *> m_buttons;
};

} // namespace korvaf
