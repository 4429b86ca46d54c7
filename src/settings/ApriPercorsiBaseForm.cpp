#include "settings/TPercorsiBaseForm.h"

#include "context/bootstrap/ApriFinestraDaHost.h"
#include "context/exports/ApritoriFinestre.h"

namespace korvaf {

void ApriPercorsiBaseForm(int UserNum, int IdFinestra)
{
    OpzioniApertura o;
    // An archive that cannot be opened has been told about; a window on it
    // would only fail again.
    o.SoloConArchivio = true;
    std::unique_ptr<CelleChiamata> celle = AvviaChiamata(UserNum, o);
    if (!ArchivioConnesso(*celle))
        return;
    auto *finestra = new TPercorsiBaseForm(nullptr, celle->DataModuleHolder());
    try {
        finestra->Inizializzazione();
    } catch (...) {
        delete finestra;
        throw;
    }
    MostraFinestraDaHost(*finestra, finestra->Chiamata(), std::move(celle), IdFinestra, false);
}

namespace {

const bool registrato = [] {
    apritoriFinestre().ApriPercorsiBaseForm = &ApriPercorsiBaseForm;
    return true;
}();

} // namespace

} // namespace korvaf
