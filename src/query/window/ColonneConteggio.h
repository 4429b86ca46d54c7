#pragma once

#include <QString>

namespace korvaf {

// The columns that "COUNT", "SUM" and "Inserisci somma con raggruppamento
// corrente" put in the condition of a field's row.
class ColonneConteggio
{
public:
    static const QString kNomeConteggio; // "TOT"
    static const QString kNomeSomma;     // "VALORE"
    static const QString kTitoloSomma;   // "Tot"

    // "(CALC (COUNT(" field "))" " AS " name ")".
    static QString Conteggio(const QString &Campo, const QString &Nome);
    // "(CALC (SUM(" field "))" " AS " name ")".
    static QString Somma(const QString &Campo, const QString &Nome);
    // "(Calc (Sum(" field ")) as " title ")".
    static QString SommaRaggruppata(const QString &Campo, const QString &Titolo);

    // Empty when the name can follow "AS", else the message that refuses it.
    static QString VerificaNome(const QString &Nome);
};

} // namespace korvaf
