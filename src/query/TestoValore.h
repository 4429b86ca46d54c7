#pragma once

#include <QString>

namespace korvaf {

class TField;

// Numbers that take a number kind from their column's code (1: two
// decimals, 2: none, both thousands separated): floating point, money,
// exact decimals and large integers.
bool CampoConTipoNumero(const TField &Campo);

// The text of an answer value for people, the same on the screen, in every
// print and in every export:
// - NULL: empty text;
// - a number of kind 1 or 2 (CampoConTipoNumero): its decimals, thousands
//   separated, nothing for zero;
// - an exact decimal (NUMERIC) otherwise: every digit of its scale
//   ("332,20"), no thousands separator;
// - a date in the short date format, a time in the long time format, a
//   timestamp as its date followed by a blank and its time (the time left
//   out at midnight); a memo as its text; any other value as the field
//   displays it.
// The separators are those of the format settings.
QString TestoValore(const TField &Campo, int TipoNumero = 0);

} // namespace korvaf
