#pragma once

#include <QString>

namespace korvaf {

class TMemoryData;

// The UNION parts of a query. A part follows the end row (kind 7) of the
// part before it: its first row is the main table (kind 9, "UNION"), then
// its rows as copied from the first part, then its own end row (kind 7,
// "UNION").
class UnioneQuery
{
public:
    static const QString kSelezionareCampo; // "Selezionare almeno un campo da visualizzare!"
    static const QString kUnion;            // "UNION"

    // Appends a part copied from the first one, whose shown fields (kind 1)
    // become fields of an earlier part (kind 6). The new part's first row
    // is the main table's "UNION" row; the tables joined in the first part
    // keep their rows as they are. Empty when done, else the message that
    // refuses it (no shown field). The current row stays current.
    static QString AggiungiUnioneQuery(TMemoryData &Righe, const QString &NomeTabella);

    // Removes the last part (a chained-query marker "QUERY SUCCESSIVA" at
    // its end stays). When no part is left after the first one, the
    // union flag is cleared and the fields of the first part are shown
    // fields (kind 1) again; with no part to remove only that is done.
    static void EliminaUltimaQueryAffiancata(TMemoryData &Righe, bool &ConParti);

    // Whether a part follows the first end row (kind 7): a row after it
    // that is no chained-query marker.
    static bool HaParti(TMemoryData &Righe);
    // Whether a row of kind 7 (the lock, or the end of a part) is there.
    static bool HaBlocco(TMemoryData &Righe);
};

} // namespace korvaf
