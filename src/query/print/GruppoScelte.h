#pragma once

#include <QGroupBox>
#include <QStringList>

class QButtonGroup;

namespace korvaf {

// A framed group of exclusive choices (a radio group): one radio button
// per item in one column, the index of the chosen item (-1 for none), and
// Click when the user picks one.
class GruppoScelte : public QGroupBox
{
    Q_OBJECT

public:
    GruppoScelte(const QString &Titolo, const QStringList &Voci, QWidget *parent = nullptr);

    int ItemIndex() const;
    // -1 clears the choice.
    void SetItemIndex(int Indice);
    int Count() const;
    // Clicks the item as a user would.
    void Scegli(int Indice);

signals:
    void Click();

private:
    QButtonGroup *m_pulsanti;
};

} // namespace korvaf
