/*
 * Answers whether a table or a generator exists by counting its entries in Firebird's system
 * catalogue. Both tests share countAboveZero and differ only in the catalogue table and column
 * they name.
 */
#include "context/firebird/ExistenceTests.h"

#include "platform/firebird/TIBSQL.h"

namespace korvaf {

namespace {

// Catalogue and column go straight into the text because SQL parameters stand for values, not
// identifiers. The name being looked for is bound as a parameter, so quotes in it need no
// escaping.
bool countAboveZero(const QString &catalogue, const QString &column, const QString &name,
                    TIBDatabase *database, TIBTransaction *transaction)
{
    if (transaction)
        transaction->SetActive(true);
    TIBSQL sql;
    sql.SetDatabase(database);
    sql.SetTransaction(transaction);
    sql.SetParamCheck(false);
    sql.SQL() << QStringLiteral("SELECT") << QStringLiteral("  COUNT(*) AS TOT")
              << QStringLiteral("FROM") << QStringLiteral("  ") + catalogue
              << QStringLiteral("WHERE")
              << QStringLiteral("  %1=?").arg(column);
    sql.Prepare();
    sql.Params(0).SetAsString(name);
    sql.ExecQuery();
    // COUNT(*) yields a row even when nothing matches, so the field is read without testing Eof.
    return sql.FieldByName(QStringLiteral("TOT")).AsInteger() > 0;
}

} // namespace

bool EsisteTabella(const QString &NomeTabella, TIBDatabase *Database, TIBTransaction *Transazione)
{
    return countAboveZero(QStringLiteral("RDB$RELATIONS"), QStringLiteral("RDB$RELATION_NAME"),
                          NomeTabella, Database, Transazione);
}

bool EsisteGeneratore(const QString &NomeGeneratore, TIBDatabase *Database,
                      TIBTransaction *Transazione)
{
    return countAboveZero(QStringLiteral("RDB$GENERATORS"), QStringLiteral("RDB$GENERATOR_NAME"),
                          NomeGeneratore, Database, Transazione);
}

} // namespace korvaf
