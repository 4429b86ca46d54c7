#pragma once

#include "KorvaF.h"

#include <QString>

namespace korvaf {

// Writes Testo into the host's UTF-16 buffer as KorvaF.h describes: cut to
// the capacity (never in the middle of a surrogate pair), zero-terminated,
// with the full length told. Nothing happens for a null destination.
void ScriviTestoRestituito(KorvaFTesto *Destinazione, const QString &Testo);

} // namespace korvaf
