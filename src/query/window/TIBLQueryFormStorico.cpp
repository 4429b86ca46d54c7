// The query window's history mode: the stored query and the chain of
// following queries, wired to the plain class that does the work.

#include "query/window/TIBLQueryForm.h"

#include "grid/TCSDGrid.h"
#include "platform/firebird/TIBDatabase.h"
#include "platform/firebird/TIBTransaction.h"
#include "query/StoricoFinestraQuery.h"
#include "query/TIBFQuerForm.h"
#include "query/window/AspettoRisposta.h"

#include <QLabel>

namespace korvaf {

// The history object is made at the first request and then kept for the window's life. It receives
// the window's tables, engine and state, while the three callbacks cover what needs the window
// itself: the key hints, the run and the current aspect.
StoricoFinestraQuery &TIBLQueryForm::Storico()
{
    if (!m_storico) {
        m_storico = std::make_unique<StoricoFinestraQuery>(
            StatoStoricoQuery{Codice1, Codice2, LivelloQuery, CodiceSuccessiva, QueryBloccata, ConParti, ConCatena,
                              MostraF11, MostraF12, InElaborazione},
            TabIntTmp, *m_motore, TabRispTmp, TabStoInt, TabStoAsp, *DatabaseQuery, NumUtente);
        m_storico->MostraF11F12 = [this] { MostraF11F12(); };
        // Runs the query as EseguiInterrogazioneCorrente does, with the same fresh transaction,
        // and likewise leaves the view without a dataset.
        m_storico->Esegui = [this] {
            // The answer's view lets go while the answer is made again.
            m_dataSource2.SetDataSet(nullptr);
            if (TIBTransaction *transazione = DatabaseQuery->DefaultTransaction()) {
                if (transazione->InTransaction())
                    transazione->Commit();
                transazione->StartTransaction();
            }
            return m_motore->EseguiInterrogazione(LivelloQuery, TabIntTmp, ConParti, PercorsoTabelle, TabRispTmp,
                                                  ModalitaStorico, Codice1, Codice2, TabStoInt, TabStoAsp,
                                                  CodiceSuccessiva, QStringLiteral("QUERY\\RISPTMP\\RISPSUCC"),
                                                  QStringLiteral("QUERY\\RISPTMP\\RISPTAB"), QString(), NomeTabella);
        };
        // Copies the saved aspect row by row into the history's own type. With TabAspRTmp closed
        // the list is empty.
        m_storico->AspettoCorrente = [this] {
            QList<RigaAspettoStorico> righe;
            if (TabAspRTmp.Active())
                for (const RigaAspettoRisposta &r : LeggiAspetto(TabAspRTmp))
                    righe << RigaAspettoStorico{r.NCampo, r.NomeCampo, r.Dim, r.Vis, r.Pos, r.Raggruppa};
            return righe;
        };
    }
    return *m_storico;
}

void TIBLQueryForm::CheckArchiviStorico()
{
    Storico().CheckArchiviStorico();
}

bool TIBLQueryForm::BloccaQuerySuccessive()
{
    return Storico().BloccaQuerySuccessive();
}

void TIBLQueryForm::LiberaQuerySuccessive()
{
    // Tests the pointer instead of calling Storico(): if the history was never used, there is
    // nothing to release and no reason to create it.
    if (m_storico)
        m_storico->LiberaQuerySuccessive();
}

void TIBLQueryForm::MostraF11F12()
{
    LabelF11->setVisible(MostraF11);
    LabelF12->setVisible(MostraF12);
}

// The following queries must be locked before the move; if the lock is refused, the window stays
// on the current query. The rows change during the move, so the grid doesn't repaint until it is
// over.
bool TIBLQueryForm::PassaAQuerySuccessiva()
{
    postaModifica();
    if (!Storico().BloccaQuerySuccessive())
        return false;
    DBGrid1->setUpdatesEnabled(false);
    const bool riuscita = Storico().PassaAQuerySuccessiva();
    DBGrid1->setUpdatesEnabled(true);
    MostraF11F12();
    return riuscita;
}

// Going back takes no lock here. The key hints are refreshed whether or not the move worked.
bool TIBLQueryForm::PassaAQueryPrecedente(bool Chiedi)
{
    postaModifica();
    const bool riuscita = Storico().PassaAQueryPrecedente(Chiedi);
    MostraF11F12();
    return riuscita;
}

bool TIBLQueryForm::EliminaUltimaQuerySuccessiva()
{
    postaModifica();
    const bool riuscita = Storico().EliminaUltimaQuerySuccessiva();
    MostraF11F12();
    return riuscita;
}

} // namespace korvaf
