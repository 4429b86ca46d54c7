#include "tableforms/ApriDEZRicercheForm.h"
#include "tableforms/DatabaseRichiesta.h"

#include "context/bootstrap/ApriFinestraDaHost.h"
#include "context/callcontext/TTabXForm.h"
#include "context/datamodule/TDataModuleKorvaF.h"
#include "context/exports/ApritoriFinestre.h"
#include "platform/firebird/TIBDatabase.h"
#include "tableforms/RichiestaDEZ.h"
#include "tableforms/TCSDForm.h"
#include "tableforms/TCSDRicercheForm.h"

#include <QCoreApplication>
#include <QPointer>

namespace korvaf {

namespace {

// The context for the user with the database the request chooses, and the
// data module over it.
std::unique_ptr<CelleChiamata> avviaChiamata(int UserNum, const RichiestaDEZ &Richiesta)
{
    const QString sft = QStringLiteral("SFT");
    auto celle = std::make_unique<CelleChiamata>();
    celle->TabXHolder() = new TTabXForm(QCoreApplication::instance(), TTabXForm::ModoTabella);
    TTabXForm &t = *celle->TabXHolder();
    t.SetUserPerNum(UserNum);
    const QString utente = QString::number(t.GetNumUser());
    const SceltaDatabaseDEZ scelta = Richiesta.SceltaDatabase();
    switch (scelta.Scelta) {
    case SceltaDatabaseDEZ::Tipo::Listino:
        t.Inserisci(sft, scelta.Valore, {}, t.CaricaParametro(scelta.Valore), {}, {}, {}, {},
                    utente);
        if (!t.GetV(scelta.Valore).isEmpty()) {
            t.IBDatabase2->SetConnected(false);
            t.ConnettiDatabase2(scelta.Valore);
        }
        break;
    case SceltaDatabaseDEZ::Tipo::ParametroArchivio:
    case SceltaDatabaseDEZ::Tipo::Archivio:
        t.Inserisci(sft, scelta.Valore, {}, t.CaricaParametro(scelta.Valore), {}, {}, {}, {},
                    utente);
        t.IBDatabase1->SetConnected(false);
        t.ConnettiDatabase1(scelta.Valore);
        break;
    case SceltaDatabaseDEZ::Tipo::PercorsoArchivio:
        t.IBDatabase1->SetConnected(false);
        t.ConnettiDatabase0(scelta.Valore);
        break;
    }
    celle->DataModuleHolder() =
        new TDataModuleKorvaF(QCoreApplication::instance(), celle->TabXHolder());
    return celle;
}

} // namespace

QString ApriDEZRicercheForm(int UserNum, int IdFinestra, const QString &Xml)
{
    // The request is read (and must be well-formed) before anything
    // connects.
    const RichiestaDEZ richiesta(Xml);
    std::unique_ptr<CelleChiamata> celle = avviaChiamata(UserNum, richiesta);
    // A database that did not open has been told: no window over it.
    if (!DatabaseRichiestaAperto(*celle->TabXHolder(), richiesta))
        return QString();

    auto *finestra = new TCSDRicercheForm(nullptr, celle->DataModuleHolder());
    QPointer<TCSDRicercheForm> guardia(finestra);
    finestra->Xml = Xml;
    try {
        finestra->InizializzazioneDEZ();
    } catch (const FinestraRinunciata &) {
        // Told already: no window, nothing more to say.
        delete finestra;
        return QString();
    } catch (...) {
        // Nothing was shown and no handle written: the window and the call
        // go, the error goes on to the caller.
        delete finestra;
        throw;
    }
    finestra->CollegaRitorna();
    // The window hands its result over as it closes (it then frees itself).
    QString risultato;
    finestra->DestinazioneRisultato = &risultato;
    MostraFinestraDaHost(*finestra, finestra->Chiamata(), std::move(celle), IdFinestra, true);
    if (guardia)
        guardia->DestinazioneRisultato = nullptr;
    return risultato;
}

static const bool registrato =
    (apritoriFinestre().ApriDEZRicercheForm = &ApriDEZRicercheForm, true);

} // namespace korvaf
