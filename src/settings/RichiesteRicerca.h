#pragma once

#include <QString>

namespace korvaf {

// The requests of the search window opened by the settings windows. The
// value the box holds is written as XML text, so "A&B" or "<" reach the
// search window as typed.

// The base path of a PDF kind: PERCORSIBASE of the archive, positioned on
// the ID given; returns the ID.
QString RichiestaPercorsoBase(const QString &ID);

// The legal form of the company: NATGIU, positioned on the code given;
// returns the CODICE.
QString RichiestaNaturaGiuridica(const QString &Codice);

} // namespace korvaf
