#pragma once

#include <QString>

namespace korvaf {

class LettoreRisposta;

// Copies the answer into a new Paradox ("Paradox") or dBase ("DBF") table
// NomeTabella in the folder Percorso (made when missing): every field of
// the answer, date-times as dates, memos as Paradox memos. A field the
// table cannot hold (blobs, dBase memos and times, too long a text or
// name) stops the copy by name before anything is created. The table is left out when the copy fails.
// Returns the rows copied; raises ELocalTableError with the Italian text.
qint64 CreaCopiaTabellaExport(LettoreRisposta &Lettore, const QString &Tipo, const QString &NomeTabella,
                              const QString &Percorso);

} // namespace korvaf
