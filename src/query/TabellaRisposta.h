#pragma once

#include <QString>
#include <QStringList>

namespace korvaf {

class RispostaQuery;
class TIBDatabase;

// The column names a table copied from an answer takes: each field name
// as a statement reads it (a plain name upper-cased), a name met before
// getting "_2", "_3", ... so that every column has one.
QStringList NomiColonneTabellaRisposta(const QStringList &NomiCampi);

// Copies the answer into the archive table Nome (dropped first when it
// is there): created with the answer's columns and committed, then filled
// in a transaction of its own, by INSERT ... SELECT for a Firebird answer
// (its ORDER BY left out) and row by row for one held in memory. A type
// the server table cannot hold raises an Italian error naming the field,
// before anything is made; a failed fill drops the table again and raises.
void CopiaRispostaInTabella(RispostaQuery &Risposta, TIBDatabase &Database, const QString &Nome);

// Drops the table when it is there, committed.
void EliminaTabellaSeEsiste(TIBDatabase &Database, const QString &Nome);

} // namespace korvaf
