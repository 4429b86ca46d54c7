#include "tableforms/TCSDForm.h"
#include "tableforms/DatabaseRichiesta.h"

#include "context/bootstrap/ApriFinestraDaHost.h"
#include "context/callcontext/TTabXForm.h"
#include "context/exports/ApritoriFinestre.h"

namespace korvaf {

namespace {

// The window made, initialised and shown for the call in Celle; a window
// that fails on the way is freed, and the cells free the call.
void mostra(std::unique_ptr<CelleChiamata> Celle, int IdFinestra, const QString &Xml)
{
    // A database that did not open has been told: no window over it.
    if (!DatabaseRichiestaAperto(*Celle->TabXHolder(), RichiestaDEZ(Xml)))
        return;
    auto *finestra = new TCSDForm(nullptr, Celle->DataModuleHolder());
    try {
        finestra->SetRichiesta(Xml);
        finestra->Inizializzazione();
        finestra->CheckDEZTables();
        finestra->InizializzazioneDEZ();
    } catch (const FinestraRinunciata &) {
        // Told already: no window, nothing more to say.
        delete finestra;
        return;
    } catch (...) {
        delete finestra;
        throw;
    }
    MostraFinestraDaHost(*finestra, finestra->Chiamata(), std::move(Celle), IdFinestra, true);
}

void registra(TTabXForm &tabX, const QString &Nome, const QString &Valore)
{
    tabX.Inserisci(QStringLiteral("SFT"), Nome, QString(), Valore, QString(), QString(), QString(),
                   QString(), QString::number(tabX.GetNumUser()));
}

} // namespace

void ApriDEZForm(int UserNum, int IdFinestra, const QString &Xml)
{
    // A request that does not parse stops the call before any connection.
    const RichiestaDEZ richiesta(Xml);
    const SceltaDatabaseDEZ scelta = richiesta.SceltaDatabase();
    OpzioniApertura o;
    o.Modale = true;
    if (scelta.Scelta == SceltaDatabaseDEZ::Tipo::ParametroArchivio)
        o.ParametroArchivio = scelta.Valore;
    else if (scelta.Scelta == SceltaDatabaseDEZ::Tipo::PercorsoArchivio)
        o.PercorsoArchivio = scelta.Valore;
    std::unique_ptr<CelleChiamata> celle = AvviaChiamata(UserNum, o);
    if (scelta.Scelta == SceltaDatabaseDEZ::Tipo::Listino) {
        TTabXForm &tabX = *celle->TabXHolder();
        const QString listino = QStringLiteral("Directory listino");
        registra(tabX, listino, tabX.CaricaParametro(listino));
        if (!tabX.GetV(listino).isEmpty())
            tabX.ConnettiDatabase2(listino);
    }
    mostra(std::move(celle), IdFinestra, Xml);
}

void ApriDEZFormStatico(const QString &PercorsoArchivio, int IdFinestra, const QString &Xml)
{
    const RichiestaDEZ richiesta(Xml);
    OpzioniApertura o;
    o.Modale = true;
    o.PercorsoArchivio = PercorsoArchivio;
    mostra(AvviaChiamata(1, o), IdFinestra, Xml);
}

namespace {

const bool registrato = [] {
    apritoriFinestre().ApriDEZForm = &ApriDEZForm;
    apritoriFinestre().ApriDEZFormStatico = &ApriDEZFormStatico;
    return true;
}();

} // namespace

} // namespace korvaf
