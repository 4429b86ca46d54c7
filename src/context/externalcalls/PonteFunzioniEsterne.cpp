/*
 * Carries the business program's calls to outside libraries along one shared path. An operation
 * gives its table entry and arguments to Esegui, which settles the library and function names,
 * fills a request and passes it to EseguiChiamataEsterna; the operation then reduces the outcome
 * to a text, a number or a yes/no. The names are either fixed or read from CHIAMATEESTERNE through
 * the data module's situation codes. No name is kept between calls.
 */
#include "context/externalcalls/PonteFunzioniEsterne.h"

#include "context/utilities/Istruzione.h"
#include "context/callcontext/TTabXForm.h"
#include "context/datamodule/TDataModuleKorvaF.h"
#include "platform/firebird/TIBSQL.h"

namespace korvaf {

namespace o = operazioni;

// The data module is held by reference and must outlive this object.
PonteFunzioniEsterne::PonteFunzioniEsterne(TDataModuleKorvaF &DataModule)
    : m_dataModule(DataModule)
{
}

// A missing row counts as disabled, as does a STATUS other than "1". Esegui does not ask this, so
// a caller that wants STATUS respected has to test it before starting an operation.
bool PonteFunzioniEsterne::FunzioneEsternaAbilitata(int ID)
{
    TTabXForm &tabX = *m_dataModule.TabX();
    TIBSQL sql;
    preparaIstruzione(sql, *tabX.IBDatabase1, *tabX.IBTransaction1,
                      {QStringLiteral("SELECT STATUS FROM CHIAMATEESTERNE"),
                       QStringLiteral("WHERE ID=:ID")});
    sql.ParamByName(QStringLiteral("ID")).SetAsString(QString::number(ID));
    sql.ExecQuery();
    return !sql.Eof() && sql.Fields(0).AsString() == QLatin1String("1");
}

bool PonteFunzioniEsterne::GestisciFunzioneEsterna(int ID, QString &NomeDll,
                                                   QString &NomeFunzione)
{
    // Both outputs are emptied before the query and set only when both values are present, so a
    // caller never gets a library without its function, even if the query raises.
    NomeDll.clear();
    NomeFunzione.clear();
    TTabXForm &tabX = *m_dataModule.TabX();
    TIBSQL sql;
    preparaIstruzione(sql, *tabX.IBDatabase1, *tabX.IBTransaction1,
                      {QStringLiteral("SELECT NOMEDLL,NOMEFUNZIONE FROM CHIAMATEESTERNE"),
                       QStringLiteral("WHERE ID=:ID")});
    sql.ParamByName(QStringLiteral("ID")).SetAsString(QString::number(ID));
    sql.ExecQuery();
    if (sql.Eof())
        return false;
    const QString dll = sql.Fields(0).AsString();
    const QString funzione = sql.Fields(1).AsString();
    if (dll.isEmpty() || funzione.isEmpty())
        return false;
    NomeDll = dll;
    NomeFunzione = funzione;
    return true;
}

EsitoChiamata PonteFunzioniEsterne::Esegui(const OperazioneEsterna &Operazione,
                                           const QString &Codice, const QString &Testo2, int N)
{
    // For an operation with this flag, an empty code returns the default outcome before the
    // archive is read or a library is called.
    if (Operazione.NienteSenzaCodice && Codice.isEmpty())
        return {};
    RichiestaChiamata r;
    // Entry 0 selects the fixed library. Any other number takes two steps: with VoceCodici 3, if
    // the third situation code is 17, the row with ID 17 supplies both names. Without a complete
    // row the call is never attempted.
    if (Operazione.VoceCodici == 0) {
        r.NomeDll = QString::fromLatin1(LibreriaFissa);
        r.NomeFunzione = QString::fromLatin1(Operazione.FunzioneFissa);
    } else if (!GestisciFunzioneEsterna(m_dataModule.CodiceSituazioneN(Operazione.VoceCodici),
                                        r.NomeDll, r.NomeFunzione)) {
        return {};
    }
    r.Forma = Operazione.Forma;
    r.Capacita = Operazione.Capacita;
    // A null Riempimento is not an empty filling: it makes the code itself the initial text.
    r.Riempimento = Operazione.Riempimento ? QString::fromLatin1(Operazione.Riempimento) : Codice;
    r.Utente = m_dataModule.TabX()->GetNumUser();
    r.Codice = Codice;
    r.Testo2 = Testo2;
    r.Tipo = Operazione.Tipo ? QString::fromLatin1(Operazione.Tipo) : QString();
    r.N = N;
    return EseguiChiamataEsterna(r, Operazione.Messaggi);
}

// The operations: each clears its output first, so that a failure leaves
// it empty.
#define KORVAF_TESTO(nome)                                                                    \
    void PonteFunzioniEsterne::nome(const QString &Codice, QString &Risultato)                \
    {                                                                                         \
        Risultato.clear();                                                                    \
        Risultato = Esegui(o::nome, Codice).Risposta;                                         \
    }

// Each name needs an entry of the same name in operazioni. Codice and Risultato must be different
// strings, since Risultato is cleared before Codice is read. Clearing first matters when Esegui
// raises, because the assignment is then not reached.
KORVAF_TESTO(RicercaFornitoEst)
KORVAF_TESTO(DecodificaRagSocFornitoEst)
KORVAF_TESTO(RicercaCodIvaEst)
KORVAF_TESTO(DecodificaAliquotaCodIvaEst)
KORVAF_TESTO(DecodificaDescrizioneRidottaCodIvaEst)
KORVAF_TESTO(RicercaPagamentEst)
KORVAF_TESTO(DecodificaDescrizionePagamentEst)
KORVAF_TESTO(DecodificaPercScontoSulPagamentoPagamentEst)
KORVAF_TESTO(RicercaPContiEst)
KORVAF_TESTO(DecodificaDescrizionePContiEst)
KORVAF_TESTO(NormalizzaPContiEst)
KORVAF_TESTO(RicercaCausaliEst)
KORVAF_TESTO(DecodificaDescrizioneCausaliEst)

#undef KORVAF_TESTO

bool PonteFunzioniEsterne::VerificaEsistenzaCodicePContiEst(const QString &Codice)
{
    const EsitoChiamata e = Esegui(o::VerificaEsistenzaCodicePContiEst, Codice);
    // Only a positive value confirms existence: 1 gives true, 0 and -1 give false.
    return e.Eseguita && e.Valore > 0;
}

void PonteFunzioniEsterne::ImpostaPContiCliEst(const QString &Codice, const QString &Testo2,
                                               QString &Risultato)
{
    Risultato.clear();
    Risultato = Esegui(o::ImpostaPContiCliEst, Codice, Testo2).Risposta;
}

void PonteFunzioniEsterne::ImpostaPContiForEst(const QString &Codice, const QString &Testo2,
                                               QString &Risultato)
{
    Risultato.clear();
    Risultato = Esegui(o::ImpostaPContiForEst, Codice, Testo2).Risposta;
}

bool PonteFunzioniEsterne::VerificaDelPContiCliEst(const QString &Codice)
{
    const EsitoChiamata e = Esegui(o::VerificaDelPContiCliEst, Codice);
    // Unlike the existence check, a nonzero value of either sign counts as yes here, so -1 gives
    // true.
    return e.Eseguita && e.Valore != 0;
}

bool PonteFunzioniEsterne::VerificaDelPContiForEst(const QString &Codice)
{
    const EsitoChiamata e = Esegui(o::VerificaDelPContiForEst, Codice);
    return e.Eseguita && e.Valore != 0;
}

int PonteFunzioniEsterne::RiceviNumeroRateEst(const QString &Codice, const QString &Testo2)
{
    const EsitoChiamata e = Esegui(o::RiceviNumeroRateEst, Codice, Testo2);
    // A call that did not run gives 0, which the caller cannot tell from a function that answered
    // 0.
    return e.Eseguita ? e.Valore : 0;
}

void PonteFunzioniEsterne::RiceviDataScadenzaEst(const QString &Codice, const QString &Testo2,
                                                 int N, QString &Risultato)
{
    Risultato.clear();
    Risultato = Esegui(o::RiceviDataScadenzaEst, Codice, Testo2, N).Risposta;
}

void PonteFunzioniEsterne::RiceviImportoScadenzaEst(const QString &Codice,
                                                    const QString &Testo2, int N,
                                                    QString &Risultato)
{
    Risultato.clear();
    Risultato = Esegui(o::RiceviImportoScadenzaEst, Codice, Testo2, N).Risposta;
}

void PonteFunzioniEsterne::RiceviImportoScadenzeTotEst(const QString &Codice,
                                                       const QString &Testo2,
                                                       QString &Risultato)
{
    Risultato.clear();
    Risultato = Esegui(o::RiceviImportoScadenzeTotEst, Codice, Testo2).Risposta;
}

} // namespace korvaf
