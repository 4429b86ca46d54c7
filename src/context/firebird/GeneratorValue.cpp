/*
 * Advances a Firebird generator and reads back its value through a one-row query.
 */
#include "context/firebird/GeneratorValue.h"

#include "platform/firebird/SqlIdentifier.h"
#include "platform/firebird/TIBSQL.h"

namespace korvaf {

int ValoreGenId(const QString &NomeGeneratore, TIBDatabase *Database, int Incremento)
{
    TIBTransaction transaction;
    transaction.SetDefaultDatabase(Database);
    transaction.StartTransaction();
    TIBSQL sql;
    sql.SetDatabase(Database);
    sql.SetTransaction(&transaction);
    sql.SetParamCheck(false);
    // RDB$DATABASE has a single row, so GEN_ID runs once: a generator at 41 with Incremento 1
    // gives 42. Generators stand outside transaction control, so a rollback would not give the
    // number back.
    sql.SQL() << QStringLiteral("SELECT")
              << QStringLiteral("  GEN_ID(%1,CAST(? AS BIGINT)) AS VALORE").arg(sqlIdentifier(NomeGeneratore))
              << QStringLiteral("FROM") << QStringLiteral("  RDB$DATABASE");
    sql.Prepare();
    sql.Params(0).SetAsInteger(Incremento);
    sql.ExecQuery();
    const int value = sql.FieldByName(QStringLiteral("VALORE")).AsInteger();
    sql.Close();
    transaction.Commit();
    return value;
}

} // namespace korvaf
