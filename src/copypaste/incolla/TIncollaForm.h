#pragma once

#include "copypaste/documents/CopiaXML.h"
#include "copypaste/documents/IncollaXML.h"

#include <QDialog>

#include <optional>

class QLabel;
class QPushButton;
class QScrollArea;

namespace korvaf {

class TDataModuleKorvaF;
class TTabXForm;

// The paste dialog: a row per column the request lets the user edit (a
// button with the column's label, "B" + column, and an edit with its
// initial value, "IB" + column), OK and Annulla. OK runs the record paste
// (or, with DaDocumento, the document paste as a customer order) on the
// Copia and the Incolla the dialog was built with; it closes the dialog
// confirmed after a paste, keeps it open after a warning, and closes it
// cancelled after a failure.
class TIncollaForm : public QDialog
{
public:
    TIncollaForm(QWidget *Owner, TDataModuleKorvaF *&DataModule);

    QLabel *const PanelTop;
    QScrollArea *const PanelLavScroll;
    QWidget *const PanelLav;
    QWidget *const PanelBottom;
    QPushButton *const BitBtnOk;
    QPushButton *const BitBtnAnnulla;

    // Set before Costruisci: the document paste instead of the record one.
    bool DaDocumento = false;

    // Title, rows (hidden for a kind holding "Invisibile" when
    // NascondiInvisibili) and their initial values. A value that cannot be
    // computed is told and its edit left empty.
    void Costruisci(const QString &Titolo, CopiaDaIncollare Copia, const TXMLIncollaType &Incolla,
                    bool NascondiInvisibili);

    // The text of the edit "IB" + Campo, or none.
    std::optional<QString> TestoEdit(const QString &Campo) const;

    void BitBtnOkClick();

private:
    void Inizializzazione();

    TDataModuleKorvaF *&m_dataModule;
    TTabXForm *m_tabX;
    CopiaDaIncollare m_copia;
    TXMLIncollaType m_incolla;
};

} // namespace korvaf
