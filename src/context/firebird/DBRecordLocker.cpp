#include "context/firebird/DBRecordLocker.h"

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
    if (!m_database && transazione)
        m_database = transazione->DefaultDatabase();
}

void TDBRecordLocker::PreparaBlocco()
{
    if (!m_sqlBlocco)
        m_sqlBlocco = std::make_unique<TIBSQL>();
    QStringList lines;
    lines << QStringLiteral("UPDATE ") + m_nomeTabella + QStringLiteral(" SET");
    for (int i = 0; i < m_campiChiave.size(); ++i) {
        if (i > 0)
            lines << QStringLiteral(",");
        lines << m_campiChiave.at(i) + QLatin1Char('=') + m_campiChiave.at(i);
    }
    lines << QStringLiteral("WHERE");
    for (int i = 0; i < m_campiChiave.size(); ++i) {
        if (i > 0)
            lines << QStringLiteral("AND");
        lines << m_campiChiave.at(i) + QStringLiteral("=:") + m_campiChiave.at(i);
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
    return m_sqlBlocco->ParamByName(Nome);
}

int TDBRecordLocker::Lock()
{
    try {
        PreparaBlocco();
        if (m_transazione && !m_transazione->InTransaction())
            m_transazione->StartTransaction();
        m_sqlBlocco->ExecQuery();
        return m_sqlBlocco->RowsAffected() != 0 ? Bloccato : NessunRecord;
    } catch (const std::exception &) {
        return Occupato;
    }
}

} // namespace korvaf
