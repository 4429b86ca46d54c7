#include "settings/TPercorsiBaseForm.h"

#include "context/bootstrap/ApriFinestraDaHost.h"
#include "context/exports/ApritoriFinestre.h"
#include "platform/ui/ErrorPolicy.h"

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
        // Told here, by the error policy: an archive without the window's
        // tables, or read-only, is no fault of the program.
        delete finestra;
        ui::MostraErrore(std::current_exception());
        return;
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
