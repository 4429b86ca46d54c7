#include "settings/TPercorsiProgrammiForm.h"

#include "context/bootstrap/ApriFinestraDaHost.h"
#include "context/callcontext/TTabXForm.h"
#include "context/exports/ApritoriFinestre.h"
#include "platform/ui/ErrorPolicy.h"

namespace korvaf {

namespace {

void apri(int UserNum, int IdFinestra, bool Modale, const QString &ParametroBinDir)
{
    OpzioniApertura o;
    o.Modale = Modale;
    o.SoloConArchivio = true;
    o.ParametroBinDir = ParametroBinDir;
    std::unique_ptr<CelleChiamata> celle = AvviaChiamata(UserNum, o);
    if (!ArchivioConnesso(*celle))
        return;
    TTabXForm &tabX = *celle->TabXHolder();
    const QString binDir = QStringLiteral("BinDir");
    const QString directoryBin = QStringLiteral("Directory bin");
    // An installation that keeps the folder only under the name with the
    // blank still finds it.
    if (tabX.GetV(binDir).isEmpty() && ParametroBinDir != directoryBin) {
        tabX.Inserisci(QStringLiteral("SFT"), binDir, {}, tabX.CaricaParametro(directoryBin), {},
                       {}, {}, {}, QString::number(UserNum));
    }
    auto *finestra = new TPercorsiProgrammiForm(nullptr, celle->DataModuleHolder());
    try {
        finestra->Inizializzazione();
    } catch (...) {
        // Told here, by the error policy: an archive without the window's
        // tables, or read-only, is no fault of the program.
        delete finestra;
        ui::MostraErrore(std::current_exception());
        return;
    }
    MostraFinestraDaHost(*finestra, finestra->Chiamata(), std::move(celle), IdFinestra, Modale);
}

} // namespace

void ApriPercorsiProgrammiForm(int UserNum, int IdFinestra)
{
    apri(UserNum, IdFinestra, false, QStringLiteral("Directory bin"));
}

void ApriPercorsiProgrammiArcForm(int UserNum, int IdFinestra)
{
    apri(UserNum, IdFinestra, true, QStringLiteral("Directorybin"));
}

namespace {

const bool registrato = [] {
    apritoriFinestre().ApriPercorsiProgrammiForm = &ApriPercorsiProgrammiForm;
    apritoriFinestre().ApriPercorsiProgrammiArcForm = &ApriPercorsiProgrammiArcForm;
    return true;
}();

} // namespace

} // namespace korvaf
