// The engine's stored, linked and chained queries.

#include "query/TIBFQuerForm.h"

#include "context/firebird/ExistenceTests.h"
#include "memdata/MemoryData.h"
#include "platform/dataset/DatabaseError.h"
#include "platform/dataset/Field.h"
#include "platform/firebird/TIBDatabase.h"
#include "platform/firebird/TIBTransaction.h"
#include "platform/firebird/datasets/TIBTable.h"
#include "platform/ui/ErrorPolicy.h"
#include "platform/ui/UiService.h"
#include "query/RispostaQuery.h"
#include "query/StoricoQuery.h"
#include "query/TabellaRisposta.h"

namespace korvaf {

namespace {

// The placeholder is twelve characters long. codiceCollegata compares that many leading characters
// and conTabelleCollegate cuts off the same length, so what follows it, such as the alias,
// survives.
const QString kNomeCollegata = QStringLiteral("XXXXXXXX.XXX");
const QString kQuerySuccessiva = QStringLiteral("QUERY SUCCESSIVA");
const QString kQueryPrecedente = QStringLiteral("QUERY PRECEDENTE");
const QString kAggiornareStorico = QStringLiteral("Aggiornare lo storico interrogazioni?");

// Any answer other than Ok counts as a refusal.
bool conferma(const QString &testo)
{
    return ui::messageDlg(testo, ui::MessageKind::Confirmation, ui::Buttons::OkCancel) == ui::Answer::Ok;
}

void errore(const QString &testo)
{
    ui::messageDlg(testo, ui::MessageKind::Error, ui::Buttons::Ok);
}

// The code a linked-query row names (its first four digits), -1 when none.
int codiceCollegata(const RigaQuery &Riga)
{
    // The row must be a table row whose name begins with the placeholder; an alias after it does
    // not matter.
    if (!EUnaTabella(Riga.Mostra) || Riga.Nome.left(kNomeCollegata.size()) != kNomeCollegata)
        return -1;
    bool ok = false;
    // All four characters must form a number: "0012" followed by other text gives 12, while "12ab"
    // fails and gives -1, which callers take as "not a linked query".
    const int codice = Riga.Condizione.left(4).toInt(&ok);
    return ok ? codice : -1;
}

// The following query's key, from its marker (searched from the last row
// back); ok false when there is none.
double chiaveSuccessiva(const QList<RigaQuery> &Righe, bool *ok)
{
    // When several markers are present the last one wins, and an earlier one is not tried even if
    // the text of the last cannot be turned into a key.
    for (qsizetype i = Righe.size() - 1; i >= 0; --i)
        if (Righe[i].Mostra == tiporiga::Catena && Righe[i].Nome.trimmed() == kQuerySuccessiva)
            return TestoInCodice(Righe[i].Condizione, ok);
    *ok = false;
    return 0;
}

// Case is ignored and the spaces around Nome are dropped; the entries of Nomi are compared as they
// stand.
bool contieneNome(const QStringList &Nomi, const QString &Nome)
{
    for (const QString &n : Nomi)
        if (n.compare(Nome.trimmed(), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

void caricaRighe(TMemoryData &TabIntTmp, const QList<RigaQuery> &Righe)
{
    // Controls stay disabled while the rows are replaced, so that attached views do not follow
    // each single append.
    TabIntTmp.DisableControls();
    try {
        TabIntTmp.EmptyTable();
        for (const RigaQuery &riga : Righe)
            AggiungiRigaQuery(TabIntTmp, riga);
        TabIntTmp.First();
    } catch (...) {
        // The controls must come back on the failure path as well, or the table would stay cut off
        // from its views. The caller still gets the exception.
        TabIntTmp.EnableControls();
        throw;
    }
    TabIntTmp.EnableControls();
}

// Ends the database's default transaction, so that the next statement of
// the answer sees the tables just made and their rows.
void rinnovaTransazione(TIBDatabase &database)
{
    // Nothing happens when the database has no default transaction or when it is not running.
    if (TIBTransaction *t = database.DefaultTransaction(); t && t->InTransaction())
        t->Commit();
}

} // namespace

QString TIBFQuerForm::TabellaPrecedente(int NumeroQuery) const
{
    // A table that was set wins over the computed name. Without one, query 3 reads the chained
    // answer 2.
    return m_tabellaPrecedente.isEmpty() ? NomeTabellaCatena(NumeroQuery - 1) : m_tabellaPrecedente;
}

QString TIBFQuerForm::NomeTabellaCollegata(int Indice, int Passo) const
{
    // User, index and step are padded with zeros to 4, 2 and 2 digits: user 7, index 2, step 3
    // give RSUCC0007_0203. The user number keeps the tables of different users apart.
    return QStringLiteral("RSUCC%1_%2%3")
        .arg(m_utente, 4, 10, QLatin1Char('0'))
        .arg(Indice, 2, 10, QLatin1Char('0'))
        .arg(Passo, 2, 10, QLatin1Char('0'));
}

QList<RigaQuery> TIBFQuerForm::conTabelleCollegate(const QList<RigaQuery> &Righe)
{
    // The work is done on a copy, so the caller's rows keep the placeholder and the code.
    QList<RigaQuery> risultato = Righe;
    for (RigaQuery &riga : risultato) {
        const int codice = codiceCollegata(riga);
        if (codice < 0)
            continue;
        // A code already resolved, for example by TestQueryCollegate, is not looked up again.
        if (!m_tabelleCollegate.contains(codice)) {
            const QueryCollegata voce = StoricoQuery(*m_database).LeggiQueryCollegata(codice);
            // A code that is not in the list leaves its row unchanged, placeholder included.
            if (!voce.Trovata)
                continue;
            m_tabelleCollegate.insert(codice, voce.Tabella);
        }
        // "XXXXXXXX.XXX = A" reads, under its alias, the table of the code.
        riga.Nome = m_tabelleCollegate.value(codice) + riga.Nome.mid(kNomeCollegata.size());
        // The condition held the code, not a real condition, so it must not reach the statement
        // once the table name has taken its place.
        riga.Condizione.clear();
    }
    return risultato;
}

int TIBFQuerForm::GeneraNumero(const QList<RigaQuery> &Righe)
{
    // The number follows the last row, not the row count: after a last row numbered 6 the next is
    // 7, and an empty list starts at 1.
    return Righe.isEmpty() ? 1 : Righe.last().Numero + 1;
}

int TIBFQuerForm::RecuperaMostraDaStorico(const QList<RigaQuery> &Storico, const QString &Nome)
{
    // The first row with exactly this name decides. Without a match the result is 0, which is the
    // flag ModificaStoQuerySucc gives to a field new to the following query.
    for (const RigaQuery &riga : Storico)
        if (riga.Nome == Nome)
            return riga.Mostra;
    return 0;
}

QString TIBFQuerForm::RecuperaCondizione(const QList<RigaQuery> &Storico, const QString &Nome)
{
    for (const RigaQuery &riga : Storico)
        if (riga.Nome == Nome)
            return riga.Condizione;
    return {};
}

QStringList TIBFQuerForm::NomiCampiRisposta(RispostaQuery &TabRisp)
{
    QStringList nomi;
    for (TField *campo : TabRisp.DataSet().FieldList())
        nomi << campo->FieldName();
    // The names pass through the same function CopiaRispostaInTabella uses for its columns, so
    // they match the columns of the table the following query will read.
    return NomiColonneTabellaRisposta(nomi);
}

void TIBFQuerForm::SalvaQuerySuStorico(TMemoryData &TabIntTmp, TIBTable &TabStoInt, int Codice1, double Codice2)
{
    StoricoQuery(*m_databaseStorico, TabStoInt.TableName()).SalvaRighe(Codice1, Codice2, LeggiRigheQuery(TabIntTmp));
}

bool TIBFQuerForm::ValidazioneNuovaRisposta(int Codice1, const QString &PercorsoTabelle, double Codice2,
                                            TMemoryData &TabIntTmp, TIBTable &TabStoInt, int NumeroQuery,
                                            RispostaQuery &TabRisp)
{
    Q_UNUSED(PercorsoTabelle);
    Q_UNUSED(NumeroQuery);
    const StoricoQuery storico(*m_databaseStorico, TabStoInt.TableName());
    const QList<RigaQuery> salvate = storico.LeggiRighe(Codice1, Codice2);
    const QList<RigaQuery> correnti = LeggiRigheQuery(TabIntTmp);
    // Unchanged rows need no question. An empty stored set does not count as unchanged, so a query
    // not yet in the history goes on to the checks below.
    if (!salvate.isEmpty() && salvate == correnti)
        return true;

    bool conSuccessiva = false;
    const double successiva = chiaveSuccessiva(correnti, &conSuccessiva);
    if (!conSuccessiva) {
        // Refusing to save leaves the history as it was, but the answer still stands because no
        // other query depends on it.
        if (conferma(kAggiornareStorico))
            storico.SalvaRighe(Codice1, Codice2, correnti);
        return true;
    }

    const QList<RigaQuery> seguenti = storico.LeggiRighe(StoricoQuery::kCodiceCatena, successiva);
    const QStringList campi = NomiCampiRisposta(TabRisp);
    // (a) the fields the following query reads are all in the new answer.
    bool a = true;
    for (const RigaQuery &riga : seguenti) {
        // Field rows come before the table rows, so the check ends at the first table.
        if (EUnaTabella(riga.Mostra))
            break;
        if ((riga.Mostra == tiporiga::CampoNascosto || riga.Mostra == tiporiga::CampoMostrato)
            && !contieneNome(campi, riga.Nome))
            a = false;
    }
    // (b) every field of the new answer is known to the following query.
    QStringList nomiSeguenti;
    for (const RigaQuery &riga : seguenti)
        nomiSeguenti << riga.Nome;
    bool b = true;
    for (const QString &campo : campi)
        if (!contieneNome(nomiSeguenti, campo))
            b = false;

    // A field the following query reads has gone, for example B when the answer now has A and C.
    // The answer is refused whatever the user replies; the reply decides whether the stored rows
    // are loaded back.
    if (!a) {
        if (conferma(QStringLiteral("Attenzione: non è possibile eseguire le modifiche apportate;Ripristino la query "
                                    "iniziale cancellando tali cambiamenti?")))
            caricaRighe(TabIntTmp, salvate);
        return false;
    }
    // The fields fit in both directions, so the following query can stay as it is and the user is
    // just asked about saving.
    if (b) {
        if (conferma(kAggiornareStorico))
            storico.SalvaRighe(Codice1, Codice2, correnti);
        return true;
    }
    // New fields only: the query is saved and the following one rebuilt.
    storico.SalvaRighe(Codice1, Codice2, correnti);
    // This path asks nothing. If the following query knows A and B and the answer now has A, B and
    // C, its rows are rewritten to include C.
    ModificaStoQuerySucc(TabStoInt, successiva, TabRisp);
    return true;
}

void TIBFQuerForm::ModificaStoQuerySucc(TIBTable &TabStoInt, double CodiceSuccessiva, RispostaQuery &TabRisp)
{
    const StoricoQuery storico(*m_databaseStorico, TabStoInt.TableName());
    const QList<RigaQuery> salvate = storico.LeggiRighe(StoricoQuery::kCodiceCatena, CodiceSuccessiva);
    QList<RigaQuery> nuove;
    // A chain row at the head is not among the answer's fields, so it is carried over first, with
    // number 1.
    if (!salvate.isEmpty() && salvate.first().Mostra == tiporiga::Catena)
        nuove << RigaQuery{1, salvate.first().Nome, salvate.first().Mostra, salvate.first().Condizione};
    for (const QString &campo : NomiCampiRisposta(TabRisp))
        nuove << RigaQuery{GeneraNumero(nuove), campo, RecuperaMostraDaStorico(salvate, campo),
                           RecuperaCondizione(salvate, campo)};
    // The value salvate.size() stands for "no table found" and also makes the copy loop below do
    // nothing when no row is left to keep.
    qsizetype primaTabella = salvate.size();
    for (qsizetype i = 0; i < salvate.size(); ++i)
        if (EUnaTabella(salvate[i].Mostra)) {
            primaTabella = i;
            break;
        }
    // Rows after the fields that are no table (a lock, the marker of the
    // next query) are kept too.
    if (primaTabella == salvate.size())
        for (qsizetype i = 1; i < salvate.size(); ++i)
            if (!EUnCampo(salvate[i].Mostra)) {
                primaTabella = i;
                break;
            }
    // The tail keeps its order and contents but is renumbered, since the number of field rows
    // before it may have changed.
    for (qsizetype i = primaTabella; i < salvate.size(); ++i)
        nuove << RigaQuery{GeneraNumero(nuove), salvate[i].Nome, salvate[i].Mostra, salvate[i].Condizione};
    storico.SalvaRighe(StoricoQuery::kCodiceCatena, CodiceSuccessiva, nuove);
}

bool TIBFQuerForm::TestQueryCollegate(TMemoryData &TabIntTmp, const QString &PercorsoTabelle)
{
    Q_UNUSED(PercorsoTabelle);
    const QList<RigaQuery> righe = LeggiRigheQuery(TabIntTmp);
    // Counts the linked rows, including those whose table already exists. It goes into the names
    // of the step tables, so that two linked queries in one run do not share them.
    int indice = 0;
    try {
        for (const RigaQuery &riga : righe) {
            const int codice = codiceCollegata(riga);
            if (codice < 0)
                continue;
            ++indice;
            const QueryCollegata voce = StoricoQuery(*m_database).LeggiQueryCollegata(codice);
            if (!voce.Trovata || voce.Tabella.isEmpty())
                throw EDatabaseError(QStringLiteral("la query collegata %1 non è nell'elenco delle query collegate")
                                         .arg(codice));
            // Remembered here so that conTabelleCollegate can later put the table name in the row
            // without another lookup.
            m_tabelleCollegate.insert(codice, voce.Tabella);
            // The existence check has a transaction of its own, ended before any table is created
            // or read.
            TIBTransaction lettura;
            lettura.SetDefaultDatabase(m_database);
            const bool esiste = EsisteTabella(voce.Tabella, m_database, &lettura);
            lettura.Commit();
            if (esiste)
                continue;
            RispostaQuery ultima;
            // The linked query is run just when its table is missing; an existing table is used
            // with the rows it has. The last answer of its chain fills the new table.
            if (!OttieniUltimaRisposta(codice, indice, ultima))
                throw EDatabaseError(QStringLiteral("la query collegata %1 non ha dato risposta").arg(codice));
            CopiaRispostaInTabella(ultima, *m_database, voce.Tabella);
            ultima.Chiudi();
            rinnovaTransazione(*m_database);
        }
    } catch (const std::exception &e) {
        errore(QStringLiteral("Errore di esecuzione query collegate:\r") + ui::TestoErrore(e));
        return false;
    }
    // Renewed even if no table had to be made, so that the coming statement starts from a fresh
    // view of the linked tables.
    if (indice > 0)
        rinnovaTransazione(*m_database);
    return true;
}

bool TIBFQuerForm::OttieniUltimaRisposta(int Codice, int Indice, RispostaQuery &Risposta)
{
    // The window's run state is kept: the steps run on rows of their own.
    const int numeroQuery = m_numeroQuery;
    const QString precedente = m_tabellaPrecedente;
    const bool ordine = m_ordineAggiunto;
    const CodiciColonne raggruppa = m_raggruppa;
    struct Ripristino
    {
        TIBFQuerForm &motore;
        int numeroQuery;
        QString precedente;
        bool ordine;
        CodiciColonne raggruppa;
        // The destructor puts the saved values back on each way out: normal return, failed step or
        // exception. Without it the window's query would go on with the step number and previous
        // table of the linked one.
        ~Ripristino()
        {
            motore.m_numeroQuery = numeroQuery;
            motore.m_tabellaPrecedente = precedente;
            motore.m_ordineAggiunto = ordine;
            motore.m_raggruppa = raggruppa;
        }
    } ripristino{*this, numeroQuery, precedente, ordine, raggruppa};

    const StoricoQuery storico(*m_databaseStorico);
    TMemoryData righe;
    PreparaTabIntTmp(righe);
    TIBTable stoInt;
    TIBTable stoAsp;
    const QString principale = m_tabellaPrincipale ? m_tabellaPrincipale->TableName() : QString();
    int codice1 = 0;
    // The first step is stored under key 0 and Codice; the later ones under kCodiceCatena and the
    // key found in the marker of the step before.
    double codice2 = Codice;
    try {
        for (int passo = 0;; ++passo) {
            const QList<RigaQuery> passoRighe = storico.LeggiRighe(codice1, codice2);
            if (passoRighe.isEmpty())
                throw EDatabaseError(QStringLiteral("la query %1 non è nello storico").arg(CodiceInTesto(codice2)));
            caricaRighe(righe, passoRighe);
            bool conParti = false;
            bool bloccata = false;
            for (const RigaQuery &r : passoRighe) {
                // The first end-of-part row alone does not make a UNION. Field, table, end of
                // part, chain marker gives false; a field row after the end of part gives true.
                if (r.Mostra == tiporiga::FineParte && !bloccata) {
                    bloccata = true;
                    continue;
                }
                if (bloccata && r.Mostra != tiporiga::Catena)
                    conParti = true;
            }
            bool conSuccessiva = false;
            const double successiva = chiaveSuccessiva(passoRighe, &conSuccessiva);
            m_numeroQuery = passo;
            // Step 0 has no predecessor. Step 2 reads, in place of "XX", the table into which step
            // 1 was copied.
            m_tabellaPrecedente = passo > 0 ? NomeTabellaCollegata(Indice, passo - 1) : QString();
            if (!EseguiInterrogazione(passo, righe, conParti, m_percorsoTabelle, Risposta, false, codice1, codice2,
                                      stoInt, stoAsp, 0, QStringLiteral("QUERY\\RISPTMP\\QCATEN"), QString(),
                                      QString(), principale)) {
                errore(QStringLiteral("Errore in esecuzione della query collegata"));
                return false;
            }
            // The last step is not copied to a step table: its answer is left open in Risposta for
            // the caller.
            if (!conSuccessiva)
                return true;
            // The copy reads the answer, so it must come before the close. The transaction is then
            // renewed so that the next step sees the table.
            CopiaRispostaInTabella(Risposta, *m_database, NomeTabellaCollegata(Indice, passo));
            Risposta.Chiudi();
            rinnovaTransazione(*m_database);
            codice1 = StoricoQuery::kCodiceCatena;
            codice2 = successiva;
        }
    } catch (const std::exception &e) {
        // The user is told here, and TestQueryCollegate adds its own message when it receives
        // false.
        errore(QStringLiteral("Errore in esecuzione della query collegata:\r") + ui::TestoErrore(e));
        return false;
    }
}

} // namespace korvaf
