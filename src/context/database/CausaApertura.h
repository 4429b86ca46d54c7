#pragma once

#include <QString>

namespace korvaf {

class EIBError;

// What a failed opening or creation of a database means for the user, in
// Italian: a file in use by a program that does not share it, a file that
// cannot be written, a file that is no database or is damaged, a folder
// where nothing can be written. Empty when the error is none of these.
QString CausaAperturaFallita(const EIBError &Errore);

} // namespace korvaf
