#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace korvaf {

// The value of an equality condition ("Dialog", "Inserisci il valore:").
// "OK" gives Risultato 1, "Cancel" 2; closing the window leaves 0.
class TVuqIn1Form : public QDialog
{
    Q_OBJECT

public:
    explicit TVuqIn1Form(QWidget *owner = nullptr);

    int Risultato = 0;

    QFrame *Bevel1;
    QLabel *Label1;
    QLineEdit *Edit1;
    QPushButton *OKBtn;
    QPushButton *CancelBtn;

    // Runs the dialog modally through the UI service; the modal result.
    int ShowModal();

protected:
    void showEvent(QShowEvent *event) override;
};

} // namespace korvaf
