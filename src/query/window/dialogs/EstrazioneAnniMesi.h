#pragma once

#include <QString>

namespace korvaf {

// The rules of "Estrazione anni e mesi": the expression that extracts the
// year or the month of a date field as a new answer column.
class EstrazioneAnniMesi
{
public:
    // Items of "Dato da estrarre:".
    enum Dato { Nessuno = -1, Anno = 0, Mese = 1 };

    // The answer name after a choice of the datum: an empty name becomes
    // "Anno" or "Mese", any other stays.
    static QString NomeProposto(int Dato, const QString &NomeAttuale);
    // Empty when the choices can make the expression, else the message
    // of the first failure.
    static QString Verifica(const QString &Campo, int Dato, const QString &Nome);
    // "(EXTRACT (YEAR from " field ")) AS " name, or MONTH for "Mese".
    static QString Testo(const QString &Campo, int Dato, const QString &Nome);
};

} // namespace korvaf
