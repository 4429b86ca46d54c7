#include "settings/TSalvaPDFForm.h"

#include "context/bootstrap/ApriFinestraDaHost.h"
#include "context/exports/ApritoriFinestre.h"

namespace korvaf {

void ApriSalvaPDFForm(int UserNum, int IdFinestra)
{
    OpzioniApertura o;
    // Settings of an archive that could not be opened could be neither
    // read nor stored: the failure has been told already.
    o.SoloConArchivio = true;
    ApriFinestraDaHost<TSalvaPDFForm>(UserNum, IdFinestra, o);
}

namespace {

const bool registrato = [] {
    apritoriFinestre().ApriSalvaPDFForm = &ApriSalvaPDFForm;
    return true;
}();

} // namespace

} // namespace korvaf
