#pragma once

#include "grid/StatoOrdinamento.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace korvaf {

// One row of a grid layout as the layout table keeps it.
struct RigaAspetto
{
    QString NomeCampo;
    int Larghezza = 0;
    int Posizione = 0;
    QString NomeColonna;
    std::optional<int> Ordinamento;
    bool Visibile = true;
    quint32 Colore = 0;
    QString Origine;
};

// The declared sizes of the layout table's text columns.
struct DimensioniAspetto
{
    int NomeCampo = 25;
    int NomeColonna = 25;
    int Origine = 50;
};

// One column of the grid as the layout save sees it.
struct ColonnaDaSalvare
{
    QString NomeCampo;
    QString Origine;
    QString Titolo;
    int Larghezza = 0;
    bool Visibile = true;
    quint32 Colore = 0;
};

// A field name as the layout table holds it: upper case, cut to the size.
QString NomeCampoTagliato(const QString &nome, int dimensione);

// The rows a save writes for the grid's columns, in column order: names
// cut to the declared sizes and upper-cased, the sort code of each column.
// Two fields whose cut names are the same would break the table's key:
// the first column's row is written, the later one is left out. A cut
// origin is replaced by the origin of the field that NomeCampo names.
QList<RigaAspetto> RigheDaSalvare(const QList<ColonnaDaSalvare> &colonne,
                                  const StatoOrdinamento &ordinamento,
                                  const DimensioniAspetto &dimensioni);

// Whether the stored rows (in Posizione order) differ from the rows the
// grid would write now: a different number of rows, a name, position or
// width out of place, or a sort code that changed.
bool AspettoCambiato(const QList<RigaAspetto> &memorizzate, const QList<RigaAspetto> &attuali);

// The lines that order a query by the sort: for each key in order whose
// expression is usable (a custom field, or the origin of a field of the
// base SQL), "ORDER BY " + expression for the first and "," + expression
// for the next ones, each with " DESC" when descending. Nothing when no
// key is usable.
QStringList RigheOrderBy(const StatoOrdinamento &ordinamento, const QStringList &origini,
                         const QStringList &campiPersonalizzati);

// The line that orders by the primary key's fields of the table: "ORDER
// BY " + table + "." + field, joined by ","; nothing without fields. The
// names are the catalogue's: one the server would not read back as it is
// bare (mixed case, a blank) is quoted.
QStringList RigheOrderByChiavePrimaria(const QString &tabella, const QStringList &campi);

// The table named between double quotes after the first "FROM" (in that
// case) of the base SQL; empty when there is none.
QString TabellaDaSQL(const QStringList &sqlIniziale);

} // namespace korvaf
