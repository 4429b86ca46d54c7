#pragma once

#include "settings/PagineEditor.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace korvaf {

// The browse page of the base paths window: the current row's fields,
// read-only, the commands, the refresh and the situations of the row.
class TFramePercorsiBaseEdit1 : public TPaginaConsultazione
{
public:
    explicit TFramePercorsiBaseEdit1(QWidget *parent);

    void Mostra(TDataSet *Righe) override;

    QLineEdit *EditID;
    QLineEdit *EditDescrizione;
    QLineEdit *EditPercorso;
    QCheckBox *CheckBoxScanner;
    QCheckBox *CheckBoxStoImmDoc;
    QPushButton *ButtonRefresh;
    QPushButton *SpeedButton1;
};

} // namespace korvaf
