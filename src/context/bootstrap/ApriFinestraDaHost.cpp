/*
 * Completes the opening of a host window once AvviaChiamata has built the context and the data
 * module. Both pass to the window's ChiamataFinestra before the window is shown, so that its close
 * handler finds them there to free.
 */
#include "context/bootstrap/ApriFinestraDaHost.h"

#include "context/callcontext/TTabXForm.h"
#include "platform/firebird/TIBDatabase.h"
#include "platform/ui/UiService.h"

#include <QPointer>

namespace korvaf {

void MostraFinestraDaHost(QWidget &Finestra, ChiamataFinestra &Chiamata,
                          std::unique_ptr<CelleChiamata> Celle, int IdFinestra, bool Modale)
{
    // Taken before the move below, which leaves Celle null; the context itself stays where it is,
    // so the reference holds.
    TTabXForm &tabX = *Celle->TabXHolder();
    Chiamata.FormHolder() = &Finestra;
    Chiamata.PrendiCelle(std::move(Celle));
    tabX.ScritturaHandleDiApertura(IdFinestra, Finestra.winId());
    Chiamata.ApertoDaHost = true;
    if (!Modale) {
        Finestra.show();
        return;
    }
    // The window may be destroyed during the modal run; QPointer then turns null and the test
    // below skips it.
    QPointer<QWidget> aperta(&Finestra);
    ui::current().runModal(Finestra);
    // A window through its close path is set to free itself.
    if (aperta && !aperta->testAttribute(Qt::WA_DeleteOnClose))
        aperta->close();
}

bool ArchivioConnesso(CelleChiamata &Celle)
{
    return Celle.TabXHolder() && Celle.TabXHolder()->IBDatabase1->Connected();
}

} // namespace korvaf
