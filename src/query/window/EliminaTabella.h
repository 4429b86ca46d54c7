#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace korvaf {

class TMemoryData;
struct RigaQuery;

// The removal of a joined table from a query: the tables offered, the
// check that nothing else in the query uses the table, and the removal of
// its rows.
class EliminaTabella
{
public:
    static const QString kCollegata;  // the refusal of a table that another table links to
    static const QString kDomanda;    // "Elimino la tabella e gli elementi ad essa collegata?"

    // The names of the joined tables (rows of kind 9 or 3), in row order,
    // each once; the first rows of UNION parts are no joined tables.
    static QStringList TabelleCollegate(const QList<RigaQuery> &Righe);

    // The alias letter of a joined table's row ("ZONE = B" gives 'B'), a
    // null character when the name carries none.
    static QChar Alias(const QString &NomeTabella);

    // Whether a condition names the alias as a whole word ("B." not
    // preceded by a letter, digit, "_", "$", "." or a double quote).
    static bool NominaAlias(const QString &Condizione, QChar Alias);

    // Empty when the table can go, else the message that refuses it: a
    // row that stays (a link of another table, a filter, an expression)
    // names the table's alias.
    static QString Verifica(const QList<RigaQuery> &Righe, const QString &NomeTabella);

    // The rows that stay once the table is gone: every row of the table
    // (named so, kind 9 or 3) and every other row, no table row, whose
    // name starts with its alias letter and ".".
    static QList<RigaQuery> RigheRestanti(const QList<RigaQuery> &Righe, const QString &NomeTabella);

    // Removes those rows from the query rows (the others keep their
    // numbers and order).
    static void Elimina(TMemoryData &Righe, const QString &NomeTabella);
};

} // namespace korvaf
