/*
 * Runs the caller's SQL through the select statement inherited from the base dataset, either as an
 * open cursor or once through ExecSQL. Edits arrive through ApplyUpdate, which takes the SQL text
 * from the update object, binds its parameters from the old and new rows, executes it and copies
 * returned values into the new row. A refresh statement may then read the row again. Update
 * statements are created on first use and kept; failures are thrown, so the base class leaves its
 * stored rows unchanged.
 */
#include "platform/firebird/datasets/TIBQuery.h"

#include "platform/firebird/EIBError.h"
#include "platform/firebird/datasets/SqlStatementScan.h"

namespace korvaf {

namespace {

// The update kinds index the first three entries of m_updateStatements; the refresh statement
// takes the last one.
constexpr int kRefresh = 3;

bool isBlank(const QStringList &lines)
{
    for (const QString &line : lines) {
        if (!line.trimmed().isEmpty())
            return false;
    }
    return true;
}

QString statementName(TUpdateKind kind)
{
    switch (kind) {
    case ukModify: return QStringLiteral("modifica (ModifySQL)");
    case ukInsert: return QStringLiteral("inserimento (InsertSQL)");
    case ukDelete: break;
    }
    return QStringLiteral("cancellazione (DeleteSQL)");
}

} // namespace

TIBQuery::TIBQuery(QObject *owner) : TIBCustomDataSet(owner) {}

TIBQuery::~TIBQuery()
{
    // Called while the object is still a TIBQuery. Once the base destructor runs, virtual calls no
    // longer reach the overrides of this class.
    Destroying();
}

const QStringList &TIBQuery::SQL() const
{
    return const_cast<TIBQuery *>(this)->SelectStatement().SQL();
}

void TIBQuery::SetSQL(const QStringList &lines)
{
    Close();
    SelectStatement().SetSQL(lines);
}

bool TIBQuery::ParamCheck() const
{
    return const_cast<TIBQuery *>(this)->SelectStatement().ParamCheck();
}

void TIBQuery::Prepare()
{
    ActivateConnection();
    SelectStatement().Prepare();
}

bool TIBQuery::Prepared() const
{
    return const_cast<TIBQuery *>(this)->SelectStatement().Prepared();
}

void TIBQuery::UnPrepare()
{
    Close();
    SelectStatement().Unprepare();
}

SQLStatementType TIBQuery::StatementType()
{
    // The statement is prepared first because its type is read from the prepared statement.
    Prepare();
    return SelectStatement().StatementType();
}

void TIBQuery::ExecSQL()
{
    // ExecSQL uses the same statement as the open cursor, so the dataset must be closed.
    CheckInactive();
    ActivateConnection();
    TIBSQL &sql = SelectStatement();
    sql.ExecQuery();
    sql.Close();
}

qint64 TIBQuery::RowsAffected() const
{
    return const_cast<TIBQuery *>(this)->SelectStatement().RowsAffected();
}

void TIBQuery::SetUpdateObject(TIBUpdateSQL *updateObject)
{
    m_updateObject = updateObject;
}

bool TIBQuery::CanModify() const
{
    // m_updateObject is a QPointer: when the update object is destroyed it becomes null and the
    // query turns read-only by itself.
    return m_updateObject != nullptr;
}

TIBSQL &TIBQuery::updateStatement(int index)
{
    auto &statement = m_updateStatements[index];
    if (!statement)
        statement = std::make_unique<TIBSQL>();
    // Set on every use, because the query's database or transaction may have changed since the
    // statement was created.
    statement->SetDatabase(Database());
    statement->SetTransaction(EffectiveTransaction());
    return *statement;
}

void TIBQuery::ApplyUpdate(TUpdateKind kind, const char *oldRow, char *newRow)
{
    if (!m_updateObject)
        ReadOnlyError();
    const QStringList &lines = m_updateObject->SQL(kind);
    if (isBlank(lines))
        throw EIBError(QStringLiteral("Istruzione SQL di %1 non impostata per %2")
                           .arg(statementName(kind),
                                objectName().isEmpty() ? ClassName() : objectName()));
    const QString name = objectName().isEmpty() ? ClassName() : objectName();
    // The row of a modify or delete is chosen by the statement's WHERE
    // clause: without one, every row of the table would be rewritten.
    const bool changesRows = kind != ukInsert;
    if (changesRows && sqlscan::changesEveryRow(lines))
        throw EIBError(QStringLiteral("L'istruzione SQL di %1 di %2 non ha la clausola WHERE: "
                                      "%3 tutte le righe della tabella. Istruzione non eseguita")
                           .arg(statementName(kind), name,
                                kind == ukModify ? QStringLiteral("modificherebbe")
                                                 : QStringLiteral("cancellerebbe")));
    TIBSQL &sql = updateStatement(kind);
    sql.SetSQL(lines);
    BindFieldParams(sql, oldRow, newRow);
    sql.ExecQuery();
    // An UPDATE or DELETE that found no row did not do what was asked.
    const QString verb = sqlscan::firstKeyword(lines);
    // Only these two verbs are judged by their row count. A ModifySQL that runs a procedure, for
    // example, passes without this test.
    if (changesRows && (verb == QLatin1String("UPDATE") || verb == QLatin1String("DELETE"))
        && sql.RowsAffected() == 0) {
        // The statement is kept for later updates, so it is closed before the exception leaves.
        sql.Close();
        throw EIBError(QStringLiteral("Record non trovato (%1): è stato modificato o eliminato "
                                      "da un altro utente")
                           .arg(name));
    }
    ApplyReturnedRow(sql, newRow);
    sql.Close();
    if (kind == ukDelete || isBlank(m_updateObject->RefreshSQL()))
        return;
    TIBSQL &refresh = updateStatement(kRefresh);
    refresh.SetSQL(m_updateObject->RefreshSQL());
    // Bound after the returned values were applied, so the refresh can look for a key that the
    // insert statement gave back.
    BindFieldParams(refresh, oldRow, newRow);
    refresh.ExecQuery();
    ApplyReturnedRow(refresh, newRow);
    refresh.Close();
}

} // namespace korvaf
