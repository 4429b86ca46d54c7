#pragma once

#include "query/QueryRows.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace korvaf {

class TIBDatabase;
class TIBSQLParam;

// One stored row of an answer's aspect.
struct RigaAspettoStorico
{
    int NCampo = 0;
    QString NomeCampo;
    int Dim = 0;
    int Vis = 0;
    int Pos = 0;
    int Raggruppa = 0;

    bool operator==(const RigaAspettoStorico &) const = default;
};

// What the linked-query catalogue says of one code.
struct QueryCollegata
{
    bool Trovata = false;
    QString Tabella;
    QString Percorso;
};

// The history of the query window on the archive: the query rows (STOINT),
// the aspect of their answers (STOASP) and the linked-query catalogue
// (STOQUER). Every value reaches the server as a parameter; every write
// runs in a transaction of its own, committed whole or rolled back.
class StoricoQuery
{
public:
    // Codice1 of the chained (following) queries.
    static constexpr int kCodiceCatena = 2000;
    // What the stored columns hold.
    static constexpr int kLunghezzaNome = 27;
    static constexpr int kLunghezzaCondizione = 255;

    explicit StoricoQuery(TIBDatabase &Database, const QString &TabInt = QStringLiteral("STOINT"),
                          const QString &TabAsp = QStringLiteral("STOASP"));

    const QString &TabInt() const { return m_tabInt; }
    const QString &TabAsp() const { return m_tabAsp; }

    // The creation statements, one item per line.
    static QStringList DDLStoInt(const QString &Nome);
    static QStringList DDLStoAsp(const QString &Nome);
    // Creates the two tables when missing.
    void CreaTabelleMancanti();
    // Creates the query rows' table (STOINT), or the aspect's (STOASP),
    // when missing, and commits.
    void CreaTabStoInt();
    void CreaTabStoAsp();

    // The rows stored under the key, in Numero order.
    QList<RigaQuery> LeggiRighe(int Codice1, double Codice2) const;
    // Replaces the rows of the key. Every row is checked against the
    // columns first: a row that does not fit raises an Italian error
    // naming it and nothing is written. A failure midway rolls back.
    void SalvaRighe(int Codice1, double Codice2, const QList<RigaQuery> &Righe) const;
    // Takes a new chained-query number (Codice1 2000) by inserting the
    // query's first row under it, committed at once: MAX + 1, and the next
    // one when another window took it meanwhile. Returns the number.
    double NuovaQuerySuccessiva(const RigaQuery &PrimaRiga) const;
    // The largest number of a chained query, 0 when none.
    double MassimoQuerySuccessiva() const;
    void EliminaRighe(int Codice1, double Codice2) const;

    QList<RigaAspettoStorico> LeggiAspetto(int Codice1, double Codice2) const;
    void SalvaAspetto(int Codice1, double Codice2, const QList<RigaAspettoStorico> &Righe) const;
    void EliminaAspetto(int Codice1, double Codice2) const;

    // The STOQUER entry of a code.
    QueryCollegata LeggiQueryCollegata(int Codice) const;

    // The message of a row that does not fit the stored columns (empty
    // when it fits).
    static QString ControllaRiga(const RigaQuery &Riga);

private:
    void creaSeManca(const QString &Nome, const QStringList &Creazione);
    // Replaces the rows of the key in STOINT (or STOASP) by Righe rows in
    // one transaction: the DELETE, then one prepared INSERT run once a row,
    // Valori setting the row's values on the columns' parameters after the
    // key (the key's are set once).
    void sostituisci(bool Aspetto, int Codice1, double Codice2, qsizetype Righe,
                     const std::function<void(qsizetype, const QList<TIBSQLParam *> &)> &Valori) const;

    TIBDatabase *m_database;
    QString m_tabInt;
    QString m_tabAsp;
};

// A chained query's number as marker rows write it: plain digits.
QString CodiceInTesto(double Codice);
// Reads a marker's number: plain digits, or the old form with thousands
// separators ("1.000"). Ok false when the text is not a number.
double TestoInCodice(const QString &Testo, bool *Ok = nullptr);

} // namespace korvaf
