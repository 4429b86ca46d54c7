#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace korvaf {

// The count (or sum) of the field with the focus for every combination
// of the selected fields: the name of the new column, and whether every
// field is deselected first. "Ok" accepts a name that can follow "AS";
// "Cancel" closes.
class TQRaggruppamentiForm : public QDialog
{
    Q_OBJECT

public:
    explicit TQRaggruppamentiForm(QWidget *Owner);

    QLabel *LabelSpiegazione;
    QLabel *LabelCampoFuoco;        // "Campo con il fuoco corrente"
    QLineEdit *EditCampoFuoco;
    QLabel *LabelNomeConteggi;      // "Nome colonna con conteggi"
    QLineEdit *EditNomeConteggi;
    QCheckBox *CheckBoxDeseleziona; // "Deseleziona tutti i campi"
    QPushButton *ButtonOk;
    QPushButton *ButtonCancel;

    int ShowModal();

private:
    void conferma();
};

} // namespace korvaf
