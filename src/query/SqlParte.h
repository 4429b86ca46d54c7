#pragma once

#include "query/QueryRows.h"

#include <QStringList>

#include <functional>

namespace korvaf {

// The field type code (the dataset's numbering: 15 blob, 16 memo, ...) of
// a field name of the query, 0 when not known.
using TipoCampoQuery = std::function<int(const QString &NomeCampo)>;

// The SELECT statement of one query part.
struct SqlParte
{
    QStringList Linee;
    // For each line, the position among the rows of the row that wrote it
    // (a field, its condition or formula, a table with its links); -1 for
    // the statement's own words.
    QList<int> Origini;
    bool SommaProg = false; // a running sum is computed after the query
    bool InteroCsd = false; // an integer part is computed after the query
};

// Writes the statement of the rows of one part (its closing row may be
// among them and is ignored). TabellaPrincipale is the table that stands
// for "XX".
SqlParte ComponiSqlParte(const QList<RigaQuery> &Righe, const QString &TabellaPrincipale,
                         const TipoCampoQuery &TipoCampo);

} // namespace korvaf
