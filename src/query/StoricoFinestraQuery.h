#pragma once

#include "query/QueryRows.h"
#include "query/StoricoQuery.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

namespace korvaf {

class RispostaQuery;
class TIBDatabase;
class TIBFQuerForm;
class TIBTable;
class TMemoryData;
class TSemaforiSituazioni;

// The history state of a query window: its key, where it is along the
// chain and the flags a recall sets. The window owns the values; this
// names them.
struct StatoStoricoQuery
{
    int &Codice1;
    double &Codice2;
    int &LivelloQuery;
    double &CodiceSuccessiva;
    bool &QueryBloccata;
    bool &ConParti;
    bool &ConCatena;
    bool &MostraF11;
    bool &MostraF12;
    bool &InElaborazione;
};

// The query window's history mode without the window: the stored query and
// its aspect (recall, compare, save, delete, the close questions) and the
// chain of following queries with its semaphore. The window hands it its
// rows, its engine, its answer and a way to run the query.
class StoricoFinestraQuery
{
public:
    StoricoFinestraQuery(StatoStoricoQuery Stato, TMemoryData &TabIntTmp, TIBFQuerForm &Motore,
                         RispostaQuery &TabRisp, TIBTable &TabStoInt, TIBTable &TabStoAsp,
                         TIBDatabase &Database, int NumUtente);
    ~StoricoFinestraQuery();

    // Runs the current query into the answer (the window's run); false
    // when it did not run (already told).
    std::function<bool()> Esegui;
    // Shows the labels "F11 Prec." and "F12 Succ." after the flags.
    std::function<void()> MostraF11F12;
    // The current aspect of the answer (rows of TabAspRTmp).
    std::function<QList<RigaAspettoStorico>()> AspettoCorrente;

    StoricoQuery &Storico() { return m_storico; }

    // --- the stored query
    void CheckArchiviStorico();
    void SalvaInterrogazioneSuStorico(int Codice1, double Codice2);
    void SalvaAspettoSuStorico(int Codice1, double Codice2);
    void RecuperaInterrogazionedaStorico(int Codice1, double Codice2);
    bool ControllaInterrogazioneSalvata(int Codice1, double Codice2);
    bool ControllaAspettoSalvato(int Codice1, double Codice2);
    void EliminaInterrogazioneDaStorico(int Codice1, double Codice2);
    void EliminaAspettoDaStorico(int Codice1, double Codice2);
    // The key of the query shown: the window's at level 0, (2000,
    // CodiceSuccessiva) along the chain.
    int Codice1Corrente() const;
    double Codice2Corrente() const;
    // The questions of the close command; true when the window may close.
    bool DomandeChiusura();
    // On the way back to the query face: asks to store a changed aspect.
    void DomandaAspetto();

    // --- the chain
    bool BloccaQuerySuccessive();
    void LiberaQuerySuccessive();
    bool SemaforoOccupato() const;
    double NumeroQuerySuccessiva();
    // Each leaves the window on the query it was on when it fails (told).
    bool PassaAQuerySuccessiva();
    bool PassaAQueryPrecedente(bool Chiedi);
    bool EliminaUltimaQuerySuccessiva();

private:
    struct Fotografia;
    Fotografia fotografia() const;
    void ripristina(const Fotografia &F);
    void azzeraFlag();
    void caricaRighe(const QList<RigaQuery> &Righe);
    void rinnovaTransazione();
    void eliminaTabelleLavoro();
    void impostaLivello(int Livello);
    bool eseguiConCollegate();
    // Runs a pass and puts the window back on failure.
    bool protetto(const std::function<bool()> &Passo);

    StatoStoricoQuery m_stato;
    TMemoryData *m_righe;
    TIBFQuerForm *m_motore;
    RispostaQuery *m_risposta;
    TIBTable *m_stoInt;
    TIBTable *m_stoAsp;
    TIBDatabase *m_database;
    int m_utente;
    StoricoQuery m_storico;
    std::unique_ptr<TSemaforiSituazioni> m_semaforo;
};

// The semaphore's refusal: another window of the user works on chains.
extern const QString kMessaggioQuerySuccessiveBloccate;

} // namespace korvaf
