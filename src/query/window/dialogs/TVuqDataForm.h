#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;

namespace korvaf {

class TEditData;

// The date of an equality condition ("Dialog", "Inserisci la data:").
// "OK" gives Risultato 1, "Cancel" 2; closing the window leaves 0.
class TVuqDataForm : public QDialog
{
    Q_OBJECT

public:
    explicit TVuqDataForm(QWidget *owner = nullptr);

    int Risultato = 0;

    QFrame *Bevel1;
    QLabel *Label1;
    TEditData *EditData1;
    QPushButton *OKBtn;
    QPushButton *CancelBtn;

    // Runs the dialog modally through the UI service; the modal result.
    int ShowModal();

protected:
    void showEvent(QShowEvent *event) override;
};

} // namespace korvaf
