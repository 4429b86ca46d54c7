#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace korvaf {

class TIBDatabase;

// "Inserimento somma": a numeric field of the table and the title of its
// sum over the grouping of the selected fields. The fields are learnt by
// preparing "SELECT * FROM" the table, without reading a row. "Ok" closes
// with the OK result once both are given and the title can follow "AS".
class TCalcSommaForm : public QDialog
{
    Q_OBJECT

public:
    TCalcSommaForm(QWidget *Owner, TIBDatabase &Database, const QString &NomeTabella);

    QPushButton *ButtonCampo;  // "Campo Da Sommare"
    QComboBox *ComboCampo;
    QPushButton *ButtonTitolo; // "Titolo Somma"
    QLineEdit *EditSomma;
    QLabel *LabelSpiegazione;
    QPushButton *ButtonOk;
    QPushButton *ButtonCancel;

    // Why the table's fields could not be learnt; empty when they were.
    const QString &Errore() const { return m_errore; }

    int ShowModal();

private:
    void conferma();

    QString m_errore;
};

} // namespace korvaf
