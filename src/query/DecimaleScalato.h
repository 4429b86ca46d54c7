#pragma once

namespace korvaf {

class TField;

// An exact decimal as a whole number of units of its last place:
// Unita / 10^Cifre.
struct DecimaleScalato
{
    __int128 Unita = 0;
    int Cifre = 0;
};

// Reads the value of an exact-decimal field (BCD) straight from its
// buffer, without going through text or a double. False when the field is
// of another type, empty, or holds more than 36 digits.
bool LeggiDecimaleScalato(const TField &Campo, DecimaleScalato *Valore);
// The same from the buffer's text, "[-]digits[.digits]".
bool LeggiTestoDecimale(const char *Testo, DecimaleScalato *Valore);

// Copies the value of one exact-decimal field into another of the same
// type and number of decimals, buffer to buffer. False (nothing written)
// when the two fields differ.
bool CopiaDecimale(const TField &Da, TField &A);

} // namespace korvaf
