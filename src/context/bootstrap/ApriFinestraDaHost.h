#pragma once

#include "context/bootstrap/AvvioChiamata.h"
#include "context/bootstrap/ChiamataFinestra.h"

#include <QWidget>

#include <memory>

namespace korvaf {

struct OpzioniApertura : OpzioniAvvio
{
    bool Modale = false;
    // No window when the archive could not be opened (the company and the
    // program paths windows).
    bool SoloConArchivio = false;
};

// The last steps of a call that opens a window: the window takes the
// call's cells, its handle goes to the host's log row of IdFinestra
// (before it is shown, so the handle exists already), ApertoDaHost is set
// and the window is shown, modeless or modally. A modal run that ends with
// the window still open closes it, so that its call is freed.
void MostraFinestraDaHost(QWidget &Finestra, ChiamataFinestra &Chiamata,
                          std::unique_ptr<CelleChiamata> Celle, int IdFinestra, bool Modale);

// Whether the call's archive connection is open.
bool ArchivioConnesso(CelleChiamata &Celle);

// The whole call of a window opened by the host. Finestra is a window
// class made with (parent, data module cell) that gives its
// ChiamataFinestra through Chiamata(). A window that raises while it is
// made leaves nothing behind; the error goes on to the caller.
template <typename Finestra>
void ApriFinestraDaHost(int UserNum, int IdFinestra, const OpzioniApertura &Opzioni)
{
    std::unique_ptr<CelleChiamata> celle = AvviaChiamata(UserNum, Opzioni);
    if (Opzioni.SoloConArchivio && !ArchivioConnesso(*celle))
        return;
    auto *finestra = new Finestra(nullptr, celle->DataModuleHolder());
    MostraFinestraDaHost(*finestra, finestra->Chiamata(), std::move(celle), IdFinestra,
                         Opzioni.Modale);
}

} // namespace korvaf
