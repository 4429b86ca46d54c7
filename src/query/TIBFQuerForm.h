#pragma once

#include "query/ColumnCodes.h"
#include "query/QueryRows.h"
#include "query/UnionParti.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>

namespace korvaf {

struct IntervalloParte;
class RispostaQuery;
class TIBDatabase;
class TIBQuery;
class TField;
class TIBTable;
class TMemoryData;

// The query engine of the query window (never shown): turns the query rows
// into SQL, runs them into the window's answer, computes the columns SQL
// cannot, and keeps the order and totals code of each answer column.
class TIBFQuerForm : public QObject
{
    Q_OBJECT

public:
    TIBFQuerForm(QObject *Owner, const QString &DirLavoroAlternativa, const QString &BinDir,
                 const QString &Ditta, int NumeroQuery, const QString &DirLavoro,
                 const QString &PercorsoTabelle, TIBTable &TabellaPrincipale, TMemoryData &TabIntTmp,
                 TIBDatabase &Database, TIBDatabase &DatabaseStorico, int Utente);
    ~TIBFQuerForm() override;

    // --- state
    const QString &DirLavoro() const { return m_dirLavoro; }
    const QString &BinDir() const { return m_binDir; }
    const QString &Ditta() const { return m_ditta; }
    const QString &PercorsoTabelle() const { return m_percorsoTabelle; }
    int Utente() const { return m_utente; }
    int NumeroQuery() const { return m_numeroQuery; }
    void SetNumeroQuery(int Numero) { m_numeroQuery = Numero; }
    TIBDatabase &Database() const { return *m_database; }
    CodiciColonne &Raggruppa() { return m_raggruppa; }
    bool OrdineAggiunto() const { return m_ordineAggiunto; }
    void SetOrdineAggiunto(bool Valore) { m_ordineAggiunto = Valore; }
    bool CopiaSQL() const { return m_copiaSQL; }
    void SetCopiaSQL(bool Valore) { m_copiaSQL = Valore; }
    // The SQL text for copying (copy-SQL runs).
    const QStringList &MemoPerClipboard() const { return m_memo; }
    // What the engine's "Ok" does after a copy-SQL run: the whole memo goes
    // to the clipboard; the result is 1.
    int CopiaMemoNegliAppunti();

    // The name of the n-th chained answer table of the user (n >= 0).
    QString NomeTabellaCatena(int Indice) const;

    // A new query: one shown row per field of the main table.
    void RiempiTabIntTmp(TMemoryData &TabIntTmp, TIBTable &TabellaPrincipale);

    // Writes and opens the statement of rows Da..A (1-based positions).
    bool Interroga(int Da, int A, TIBTable &TabPrincipale, RispostaQuery &TabRisp, TMemoryData &TabIntTmp,
                   const QString &PercorsoTabelle);
    // Prepares each part of a UNION alone: false, with the part's cause
    // noted, at the first that fails.
    bool PreparaParti(const QList<IntervalloParte> &Parti, TIBTable &TabPrincipale, RispostaQuery &TabRisp,
                      TMemoryData &TabIntTmp, const QString &PercorsoTabelle);

    // The field type code (the dataset's numbering) of a query field, 0
    // when not found.
    int DeterminaTipoCampo(const QString &NomeCampo, const QString &PercorsoTabelle);

    bool EseguiInterrogazione(int NumeroQuery, TMemoryData &TabIntTmp, bool ConParti,
                              const QString &PercorsoTabelle, RispostaQuery &TabRisp, bool DaStorico,
                              int Codice1, double Codice2, TIBTable &TabStoInt, TIBTable &TabStoAsp,
                              double Codice2Collegata, const QString &CartellaRispSucc,
                              const QString &CartellaRispTab, const QString &Altro,
                              const QString &NomeTabella);

    // --- the answer's aspect
    void InizializzaRaggruppa(TIBTable &TabStoAsp, int Codice1, double Codice2);
    int EstraiPosizioneOrdinamento(int Codice) const;
    bool ControlloSuTotali(int Colonna) const;
    int TipoRaggruppamento(int Colonna) const;
    void AggTipoRaggruppamento(int Colonna, const QString &Tipo);
    bool EsisteAspettoCompatibile(int Codice1, TIBTable &TabStoAsp, double Codice2, RispostaQuery &TabRisp);
    void RecuperaAspettodaStorico(int Codice1, TIBTable &TabStoAsp, double Codice2, RispostaQuery &TabRisp);
    // Sorts the answer by the codes' sort keys (nothing when none).
    void OrdinaSecondoRaggruppa(RispostaQuery &TabRisp);

    // --- stored, linked and chained queries
    // Replaces the stored rows of the key by the current rows (one
    // transaction; a row too long for the history refuses the whole save).
    void SalvaQuerySuStorico(TMemoryData &TabIntTmp, TIBTable &TabStoInt, int Codice1, double Codice2);
    // Whether the changed query's new answer may stand: asks to save it and,
    // when a chained query follows, checks that the two still fit (the
    // following query is rebuilt when only new fields came). False when the
    // answer is refused (the stored rows are back when the user agreed).
    bool ValidazioneNuovaRisposta(int Codice1, const QString &PercorsoTabelle, double Codice2,
                                  TMemoryData &TabIntTmp, TIBTable &TabStoInt, int NumeroQuery,
                                  RispostaQuery &TabRisp);
    // Makes the answer table of every linked query the rows use, when it is
    // missing. False (told) when one cannot be made.
    bool TestQueryCollegate(TMemoryData &TabIntTmp, const QString &PercorsoTabelle);
    // Runs the stored query Codice and the chain that follows it, each step
    // into a table of the user's own; Risposta holds the last answer. False
    // (told) when a step fails.
    bool OttieniUltimaRisposta(int Codice, int Indice, RispostaQuery &Risposta);
    // Rebuilds the following query on the new answer's fields, keeping the
    // shown flags and conditions by name and its tables and links.
    void ModificaStoQuerySucc(TIBTable &TabStoInt, double CodiceSuccessiva, RispostaQuery &TabRisp);
    static int GeneraNumero(const QList<RigaQuery> &Righe);
    static int RecuperaMostraDaStorico(const QList<RigaQuery> &Storico, const QString &Nome);
    static QString RecuperaCondizione(const QList<RigaQuery> &Storico, const QString &Nome);
    // The field names of an answer as the rows of a following query name
    // them.
    static QStringList NomiCampiRisposta(RispostaQuery &TabRisp);
    // The table that stands for "XX" in the n-th chained query (n >= 1):
    // the one set, or the user's chained answer n-1.
    QString TabellaPrecedente(int NumeroQuery) const;
    void SetTabellaPrecedente(const QString &Nome) { m_tabellaPrecedente = Nome; }
    // The user's own table of step Passo of the Indice-th linked query.
    QString NomeTabellaCollegata(int Indice, int Passo) const;
    // The archive table of a linked-query code met by the last check.
    const QHash<int, QString> &TabelleCollegate() const { return m_tabelleCollegate; }

private:
    bool eseguiColonneProgramma(const QList<RigaQuery> &Parte, bool SommaProg, bool InteroCsd,
                                RispostaQuery &TabRisp);
    // A UNION whose parts have columns the program computes: each part is
    // read and computed on its own, the parts joined in memory.
    bool eseguiUnionConColonneProgramma(const QList<QList<RigaQuery>> &Parti, const QList<QStringList> &Testi,
                                        const QStringList &TestoUnion, RispostaQuery &TabRisp);
    // Opens the query ordered by a field when one is given, so that its
    // rows are read once and in that order; when the server refuses the
    // order, tells so and opens the query as it was. Raises when the query
    // itself cannot open.
    void apriOrdinata(TIBQuery &Query, const QString &CampoOrdine);
    // How the server compares the texts of a column read from a table.
    ConfrontoTesti confrontoTestiDi(const TField &Campo);
    QList<QStringList> aspettoMemorizzato(TIBTable &TabStoAsp, int Codice1, double Codice2, bool Ordinato);
    int tipoCampoInTabella(const QString &Tabella, const QString &Campo);

    QString m_dirLavoro;
    QString m_binDir;
    QString m_ditta;
    QString m_percorsoTabelle;
    int m_numeroQuery = 0;
    int m_utente = 0;
    TIBTable *m_tabellaPrincipale = nullptr;
    TMemoryData *m_tabIntTmp = nullptr;
    TIBDatabase *m_database = nullptr;
    TIBDatabase *m_databaseStorico = nullptr;
    CodiciColonne m_raggruppa;
    bool m_ordineAggiunto = false;
    bool m_copiaSQL = false;
    QStringList m_memo;
    // While the parts of a UNION are written: each part gives its text,
    // not opened (the whole UNION opens after), and says whether it has
    // columns the program computes. With m_preparaParti each part is also
    // prepared alone, to find the part a failing UNION fails in.
    bool m_soloPreparazione = false;
    bool m_preparaParti = false;
    bool m_parteConColonneProgramma = false;
    // The query rows while a run lasts (for the field types).
    QList<RigaQuery> m_righe;
    // The table standing for "XX" in the steps of a linked query.
    QString m_tabellaPrecedente;
    // Linked-query code -> its answer table.
    QHash<int, QString> m_tabelleCollegate;
    // The linked-query rows written as the tables they read.
    QList<RigaQuery> conTabelleCollegate(const QList<RigaQuery> &Righe);

    // A statement as written: its rows, its lines and the row of each line.
    struct Scritto
    {
        QList<RigaQuery> Righe;
        QStringList Linee;
        QList<int> Origini;
        QString TabellaPrincipale;
    };
    // The part Interroga wrote last, and the whole UNION of a run of parts.
    Scritto m_ultimaParte;
    Scritto m_unione;
    // Why the run failed, for the line under its message (empty: not known,
    // or already told).
    QString m_causa;
    void notaCausa(const Scritto &Statement, const std::exception &Errore);
};

// Messages of a run.
inline const QString kMessaggioSintassi =
    QStringLiteral("Si prega di verificare la sintassi delle condizioni o dei collegamenti");
// The message of a failed run: its line, and the cause on the next one
// when it is known.
inline QString MessaggioSintassi(const QString &Causa)
{
    return Causa.isEmpty() ? kMessaggioSintassi : kMessaggioSintassi + QLatin1Char('\n') + Causa;
}
inline const QString kMessaggioOrdinamento =
    QStringLiteral("Errore impostazioni campi ordinamento! Verificare e correggere");

} // namespace korvaf
