#pragma once

#include "settings/ArchivioPercorsiBase.h"
#include "settings/PagineEditor.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace korvaf {

// The insert/edit page of the base paths window.
class TFramePercorsiBaseEdit2 : public TPaginaInserimento
{
public:
    explicit TFramePercorsiBaseEdit2(QWidget *parent);

    // Every box emptied, every check box cleared, the ID shown.
    void SettaPerInserimento(const QString &ID);
    // The row's values to edit.
    void SettaPerEditazione(const QString &ID, const DatiPercorsoBase &Dati);
    DatiPercorsoBase Dati() const;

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
};

} // namespace korvaf
