#pragma once

#include "memdata/MemoryData.h"
#include "platform/dataset/DataSource.h"
#include "platform/firebird/datasets/TIBTable.h"
#include "query/RispostaQuery.h"
#include "query/window/CartelleQuery.h"

#include <QFont>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QFrame;

namespace korvaf {

class TCSDGrid;
class TField;
class TIBDatabase;
class MotoreCrpe;
class StampaQuery;
class TIBFQuerForm;
class StoricoFinestraQuery;
class TTabXForm;
struct RigaQuery;

// What the print of the answer keeps between prints: cleared whenever the
// answer's columns, widths, order, grouping or font change.
struct StatoStampaQuery
{
    bool ProgettoCorrente = false;
    int TipoStampa = 0;
    bool StampaIntestazione = true;
    bool StampaOrizzontale = false;

    void Azzera() { *this = StatoStampaQuery(); }
};

// The query window: the query rows of a table (the query face, DBGrid1
// over TabIntTmp, with the command column Panel4) and the answer of a run
// (the answer face, DBGrid2 over the answer, with the toolbar Panel2 and
// the key legend Panel1). A plain window run modally by its launcher.
//
// Every handler catches what it raises and shows it through the UI
// service; the window stays open.
//
// Its state, datasets and controls are its own: the launcher sets what it
// hands over, callers read what they need through the accessors below and
// run the user's commands; the controls are found by their object names.
class TIBLQueryForm : public QWidget
{
    Q_OBJECT

public:
    TIBLQueryForm(QWidget *Owner, TIBTable &Tabella, const QString &BinDir, const QString &DirLavoro,
                  const QString &SezioneIni, TIBDatabase &Database, int NumUtente);
    ~TIBLQueryForm() override;

    // --- what the launcher sets before the window shows
    // Runs the query as soon as the window is first activated.
    void setOpzione(bool Esegui) { Opzione = Esegui; }
    void setPercorsoIni(const QString &Percorso) { PercorsoIni = Percorso; }
    // The launcher's free text, handed to the export.
    void setTesto(const QString &Valore) { Testo = Valore; }
    // History mode on, the query kept under these codes.
    void setStorico(int Codice1_, double Codice2_)
    {
        ModalitaStorico = true;
        Codice1 = Codice1_;
        Codice2 = Codice2_;
    }

    // --- what the window holds, read as it is now
    TIBTable &tabella() const { return *Tabella; }
    TIBDatabase &databaseQuery() const { return *DatabaseQuery; }
    const QString &nomeTabella() const { return NomeTabella; }
    const QString &dirLavoro() const { return DirLavoro; }
    const PercorsiLavoro &percorsi() const { return Percorsi; }
    // The user's own call context (none without a user, none once closed).
    TTabXForm *tabXPrivato() const { return TabXPrivato.get(); }
    TIBFQuerForm *Motore() const { return m_motore.get(); }
    bool modalitaStorico() const { return ModalitaStorico; }
    int livelloQuery() const { return LivelloQuery; }
    bool queryBloccata() const { return QueryBloccata; }
    bool conParti() const { return ConParti; }
    // On while the program itself (a dialog, a command) changes the rows.
    bool inElaborazione() const { return InElaborazione; }
    bool vistaUnRecord() const { return VistaUnRecord; }
    // The widest value of the one-record view.
    int valorePiuLargo() const { return ValorePiuLargo; }
    // The query rows, as DBGrid1 shows and edits them: their guards refuse
    // a row added, and a change to a row of tables, links or markers.
    TMemoryData &tabIntTmp() { return TabIntTmp; }
    // The answer of the last run.
    RispostaQuery &tabRispTmp() { return TabRispTmp; }
    // What the print keeps between prints (a print that designed its
    // project leaves it current until the answer's look changes).
    StatoStampaQuery &statoStampa() { return Stampa; }
    // The dataset DBGrid2 shows now (the answer, or the one-record rows).
    TDataSet *DatasetMostrato() const;
    bool FacciaRisposta() const;
    int DeterminaNumeroMassimoRighe(TDataSet &Dataset);

    // Appends rows as the program's dialogs append them (a table joined,
    // its links and fields), past the guards that keep the user from
    // adding rows.
    void AggiungiRighe(const QList<RigaQuery> &Righe);

    // --- the user's commands, each as its control runs it
    void FormActivate();
    void SettaggioControlli();
    void ButtonChiudiClick();
    void ButtonEseguiInterrogazioneClick();
    void ButtonRitornaQueryClick();
    // The keys of DBGrid1 (F3 to F10) on the current row.
    void DBGrid1KeyUp(int Tasto);
    void DBGrid1DblClick();
    void SelezionaRigaInt();
    void ButtonSelezionaTuttoClick();
    void ButtonDeselezionaTuttoClick();
    void ButtonEliminaTClick();
    void ButtonElabAvanzateClick();
    void ButtonCountClick();
    void ButtonSumClick();
    void Inseriscisommaconraggruppamentocorrente1Click();
    void CopiaSqlnelclipboard1Click();
    void AggiungiUnioneQuery();
    void DBGrid2KeyUp(int Tasto);
    void ButtonNumeroRecordClick();
    void ButtonSommaClick();
    void ButtonOrdinaClick();
    void ButtonFontClick();
    // The fields of the query's tables present in the rows (the advanced
    // menu's "CampiVisibili").
    void MostraCampiVisibili();
    // Each tells its failure and leaves the window on the query it was on.
    bool PassaAQuerySuccessiva();

protected:
    bool event(QEvent *Evento) override;
    void closeEvent(QCloseEvent *Evento) override;
    bool eventFilter(QObject *Oggetto, QEvent *Evento) override;

private:
    // --- state
    TIBTable *Tabella;
    QString NomeTabella;
    QString DirLavoro;
    QString BinDir;
    QString SezioneIni;
    TIBDatabase *DatabaseStorico;
    TIBDatabase *DatabaseQuery;
    int NumUtente = 0;
    std::unique_ptr<TTabXForm> TabXPrivato;
    bool Opzione = false;
    QString PercorsoIni;
    QString Testo;
    int LivelloQuery = 0;
    double CodiceSuccessiva = 0;
    bool ModalitaStorico = false;
    int Codice1 = 0;
    double Codice2 = 0;
    bool InElaborazione = false;
    bool QueryBloccata = false;
    bool ConParti = false;     // UNION parts follow the lock row
    bool ConCatena = false;    // a chained-query marker is among the rows
    bool MostraF11 = false;    // "F11 Prec." shown
    bool MostraF12 = false;    // "F12 Succ." shown
    QString PercorsoTabelle;
    bool VistaUnRecord = false;
    QFont FontRisposta;
    bool EsportazioneInCorso = false;
    PercorsiLavoro Percorsi;
    StatoStampaQuery Stampa;
    // The widest value of the one-record view (printing reads it).
    int ValorePiuLargo = 0;

    // --- datasets
    TMemoryData TabIntTmp;
    TMemoryData TabRecTmp;
    TMemoryData TabAspRTmp;
    RispostaQuery TabRispTmp;
    TIBTable TabStoInt;
    TIBTable TabStoAsp;

    // --- controls (object names as the fields)
    TCSDGrid *DBGrid1;
    TCSDGrid *DBGrid2;
    QFrame *Panel1;
    QFrame *Panel2;
    QFrame *Panel4;
    QFrame *Panel5;
    QPushButton *ButtonEseguiInterrogazione;
    QPushButton *ButtonSelezionaTutto;
    QPushButton *ButtonDeselezionaTutto;
    QPushButton *ButtonAggiungiT;
    QPushButton *ButtonEliminaT;
    QPushButton *ButtonElabAvanzate;
    QPushButton *ButtonCount;
    QPushButton *ButtonSum;
    QPushButton *ButtonChiudi;
    QPushButton *ButtonFont;
    QPushButton *ButtonCappotta;
    QPushButton *ButtonNumeroRecord;
    QPushButton *ButtonSomma;
    QPushButton *ButtonOrdina;
    QPushButton *ButtonGrafico;
    QPushButton *ButtonStampa;
    QPushButton *ButtonEsporta;
    QPushButton *ButtonRitornaQuery;
    QPushButton *ButtonChiudi1;
    QLabel *LabelF3;
    QLabel *LabelF4;
    QLabel *LabelF5;
    QLabel *LabelF6;
    QLabel *LabelF11;
    QLabel *LabelF12;
    QMenu *PopupMenu1;
    QMenu *PopupMenu2;
    QAction *Precedente1;
    QAction *Successiva1;
    QAction *CopiaSqlnelclipboard1;
    QAction *Inseriscisommaconraggruppamentocorrente1;

    // --- the faces
    void SettaFormRisposta();
    void Panel5Resize();

    // --- the query rows
    void Precedente1Click();
    void Successiva1Click();
    void MettiParentesi();
    void InserisciNomeCampo();
    void InserisciRange();
    void InserisciFormule();
    void RaggruppaMesi();
    void EditorCondizione();
    void InserisciValore();
    // The window's own question for TestQueryCollegate.
    bool TestQueryCollegate();
    // Runs the rows into a new answer, in a new transaction of the answer's
    // database (the view let go meanwhile); false when the engine refused.
    bool EseguiInterrogazioneCorrente();

    // --- the tools of the query face
    void EliminaUltimaQueryAffiancata();

    // --- the answer
    void ButtonGraficoClick();
    void ButtonStampaClick();
    void ButtonEsportaClick();
    void SalvaAspetto();
    void MostraUnRecord();
    // The one-record view's button: the view toggled, the print's
    // temporary project made stale.
    void ButtonCappottaClick();
    void PopupMostraClick(int Campo);
    // Shows the answer the answer object holds now (after a run, an order,
    // an aspect reset).
    void SeguiRisposta();

    // --- the tables of the query: a table joined
    void ButtonAggiungiTClick();

    // --- history mode: the stored query and the chain of following ones
    void CheckArchiviStorico();
    bool BloccaQuerySuccessive();
    void LiberaQuerySuccessive();
    void MostraF11F12();
    // Each tells its failure and leaves the window on the query it was on.
    bool PassaAQueryPrecedente(bool Chiedi = true);
    bool EliminaUltimaQuerySuccessiva();
    // Made on first use.
    StoricoFinestraQuery &Storico();

    void creaControlli();
    void collegaComandiTabelle();
    void collegaGriglia1();
    void collegaGriglia2();
    void FormClose();
    void FormDestroy();
    // The current row's field and condition.
    QString nomeRiga() const;
    int mostraRiga() const;
    QString condizioneRiga() const;
    // Writes the current row's condition through the dataset; a refusal
    // of the row's guards is silent.
    void scriviCondizione(const QString &Condizione);
    void postaModifica();
    void impostaMostra(int Mostra);
    void aggiornaTitoliRisposta();
    void applicaAspettoDaTabAspRTmp();
    void azzeraAspetto();
    void riempiPopupMostra();
    void collegaStrumenti();
    // The lock and union flags as the rows say after a command.
    void aggiornaStatoRighe();
    // COUNT and SUM: the grouping dialog and the condition it gives.
    void colonnaConteggio(bool Somma);
    int larghezzaDato() const;

    std::unique_ptr<TIBFQuerForm> m_motore;
    std::unique_ptr<StoricoFinestraQuery> m_storico;
    // The report engine, opened with the window, and the answer's print.
    std::unique_ptr<MotoreCrpe> m_motoreStampa;
    std::unique_ptr<StampaQuery> m_stampaQuery;
    TDataSource m_dataSource1;
    TDataSource m_dataSource2;
    bool m_attivatoUnaVolta = false;
    bool m_chiuso = false;
};

} // namespace korvaf
