#pragma once

#include "query/ColumnCodes.h"
#include "query/QueryRows.h"
#include "query/UnionParti.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

namespace korvaf {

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

private:
    bool eseguiColonneProgramma(const QList<RigaQuery> &Parte, bool SommaProg, bool InteroCsd,
                                RispostaQuery &TabRisp);
    // A UNION whose parts have columns the program computes: each part is
    // read and computed on its own, the parts joined in memory.
    bool eseguiUnionConColonneProgramma(const QList<QList<RigaQuery>> &Parti, const QList<QStringList> &Testi,
                                        const QStringList &TestoUnion, RispostaQuery &TabRisp);
    // Opens the query again ordered by a field; when the server refuses it,
    // tells so and opens it as it was.
    void riapriOrdinata(TIBQuery &Query, const QString &CampoOrdine);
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
    // While the parts of a UNION are checked: each part is prepared, not
    // opened (the whole UNION opens after), and says whether it has
    // columns the program computes.
    bool m_soloPreparazione = false;
    bool m_parteConColonneProgramma = false;
    // The query rows while a run lasts (for the field types).
    QList<RigaQuery> m_righe;
};

// Messages of a run.
inline const QString kMessaggioSintassi =
    QStringLiteral("Si prega di verificare la sintassi delle condizioni o dei collegamenti");
inline const QString kMessaggioOrdinamento =
    QStringLiteral("Errore impostazioni campi ordinamento! Verificare e correggere");

} // namespace korvaf
