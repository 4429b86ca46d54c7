#pragma once

#include <QString>

namespace korvaf {

// What a field row's Condizione says, read the way the SQL builder reads it.

// "XX." + Nome, or Nome itself when it already carries an alias letter
// (its second character is ".").
QString NomeQualificato(const QString &Nome);

// Whether the condition opens with the word (after blanks and opening
// parentheses), any case: "(CALC (SUM(X)) AS T)" opens with CALC, a search
// for "calcestruzzo" does not.
bool ApreCon(const QString &Condizione, const QString &Parola);
bool EUnCalcolo(const QString &Condizione);   // opens with CALC
bool EUnEstratto(const QString &Condizione);  // opens with EXTRACT, and is no CALC

// The SELECT item of a CALC condition: the text after "CALC" up to the
// parenthesis that closes the one opened before it, whole whatever its
// length.
QString EspressioneCalc(const QString &Condizione);
// The item of an EXTRACT condition: the whole text, upper-cased.
QString EspressioneEstratto(const QString &Condizione);
// The expression without its closing " AS name" (for GROUP BY).
QString SenzaAlias(const QString &Espressione);

// A running sum or integer part of the program.
bool EUnaPseudoFunzione(const QString &Espressione);
// SUM, COUNT, MIN, MAX or AVG as a word followed by "(" (blanks allowed),
// outside quoted literals.
bool EUnAggregato(const QString &Espressione);

// Every whole-word occurrence of Nome outside quoted literals and quoted
// names, not already joined to a point, becomes "XX." + Nome.
QString QualificaCampoInCondizione(const QString &Condizione, const QString &Nome);


// "(Set)" (any case) becomes ("TABELLA"."Set").
QString SostituisciSet(const QString &Espressione, const QString &Tabella);

} // namespace korvaf
