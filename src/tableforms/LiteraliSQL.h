#pragma once

#include "tableforms/SQLRicerca.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace korvaf {

// The literal rules of the table window's statements.

// A date typed day first (d/m/yyyy, two-digit years allowed) read with the
// library's short date form; invalid when it is not a date.
QDate DataDaTesto(const QString &Testo);
// A date and time typed day first ("31/12/2024 10:30", seconds and
// fractions optional, the time itself optional); invalid when it is not.
QDateTime DataOraDaTesto(const QString &Testo);

// ReturnDateSQL and PrepareSQLString (SQLRicerca.h) serve the table window
// as they serve the search window.

// A typed value as an SQL literal for a column of type Tipo (as the
// field-type query names it): NULL when empty; dates and date-times month
// first between apostrophes (empty between apostrophes when not a date);
// numbers between apostrophes with the comma made a point; anything else
// between apostrophes with every apostrophe made an acute accent.
QString PrepareString(const QString &Valore, const QString &Tipo);

// Testo split at Separatore: "a;b" gives a and b, "a;;b" three values with
// an empty middle one, an empty text one empty value.
QStringList DividiValori(const QString &Separatore, const QString &Testo);

} // namespace korvaf
