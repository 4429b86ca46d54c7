#pragma once

#include "context/bootstrap/ChiamataFinestra.h"

#include <QMap>
#include <QWidget>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace korvaf {

class TDataModuleKorvaF;
class TTabXForm;

// The company's master data, kept as "Ditta_" values of TABX for all
// users. Read once when the window opens, written (all or none) by Ok. A
// plain window, opened by the host modeless; its position is not kept.
class TKorvaForm : public QWidget
{
public:
    // Reads the stored values; a failure to read raises (EIBError).
    TKorvaForm(QWidget *parent, TDataModuleKorvaF *&DataModuleHolder);

    ChiamataFinestra &Chiamata() { return m_chiamata; }
    TTabXForm &TabX() const;

    // Caption, icon, and the stored values into the controls.
    void Inizializzazione();

    // The box of a key other than Ditta_RagSoc and Ditta_Sesso.
    QLineEdit &Edit(const QString &Chiave) const;
    QPlainTextEdit &MemoRagSoc() const { return *m_ragSoc; }
    QComboBox &ComboSesso() const { return *m_sesso; }

    void ButtonNaturaGiuridicaClick();
    // False when nothing was stored (a wrong year, a failed write).
    bool ButtonOkClick();
    void ButtonCancelClick();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QMap<QString, QString> Testi() const;

    ChiamataFinestra m_chiamata;
    QMap<QString, QLineEdit *> m_edit;
    QPlainTextEdit *m_ragSoc = nullptr;
    QComboBox *m_sesso = nullptr;
};

// The opener behind ShowKorvaFormX: the window only when the archive could
// be opened.
void ApriKorvaForm(int UserNum, int IdFinestra);

} // namespace korvaf
