#pragma once

#include "grid/ModelloGriglia.h"
#include "grid/RigheAspetto.h"
#include "grid/StatoRicerca.h"
#include "grid/StatoOrdinamento.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/DataSource.h"

#include <QPointer>
#include <QStringList>
#include <QTableView>

#include <functional>
#include <memory>
#include <optional>

class QAction;
class QMenu;
class QTimer;

namespace korvaf {

class TDataSet;
class TDataSource;
class TIBDatabase;
class TIBQuery;
class TIBTable;
class TMemoryData;
class TRCSDGridForm;

// The data grid every table window shows: a read-only table view over the
// dataset of its data source (ModelloGriglia), with the column layouts
// kept per project, situation and user in the layout table, title colours
// for indexed and sorted fields and the popup commands.
//
// Calling order of a window: set Situazione, Utente, CodiceProgetto,
// NomeTabella, SQLIniziale (and TabellaPiccola, DirectoryBin, Ditta where
// needed); give it its data source and, optionally, its popup menu; call
// Loaded(); assign SorgenteDati (which reads the settings); open the
// dataset.
//
// The view's current row is the dataset's cursor: choosing a row moves the
// cursor (the dataset's scroll events fire), and moving the cursor in code
// moves the current row. Column i is always the dataset's field i: moving
// a column by its title moves the field. Every handler catches what it
// raises and shows it through the UI service.
class TCSDGrid : public QTableView
{
    Q_OBJECT

public:
    // Kinds of data source.
    enum TipoSorgente { SorgenteQuery = 0, SorgenteTabella = 1, SorgenteMemoria = 2 };

    explicit TCSDGrid(QWidget *parent = nullptr);
    ~TCSDGrid() override;

    // --- data
    // The data source the view shows (normally over SorgenteDati). When a
    // window gives none, the grid shows SorgenteDati through one of its own.
    TDataSource *DataSource() const;
    void SetDataSource(TDataSource *source);
    TDataSet *SorgenteDati() const { return m_sorgente; }
    // Assigning nullptr keeps the dataset; see the class comment.
    void SetSorgenteDati(TDataSet *dataSet);
    int TipoTabella() const { return m_tipo; }
    TIBQuery *Query() const { return m_query; }
    TIBTable *Tabella() const { return m_tabella; }
    TMemoryData *Memoria() const { return m_memoria; }
    ModelloGriglia &Modello() { return *m_modello; }

    // --- published properties
    QStringList SQLIniziale;
    bool TabellaPiccola = false;
    QString TabellaAspettoGriglia;
    QString TabellaPosizioneFinestre;
    QString TabellaAspettoGriglie;
    TIBDatabase *DatabaseImpostazioni = nullptr;
    // Reads as the absolute value of the stored situation.
    int Situazione() const { return m_situazione < 0 ? -m_situazione : m_situazione; }
    void SetSituazione(int situazione) { m_situazione = situazione; }
    // The situation code the layout is stored under (negative once the
    // switch "DisabilitaMemPosGriglie" is on).
    int SituazioneMemorizzata() const { return m_situazione; }
    int Utente = 0;
    int CodiceProgetto = 0;
    QString CampiIndicizzati;
    bool OrderBy = true;
    TIBTable *TabellaAppoggio = nullptr;
    QStringList CampiPersonalizzati;
    QStringList CampiPersonalizzatiDecodifica;
    std::function<void(TCSDGrid &)> OnInizioRicerca;
    std::function<void(TCSDGrid &)> OnFineRicerca;

    // --- what the windows set or read
    QString NomeTabella;
    QString DirectoryBin;
    QString Ditta;
    int Tag = 0;
    // Up while the layout is reset or acquired: the windows skip their
    // closing layout save.
    bool AzzeramentoAspetto = false;
    // "Ricerca su campo Corrente" enabled (a window may switch it off).
    bool AbilitaRicercaCampoCorrente = true;
    // The layout is never saved (a window may switch it on).
    bool DisabilitaSalvataggioAspetto = false;
    // With no sort, a query is ordered by its table's primary key.
    bool OrdinaPerChiavePrimaria = true;
    // The grid keeps no layout: it reads no settings, stored layout or
    // stored sort and stores none (a window that shapes its columns itself
    // switches it off).
    bool UsaArchivioAspetto = true;

    // --- settings read with the data source
    quint32 ColoreRecordSelezionato() const { return m_coloreRecordSelez; }
    quint32 ColoreCampiIndic = 0;
    quint32 ColoreCampoOrd = 0;
    bool AbilitaTimerRic = false;
    bool AbilitaRicF5Sempre = false;
    bool DisabilitaMemPosGriglie = false;
    // The settings database: DatabaseImpostazioni, else the database of a
    // query or table source; nullptr for an in-memory source.
    TIBDatabase *GetDatabaseImpostazioni() const;

    // --- sort and search state (title sorting and searching use them)
    StatoOrdinamento Ordinamento;
    // The text added after SQLIniziale by a search: its condition line,
    // or empty. One member, so that a reopen carries one ORDER BY only.
    QString CondizioneCorrente;
    // The search window while it is open.
    QPointer<QWidget> FinestraRicerca;
    // The searched field (upper case) and its expression.
    QString CampoRicerca;
    QString EspressioneRicerca;
    QTimer *TimerRicerca() const { return m_timer; }

    // --- life
    // Installs the popup commands on the menu the window gave (or on the
    // grid's own), resets the sort; the grid is read-only.
    void Loaded();
    QMenu *PopupMenu() const { return m_popup; }
    // The window's own menu: the grid's items go after its items and a
    // separator.
    void SetPopupMenu(QMenu *menu);
    // The grid's items in the menu, in order: "Ricerca su campo Corrente",
    // "Annulla ricerca", "Ricerca su chiave ", "Query", "Dimezza larghezza
    // colonna", "Personalizza Griglia", "Stampa".
    QList<QAction *> VociGriglia() const { return m_voci; }
    // What a window's key handler runs on its grid when a key is released:
    // F5, F6, F8 and F9 click the items "Ricerca su campo Corrente",
    // "Annulla ricerca", "Query" and "Dimezza larghezza colonna"; other keys
    // do nothing. A key whose press the grid already answered with its item
    // does nothing on its release: one keystroke, one command. Never raises.
    void EseguiVoceDelTasto(int tasto);
    QAction *VoceStampa() const { return m_voceStampa; }

    // --- layouts
    void SalvaAspettoGriglia();
    void CaricaAspettoGriglia();
    // The stored layout is read once and kept until the grid writes it or
    // its keys change; whoever writes it by other ways (the layout editor,
    // a reset, a copy from another user) tells the grid to read it again.
    void DimenticaAspettoMemorizzato() { m_aspettoLetto.reset(); }
    // The before-open hook: the stored sort becomes the ORDER BY of a query.
    void RipristinaOrdinamento(TDataSet &dataSet);
    void ColoraTitoliIndicizzati();
    void ColoraTitoliOrdinamento();

    // --- columns (column i is field i)
    int ColumnCount() const { return m_modello->columnCount(); }
    QString NomeCampoColonna(int colonna) const { return m_modello->NomeCampo(colonna); }
    int LarghezzaColonna(int colonna) const;
    void SetLarghezzaColonna(int colonna, int larghezza);
    bool ColonnaVisibile(int colonna) const;
    void SetColonnaVisibile(int colonna, bool visibile);
    QString TitoloColonna(int colonna) const { return m_modello->TitoloColonna(colonna); }
    void SetTitoloColonna(int colonna, const QString &titolo);
    quint32 ColoreColonna(int colonna) const;
    void SetColoreColonna(int colonna, quint32 colore);
    quint32 ColoreTitolo(int colonna) const;
    void SetColoreTitolo(int colonna, quint32 colore);
    // Moves the column (its field) to the place.
    void SpostaColonna(int da, int a);
    // The selected column, -1 when none.
    int SelectedIndex() const;
    void SetSelectedIndex(int colonna);

    // --- popup commands
    void AggiornaVociPopup();
    void RicercaSuCampoCorrente();
    void AnnullaRicerca();
    void LanciaQuery();
    void DimezzaLarghezzaColonna();
    void PersonalizzaGriglia();
    void StampaGriglia();
    QString TabellaDaSQL() const;

    // --- searching (F5): the window's handlers, the run, the filter
    StatoRicerca Ricerca;
    TRCSDGridForm *FinestraDiRicerca() const;
    void EditStringaChange();
    // True when the key was handled (swallowed or replaced).
    bool EditStringaKeyPress(QChar &Key);
    void EseguiRicerca();
    // Runs at once the search the typing timer holds, if any; true when
    // one was pending.
    bool EseguiRicercaInSospeso();
    void SorgenteFilterRecord(TDataSet &DataSet, bool &Accept);
    // The rows a search's reopen of a query source fetches at once: two
    // screens of the grid, never fewer than kMinimoRigheRicerca.
    int RigheDaLeggereAllaRicerca() const;
    static constexpr int kMinimoRigheRicerca = 32;
    void RicercaSuTuttiICampi();
    void EditGenericaClick();
    bool SQLInizialeHaWhere() const;
    void CaricaPosizioneFinestraRicerca(TRCSDGridForm &Finestra);
    void SalvaPosizioneFinestraRicerca(TRCSDGridForm &Finestra);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;

private:
    void sganciaSorgente();
    void agganciaSorgente();
    void leggiImpostazioni();
    void dopoApertura(TDataSet &dataSet);
    void strutturaCambiata();
    void seguiCursore();
    void titoloSpostato(int logico, int vecchio, int nuovo);
    void sezioneRidimensionata(int colonna, int vecchia, int nuova);
    int larghezzaPredefinita(int colonna) const;
    QStringList originiSQLIniziale() const;
    QStringList campiChiavePrimaria() const;
    void copiaInTabellaAppoggio();
    void leggiCampiIndicizzati();
    void apriQueryDiRicerca();

    struct AspettoLetto
    {
        QString database;
        QString tabella;
        int progetto = 0;
        int situazione = 0;
        int utente = 0;
        QList<RigaAspetto> righe; // by Posizione
        DimensioniAspetto dimensioni;
    };
    const AspettoLetto &aspettoMemorizzato(TIBDatabase &database);
    std::optional<AspettoLetto> m_aspettoLetto;
    // The primary key's fields of NomeTabella, read once per table.
    QString m_tabellaChiavePrimaria;
    QStringList m_chiavePrimaria;

    std::unique_ptr<ModelloGriglia> m_modello;
    std::unique_ptr<TDataSource> m_sorgentePropria;
    QPointer<TDataSource> m_dataSource;
    QPointer<TDataSet> m_sorgente;
    TIBQuery *m_query = nullptr;
    TIBTable *m_tabella = nullptr;
    TMemoryData *m_memoria = nullptr;
    int m_tipo = SorgenteQuery;
    // The dataset the hooks are on, with its own handlers.
    QPointer<TDataSet> m_agganciato;
    std::function<void(TDataSet &)> m_afterOpenPrecedente;
    std::function<void(TDataSet &)> m_beforeOpenPrecedente;

    int m_situazione = 0;
    quint32 m_coloreRecordSelez = 0;

    QMenu *m_popup = nullptr;
    QMenu *m_popupProprio = nullptr;
    bool m_caricato = false;
    QList<QAction *> m_voci;
    // The function key whose press ran its item, until its release.
    int m_tastoEseguito = 0;
    QAction *m_voceStampa = nullptr;
    QMetaObject::Connection m_aboutToShow;
    QTimer *m_timer = nullptr;

    bool m_seguendoCursore = false;
    bool m_applicandoLarghezze = false;
};

} // namespace korvaf
