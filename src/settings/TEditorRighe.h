#pragma once

#include "context/bootstrap/ChiamataFinestra.h"

#include <QStringList>
#include <QVariant>
#include <QWidget>

#include <functional>

class QPushButton;
class QStackedWidget;

namespace korvaf {

class TCSDGrid;
class TDataModuleKorvaF;
class TDataSource;
class TIBQuery;
class TPaginaConsultazione;
class TPaginaInserimento;
class TTabXForm;

// A window that edits the rows of one archive table: the rows in a grid,
// the current one on the browse page, the insert/edit page, and a state:
// browse, insert or edit. While a row is being inserted or edited the grid
// is off and the user's close is refused; when the program ends, the change
// is given up as Annulla gives it up and the window closes. Each editor
// keeps its own pages, checks and statements. A plain window, opened by the
// host.
class TEditorRighe : public QWidget
{
public:
    enum Stato : unsigned char { Consultazione = 0, Inserimento = 1, Modifica = 2 };

    ChiamataFinestra &Chiamata() { return m_chiamata; }
    TTabXForm &TabX() const;
    unsigned char StatoInterfaccia() const { return m_stato; }
    void CaricaIcona();

    // Leaves an insert or an edit without storing it.
    virtual void ButtonAnnullaClick() = 0;

protected:
    // The parts of one editor.
    struct Disegno
    {
        const char *Finestra; // object names
        const char *Notebook;
        const char *PannelloGriglia;
        const char *Griglia;
        const char *Query;
        const char *Sorgente;
        const char *Didascalia; // the caption, before " - Utente: "
        int AltezzaPagine;      // the pages above, the grid below
        std::function<TPaginaConsultazione *(QWidget *Pagina)> CreaConsultazione;
        std::function<TPaginaInserimento *(QWidget *Pagina)> CreaInserimento;
        const char *Tabella;
        QStringList SQL; // the rows listed
        int SituazioneFinestra; // the codes of the stored place and layout
        int SituazioneGriglia;
    };

    TEditorRighe(QWidget *parent, TDataModuleKorvaF *&DataModuleHolder, Disegno D);
    ~TEditorRighe() override;

    TCSDGrid &Griglia() const { return *m_grid; }
    TIBQuery &Query() const { return *m_query; }
    // The pages that the Disegno made.
    TPaginaConsultazione *PaginaConsultazione() const { return m_consultazione; }
    TPaginaInserimento *PaginaInserimento() const { return m_inserimento; }

    // Runs a command of the pages when its button is clicked; what it
    // raises is shown.
    void Collega(QPushButton *Pulsante, std::function<void()> Comando);
    // The caption, the grid's settings and layout, the rows read, the
    // window where it was left.
    void ApriElenco();
    // The state stored; in browse the grid usable and the browse page
    // shown, in insert or edit the grid off and the insert/edit page shown.
    // The commands of the page shown are the usable ones.
    void MostraStato(unsigned char Stato);
    // The rows read afresh (the list's transaction restarted), on the row
    // whose Campi hold Valori or, when it is gone or none is named, on the
    // same place.
    void MostraRighe(const QString &Campi, const QVariant &Valori);
    // What the window lets go of when it closes, before its call is freed.
    virtual void Rilascia() {}

    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void QueryBeforeOpen();
    void QueryBeforeClose();
    void PaginaMostrata(int Pagina);

    const Disegno m_disegno;
    ChiamataFinestra m_chiamata;
    unsigned char m_stato = Consultazione;

    QStackedWidget *m_notebook = nullptr;
    TPaginaConsultazione *m_consultazione = nullptr;
    TPaginaInserimento *m_inserimento = nullptr;
    TCSDGrid *m_grid = nullptr;
    TIBQuery *m_query = nullptr;
    TDataSource *m_source = nullptr;
};

} // namespace korvaf
