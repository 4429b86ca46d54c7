#pragma once

#include "platform/dataset/DataSetTypes.h"

#include <QString>

namespace korvaf {

// The rules of "Range Valori": which pair of boxes a field gets, how a
// typed date is rewritten, and when a range is refused.
class RangeValori
{
public:
    static const QString kRangeErrato; // "Impostare correttamente i valori del range"

    // "Data" for date and date-and-time fields, "Valore" for the others.
    static QString TipoPer(int TipoCampo);
    // Integers, floats, currency and NUMERIC: the bounds are numbers.
    static bool Numerico(int TipoCampo);
    // A number as the user types it: optional sign, digits, one "," or ".".
    static bool LeggiNumero(const QString &Testo, QString *Decimale = nullptr);
    // A text that reads as a date, in the short date format; any other
    // text as typed.
    static QString NormalizzaData(const QString &Testo);
    // Empty when the "Valore" range is correct (an empty bound always is),
    // else the message that refuses it. Numeric fields compare numbers,
    // the others texts, character by character.
    static QString Verifica(int TipoCampo, const QString &Da, const QString &A);
};

} // namespace korvaf
