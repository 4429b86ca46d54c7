/*
 * Passes UserNum and IdFinestra to ApriFinestraDaHost, instantiated for TOpzChEstForm, with an
 * empty third argument.
 */
#include "context/opzchest/ApriOpzChEstForm.h"

#include "context/bootstrap/ApriFinestraDaHost.h"
#include "context/opzchest/TOpzChEstForm.h"

namespace korvaf {

void ApriOpzChEstForm(int UserNum, int IdFinestra)
{
    ApriFinestraDaHost<TOpzChEstForm>(UserNum, IdFinestra, {});
}

} // namespace korvaf
