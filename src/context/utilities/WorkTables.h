#pragma once

#include <QString>

namespace korvaf {

class TTable;

// Answers of StatoTabella.
inline const QString kTabellaNonEsiste = QStringLiteral("Non Esiste");
inline const QString kTabellaEsisteLibera = QStringLiteral("Esiste Libera");
inline const QString kTabellaEsisteOccupata = QStringLiteral("Esiste Occupata");

// The numbered work tables of the query windows. A work table has a base
// name ("SUMPROG.DB"); when another window or program holds it, the next
// free numbered copy ("SUMPR01.DB", "SUMPR02.DB", ...) is used instead.

// Upper-cased, without a final ".DB": a name ending in a two-digit number
// n gives the name with n + 1 (at least two digits), anything else its
// first five characters + "01"; ".DB" is added.
QString NomeTabellaTemporaneaSuccessiva(const QString &Nome);

// "Non Esiste" when the table's file is missing (the table is untouched).
// Otherwise the table is opened exclusively and emptied ("Esiste Libera",
// the table stays open); when another holds it, the table takes the next
// numbered names until one is free (opened exclusively and emptied) or
// has no file yet (left closed, for the caller to create), and the answer
// is "Esiste Occupata".
QString StatoTabella(TTable &Tabella);

// As StatoTabella, for a caller that makes the table anew: the table found
// free is deleted with its own files (indexes, memo file) instead of being
// opened and emptied, so that a large table is not read only to be thrown
// away. The same answers; the table is left closed, with the name to
// create.
QString EliminaTabellaSeLibera(TTable &Tabella);

// When the table no longer carries its base name: closes it and deletes
// it when it exists. A table with its base name is left alone.
void EliminaTabellaTemporanea(TTable &Tabella, const QString &NomeBase);

} // namespace korvaf
