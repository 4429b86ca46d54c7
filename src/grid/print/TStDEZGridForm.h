#pragma once

#include <QDialog>

class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

namespace korvaf {

class GruppoOpzioni;
class TCSDGridStampa;

// The print options of a grid's listing: two heading rows and the page
// layout. "Anteprima" copies the options into the print and prints to the
// preview; the popup menu's entry opens the listing in the designer. The
// dialog stays open after each run.
class TStDEZGridForm : public QDialog
{
    Q_OBJECT

public:
    // Stampa is not owned.
    TStDEZGridForm(QWidget *owner, TCSDGridStampa &Stampa);

    // Copies the controls into the print.
    void ImpostaOpzioni();

    void ButtonAnteprimaClick();
    void ButtonChiudiClick();
    void Aprieditazionereportassistenzatecnica1Click();

    TCSDGridStampa &Stampa;

    QGroupBox *GroupIntestazione;
    QLabel *Label1;
    QLineEdit *EditIntestazione1;
    QLabel *Label2;
    QLineEdit *EditIntestazione2;
    GruppoOpzioni *RadioAllineaIntestazione;
    QGroupBox *GroupOpzioni;
    GruppoOpzioni *RadioOrientamentoPagina;
    QCheckBox *CheckNumeraPagine;
    QCheckBox *CheckTroncaTesti;
    QCheckBox *CheckForzaUltimaColonna;
    QLabel *Label3;
    GruppoOpzioni *RadioDimensioneFont;
    QPushButton *ButtonAnteprima;
    QPushButton *ButtonChiudi;
    QMenu *PopupMenu1;
    QAction *Aprieditazionereportassistenzatecnica1;

private:
    // Runs a print; what it raises is shown and the dialog stays usable.
    void esegui(void (TCSDGridStampa::*Esecuzione)());
};

} // namespace korvaf
