#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace korvaf {

class TMemoryData;

// "Inserisci Formule": an expression column. OK with an accepted formula
// and name gives Risultato 1; otherwise it stays 2.
class TFormuleForm : public QDialog
{
    Q_OBJECT

public:
    // The combo's text starts as the Nome of the current query row.
    TFormuleForm(QWidget *owner, TMemoryData &TabIntTmp);

    int Risultato = 2;

    QComboBox *EditNomiCampi;
    QPushButton *ButtonAggiungiCampo; // "Aggiungi campo alla formula"
    QLineEdit *EditFormula;           // "Formula:"
    QLineEdit *EditNomeCampoRisposta; // "Nome campo di risposta:"
    QPlainTextEdit *MemoAiuto;
    QPushButton *OKBtn;
    QPushButton *CancelBtn;

    // The condition text of the confirmed formula (Formule::TestoCondizione).
    QString TestoCondizione() const;

    // Runs the dialog modally through the UI service; the modal result.
    int ShowModal();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void conferma();

    TMemoryData &m_tabIntTmp;
};

} // namespace korvaf
