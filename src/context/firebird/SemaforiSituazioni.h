#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

namespace korvaf {

class TDBRecordLocker;
class TIBDatabase;
class TIBTransaction;

// Named semaphores ("situations") that keep two users or processes from
// running the same operation at once. A situation is a row of
// SEMAFORI_SITUAZIONI; holding it means holding that row's write lock in
// Transazione (concurrency, nowait), so exclusion works between
// workstations through the database. Every attempt is written to
// SEMAFORI_LOG (ID from the generator ID_SEMAFORI_LOG_COUNTER).
class TSemaforiSituazioni : public QObject
{
public:
    TSemaforiSituazioni(QObject *owner, TIBDatabase *Database, quint16 Operatore);
    // Lets go of the situation held (its release time is logged).
    ~TSemaforiSituazioni() override;

    // Takes the situation (after letting go of the one held, if any): true
    // when obtained, then held until Libera; false when another holder has
    // it or it cannot be taken. A name never used before gets its row,
    // which this holder then locks. Never raises.
    bool Occupa(const QString &Situazione, const QString &Dettaglio);
    // Lets go of the situation held and logs the release time. Never raises.
    void Libera();
    // Creates SEMAFORI_SITUAZIONI, SEMAFORI_LOG and ID_SEMAFORI_LOG_COUNTER
    // when missing. False on the first failure, with Messaggio saying which
    // and why.
    bool VerificaCreaTabelle(QString &Messaggio);

    bool Occupato() const { return m_occupato; }
    // The log row of the situation held (or last held); 0 when none.
    int LogID() const { return m_logId; }
    quint16 Operatore() const { return m_operatore; }
    TIBDatabase *Database() const;
    TIBTransaction *Transazione() const { return m_transazione; }

    // The definitions VerificaCreaTabelle runs, one item per line.
    static QStringList DDLSemaforiSituazioni();
    static QStringList DDLSemaforiLog();
    static QStringList DDLGeneratoreLog();

private:
    enum class Esito { Ottenuta, Rifiutata };
    Esito prendiSituazione(const QString &situazione);
    bool inserisciSituazione(const QString &situazione);
    void riavviaTransazione();
    int scriviLog(const QString &situazione, const QString &dettaglio, bool occupata);
    void scriviLiberazione();

    QPointer<TIBDatabase> m_database;
    TIBTransaction *m_transazione;
    TDBRecordLocker *m_locker;
    quint16 m_operatore;
    bool m_occupato = false;
    int m_logId = 0;
};

} // namespace korvaf
