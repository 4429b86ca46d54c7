#pragma once

#include "settings/ArchivioPercorsiProgrammi.h"
#include "settings/PagineEditor.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace korvaf {

// The browse page of the program paths window: the current row, read-only,
// and the commands.
class TFramePercorsiProgrammiEdit1 : public TPaginaConsultazione
{
public:
    explicit TFramePercorsiProgrammiEdit1(QWidget *parent);

    void Mostra(TDataSet *Righe) override;

    QLineEdit *DBEditIDUtente;
    QLineEdit *DBEditProgramma;
    QLineEdit *DBEditNomeContenuto;
    QLineEdit *DBEditPercorsoProgramma;
    QLineEdit *DBEditPercorsoContenuto;
};

// The insert/edit page: the key (user, program, content name), which an
// edit cannot change, and the two paths with their file pickers.
class TFramePercorsiProgrammiEdit2 : public TPaginaInserimento
{
public:
    explicit TFramePercorsiProgrammiEdit2(QWidget *parent);

    // Everything emptied, the key open, the user's number proposed.
    void SettaPerInserimento(int NumeroUtente);
    // The row's values; the key cannot change.
    void SettaPerEditazione(const DatiPercorsoProgramma &Riga);
    DatiPercorsoProgramma Dati() const;

    void ButtonPercorsoProgrammaClick();
    void ButtonPercorsoContenutoClick();

    QWidget *PanelChiave;
    QLineEdit *EditIDUtente;
    QComboBox *ComboProgramma;
    QComboBox *ComboNomeContenuto;
    QLineEdit *EditPercorsoProgramma;
    QLineEdit *EditPercorsoContenuto;
    QPushButton *ButtonIDUtente;
    QPushButton *ButtonPercorsoProgramma;
    QPushButton *ButtonPercorsoContenuto;
};

} // namespace korvaf
