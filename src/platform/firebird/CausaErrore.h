#pragma once

#include <QString>

#include <exception>

namespace korvaf {

// The cause of a failed statement in plain Italian, for the second line
// of a message: a duplicate key, a required column left empty, a text too
// long, a value of the wrong kind, a link to other rows, a row another
// user changed, a read-only archive. Any other error gives its text on
// one line after "errore dell'archivio: ".
QString CausaErrore(const std::exception &Errore);

// Whether the error is a row changed or locked by another user meanwhile.
bool ModificatoDaAltri(const std::exception &Errore);

} // namespace korvaf
