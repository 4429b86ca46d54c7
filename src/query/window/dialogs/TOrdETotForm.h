#pragma once

#include "query/window/dialogs/OrdineETotali.h"

#include <QWidget>

class QListWidget;
class QPushButton;

namespace korvaf {

class TDataSet;
class TRadioGroup;

// "Ordinamento e Totali": the sort keys and direction of the answer and
// the numeric fields that get a total in print. "&Aggiorna" writes the
// codes (Risultato 1), "Ch&iudi" leaves them (Risultato 2). A plain window
// run modally; its modal result is Risultato.
class TOrdETotForm : public QWidget
{
    Q_OBJECT

public:
    TOrdETotForm(QWidget *owner, TDataSet &TabRispTmp, CodiciColonne &Raggruppa,
                 const QString &Ditta = QString());

    int Risultato = 2;

    QListWidget *ListBox1; // "Campi disponibili:"
    QListWidget *ListBox2; // "Chiave:"
    QListWidget *ListBox3; // "Campi numerici:"
    QListWidget *ListBox4; // "Campi con totali:"
    TRadioGroup *RadioGroup1; // "Criterio di ordinamento:"
    QPushButton *ButtonAggiorna;
    QPushButton *ButtonChiudi;

    const OrdineETotali &Regole() const { return m_regole; }

    // Runs the window modally through the UI service; Risultato.
    int ShowModal();

private:
    void mostraListe();
    void sposta(QListWidget *Da, int Indice);
    void aggiorna();

    CodiciColonne &m_raggruppa;
    OrdineETotali m_regole;
};

} // namespace korvaf
