#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace korvaf {

class TIBQuery;

// Counting and summing an answer's rows on the server.
//
// The answer's statement is read as a derived table whose columns are
// named here (R (C1, C2, ...)): the statement's own names cannot serve,
// since a join or a self-join gives two columns of one name and a formula
// without AS gives one none, and the server refuses both in a derived
// table. Any statement the answer can hold fits: UNION parts, an ORDER BY
// at its end. The count and the sum are of the same rows the answer shows.
namespace conteggiorisposta {

// "SELECT COUNT(*) FROM (" Sql ") R (C1, ..., Cn)".
QStringList SqlConteggio(const QStringList &Sql, int Colonne);
// The exact sum of column Colonna (0-based) as decimal text in the
// column's scale, zero without rows: "SELECT CAST(COALESCE(SUM(R.Ck), 0)
// AS VARCHAR(60)) FROM (" Sql ") R (C1, ..., Cn)".
QStringList SqlSomma(const QStringList &Sql, int Colonne, int Colonna);

// What the server says of a statement's columns, learnt by preparing it on
// the query's database and transaction.
struct ColonneIstruzione
{
    int Conta = 0;
    // Column of each of the query's field definitions (a column the dataset
    // makes no field of, an array, has none).
    QList<int> ColonnaDiCampo;
    // Whether each column is an exact number (integer or NUMERIC/DECIMAL of
    // any scale), which the server sums exactly.
    QList<bool> Esatta;
};
ColonneIstruzione LeggiColonne(TIBQuery &Query, const QStringList &Sql);

// The rows of Sql (the query's statement, or that statement without an
// ORDER BY its caller added) on the query's database and transaction.
qint64 ContaRighe(TIBQuery &Query, const QStringList &Sql);

// The exact sum of the query's field NomeCampo over the rows of Sql, as
// decimal text with a point ("-1234.50"); none when the field's column is
// no exact number (floating point: its caller adds it as it likes).
std::optional<QString> SommaEsatta(TIBQuery &Query, const QStringList &Sql, const QString &NomeCampo);

} // namespace conteggiorisposta

} // namespace korvaf
