/*
 * Provides named semaphores shared through the database: holding one means holding the lock on its
 * row in SEMAFORI_SITUAZIONI. Occupa takes the lock in a long-lived transaction, and Libera gives
 * it up by ending that transaction. New rows and log entries go through short transactions of
 * their own, because committing the long one would drop the lock. Failures to write the log are
 * swallowed and do not change Occupa's answer. The tables and the generator must exist beforehand,
 * which VerificaCreaTabelle sees to.
 */
#include "context/firebird/SemaforiSituazioni.h"

#include "context/firebird/DBRecordLocker.h"
#include "context/firebird/ExistenceTests.h"
#include "context/firebird/GeneratorValue.h"
#include "context/firebird/TransactionOptions.h"
#include "platform/firebird/EIBError.h"
#include "platform/firebird/TIBSQL.h"

namespace korvaf {

namespace {

// These names are repeated as literals in the DDL and the statements below, so a rename has to be
// made in both. They are upper case because the existence tests compare them with the form the
// catalogue stores.
const QString kTabellaSituazioni = QStringLiteral("SEMAFORI_SITUAZIONI");
const QString kTabellaLog = QStringLiteral("SEMAFORI_LOG");
const QString kGeneratoreLog = QStringLiteral("ID_SEMAFORI_LOG_COUNTER");
const QString kChiave = QStringLiteral("NOMESITUAZIONE");

// Runs the lines in a nowait transaction of its own and commits; values
// are the statement's "?" parameters in order.
void eseguiECommit(TIBDatabase *database, const QStringList &lines,
                   const QVariantList &values = {})
{
    // When a step raises, the commit is skipped and the exception goes on to the caller, which
    // decides whether to swallow it.
    std::unique_ptr<TIBTransaction> transaction = CreaTransazioneNoWait(database);
    TIBSQL sql;
    sql.SetDatabase(database);
    sql.SetTransaction(transaction.get());
    sql.SetParamCheck(false);
    sql.SetSQL(lines);
    sql.Prepare();
    for (int i = 0; i < values.size(); ++i)
        sql.Params(i).SetValue(values.at(i));
    sql.ExecQuery();
    transaction->Commit();
}

} // namespace

TSemaforiSituazioni::TSemaforiSituazioni(QObject *owner, TIBDatabase *Database, quint16 Operatore)
    : QObject(owner)
    , m_database(Database)
    , m_transazione(new TIBTransaction(this))
    , m_locker(new TDBRecordLocker(this))
    , m_operatore(Operatore)
{
    // The default database has to be set before the locker receives the transaction, because the
    // locker takes its own database from it.
    m_transazione->SetDefaultDatabase(Database);
    m_transazione->Params() = ParametriTransazione(OpzioniNoWait);
    m_locker->SetNomeTabella(kTabellaSituazioni);
    m_locker->CampiChiave() << kChiave;
    m_locker->SetTransazione(m_transazione);
}

TSemaforiSituazioni::~TSemaforiSituazioni()
{
    // Libera also records the release time in the log, which a plain rollback would leave out.
    if (m_occupato)
        Libera();
    else if (m_transazione->InTransaction())
        m_transazione->Rollback();
}

TIBDatabase *TSemaforiSituazioni::Database() const
{
    return m_database;
}

QStringList TSemaforiSituazioni::DDLSemaforiSituazioni()
{
    // The primary key lets only one of two simultaneous inserts of the same name succeed.
    return {QStringLiteral("CREATE TABLE SEMAFORI_SITUAZIONI("),
            QStringLiteral("NOMESITUAZIONE Varchar(30) NOT NULL,"),
            QStringLiteral("CONSTRAINT SEMAFORI_SITUAZIONI_PK PRIMARY KEY (NOMESITUAZIONE)"),
            QStringLiteral(")")};
}

QStringList TSemaforiSituazioni::DDLSemaforiLog()
{
    return {QStringLiteral("CREATE TABLE SEMAFORI_LOG("),
            QStringLiteral("ID Integer NOT NULL,"),
            QStringLiteral("DATAORA Timestamp,"),
            QStringLiteral("OPERATORE Smallint,"),
            QStringLiteral("SITUAZIONE Varchar(30),"),
            QStringLiteral("DETTAGLIOSITUAZIONE Varchar(30),"),
            QStringLiteral("SITUAZIONEOCCUPATA Smallint,"),
            QStringLiteral("DATAORALIBERAZIONE Timestamp,"),
            QStringLiteral("CONSTRAINT SEMAFORI_LOG_PK PRIMARY KEY (ID)"),
            QStringLiteral(")")};
}

QStringList TSemaforiSituazioni::DDLGeneratoreLog()
{
    return {QStringLiteral("CREATE GENERATOR ID_SEMAFORI_LOG_COUNTER")};
}

void TSemaforiSituazioni::riavviaTransazione()
{
    // Ending the old transaction gives up a lock it holds, so this must not run while a situation
    // is to be kept.
    m_transazione->SetActive(false);
    m_transazione->StartTransaction();
}

bool TSemaforiSituazioni::inserisciSituazione(const QString &situazione)
{
    try {
        eseguiECommit(m_database,
                      {QStringLiteral("INSERT INTO SEMAFORI_SITUAZIONI(NOMESITUAZIONE)"),
                       QStringLiteral("VALUES(?)")},
                      {situazione});
        return true;
    } catch (const std::exception &) {
        // A duplicate name and a real failure look the same here. The caller ignores the result,
        // since the lock attempt that follows decides.
        return false;
    }
}

TSemaforiSituazioni::Esito TSemaforiSituazioni::prendiSituazione(const QString &situazione)
{
    m_locker->ParamByName(kChiave).SetAsString(situazione);
    switch (m_locker->Lock()) {
    case TDBRecordLocker::Bloccato:
        return Esito::Ottenuta;
    case TDBRecordLocker::NessunRecord:
        break;
    default:
        // Busy and failed locks both end here, refused without trying an insert.
        return Esito::Rifiutata;
    }
    // A name never used: its row is created (and committed, so that every
    // holder sees it), then locked like any other. The transaction starts
    // again to see the new row; whoever locks it first holds it, and an
    // insert that lost to another holder's comes to the same lock.
    inserisciSituazione(situazione);
    try {
        riavviaTransazione();
    } catch (const std::exception &) {
        return Esito::Rifiutata;
    }
    // The key value set at the top still applies: table and key have not changed, so the locker
    // keeps its statement.
    return m_locker->Lock() == TDBRecordLocker::Bloccato ? Esito::Ottenuta : Esito::Rifiutata;
}

bool TSemaforiSituazioni::Occupa(const QString &Situazione, const QString &Dettaglio)
{
    // One object holds one situation at a time. Asking again for the same one releases it first,
    // so another user can take it in between and this call can then be refused.
    if (m_occupato)
        Libera();
    Esito esito = Esito::Rifiutata;
    try {
        riavviaTransazione();
        esito = prendiSituazione(Situazione);
    } catch (const std::exception &) {
        esito = Esito::Rifiutata;
    }
    if (esito == Esito::Ottenuta) {
        m_occupato = true;
        // The entry's ID is kept so that Libera can add the release time. If the log could not be
        // written it is 0, and the situation still counts as held.
        m_logId = scriviLog(Situazione, Dettaglio, false);
        return true;
    }
    // Nothing is held: a transaction left open would keep nothing but a
    // snapshot.
    try {
        m_transazione->SetActive(false);
    } catch (const std::exception &) {
    }
    // A refused attempt is logged with SITUAZIONEOCCUPATA 1. Its ID is not stored, because it will
    // have no release time.
    scriviLog(Situazione, Dettaglio, true);
    return false;
}

void TSemaforiSituazioni::Libera()
{
    // The flag is saved and then cleared, so a second Libera does not write another release time.
    const bool eraOccupato = m_occupato;
    m_occupato = false;
    try {
        m_transazione->SetActive(false);
    } catch (const std::exception &) {
        // A broken connection has dropped the lock already.
    }
    // Only a situation actually held gets its release time; LogID keeps
    // the last row.
    if (eraOccupato && m_logId != 0)
        scriviLiberazione();
}

int TSemaforiSituazioni::scriviLog(const QString &situazione, const QString &dettaglio,
                                   bool occupata)
{
    try {
        // The number is drawn in a transaction of its own, so an insert that fails afterwards
        // leaves a gap in the IDs.
        const int id = ValoreGenId(kGeneratoreLog, m_database, 1);
        eseguiECommit(m_database,
                      {QStringLiteral("INSERT INTO SEMAFORI_LOG("),
                       QStringLiteral("ID,"),
                       QStringLiteral("DATAORA,"),
                       QStringLiteral("OPERATORE,"),
                       QStringLiteral("SITUAZIONE,"),
                       QStringLiteral("DETTAGLIOSITUAZIONE,"),
                       QStringLiteral("SITUAZIONEOCCUPATA"),
                       QStringLiteral(")"),
                       QStringLiteral("VALUES("),
                       QStringLiteral("?,"),
                       QStringLiteral("CURRENT_TIMESTAMP,"),
                       QStringLiteral("?,"),
                       QStringLiteral("?,"),
                       QStringLiteral("?,"),
                       QStringLiteral("?"),
                       QStringLiteral(")")},
                      {id, int(m_operatore), situazione, dettaglio, occupata ? 1 : 0});
        return id;
    } catch (const std::exception &) {
        return 0;
    }
}

void TSemaforiSituazioni::scriviLiberazione()
{
    try {
        eseguiECommit(m_database, {QStringLiteral("UPDATE SEMAFORI_LOG SET"),
                                   QStringLiteral("DATAORALIBERAZIONE=CURRENT_TIMESTAMP"),
                                   QStringLiteral("WHERE"),
                                   QStringLiteral("  ID=?")},
                      {m_logId});
    } catch (const std::exception &) {
    }
}

bool TSemaforiSituazioni::VerificaCreaTabelle(QString &Messaggio)
{
    Messaggio.clear();
    std::unique_ptr<TIBTransaction> transaction = CreaTransazioneNoWait(m_database);
    TIBSQL sql;
    sql.SetDatabase(m_database);
    sql.SetTransaction(transaction.get());
    sql.SetParamCheck(false);

    // Runs one DDL text. CommitRetaining makes the new object permanent and keeps the transaction
    // active for the next test. On failure Messaggio receives the given text, a carriage return
    // and the error's message.
    auto crea = [&](const QStringList &ddl, const QString &fallimento) {
        try {
            sql.SetSQL(ddl);
            sql.ExecQuery();
            transaction->CommitRetaining();
            return true;
        } catch (const EIBError &e) {
            Messaggio = fallimento + QLatin1Char('\r') + e.Message();
        } catch (const std::exception &e) {
            Messaggio = fallimento + QLatin1Char('\r') + QString::fromUtf8(e.what());
        }
        return false;
    };

    // The first failure stops the sequence, but objects created before it stay, and a repeated
    // call skips them. Database errors raised by the existence tests are not turned into
    // Messaggio: they reach the caller as exceptions.
    if (!EsisteTabella(kTabellaSituazioni, m_database, transaction.get())
        && !crea(DDLSemaforiSituazioni(),
                 QStringLiteral("Fallita creazione tabella SEMAFORI_SITUAZIONI")))
        return false;
    if (!EsisteTabella(kTabellaLog, m_database, transaction.get())
        && !crea(DDLSemaforiLog(), QStringLiteral("Fallita creazione tabella SEMAFORI_LOG")))
        return false;
    if (!EsisteGeneratore(kGeneratoreLog, m_database, transaction.get())
        && !crea(DDLGeneratoreLog(),
                 QStringLiteral("Fallita creazione generatore ID_SEMAFORI_LOG_COUNTER")))
        return false;
    return true;
}

} // namespace korvaf
