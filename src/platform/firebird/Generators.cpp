#include "platform/firebird/Generators.h"

#include "platform/firebird/EIBError.h"
#include "platform/firebird/SqlIdentifier.h"
#include "platform/firebird/TIBSQL.h"

namespace korvaf {

qint64 GEN_ID(TIBTransaction &transaction, const QString &generator, qint64 increment)
{
    TIBSQL sql;
    sql.SetDatabase(transaction.DefaultDatabase());
    sql.SetTransaction(&transaction);
    sql.SetParamCheck(false);
    sql.SQL() << QStringLiteral("SELECT GEN_ID(%1, CAST(? AS BIGINT)) FROM RDB$DATABASE")
                     .arg(sqlIdentifier(generator));
    sql.Prepare();
    sql.Params(0).SetValue(increment);
    sql.ExecQuery();
    const qint64 value = sql.Fields(0).AsInt64();
    sql.Close();
    return value;
}

qint64 GEN_ID(TIBDatabase &database, const QString &generator, qint64 increment)
{
    TIBTransaction transaction;
    transaction.SetDefaultDatabase(&database);
    transaction.Params() << QStringLiteral("read_committed") << QStringLiteral("rec_version")
                         << QStringLiteral("nowait");
    transaction.StartTransaction();
    const qint64 value = GEN_ID(transaction, generator, increment);
    transaction.Commit();
    return value;
}

} // namespace korvaf
