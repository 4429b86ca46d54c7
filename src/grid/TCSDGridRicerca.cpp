// The field search (F5) and its cancel (F6).

#include "grid/TCSDGrid.h"

namespace korvaf {

void TCSDGrid::RicercaSuCampoCorrente()
{
    // The search window comes with the searching commands.
}

void TCSDGrid::AnnullaRicerca()
{
    // Cancelling comes with the searching commands.
}

} // namespace korvaf
