#include "settings/TKorvaForm.h"

#include "context/bootstrap/ApriFinestraDaHost.h"
#include "context/exports/ApritoriFinestre.h"

namespace korvaf {

void ApriKorvaForm(int UserNum, int IdFinestra)
{
    OpzioniApertura o;
    // The failure to connect has been told already.
    o.SoloConArchivio = true;
    ApriFinestraDaHost<TKorvaForm>(UserNum, IdFinestra, o);
}

namespace {

const bool registrato = [] {
    apritoriFinestre().ApriKorvaForm = &ApriKorvaForm;
    return true;
}();

} // namespace

} // namespace korvaf
