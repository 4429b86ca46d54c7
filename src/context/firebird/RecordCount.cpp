/*
 * Counts a query's rows by wrapping its text as a derived table inside SELECT COUNT(*).
 */
#include "context/firebird/RecordCount.h"

#include "platform/firebird/EIBError.h"
#include "platform/firebird/TIBSQL.h"

namespace korvaf {

int ContaRecordQuery(const QStringList &SQL, TIBTransaction *Transazione)
{
    if (!Transazione)
        throw EIBError(QStringLiteral("Nessuna transazione per il conteggio dei record"));
    TIBSQL sql;
    sql.SetDatabase(Transazione->DefaultDatabase());
    sql.SetTransaction(Transazione);
    sql.SetParamCheck(false);
    sql.SQL() << QStringLiteral("SELECT") << QStringLiteral("  COUNT(*) AS TOT")
              << QStringLiteral("FROM") << QStringLiteral("  (");
    // The text must be a single SELECT without a closing semicolon, and Firebird needs a name for
    // each of its columns.
    sql.SQL() << SQL;
    sql.SQL() << QStringLiteral("  )");
    sql.ExecQuery();
    return sql.FieldByName(QStringLiteral("TOT")).AsInteger();
}

} // namespace korvaf
