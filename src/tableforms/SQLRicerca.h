#pragma once

#include "tableforms/RichiestaDEZ.h"

#include <QString>
#include <QStringList>

namespace korvaf {

// The SQL texts of the search window, apart from its widgets.

// Every acute accent (U+00B4) of a configured fragment becomes an
// apostrophe.
QString PrepareSQLString(const QString &Testo);
// A date typed as dd/MM/yyyy (day and month of one or two digits, a year of
// two or four) as "MM-DD-YYYY"; empty when the text is not a date.
QString ReturnDateSQL(const QString &Data);
// A text put between apostrophes in a statement: apostrophes doubled.
QString LetteraleSQL(const QString &Testo);

// The column query of a table (its fields with their kinds, in position
// order); with Campo, only that field.
QStringList QueryCampiTabella(const QString &Tabella, const QString &Campo = {});

// One filter line for a typed value of a field of the given kind
// (CHAR, VARCHAR, DATE, INTEGER, ...). An empty value gives "NULL"; a
// date that is not a date gives an empty text (the caller tells the user
// and leaves the filter out).
QString PrepareFilterString(const QString &Valore, const QString &Tipo, const QString &Campo);

// The fixed condition of the request's Filtro, or empty when it has no
// child: QueryRaw, else CampoFiltro IN (Query), else CampoFiltro
// CONTAINING ValoreContenuto.
QString CondizioneFiltro(const FiltroDEZ &Filtro);

// A filled filter row: the field, its kind in the catalogue, the text typed.
struct FiltroDigitato
{
    QString Campo;
    QString Tipo;
    QString Valore;
};

// The SQL of the rows shown: the table's columns (from the catalogue, in
// order), the typed filters and the fixed condition, one line each.
// DateNonValide receives the fields whose typed date is not a date: their
// filter is left out.
QStringList SQLRicerca(const QString &Tabella, const QStringList &Colonne,
                       const QList<FiltroDigitato> &Filtri, const FiltroDEZ &Filtro,
                       QStringList *DateNonValide = nullptr);

// The condition text of the current selection: " (1=1) ", the typed
// filters and the request's IN condition; empty when there is nothing.
QString CondizioneSelezione(const QList<FiltroDigitato> &Filtri, const FiltroDEZ &Filtro);

// The decode lookup, the value as its only parameter.
QString SQLDecodifica(const DecodificaDEZ &Decodifica);

} // namespace korvaf
