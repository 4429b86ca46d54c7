#pragma once

#include "query/QueryRows.h"

#include <QList>
#include <QString>

namespace korvaf {

class TDataSet;
class TMemoryData;

// A column the program computes after the query.
struct PseudoColonna
{
    enum class Tipo { SommaProgressiva, ParteIntera };
    Tipo Funzione = Tipo::SommaProgressiva;
    QString Nome;        // the new column
    QString Campo;       // the field it reads
    QString CampoOrdine; // running sums: the order field, or empty
};

// The word of each function: "SOMMAPROG", "INTEROCSD".
QString ParolaFunzione(PseudoColonna::Tipo Funzione);

// Reads a condition that holds the function: the name after "AS " (up to
// the next ")", blanks removed; "XXXXXX" without "AS "), the field in the
// parentheses after the word (blanks removed), and after a "," the order
// field.
PseudoColonna LeggiPseudoColonna(const QString &Condizione, PseudoColonna::Tipo Funzione);

// The columns of a function among the rows of a part, in row order.
QList<PseudoColonna> PseudoColonneDellaParte(const QList<RigaQuery> &Righe, PseudoColonna::Tipo Funzione);

// Fills Destinazione (closed, redefined here) with every row of Sorgente
// from its first, in one pass: the fields of Sorgente in their order, then
// one Float column per pseudo-column, computed row by row (a running sum in
// the order of the rows; an integer part cut toward zero, empty for an
// empty value). Raises EDatabaseError naming a field that the answer lacks.
void CalcolaColonneProgramma(TDataSet &Sorgente, TMemoryData &Destinazione,
                             const QList<PseudoColonna> &Colonne);

} // namespace korvaf
