#pragma once

#include "context/bootstrap/ChiamataFinestra.h"
#include "tableforms/RichiestaDEZ.h"
#include "tableforms/SQLRicerca.h"

#include <QWidget>

#include <memory>

class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;

namespace korvaf {

class TCSDGrid;
class TDataModuleKorvaF;
class TDataSet;
class TDataSource;
class TIBDatabase;
class TIBQuery;
class TIBTransaction;
class TTabXForm;

// The search window: filter rows built from the request, the rows of one
// table in a grid, and the chosen row's values handed back as text. A
// plain window run modally: no default button, Esc does not close it.
// Every handler shows what it raises; the window stays open.
class TCSDRicercheForm : public QWidget
{
    Q_OBJECT

public:
    TCSDRicercheForm(QWidget *owner, TDataModuleKorvaF *&DataModuleHolder);
    ~TCSDRicercheForm() override;

    ChiamataFinestra &Chiamata() { return m_chiamata; }

    // The request as received; read by InizializzazioneDEZ.
    QString Xml;
    // The text handed back: set by a return, emptied by "&Chiudi".
    QString Risultato;
    // Where the entry routine wants Risultato when the window closes.
    QString *DestinazioneRisultato = nullptr;
    // The condition of the selection at the last return.
    QString CondizioneSQL;

    void Inizializzazione();
    // Builds the window from the request and opens the first query; raises
    // what fails (the caller shows no window).
    void InizializzazioneDEZ();

    // "&Ritorna" as the entry routine binds it: result, condition, close.
    void ButtonRitornaDLLClick();
    // The same without closing.
    void ButtonRitornaFrameClick();
    void ButtonAttivaSelClick();
    void ButtonAnnSelClick();
    void ButtonChiudiClick();
    void ButtonRefreshClick();
    // Binds "&Ritorna" to ButtonRitornaDLLClick.
    void CollegaRitorna();

    TCSDGrid *GridMain = nullptr;
    TIBQuery *QueryMain = nullptr;
    // The database the window works on (archive, or price list).
    TIBDatabase *Database() const { return m_database; }
    // The rows' current filters, in request order.
    QList<FiltroDigitato> FiltriDigitati();
    // The condition of the current selection (the filled filters and the
    // request's Filtro), as a return hands it over.
    QString RitornaSQL();
    const RichiestaDEZ *Richiesta() const { return m_richiesta.get(); }

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *oggetto, QEvent *evento) override;

private:
    struct Riga;

    void costruisci();
    int costruisciRighe();
    void QueryMainBeforeOpen(TDataSet &DataSet);
    void QueryMainAfterScroll();
    void QueryMainBeforeClose();
    // The grid's own searches: while one runs (Tag 1) the window neither
    // rebuilds its query nor saves the grid's layout.
    void GridMainInizioRicerca(TCSDGrid &Sender);
    void GridMainFineRicerca(TCSDGrid &Sender);
    // A released function key runs its item of the grid's popup menu; true
    // when it did.
    bool GridMainKeyUp(const QKeyEvent &Tasto);
    void aggiornaCorrenti();
    // The decodes of a row: of its filter (into "IF" + the filter's name)
    // and of its current value (into "IR" + ...).
    void IEditFDecod(Riga &Riga);
    void IEditRDecod(Riga &Riga);
    void decodifica(Riga &Riga, QLineEdit &Sorgente, QLineEdit &Destinazione);
    // Enter in a filter runs the search.
    void FEditKeyPress();
    void ricercaSecondoLivello(const QString &Nome);
    void sceltaFile(const QString &Nome);
    QString tipoCampo(const QString &Campo);
    QStringList colonneTabella();
    QStringList campiRitorno();
    void riapri();
    void disponi();
    TTabXForm &tabX() const;

    ChiamataFinestra m_chiamata;
    std::unique_ptr<RichiestaDEZ> m_richiesta;
    QString m_nomeTabella;
    QString m_codiceProgettoForm;
    QString m_situazioneForm;
    bool m_listino = false;
    TIBDatabase *m_database = nullptr;
    TIBTransaction *m_transazione = nullptr;
    std::unique_ptr<TIBTransaction> m_transazione2;
    TIBQuery *m_queryAux1 = nullptr;
    TIBQuery *m_queryAux2 = nullptr;
    TIBQuery *m_queryDec = nullptr;
    TDataSource *m_dataSource = nullptr;
    QList<std::shared_ptr<Riga>> m_righe;
    QLineEdit *m_focusIniziale = nullptr;
    QLabel *ImagePreview = nullptr;
    QPushButton *ButtonAttivaSel = nullptr;
    QPushButton *ButtonAnnSel = nullptr;
    QPushButton *ButtonRitorna = nullptr;
    QPushButton *ButtonChiudi = nullptr;
    QPushButton *ButtonRefresh = nullptr;
    QString m_ultimaFoto;
    bool m_fotoMostrata = false;
    int m_altezzaGrigliaMargine = 42; // design: 461 - (160 + 259)
};

} // namespace korvaf
