/*
 * Builds and runs an UPDATE that writes a row's key back onto itself, so that the row's lock
 * belongs to the caller's transaction. Table, keys and transaction are set first, then the key
 * values through ParamByName, and last Lock runs the statement and turns the outcome into a code.
 * PreparaBlocco brings the statement up to date for both steps. Nothing here ends the transaction,
 * so releasing the lock is up to its owner.
 */
#include "context/firebird/DBRecordLocker.h"

#include "platform/firebird/EIBError.h"
#include "platform/firebird/SqlIdentifier.h"
#include "platform/firebird/TIBSQL.h"

namespace korvaf {

TDBRecordLocker::TDBRecordLocker(QObject *owner)
    : QObject(owner)
{
}

TDBRecordLocker::~TDBRecordLocker() = default;

TIBDatabase *TDBRecordLocker::Database() const
{
    return m_database;
}

void TDBRecordLocker::SetDatabase(TIBDatabase *database)
{
    m_database = database;
}

TIBTransaction *TDBRecordLocker::Transazione() const
{
    return m_transazione;
}

void TDBRecordLocker::SetTransazione(TIBTransaction *transazione)
{
    m_transazione = transazione;
    // A database already set is kept, even when the new transaction has another default.
    if (!m_database && transazione)
        m_database = transazione->DefaultDatabase();
}

QString TDBRecordLocker::NomeParametro(int Chiave) const
{
    // A key whose name is no plain identifier has no ":name" form.
    const QString &nome = m_campiChiave.at(Chiave);
    // The position keeps such names distinct: a second key with a space in its name becomes
    // KORVAF_CHIAVE_2.
    return isPlainIdentifier(nome) ? nome : QStringLiteral("KORVAF_CHIAVE_%1").arg(Chiave + 1);
}

void TDBRecordLocker::PreparaBlocco()
{
    if (!m_sqlBlocco)
        m_sqlBlocco = std::make_unique<TIBSQL>();
    QStringList lines;
    lines << QStringLiteral("UPDATE ") + sqlIdentifier(m_nomeTabella) + QStringLiteral(" SET");
    // CampiChiave must hold at least one key, or SET and WHERE have nothing after them.
    for (int i = 0; i < m_campiChiave.size(); ++i) {
        if (i > 0)
            lines << QStringLiteral(",");
        const QString chiave = sqlIdentifier(m_campiChiave.at(i));
        lines << chiave + QLatin1Char('=') + chiave;
    }
    lines << QStringLiteral("WHERE");
    for (int i = 0; i < m_campiChiave.size(); ++i) {
        if (i > 0)
            lines << QStringLiteral("AND");
        lines << sqlIdentifier(m_campiChiave.at(i)) + QStringLiteral("=:") + NomeParametro(i);
    }
    // The statement is prepared once and kept while table and keys stay.
    if (m_sqlBlocco->SQL() != lines)
        m_sqlBlocco->SetSQL(lines);
    m_sqlBlocco->SetParamCheck(true);
    m_sqlBlocco->SetDatabase(m_database);
    m_sqlBlocco->SetTransaction(m_transazione);
}

TIBSQLParam &TDBRecordLocker::ParamByName(const QString &Nome)
{
    PreparaBlocco();
    for (int i = 0; i < m_campiChiave.size(); ++i) {
        if (m_campiChiave.at(i).compare(Nome, Qt::CaseInsensitive) == 0)
            return m_sqlBlocco->ParamByName(NomeParametro(i));
    }
    return m_sqlBlocco->ParamByName(Nome);
}

int TDBRecordLocker::Lock()
{
    m_ultimoErrore.clear();
    m_codiciErrore.clear();
    try {
        PreparaBlocco();
        if (m_transazione && !m_transazione->InTransaction())
            m_transazione->StartTransaction();
        m_sqlBlocco->ExecQuery();
        // The server counts a matched row even though its values stay the same, so one match gives
        // Bloccato and a count of 0 means that no row has this key.
        return m_sqlBlocco->RowsAffected() != 0 ? Bloccato : NessunRecord;
    } catch (const EIBError &e) {
        // A conflict returns with the error text and codes still empty, as cleared above.
        if (e.IsLockConflict())
            return Occupato;
        m_ultimoErrore = e.Message();
        m_codiciErrore = e.ErrorCodes();
    } catch (const std::exception &e) {
        m_ultimoErrore = QString::fromUtf8(e.what());
    }
    return Errore;
}

} // namespace korvaf
