/*
 * Ties the query window to its stored history and to the chain of queries in which each one reads
 * the answer of the one before. Level 0 is the window's own query; deeper ones are stored under a
 * common code and linked by marker rows, "QUERY PRECEDENTE" in the first row and "QUERY
 * SUCCESSIVA" further down. A move along the chain closes the answer, sets level and code, clears
 * the flags and reloads the rows, from which the flags are raised again. These moves run inside
 * protetto, which puts the window back as it was when a step fails.
 */
#include "query/StoricoFinestraQuery.h"

#include "context/firebird/SemaforiSituazioni.h"
#include "memdata/MemoryData.h"
#include "platform/dataset/DatabaseError.h"
#include "platform/firebird/TIBDatabase.h"
#include "platform/firebird/TIBTransaction.h"
#include "platform/firebird/datasets/TIBTable.h"
#include "platform/ui/ErrorPolicy.h"
#include "platform/ui/UiService.h"
#include "query/RispostaQuery.h"
#include "query/TIBFQuerForm.h"
#include "query/TabellaRisposta.h"

namespace korvaf {

const QString kMessaggioQuerySuccessiveBloccate = QStringLiteral(
    "ATTENZIONE: SI STA PROVANDO AD OPERARE CON LE QUERY SUCCESSIVE CON LO STESSO UTENTE SUGLI STESSI ARCHIVI.\r"
    "QUESTA OPERATIVITA' NON E' AMMESSA E PROVOCA UN BLOCCO DI TUTTE LE SESSIONI COINVOLTE.\r"
    "SI PREGA DI CHIUDERE TUTTE LE ISTANZE DEL GESTIONALE APERTE CON L'UTENTE CORRENTE E POI DOPO AVERLE RIAPERTE "
    "DI OPERARE CON UNA SOLA DI ESSE CON LE QUERY SUCCESSIVE.");

namespace {

const QString kQuerySuccessiva = QStringLiteral("QUERY SUCCESSIVA");
const QString kQueryPrecedente = QStringLiteral("QUERY PRECEDENTE");
const QString kAggiornareStorico = QStringLiteral("Aggiornare lo storico interrogazioni?");
// Levels of work tables cleaned when a chain starts.
constexpr int kLivelliPuliti = 30;

bool conferma(const QString &testo)
{
    return ui::messageDlg(testo, ui::MessageKind::Confirmation, ui::Buttons::OkCancel) == ui::Answer::Ok;
}

// Both directions use the same kind, so only the name tells them apart; it is compared without
// outer blanks but with its case.
bool eMarcatore(const RigaQuery &riga, const QString &nome)
{
    return riga.Mostra == tiporiga::Catena && riga.Nome.trimmed() == nome;
}

// The marker of the next query, searched from the last row back.
const RigaQuery *marcatoreSuccessiva(const QList<RigaQuery> &righe)
{
    // The result points into the list passed in, so the caller must keep that list alive and
    // unchanged while using it.
    for (qsizetype i = righe.size() - 1; i >= 0; --i)
        if (eMarcatore(righe[i], kQuerySuccessiva))
            return &righe[i];
    return nullptr;
}

} // namespace

// The window's state before a step, for ripristina. It covers level, chain code, flags and rows,
// but nothing already written to the database.
struct StoricoFinestraQuery::Fotografia
{
    int Livello;
    double CodiceSuccessiva;
    bool QueryBloccata, ConParti, ConCatena, MostraF11, MostraF12;
    QList<RigaQuery> Righe;
};

// The objects received by reference are kept as pointers, so they must outlive this one. The
// history works on the table names set in the two IBTable objects, or on STOINT and STOASP when
// these are empty.
StoricoFinestraQuery::StoricoFinestraQuery(StatoStoricoQuery Stato, TMemoryData &TabIntTmp, TIBFQuerForm &Motore,
                                           RispostaQuery &TabRisp, TIBTable &TabStoInt, TIBTable &TabStoAsp,
                                           TIBDatabase &Database, int NumUtente)
    : m_stato(Stato)
    , m_righe(&TabIntTmp)
    , m_motore(&Motore)
    , m_risposta(&TabRisp)
    , m_stoInt(&TabStoInt)
    , m_stoAsp(&TabStoAsp)
    , m_database(&Database)
    , m_utente(NumUtente)
    , m_storico(Database, TabStoInt.TableName().isEmpty() ? QStringLiteral("STOINT") : TabStoInt.TableName(),
                TabStoAsp.TableName().isEmpty() ? QStringLiteral("STOASP") : TabStoAsp.TableName())
{
}

StoricoFinestraQuery::~StoricoFinestraQuery()
{
    // Gives back the lock of the chain when the window goes away in the middle of it.
    LiberaQuerySuccessive();
}

int StoricoFinestraQuery::Codice1Corrente() const
{
    // At level 0 the query is identified by the window's own pair of codes. Deeper ones share
    // kCodiceCatena and differ only by CodiceSuccessiva, so this and Codice2Corrente must be used
    // together.
    return m_stato.LivelloQuery == 0 ? m_stato.Codice1 : StoricoQuery::kCodiceCatena;
}

double StoricoFinestraQuery::Codice2Corrente() const
{
    return m_stato.LivelloQuery == 0 ? m_stato.Codice2 : m_stato.CodiceSuccessiva;
}

// --- the stored query

void StoricoFinestraQuery::CheckArchiviStorico()
{
    // The tables have to exist before the reads below. F11 and F12 are cleared first because an
    // empty history leaves the flags untouched.
    m_storico.CreaTabelleMancanti();
    m_stato.MostraF11 = false;
    m_stato.MostraF12 = false;
    RecuperaInterrogazionedaStorico(m_stato.Codice1, m_stato.Codice2);
    m_motore->InizializzaRaggruppa(*m_stoAsp, m_stato.Codice1, m_stato.Codice2);
}

void StoricoFinestraQuery::SalvaInterrogazioneSuStorico(int Codice1, double Codice2)
{
    m_storico.SalvaRighe(Codice1, Codice2, LeggiRigheQuery(*m_righe));
}

void StoricoFinestraQuery::SalvaAspettoSuStorico(int Codice1, double Codice2)
{
    // Without a callback for the current aspect, an empty list is what gets saved.
    m_storico.SalvaAspetto(Codice1, Codice2, AspettoCorrente ? AspettoCorrente() : QList<RigaAspettoStorico>());
}

void StoricoFinestraQuery::caricaRighe(const QList<RigaQuery> &Righe)
{
    // The former value is put back instead of false, so a load inside a longer operation does not
    // end that operation's state.
    const bool inElaborazione = m_stato.InElaborazione;
    m_stato.InElaborazione = true;
    m_righe->DisableControls();
    try {
        m_righe->EmptyTable();
        for (const RigaQuery &riga : Righe)
            AggiungiRigaQuery(*m_righe, riga);
        m_righe->First();
    } catch (...) {
        // The controls and the flag are restored here too, but the table keeps whatever rows were
        // added before the failure; protetto reloads the old ones.
        m_righe->EnableControls();
        m_stato.InElaborazione = inElaborazione;
        throw;
    }
    m_righe->EnableControls();
    m_stato.InElaborazione = inElaborazione;
}

void StoricoFinestraQuery::RecuperaInterrogazionedaStorico(int Codice1, double Codice2)
{
    // When nothing is stored, the rows on screen and the flags stay as they are, and only the
    // callback at the end runs.
    const QList<RigaQuery> righe = m_storico.LeggiRighe(Codice1, Codice2);
    if (!righe.isEmpty()) {
        // An edit still open is posted before caricaRighe empties the table.
        if (m_righe->State() == dsEdit || m_righe->State() == dsInsert)
            m_righe->Post();
        // MostraF11 is assigned outright, while the other flags are only raised below. Whoever
        // moves to another query therefore calls azzeraFlag first.
        m_stato.MostraF11 = eMarcatore(righe.first(), kQueryPrecedente);
        bool bloccata = false;
        for (const RigaQuery &riga : righe) {
            // The first closing row locks the query; later ones change nothing. Rows after it,
            // apart from chain markers, show that there are further parts: kinds 1, 7, 9, 4 set
            // QueryBloccata at the 7, ConParti at the 9 and ConCatena at the 4.
            if (riga.Mostra == tiporiga::FineParte) {
                if (bloccata)
                    continue;
                bloccata = true;
                m_stato.QueryBloccata = true;
                continue;
            }
            if (bloccata && riga.Mostra != tiporiga::Catena)
                m_stato.ConParti = true;
            if (riga.Mostra == tiporiga::Catena) {
                m_stato.ConCatena = true;
                if (riga.Nome.trimmed() == kQuerySuccessiva)
                    m_stato.MostraF12 = true;
            }
        }
        caricaRighe(righe);
    }
    if (MostraF11F12)
        MostraF11F12();
}

bool StoricoFinestraQuery::ControllaInterrogazioneSalvata(int Codice1, double Codice2)
{
    const QList<RigaQuery> salvate = m_storico.LeggiRighe(Codice1, Codice2);
    // True means there is something to save: either nothing is stored or the rows differ. Order
    // counts in the comparison, as does each of the four values of a row.
    return salvate.isEmpty() || salvate != LeggiRigheQuery(*m_righe);
}

bool StoricoFinestraQuery::ControllaAspettoSalvato(int Codice1, double Codice2)
{
    const QList<RigaAspettoStorico> salvate = m_storico.LeggiAspetto(Codice1, Codice2);
    // The same rule as for the rows: true when nothing is stored or the aspect has changed.
    return salvate.isEmpty() || salvate != (AspettoCorrente ? AspettoCorrente() : QList<RigaAspettoStorico>());
}

void StoricoFinestraQuery::EliminaInterrogazioneDaStorico(int Codice1, double Codice2)
{
    m_storico.EliminaRighe(Codice1, Codice2);
}

void StoricoFinestraQuery::EliminaAspettoDaStorico(int Codice1, double Codice2)
{
    m_storico.EliminaAspetto(Codice1, Codice2);
}

bool StoricoFinestraQuery::DomandeChiusura()
{
    const int c1 = Codice1Corrente();
    const double c2 = Codice2Corrente();
    // The result tells whether the window may close. Without changes it may at once; false comes
    // only from a linked run that fails or a validation that does not pass.
    if (!ControllaInterrogazioneSalvata(c1, c2))
        return true;
    // A following query reads the fields of this one, so a change here can break it. That is why
    // the check of the chain is offered before a plain save.
    if (marcatoreSuccessiva(LeggiRigheQuery(*m_righe))) {
        if (conferma(QStringLiteral("La query è stata modificata; Effettuo il controllo di validazione delle query "
                                    "successive ?"))) {
            if (!eseguiConCollegate())
                return false;
            // The validation asks whether to store the query.
            return m_motore->ValidazioneNuovaRisposta(c1, QString(), c2, *m_righe, *m_stoInt,
                                                      m_stato.LivelloQuery, *m_risposta);
        }
        // Refusing this question as well still lets the window close, and the changes are then not
        // stored.
        if (conferma(QStringLiteral("La query è stata modificata; Effettuo il salvataggio senza il controllo "
                                    "validazione delle query successive ?")))
            SalvaInterrogazioneSuStorico(c1, c2);
        return true;
    }
    if (conferma(kAggiornareStorico))
        SalvaInterrogazioneSuStorico(c1, c2);
    return true;
}

void StoricoFinestraQuery::DomandaAspetto()
{
    // The question is skipped for a first code of 1000, without a callback and for an empty
    // aspect, so an empty one does not overwrite a stored one from here.
    if (m_stato.Codice1 == 1000 || !AspettoCorrente || AspettoCorrente().isEmpty())
        return;
    const int c1 = Codice1Corrente();
    const double c2 = Codice2Corrente();
    if (ControllaAspettoSalvato(c1, c2) && conferma(QStringLiteral("Aggiornare lo storico aspetto?")))
        SalvaAspettoSuStorico(c1, c2);
}

// --- the chain

bool StoricoFinestraQuery::SemaforoOccupato() const
{
    return m_semaforo && m_semaforo->Occupato();
}

bool StoricoFinestraQuery::BloccaQuerySuccessive()
{
    // The semaphore object is made at the first request and kept only once its tables are there,
    // so a failed attempt starts from the beginning next time.
    if (!m_semaforo) {
        auto semaforo = std::make_unique<TSemaforiSituazioni>(nullptr, m_database, quint16(m_utente));
        QString messaggio;
        if (!semaforo->VerificaCreaTabelle(messaggio)) {
            ui::messageDlg(messaggio, ui::MessageKind::Error, ui::Buttons::Ok);
            return false;
        }
        m_semaforo = std::move(semaforo);
    }
    // Calling this again while the lock is held succeeds without taking it twice.
    if (!m_semaforo->Occupato()) {
        // The name depends on the user alone: user 7 gets QUERY_SUCC_0007. Two windows of the same
        // user therefore compete for one lock, since they would use the same work tables.
        const QString nome = QStringLiteral("QUERY_SUCC_%1").arg(m_utente, 4, 10, QLatin1Char('0'));
        if (!m_semaforo->Occupa(nome, nome)) {
            ui::messageDlg(kMessaggioQuerySuccessiveBloccate, ui::MessageKind::Warning, ui::Buttons::Ok);
            return false;
        }
    }
    return true;
}

void StoricoFinestraQuery::LiberaQuerySuccessive()
{
    if (m_semaforo && m_semaforo->Occupato())
        m_semaforo->Libera();
}

double StoricoFinestraQuery::NumeroQuerySuccessiva()
{
    // This only computes a number and sets nothing aside; PassaAQuerySuccessiva gets its code from
    // NuovaQuerySuccessiva.
    return m_storico.MassimoQuerySuccessiva() + 1;
}

StoricoFinestraQuery::Fotografia StoricoFinestraQuery::fotografia() const
{
    // The values are matched to the fields of Fotografia by position. Five of them are bool, so a
    // change of order on one side would still compile and restore the wrong flags.
    return {m_stato.LivelloQuery, m_stato.CodiceSuccessiva, m_stato.QueryBloccata, m_stato.ConParti,
            m_stato.ConCatena,    m_stato.MostraF11,        m_stato.MostraF12,     LeggiRigheQuery(*m_righe)};
}

void StoricoFinestraQuery::ripristina(const Fotografia &F)
{
    // Level and flags come back before the rows, and the callback runs last, when it can read a
    // complete state.
    impostaLivello(F.Livello);
    m_stato.CodiceSuccessiva = F.CodiceSuccessiva;
    m_stato.QueryBloccata = F.QueryBloccata;
    m_stato.ConParti = F.ConParti;
    m_stato.ConCatena = F.ConCatena;
    m_stato.MostraF11 = F.MostraF11;
    m_stato.MostraF12 = F.MostraF12;
    caricaRighe(F.Righe);
    if (MostraF11F12)
        MostraF11F12();
}

void StoricoFinestraQuery::azzeraFlag()
{
    // To be called before each load of another query, because RecuperaInterrogazionedaStorico does
    // not lower most of these flags.
    m_stato.QueryBloccata = false;
    m_stato.ConParti = false;
    m_stato.ConCatena = false;
    m_stato.MostraF11 = false;
    m_stato.MostraF12 = false;
}

void StoricoFinestraQuery::impostaLivello(int Livello)
{
    // The engine keeps its own copy of the level, so the two are changed together and only here.
    m_stato.LivelloQuery = Livello;
    m_motore->SetNumeroQuery(Livello);
}

void StoricoFinestraQuery::rinnovaTransazione()
{
    // Does nothing when the database has no default transaction or none is active.
    if (TIBTransaction *t = m_database->DefaultTransaction(); t && t->InTransaction())
        t->Commit();
}

void StoricoFinestraQuery::eliminaTabelleLavoro()
{
    // Both ends are included, so this covers 31 names, levels 0 to 30.
    for (int livello = 0; livello <= kLivelliPuliti; ++livello)
        EliminaTabellaSeEsiste(*m_database, m_motore->NomeTabellaCatena(livello));
}

bool StoricoFinestraQuery::eseguiConCollegate()
{
    // The linked tables are checked before the run, since the rows may read the answer of an
    // earlier level. A missing Esegui callback counts as a failed run.
    if (!m_motore->TestQueryCollegate(*m_righe, m_motore->PercorsoTabelle()))
        return false;
    return Esegui && Esegui();
}

bool StoricoFinestraQuery::protetto(const std::function<bool()> &Passo)
{
    // Taken before the try block: if the present rows cannot be read, the exception goes to the
    // caller and the step does not start.
    const Fotografia prima = fotografia();
    bool ok = false;
    QString errore;
    try {
        // A step ends in three ways: true keeps the new state, false puts the old one back without
        // a message, and an exception puts it back and shows the error.
        ok = Passo();
    } catch (const std::exception &e) {
        errore = ui::TestoErrore(e);
    }
    if (ok)
        return true;
    try {
        // Only the window goes back. Commits, dropped work tables and history rows written by the
        // step stay, so a step has to undo those itself.
        ripristina(prima);
    } catch (const std::exception &e) {
        // A failure while restoring is added to the first error instead of replacing it, so the
        // user sees both.
        errore += QStringLiteral("\r") + ui::TestoErrore(e);
    }
    if (!errore.isEmpty())
        ui::messageDlg(errore, ui::MessageKind::Error, ui::Buttons::Ok);
    return false;
}

bool StoricoFinestraQuery::PassaAQuerySuccessiva()
{
    return protetto([this] {
        rinnovaTransazione();
        m_risposta->Chiudi();
        // Old work tables are dropped only when a chain starts, and after the answer has been
        // closed. Deeper down they hold the answers that the current level reads.
        if (m_stato.LivelloQuery == 0)
            eliminaTabelleLavoro();
        const int c1 = Codice1Corrente();
        const double c2 = Codice2Corrente();
        // The rows are read before the run, and the pointer to the marker below refers to this
        // list.
        QList<RigaQuery> correnti = LeggiRigheQuery(*m_righe);
        const QString tabellaLavoro = m_motore->NomeTabellaCatena(m_stato.LivelloQuery);

        if (const RigaQuery *marcatore = marcatoreSuccessiva(correnti)) {
            bool ok = false;
            // The code is parsed before the query runs, so an unreadable one stops the move before
            // any work is done.
            const double successiva = TestoInCodice(marcatore->Condizione, &ok);
            if (!ok)
                throw EDatabaseError(QStringLiteral("Attenzione: il numero della query successiva (\"%1\") non è "
                                                    "valido")
                                         .arg(marcatore->Condizione));
            if (!eseguiConCollegate())
                return false;
            // The next query was written for the fields of the old answer, so the new answer has
            // to pass this check before it replaces the work table.
            if (!m_motore->ValidazioneNuovaRisposta(c1, QString(), c2, *m_righe, *m_stoInt, m_stato.LivelloQuery,
                                                    *m_risposta))
                return false;
            // The answer must still be open to be copied. It becomes the table of this level,
            // which the next query reads; only then are answer and transaction closed.
            CopiaRispostaInTabella(*m_risposta, *m_database, tabellaLavoro);
            m_risposta->Chiudi();
            rinnovaTransazione();
            azzeraFlag();
            // tabellaLavoro was named with the old level, so the level may change only after the
            // copy. The rows are loaded last, once flags and code are those of the new query.
            impostaLivello(m_stato.LivelloQuery + 1);
            m_stato.CodiceSuccessiva = successiva;
            RecuperaInterrogazionedaStorico(StoricoQuery::kCodiceCatena, successiva);
            return true;
        }

        // A new chained query: every row must fit the history before
        // anything is made.
        for (const RigaQuery &riga : correnti)
            if (const QString errore = StoricoQuery::ControllaRiga(riga); !errore.isEmpty())
                throw EDatabaseError(errore);
        if (!eseguiConCollegate())
            return false;
        // This becomes the first row of the new query and carries the code to return to. At level
        // 0 that is Codice2, deeper down the current chain code.
        const RigaQuery precedente{1, kQueryPrecedente, tiporiga::Catena, CodiceInTesto(c2)};
        // The field names come from the open answer, so they are read before Chiudi below.
        const QStringList campi = TIBFQuerForm::NomiCampiRisposta(*m_risposta);
        CopiaRispostaInTabella(*m_risposta, *m_database, tabellaLavoro);
        m_risposta->Chiudi();
        rinnovaTransazione();
        const double nuovo = m_storico.NuovaQuerySuccessiva(precedente);
        try {
            // The new query starts by showing the whole answer: with fields A and B it has three
            // rows, the marker and one shown field for each. Each number is generated from the
            // rows gathered so far.
            QList<RigaQuery> nuove{precedente};
            for (const QString &campo : campi)
                nuove << RigaQuery{TIBFQuerForm::GeneraNumero(nuove), campo, tiporiga::CampoMostrato, QString()};
            // The new query is stored before the current one gets its marker, so a failure between
            // the two writes leaves no marker to a query that does not exist.
            m_storico.SalvaRighe(StoricoQuery::kCodiceCatena, nuovo, nuove);
            correnti << RigaQuery{TIBFQuerForm::GeneraNumero(correnti), kQuerySuccessiva, tiporiga::Catena,
                                  CodiceInTesto(nuovo)};
            m_storico.SalvaRighe(c1, c2, correnti);
        } catch (...) {
            try {
                // The new query is removed again because protetto does not undo writes to the
                // history. An error in this clean-up is swallowed so that the first one reaches
                // the user.
                m_storico.EliminaRighe(StoricoQuery::kCodiceCatena, nuovo);
            } catch (...) {
            }
            throw;
        }
        azzeraFlag();
        // From here the steps are those of the branch above: flags, level and code first, then the
        // load, which reads back what was just stored.
        impostaLivello(m_stato.LivelloQuery + 1);
        m_stato.CodiceSuccessiva = nuovo;
        RecuperaInterrogazionedaStorico(StoricoQuery::kCodiceCatena, nuovo);
        return true;
    });
}

bool StoricoFinestraQuery::PassaAQueryPrecedente(bool Chiedi)
{
    return protetto([this, Chiedi] {
        // A pending edit is posted first, otherwise the comparison and the save below would miss
        // it.
        if (m_righe->State() == dsEdit || m_righe->State() == dsInsert)
            m_righe->Post();
        const QList<RigaQuery> righe = LeggiRigheQuery(*m_righe);
        // Having no previous query is not an error: the call succeeds and leaves everything as it
        // was.
        if (righe.isEmpty() || !eMarcatore(righe.first(), kQueryPrecedente) || m_stato.LivelloQuery == 0)
            return true;
        // The user is asked only when the rows differ from the stored ones. A refusal does not
        // stop the move, and the changes are lost with the reload.
        if (Chiedi && ControllaInterrogazioneSalvata(Codice1Corrente(), Codice2Corrente())
            && conferma(kAggiornareStorico))
            SalvaInterrogazioneSuStorico(Codice1Corrente(), Codice2Corrente());
        m_risposta->Chiudi();
        rinnovaTransazione();
        bool ok = false;
        const double precedente = TestoInCodice(righe.first().Condizione, &ok);
        if (!ok)
            throw EDatabaseError(QStringLiteral("Attenzione: il numero della query precedente (\"%1\") non è valido")
                                     .arg(righe.first().Condizione));
        // Going from level 2 to 1 loads the chain query whose code is in the marker. Going from 1
        // to 0 loads by Codice1 and Codice2 instead, and the code set below is not used.
        impostaLivello(m_stato.LivelloQuery - 1);
        m_stato.CodiceSuccessiva = precedente;
        azzeraFlag();
        if (m_stato.LivelloQuery == 0)
            RecuperaInterrogazionedaStorico(m_stato.Codice1, m_stato.Codice2);
        else
            RecuperaInterrogazionedaStorico(StoricoQuery::kCodiceCatena, precedente);
        // The work tables stay the window's while it is along the chain.
        if (m_stato.LivelloQuery == 0)
            LiberaQuerySuccessive();
        return true;
    });
}

bool StoricoFinestraQuery::EliminaUltimaQuerySuccessiva()
{
    const QList<RigaQuery> righe = LeggiRigheQuery(*m_righe);
    // A chain marker in the last row stands for a following query; deleting this one would leave
    // that one without its predecessor.
    if (!righe.isEmpty() && righe.last().Mostra == tiporiga::Catena) {
        ui::messageDlg(QStringLiteral("Attenzione: Si può eliminare soltanto l'ultima query successiva!"),
                       ui::MessageKind::Warning, ui::Buttons::Ok);
        return false;
    }
    // The window's own query is not deleted here: the level must be above 0 and the first row must
    // point back.
    if (m_stato.LivelloQuery == 0 || righe.isEmpty() || !eMarcatore(righe.first(), kQueryPrecedente)) {
        ui::messageDlg(QStringLiteral("Attenzione: la query corrente non è una query successiva!"),
                       ui::MessageKind::Warning, ui::Buttons::Ok);
        return false;
    }
    return protetto([this, righe] {
        bool ok = false;
        // Parsed before the history is touched, so a bad code changes nothing.
        const double precedente = TestoInCodice(righe.first().Condizione, &ok);
        if (!ok)
            throw EDatabaseError(QStringLiteral("Attenzione: il numero della query precedente (\"%1\") non è valido")
                                     .arg(righe.first().Condizione));
        // The code to delete is kept aside because CodiceSuccessiva is overwritten further down.
        const double eliminata = m_stato.CodiceSuccessiva;
        // The target is worked out without changing the state yet: from level 1 it is the window's
        // own pair of codes, from level 2 or deeper kCodiceCatena with the code in the marker.
        const int livello = m_stato.LivelloQuery - 1;
        const int c1 = livello == 0 ? m_stato.Codice1 : StoricoQuery::kCodiceCatena;
        const double c2 = livello == 0 ? m_stato.Codice2 : precedente;
        // The previous query loses its marker first: were the rest to
        // fail, no query points to a missing one.
        QList<RigaQuery> precedenti = m_storico.LeggiRighe(c1, c2);
        // The last row goes only if it really is the forward marker; otherwise the list is saved
        // back unchanged.
        if (!precedenti.isEmpty() && eMarcatore(precedenti.last(), kQuerySuccessiva))
            precedenti.removeLast();
        m_storico.SalvaRighe(c1, c2, precedenti);
        m_storico.EliminaRighe(StoricoQuery::kCodiceCatena, eliminata);
        m_storico.EliminaAspetto(StoricoQuery::kCodiceCatena, eliminata);
        // The window moves only after the history has been updated, so the load below finds the
        // previous query without its marker.
        m_risposta->Chiudi();
        rinnovaTransazione();
        impostaLivello(livello);
        m_stato.CodiceSuccessiva = precedente;
        azzeraFlag();
        RecuperaInterrogazionedaStorico(c1, c2);
        // The query just reached is now the end of the chain. At a deeper level ConCatena and
        // MostraF11 stay as loaded, since its own first row still points back.
        m_stato.MostraF12 = false;
        if (livello == 0) {
            m_stato.ConCatena = false;
            m_stato.MostraF11 = false;
            // Back at level 0 the chain is over and the lock can go; on deeper levels it is kept.
            LiberaQuerySuccessive();
        }
        // The load has already run this callback, but before the flags above were corrected, so it
        // runs again.
        if (MostraF11F12)
            MostraF11F12();
        return true;
    });
}

} // namespace korvaf
