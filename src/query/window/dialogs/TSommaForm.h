#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class QComboBox;
class QLabel;
class QPushButton;

namespace korvaf {

class TDataSet;

// "Calcolo somma": the sum of a numeric answer column, shown in an
// information box. A plain window run modally; "OK" closes it.
class TSommaForm : public QWidget
{
    Q_OBJECT

public:
    TSommaForm(QWidget *owner, TDataSet &TabRispTmp, const QString &DirLavoro,
               const QString &BinDir, const QString &SezioneIni);

    // Computes the exact sum of a field as decimal text with a point
    // ("1234.50"). The default walks the answer (SommaColonna::Calcola); an
    // answer that can ask its server for the sum may set its own.
    using CalcoloSomma = std::function<QString(TDataSet &Risposta, const QString &NomeCampo)>;
    void SetCalcolo(CalcoloSomma Calcolo);

    QComboBox *EditCampi; // "Selezionare il campo da sommare:"
    QPushButton *ButtonCalcolaSomma; // "&Calcola somma"
    QPushButton *ButtonOK;

    // The text of the last sum shown ("1.234,50"), empty before any.
    const QString &UltimaSomma() const { return m_ultimaSomma; }

    // Runs the window modally through the UI service; the modal result.
    int ShowModal();

private:
    void calcola();

    TDataSet &m_risposta;
    QString m_dirLavoro;
    QString m_binDir;
    QString m_sezioneIni;
    CalcoloSomma m_calcolo;
    QString m_ultimaSomma;
};

} // namespace korvaf
