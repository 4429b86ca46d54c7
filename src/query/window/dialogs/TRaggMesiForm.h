#pragma once

#include <QDialog>
#include <QStringList>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace korvaf {

class TMemoryData;
class TRadioGroup;

// "Estrazione anni e mesi": builds the expression that extracts the year
// or the month of one of the given date fields. OK with a correct choice
// gives Risultato 1 and the expression in TestoRisultato; otherwise
// Risultato stays 2.
class TRaggMesiForm : public QDialog
{
    Q_OBJECT

public:
    // CampiData: the names of the query's date and date-and-time fields.
    TRaggMesiForm(QWidget *owner, const QStringList &CampiData, TMemoryData &TabIntTmp);

    int Risultato = 2;
    QString TestoRisultato;

    QComboBox *EditNomiCampi;
    QPushButton *ButtonAggiungiCampo; // "Selezione campo data"
    TRadioGroup *RadioGroup1;         // "Dato da estrarre:"
    QLineEdit *EditNomeCampoRisposta; // "Nome campo di risposta:"
    QPushButton *OKBtn;
    QPushButton *CancelBtn;

    // Runs the dialog modally through the UI service; the modal result.
    int ShowModal();

private:
    void conferma();

    TMemoryData &m_tabIntTmp;
};

} // namespace korvaf
