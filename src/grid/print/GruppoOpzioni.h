#pragma once

#include <QGroupBox>
#include <QStringList>

class QButtonGroup;

namespace korvaf {

// A framed group of exclusive choices, one radio button per item, laid out
// in Colonne columns, with the index of the chosen item (-1 for none).
class GruppoOpzioni : public QGroupBox
{
    Q_OBJECT

public:
    GruppoOpzioni(const QString &Titolo, const QStringList &Voci, int Colonne,
                  QWidget *parent = nullptr);

    int ItemIndex() const;
    void SetItemIndex(int Indice);

private:
    QButtonGroup *m_pulsanti;
};

} // namespace korvaf
