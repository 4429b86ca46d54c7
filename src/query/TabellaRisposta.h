#pragma once

#include "platform/dataset/DatabaseError.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace korvaf {

class RispostaQuery;
class TIBDatabase;

// A column of a table made from an answer: its name as a statement reads
// it (not quoted) and its type in a CREATE TABLE.
struct ColonnaTabellaRisposta
{
    QString Nome;
    QString Tipo;
};

// A field of the answer whose type no archive table can hold.
class ECampoNonCopiabile : public EDatabaseError
{
public:
    ECampoNonCopiabile(const QString &Campo, bool InMemoria);
    QString Campo;
    bool InMemoria;
};

// The fill of a new table from an answer failed; the fill was rolled back
// and the table dropped again, unless ErroreEliminazione says why not.
class ERiempimentoTabella : public EDatabaseError
{
public:
    ERiempimentoTabella(const QString &Tabella, const QString &Causa, const QString &ErroreEliminazione,
                        const QString &Istruzione);
    QString Causa;              // the error of the fill
    QString ErroreEliminazione; // empty: the table was dropped
    QString Istruzione;         // the INSERT that was run
};

// Runs one statement in a transaction of its own, committed (rolled back
// and raised when it fails).
void EseguiInTransazione(TIBDatabase &Database, const QString &Testo);

// The columns of a table that takes the answer: for a Firebird answer as
// the server describes Select (prepared in a transaction of its own), for
// one held in memory as its table's fields are. A type no table can hold
// raises ECampoNonCopiabile before anything is made; a Select that does
// not prepare raises the server's error.
QList<ColonnaTabellaRisposta> DescriviColonneRisposta(RispostaQuery &Risposta, TIBDatabase &Database,
                                                      const QStringList &Select);

// Creates the table Nome with Colonne (committed; its error raised as it
// comes), then fills it in a transaction of its own: a Firebird answer by
// "INSERT INTO Nome " (with the column list when ElencaColonne) followed
// by Select, one held in memory row by row with parameters, its current
// row kept. A failed fill raises ERiempimentoTabella.
void CreaTabellaDaRisposta(RispostaQuery &Risposta, TIBDatabase &Database, const QString &Nome,
                           const QList<ColonnaTabellaRisposta> &Colonne, const QStringList &Select,
                           bool ElencaColonne);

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
