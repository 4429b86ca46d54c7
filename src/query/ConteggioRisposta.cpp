/*
 * Runs the answer's own statement as a derived table so that the server counts its rows or sums
 * one column. Both ContaRighe and SommaEsatta first call LeggiColonne, which prepares the bare
 * statement, because the wrapper must name exactly as many columns as the statement returns. They
 * then build the wrapped text and run it in a TIBSQL of their own, on the query's database and
 * transaction.
 */
#include "query/ConteggioRisposta.h"

#include "platform/dataset/Field.h"
#include "platform/firebird/EIBError.h"
#include "platform/firebird/TIBSQL.h"
#include "platform/firebird/datasets/IBFieldMapping.h"
#include "platform/firebird/datasets/TIBQuery.h"

namespace korvaf::conteggiorisposta {

namespace {

// ") R (C1, C2, ...)": the derived table's own names for its columns.
QString chiusuraDerivata(int Colonne)
{
    // Names count from 1: two columns give ") R (C1, C2)".
    QStringList nomi;
    nomi.reserve(Colonne);
    for (int i = 1; i <= Colonne; ++i)
        nomi << QStringLiteral("C%1").arg(i);
    return QStringLiteral(") R (") + nomi.join(QStringLiteral(", ")) + QLatin1Char(')');
}

QStringList derivata(const QString &Select, const QStringList &Sql, int Colonne)
{
    QStringList linee{Select + QStringLiteral(" FROM (")};
    linee << Sql << chiusuraDerivata(Colonne);
    return linee;
}

void preparaSu(TIBSQL &sql, TIBQuery &Query)
{
    TIBTransaction *transazione = Query.EffectiveTransaction();
    // Checked before anything is assigned, so a query without a database or transaction raises
    // here and not inside Prepare.
    if (!Query.Database() || !transazione)
        throw EIBError(QStringLiteral("La risposta non ha un archivio aperto"));
    sql.SetDatabase(Query.Database());
    sql.SetTransaction(transazione);
    // The text is sent as it stands, with no search for ":name" parameters in it.
    sql.SetParamCheck(false);
}

bool esatta(const SqlColumn &colonna)
{
    switch (colonna.type) {
    case SqlType::SmallInt:
    case SqlType::Integer:
    case SqlType::BigInt:
        return true; // with a scale: NUMERIC/DECIMAL
    default:
        return false;
    }
}

} // namespace

QStringList SqlConteggio(const QStringList &Sql, int Colonne)
{
    return derivata(QStringLiteral("SELECT COUNT(*)"), Sql, Colonne);
}

QStringList SqlSomma(const QStringList &Sql, int Colonne, int Colonna)
{
    // 0-based column 2 is summed as R.C3. SUM gives NULL over no rows or over NULLs alone, hence
    // the COALESCE; the cast to text keeps digits a double would round.
    return derivata(QStringLiteral("SELECT CAST(COALESCE(SUM(R.C%1), 0) AS VARCHAR(60))").arg(Colonna + 1), Sql,
                    Colonne);
}

ColonneIstruzione LeggiColonne(TIBQuery &Query, const QStringList &Sql)
{
    TIBSQL sql;
    preparaSu(sql, Query);
    sql.SetSQL(Sql);
    sql.Prepare();
    ColonneIstruzione colonne;
    const QList<SqlColumn> &descritte = sql.Columns();
    colonne.Conta = int(descritte.size());
    for (int i = 0; i < descritte.size(); ++i) {
        // Esatta has an entry for each column, ColonnaDiCampo just for those that become fields.
        // With three columns and no field for the middle one, ColonnaDiCampo is {0, 2}.
        colonne.Esatta << esatta(descritte.at(i));
        // The dataset makes a field of every column it can hold, in order.
        if (ibfields::fieldShapeFor(descritte.at(i)).type != ftUnknown)
            colonne.ColonnaDiCampo << i;
    }
    return colonne;
}

qint64 ContaRighe(TIBQuery &Query, const QStringList &Sql)
{
    const ColonneIstruzione colonne = LeggiColonne(Query, Sql);
    TIBSQL sql;
    preparaSu(sql, Query);
    sql.SetSQL(SqlConteggio(Sql, colonne.Conta));
    sql.ExecQuery();
    const qint64 conta = sql.Fields(0).AsInt64();
    sql.Close();
    return conta;
}

std::optional<QString> SommaEsatta(TIBQuery &Query, const QStringList &Sql, const QString &NomeCampo)
{
    const TField *campo = Query.FindField(NomeCampo);
    if (!campo)
        throw EIBError(QStringLiteral("Il campo \"%1\" non è nella risposta").arg(NomeCampo));
    const ColonneIstruzione colonne = LeggiColonne(Query, Sql);
    // FieldNo counts from 1 over the field definitions, not the columns: in that example field 2
    // gives definition 1, then column 2, summed as C3.
    const int definizione = campo->FieldNo() - 1;
    // Sql may describe fewer fields than the open query has, and a field number of 0 gives -1;
    // both stop here.
    if (definizione < 0 || definizione >= colonne.ColonnaDiCampo.size())
        throw EIBError(QStringLiteral("Il campo \"%1\" non si trova più nella query").arg(NomeCampo));
    const int colonna = colonne.ColonnaDiCampo.at(definizione);
    if (!colonne.Esatta.at(colonna))
        return std::nullopt;
    TIBSQL sql;
    preparaSu(sql, Query);
    sql.SetSQL(SqlSomma(Sql, colonne.Conta, colonna));
    sql.ExecQuery();
    const QString somma = sql.Fields(0).AsString().trimmed();
    sql.Close();
    return somma;
}

} // namespace korvaf::conteggiorisposta
