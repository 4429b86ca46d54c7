#pragma once

#include "query/QueryRows.h"

#include <QChar>
#include <QList>
#include <QString>

namespace korvaf {

// What the header row of a joined table says: "CLIENTI = B" is the table
// CLIENTI under the alias letter B.
namespace tabelleunite {

// The letter of a header ("CLIENTI = B" gives 'B'); a null character when
// the name does not end in " = " and one character.
QChar Lettera(const QString &Nome);
// The table of a header ("CLIENTI = B" gives "CLIENTI"); the name itself
// when it carries no letter.
QString Tabella(const QString &Nome);

// The refusal of a join when every letter from A to Z is taken.
extern const QString kTroppeTabelle;

} // namespace tabelleunite

// The alias of the next joined table: "A." to "Z.", the first letter that
// no joined table of the rows (and no name qualified by a letter) uses, so
// that the new table never shares an alias; empty when all 26 are taken.
QString IncrementaIdentificatore(const QList<RigaQuery> &Righe);

} // namespace korvaf
