#pragma once

#include <QString>

namespace korvaf {

// The name a user gives to a computed answer column. It must be a plain
// SQL name (a letter, then letters, digits, "_" and "$") of at most 31
// characters; a column the program computes itself (SOMMAPROG,
// INTEROCSD) goes into a work table whose names hold at most 25
// characters, and its name is taken with every blank removed.
class NomeCampoRisposta
{
public:
    static constexpr int kMassimo = 31;
    static constexpr int kMassimoColonnaProgramma = 25;

    // Whether the expression is computed by the program after the query.
    static bool ColonnaProgramma(const QString &Espressione);
    // The name as the run will use it (blanks removed for a program column).
    static QString NomeUsato(const QString &Nome, bool ColonnaProgramma);
    // Empty when the name is accepted, else the message that refuses it.
    static QString Verifica(const QString &Nome, bool ColonnaProgramma);
};

} // namespace korvaf
