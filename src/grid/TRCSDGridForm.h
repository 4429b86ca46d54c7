#pragma once

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QToolButton;

namespace korvaf {

class TEditData;
class TRadioGroup;

// The grid's search window (F5): the search text or a date range, the
// search type, the upper-case and order choices, and the switch to the
// search in all fields. It has no behaviour of its own: the grid that
// opens it binds every handler (TCSDGrid::RicercaSuCampoCorrente).
// Every control has the object name it is declared with.
class TRCSDGridForm : public QWidget
{
    Q_OBJECT

public:
    explicit TRCSDGridForm(QWidget *owner = nullptr);

    QLabel *Label1;
    QLineEdit *EditStringa;
    TRadioGroup *EditTipoRicerca;
    QCheckBox *EditUpper;
    QToolButton *ButtonAggRete;
    TRadioGroup *EditOrdinamento;
    TEditData *EditData1;
    TEditData *EditData2;
    QLabel *Label2;
    QCheckBox *EditGenerica;
    QToolButton *ButtonEsegui;

    // Closes the window, ending its modal run.
    void Chiudi();
};

} // namespace korvaf
