#pragma once

#include <QDialog>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace korvaf {

class TMemoryData;

// "Elaborazione Blocco/Sblocco query": locks the query (simply, or with a
// key of six characters), weakens, strengthens or removes the lock. It
// changes the window's query rows and flag in place; "OK" closes it after
// its change (or its refusal), "Cancel" closes it with nothing changed.
class TBloccaQForm : public QDialog
{
    Q_OBJECT

public:
    TBloccaQForm(QWidget *Owner, TMemoryData &TabIntTmp, const QString &Ditta, bool &QueryBloccata);

    QCheckBox *ButtonQueryBloccata;   // "Query bloccata"
    QCheckBox *ButtonBloccoConChiave; // "Blocco con chiave"
    QFrame *PanelChiave;
    QLabel *LabelChiave;              // "Chiave:"
    QLineEdit *EditChiave;
    QPushButton *ButtonAccettaChiave; // "&Accetta chiave"
    QPushButton *ButtonOK;
    QPushButton *ButtonCancel;

    // The lock found at opening: "", "Semplice" or "ConChiave".
    const QString &TipoTrovato() const { return m_tipoTrovato; }
    bool ChiaveAccettata() const { return m_chiaveAccettata; }

    void ButtonQueryBloccataClick();
    void ButtonBloccoConChiaveClick();
    void ButtonAccettaChiaveClick();
    void ButtonOKClick();
    void ButtonCancelClick();

    int ShowModal();

private:
    TMemoryData &m_righe;
    bool &m_queryBloccata;
    QString m_tipoTrovato;
    QString m_chiaveCriptata;
    bool m_chiaveAccettata = false;
};

} // namespace korvaf
