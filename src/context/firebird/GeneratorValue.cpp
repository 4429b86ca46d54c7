#include "context/firebird/GeneratorValue.h"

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
    sql.SQL() << QStringLiteral("SELECT")
              << QStringLiteral("  GEN_ID(%1,%2) AS VALORE").arg(NomeGeneratore).arg(Incremento)
              << QStringLiteral("FROM") << QStringLiteral("  RDB$DATABASE");
    sql.ExecQuery();
    const int value = sql.FieldByName(QStringLiteral("VALORE")).AsInteger();
    sql.Close();
    transaction.Commit();
    return value;
}

} // namespace korvaf
