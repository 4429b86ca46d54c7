#pragma once

#include "settings/ArchivioPercorsiBase.h"

#include <QWidget>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace korvaf {

// The insert/edit page of the base paths window.
class TFramePercorsiBaseEdit2 : public QWidget
{
public:
    explicit TFramePercorsiBaseEdit2(QWidget *parent);

    // Every box emptied, every check box cleared, the ID shown.
    void SettaPerInserimento(const QString &ID);
    // The row's values to edit.
    void SettaPerEditazione(const QString &ID, const DatiPercorsoBase &Dati);
    DatiPercorsoBase Dati() const;
    // The commands of the page: Memorizza, Annulla.
    void AbilitaControlli(bool Abilita);

    // The folder picker on the path typed (when it is an existing folder);
    // Ok puts the folder chosen in the box.
    void ButtonPercorsoClick();

    QLineEdit *EditID;
    QLineEdit *EditDescrizione;
    QLineEdit *EditPercorso;
    QCheckBox *CheckBoxScanner;
    QCheckBox *CheckBoxStoImmDoc;
    QPushButton *ButtonDescrizione;
    QPushButton *ButtonPercorso;
    QPushButton *ButtonMemorizza;
    QPushButton *ButtonAnnulla;
};

} // namespace korvaf
