#pragma once

#include "grid/RicercaGriglia.h"

#include <QString>

namespace korvaf {

// What the grid remembers of the field search: the last text, Upper
// choice and search type (the record filter of table and in-memory
// sources keeps using them once the window has closed), the class of the
// searched field, and what the all-fields switch puts aside.
struct StatoRicerca
{
    QString Testo;
    bool Upper = true;
    int Tipo = RicercaDaValore;
    ClasseCampoRicerca Classe = ClasseCampoRicerca::Testo;
    // The filter prepared for the last text, Upper choice and type.
    FiltroRicerca Filtro;
    // Where the searched field was last found among the dataset's fields.
    int IndiceCampo = -1;
    // Put aside while "Generica" is ticked.
    QString TitoloMessoDaParte;
    bool StringaVisibile = true;
    bool Data1Visibile = false;
};

} // namespace korvaf
