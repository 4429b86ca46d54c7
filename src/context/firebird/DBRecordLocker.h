#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <memory>

namespace korvaf {

class TIBDatabase;
class TIBSQL;
class TIBSQLParam;
class TIBTransaction;

// Locks one row of a table by rewriting its key with itself in
// Transazione: nothing changes, but the row's write lock is held until the
// transaction ends. With a nowait transaction a second holder fails at once.
//
// The lock statement, on NomeTabella and CampiChiave (names written as in
// a statement: a plain name is read upper-cased, a name between double
// quotes as it is; every name goes into the text quoted):
//   UPDATE "<table>" SET
//   "K1"="K1"
//   ,
//   "K2"="K2"
//   WHERE
//   "K1"=:K1
//   AND
//   "K2"=:K2
// its parameters (one per key, found by the key's name) are set through
// ParamByName before Lock.
class TDBRecordLocker : public QObject
{
public:
    // Lock's results.
    // Occupato is a lock conflict only; any other failure is Errore, its
    // text in UltimoErrore.
    enum { NessunRecord = 0, Occupato = 1, Bloccato = 2, Errore = 3 };

    explicit TDBRecordLocker(QObject *owner = nullptr);
    ~TDBRecordLocker() override;

    TIBDatabase *Database() const;
    void SetDatabase(TIBDatabase *database);
    TIBTransaction *Transazione() const;
    // Also takes the transaction's database when none is set.
    void SetTransazione(TIBTransaction *transazione);
    const QString &NomeTabella() const { return m_nomeTabella; }
    void SetNomeTabella(const QString &nome) { m_nomeTabella = nome; }
    QStringList &CampiChiave() { return m_campiChiave; }

    // The lock statement's parameter of the key of that name (raises
    // EIBError for a name that is no key).
    TIBSQLParam &ParamByName(const QString &Nome);
    // The lock statement, once ParamByName or Lock has built it (nullptr
    // before).
    TIBSQL *SQLBlocco() const { return m_sqlBlocco.get(); }

    // 2: the row exists and is now locked by Transazione; 0: no such row;
    // 1: busy (another transaction holds the row, or changed it since
    // Transazione began); 3: the statement failed otherwise (a missing
    // table, a broken connection), see UltimoErrore. An inactive
    // Transazione is started first. Never raises.
    int Lock();
    // The message of the last failure that was not a lock conflict (empty
    // after a Lock that did not end in Errore).
    const QString &UltimoErrore() const { return m_ultimoErrore; }
    // The database's error codes of that failure (empty for none, or for a
    // failure of this program's own).
    const QList<qint64> &UltimiCodiciErrore() const { return m_codiciErrore; }

private:
    void PreparaBlocco();
    QString NomeParametro(int Chiave) const;

    QPointer<TIBDatabase> m_database;
    QPointer<TIBTransaction> m_transazione;
    QString m_nomeTabella;
    QStringList m_campiChiave;
    std::unique_ptr<TIBSQL> m_sqlBlocco;
    QString m_ultimoErrore;
    QList<qint64> m_codiciErrore;
};

} // namespace korvaf
