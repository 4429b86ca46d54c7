#pragma once

#include "query/print/GraficoQuery.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace korvaf {

class GruppoScelte;
class MotoreCrpe;

// "Elaborazione grafici": the chart of a query's answer. The x and y
// fields, further series (the z list, chosen on the series panel), the
// type, orientation and order of the chart and its texts; "&Visualizza"
// shows it through the report engine. A plain window run modally.
class TGraficoForm : public QWidget
{
    Q_OBJECT

public:
    TGraficoForm(QWidget *owner, TDataSet &Risposta, const QString &DirLavoro, const QString &BinDir,
                 const QString &Ditta, MotoreCrpe &Motore);

    void EditDescrizione1Change();
    void EditValoreChange();
    void ButtonTitoloClick();
    void ButtonDescrAsseXClick();
    void ButtonDescrAsseYClick();
    void ButtonDescrAsseZClick();
    void ButtonCampiValoriAggiuntiviClick();
    void ButtonOKClick();
    void ButtonCancelClick();
    void ButtonVisualizzaClick();
    void ButtonChiudiClick();
    void SettaFormCampiValoriAggiuntivi();
    void SettaFormOriginaria();

    // The choices as the controls hold them.
    SceltaGrafico Scelta() const;

    GraficoQuery Grafico;

    QLabel *LabelDescrizione1;
    QComboBox *EditDescrizione1;
    QLabel *LabelValore;
    QComboBox *EditValore;
    QLabel *LabelCampiAggiunti;
    QListWidget *ListBox1;
    QPushButton *ButtonCampiValoriAggiuntivi;
    GruppoScelte *RadioGroup1;
    GruppoScelte *RadioGroup2;
    GruppoScelte *RadioGroup3;
    GruppoScelte *RadioGroup4;
    QPushButton *ButtonTitolo;
    QLineEdit *EditTitolo;
    QPushButton *ButtonDescrAsseX;
    QLineEdit *EditDescrAsseX;
    QPushButton *ButtonDescrAsseY;
    QLineEdit *EditDescrAsseY;
    QPushButton *ButtonDescrAsseZ;
    QLineEdit *EditDescrAsseZ;
    QPushButton *ButtonVisualizza;
    QPushButton *ButtonChiudi;
    // The series panel.
    QListWidget *ListBoxCampi;
    QPushButton *ButtonOK;
    QPushButton *ButtonCancel;

private:
    void svuotaSerie();
    void aggiornaGruppi();

    TDataSet &m_risposta;
    bool m_inCambio = false;
};

// Shows the chart dialog on an answer, modally, with the window's font.
void MostraGraficoQuery(QWidget *Proprietario, TDataSet &Risposta, const QString &DirLavoro, const QString &BinDir,
                        const QString &Ditta, const QFont &Font, MotoreCrpe &Motore);

} // namespace korvaf
