#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;

namespace korvaf {

class TMemoryData;

// "Elimina tabella collegata": the choice of a joined table (left or
// right) to remove. "OK" gives Risultato 1, "Cancel" 2.
class TEliminaForm : public QDialog
{
    Q_OBJECT

public:
    TEliminaForm(QWidget *Owner, TMemoryData &TabIntTmp);

    qint16 Risultato = 2;

    QLabel *LabelNomeTabella;   // "Tabella da eliminare"
    QComboBox *EditNomeTabella;
    QPushButton *ButtonOK;
    QPushButton *ButtonCancel;

    // The table chosen, empty when none.
    QString NomeTabella() const;

    int ShowModal();
};

} // namespace korvaf
