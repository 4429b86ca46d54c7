#pragma once

#include "context/bootstrap/ChiamataFinestra.h"
#include "tableforms/ComandiRecord.h"
#include "tableforms/RichiestaDEZ.h"

#include <QWidget>

#include <memory>

class QLabel;
class QPushButton;

namespace korvaf {

class TCSDGrid;
class TDataModuleKorvaF;
class TDataSource;
class TIBDatabase;
class TIBQuery;
class TIBTransaction;
class TTabXForm;

// Raised while the window is built when it cannot open and the user has
// already been told why: the entry routine drops the window quietly.
struct FinestraRinunciata
{
};

// The table window: the rows of one table in a grid, the fields of the
// current row in read-only controls above it, and the record commands,
// all as a DEZForm request says. A plain window run modally.
class TCSDForm : public QWidget
{
public:
    TCSDForm(QWidget *parent, TDataModuleKorvaF *&DataModuleHolder);
    ~TCSDForm() override;

    ChiamataFinestra &Chiamata() { return m_chiamata; }
    TTabXForm &TabX() const;

    void SetRichiesta(const QString &Xml) { m_testoRichiesta = Xml; }
    void Inizializzazione();
    void CheckDEZTables();
    void InizializzazioneDEZ();

    const RichiestaDEZ &Richiesta() const { return *m_richiesta; }
    const QString &NomeTabella() const { return m_nomeTabella; }
    TCSDGrid &GridMain() const { return *m_grid; }
    TIBQuery &QueryMain() const { return *m_queryMain; }
    TIBTransaction &Transazione() const { return *m_transazione; }
    TIBTransaction &Transazione2() const { return *m_transazione2; }
    // A detail or command control by name, letter case aside.
    QWidget *Controllo(const QString &Nome) const;

    void ButtonNuovoClick();
    void ButtonEditClick();
    void ButtonDuplicaClick();
    void ButtonEliminaClick();
    void ButtonRefreshClick();
    void ButtonRicercheClick();
    void ButtonStampaClick();

    // Moves to the first row whose fields (";"-separated) begin with the
    // values, letter case aside; false when none does.
    bool Posiziona(const QString &Campi, const QStringList &Valori);

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void QueryMainBeforeOpen();
    void QueryMainBeforeClose();
    void QueryMainAfterScroll();
    // The grid's own searches: while one runs (Tag 1) the window neither
    // rebuilds its query nor saves the grid's layout.
    void GridMainInizioRicerca(TCSDGrid &Sender);
    void GridMainFineRicerca(TCSDGrid &Sender);
    // A released function key runs its item of the grid's popup menu.
    void GridMainKeyUp(int Tasto);
    // Whether the request's table is in the catalogue; a missing one is
    // created from CreaTabella, or told and the window given up
    // (FinestraRinunciata).
    bool TabellaPresente();
    void PreparaTabella();
    // CampiVis items naming no column are told and left out, of the
    // detail controls and of the record dialog alike.
    void TogliCampiVisAssenti();
    void CreaControlliDettaglio();
    void AggiornaDettaglio();
    void MostraEsito(EsitoScrittura Esito, const QString &Operazione);
    ComandiRecord Comandi() const;

    ChiamataFinestra m_chiamata;
    QString m_testoRichiesta;
    std::unique_ptr<RichiestaDEZ> m_richiesta;
    QString m_nomeTabella;
    int m_codiceProgettoForm = 0;
    int m_situazioneForm = 0;

    TIBDatabase *m_database = nullptr;
    TIBTransaction *m_transazione = nullptr;
    TIBTransaction *m_transazione2 = nullptr;
    TIBQuery *m_queryMain = nullptr;
    TDataSource *m_dataSource = nullptr;
    TCSDGrid *m_grid = nullptr;
    QLabel *m_imagePreview = nullptr;
};

// The entry routines the host's functions reach.
void ApriDEZForm(int UserNum, int IdFinestra, const QString &Xml);
void ApriDEZFormStatico(const QString &PercorsoArchivio, int IdFinestra, const QString &Xml);

} // namespace korvaf
