#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;

namespace korvaf {

// The small dialog of one value typed for an equality condition ("Dialog",
// a label over one field, "OK" and "Cancel"). "OK" gives Risultato 1,
// "Cancel" 2; closing the window leaves 0. The kinds of value differ only
// in their field, which each one gives with ImpostaCampo.
class DialogoUnValore : public QDialog
{
    Q_OBJECT

public:
    int Risultato = 0;

    QFrame *Bevel1;
    QLabel *Label1;
    QPushButton *OKBtn;
    QPushButton *CancelBtn;

    // Runs the dialog modally through the UI service; the modal result.
    int ShowModal();

protected:
    DialogoUnValore(QWidget *owner, const QString &nome, const QString &etichetta);
    // The field, made on Bevel1: placed under the label, focused on showing.
    void ImpostaCampo(QWidget *campo);
    void showEvent(QShowEvent *event) override;

private:
    QWidget *m_campo = nullptr;
};

} // namespace korvaf
