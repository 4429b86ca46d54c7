#pragma once

#include <QString>

namespace korvaf {

class TIBDatabase;

// The colours and search switches a grid takes from its SETGRID row. The
// colours are kept as that table stores them, 32-bit values that either
// give the colour itself or name a system colour (ColoriWindows.h). The
// defaults are those of a user and project without a row.
struct ImpostazioniGriglia
{
    // The selected record: the desktop system colour (system colour 1).
    quint32 ColoreRecordSelez = 0x80000001;
    // Titles of indexed fields: yellow.
    quint32 ColoreCampiIndic = 0x0000FFFF;
    // Title of the sort field: red.
    quint32 ColoreCampoOrd = 0x000000FF;
    // Incremental search waits for the search timer.
    bool AbilitaTimerRic = true;
    // F5 search and sorting allowed on any field of a large table.
    bool AbilitaRicF5Sempre = false;

    friend bool operator==(const ImpostazioniGriglia &, const ImpostazioniGriglia &) = default;
};

// Reads the settings of Utente and CodiceProgetto from the table
// TabellaAspettoGriglie ("SETGRID" when empty; its name is taken exactly, as
// a quoted identifier) in a transaction of its own. From the first row: a
// colour that is 0 (or NULL) keeps its default; each switch is on exactly
// when its column is 1. No row: the defaults. Database errors (a missing
// table) raise EIBError.
ImpostazioniGriglia LeggiImpostazioniGriglia(TIBDatabase &Database,
                                             const QString &TabellaAspettoGriglie, int Utente,
                                             int CodiceProgetto);

} // namespace korvaf
