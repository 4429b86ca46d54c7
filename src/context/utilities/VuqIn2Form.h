#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace korvaf {

// The outcome of the two-field dialog: 1 confirmed (OK), 2 cancelled;
// 0 while nothing was chosen (closing the window is no confirmation).
class VuqIn2Esito
{
public:
    quint16 Esito = 0;
    void Conferma() { Esito = 1; }
    void Annulla() { Esito = 2; }
    bool Confermato() const { return Esito == 1; }
};

// A fixed dialog asking for two values side by side ("Dialog", label
// "Inserisci data e numero:"); callers give it their own caption, label
// and font. Edit1 takes the focus when the dialog shows.
class TVuqIn2Form : public QDialog
{
    Q_OBJECT
public:
    explicit TVuqIn2Form(QWidget *parent = nullptr);

    // Runs the dialog modally through the UI service; the modal result.
    int ShowModal();
    quint16 Esito() const { return m_esito.Esito; }

    QFrame *Bevel1;
    QLabel *Label1;
    QLineEdit *Edit1;
    QLineEdit *Edit2;
    QPushButton *OKBtn;
    QPushButton *CancelBtn;

protected:
    void showEvent(QShowEvent *event) override;

private:
    VuqIn2Esito m_esito;
};

} // namespace korvaf
