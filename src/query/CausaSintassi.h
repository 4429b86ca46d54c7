#pragma once

#include "query/QueryRows.h"
#include "query/SqlParte.h"

#include <QStringList>

#include <exception>
#include <functional>

namespace korvaf {

// Why the rows of a query could not be written or opened, in plain
// Italian, for the line under the run's message: the row at fault and
// what is wrong with it ("Condizione del campo DATA: la data 31/02/2024
// non esiste."). First what the rows show on their own (a condition or
// formula badly written, nothing to show, a link of fields of different
// kinds when a value did not convert), then the server's reason told at
// the row the server points to (by the line of the statement or by the
// name it gives), else the server's reason alone.
//
// Linee and Origini are the statement and the row of each line (SqlParte);
// a line may hold several lines of text. TabellaPrincipale is the table
// that stands for "XX". TipoCampo may be empty.
QString CausaSintassi(const QList<RigaQuery> &Righe, const QStringList &Linee, const QList<int> &Origini,
                      const QString &TabellaPrincipale, const TipoCampoQuery &TipoCampo,
                      const std::exception &Errore);

// The first joined table of the rows that the archive does not have
// (Esiste says whether a table is there), told as CausaSintassi tells it;
// empty when every table is there.
QString CausaTabellaMancante(const QList<RigaQuery> &Righe, const std::function<bool(const QString &)> &Esiste);

// What is wrong with a condition or formula as written, found without the
// server: an apostrophe not closed, a semicolon, a comment left open (/*
// without */, or --), parentheses that do not pair, a number written with
// the thousands point or the decimal comma, a whole number beyond the
// archive's largest, an exponent out of every limit, a date that does not
// exist. Empty when nothing is found.
QString ErroreNellaCondizione(const QString &Condizione);

} // namespace korvaf
