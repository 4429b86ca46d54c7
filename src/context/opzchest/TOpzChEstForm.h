#pragma once

#include "context/bootstrap/ChiamataFinestra.h"

#include <QWidget>

class QCheckBox;
class QLineEdit;
class QStackedWidget;
class QTabBar;

namespace korvaf {

class TDataModuleKorvaF;
class TIBTransaction;

// The options window of the external functions: for each purpose whether
// an outside function serves it and which library and function
// (CHIAMATEESTERNE), and three switches kept as TABX values of all users.
// Three pages, switched by the tabs "Pagina 1" .. "Pagina 3"; "Ok" saves
// everything and closes, "Cancel" closes without saving. It cannot be
// resized. Its controls are named after the group they belong to:
// CheckAbilitaN, EditDLLN, EditFunzioneN, ButtonDLLN, ButtonFunzioneN,
// ButtonDefaultN, and CheckRibaltaScadPX.
class TOpzChEstForm : public QWidget
{
public:
    // Reads the current settings; a failure to read raises (EIBError).
    TOpzChEstForm(QWidget *owner, TDataModuleKorvaF *&DataModule);
    ~TOpzChEstForm() override;

    ChiamataFinestra &Chiamata() { return m_chiamata; }

    // Caption, the form's own transaction, page 1, the settings read, the
    // position restored.
    void Inizializzazione();
    // Saves in the order of the groups (the switches of group 11 after
    // group 10, that of group 15 last) and stops at the first failure,
    // which keeps the window open. True when all was saved.
    bool Salva();

    void ButtonOkClick();
    void ButtonCancelClick();
    void TabSetOpzChEstClick(int Pagina);
    void ButtonDefaultClick(int Gruppo);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    struct Controlli
    {
        QCheckBox *abilita = nullptr;
        QLineEdit *dll = nullptr;
        QLineEdit *funzione = nullptr;
    };

    void costruisci();
    QWidget *gruppo(int Numero);
    void CaricaIcona();
    TDataModuleKorvaF &dataModule() const;

    ChiamataFinestra m_chiamata;
    TIBTransaction *m_transazione2 = nullptr; // the form's own, concurrency and no wait
    QTabBar *m_tabSet = nullptr;
    QStackedWidget *m_pagine = nullptr;
    QCheckBox *m_ribaltaScadPX = nullptr;
    QList<Controlli> m_controlli; // index: group number - 1
};

} // namespace korvaf
