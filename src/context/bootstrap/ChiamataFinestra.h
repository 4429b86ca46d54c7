#pragma once

#include "context/bootstrap/AvvioChiamata.h"

#include <QWidget>

#include <memory>

namespace korvaf {

class TDataModuleKorvaF;
class TTabXForm;

// What a window that the host can open keeps of its call: the data
// module's cell it was created with (and through it the context's), the
// flag ApertoDaHost, and, once the host's function opened it, the cells
// themselves. Every such window has one and calls AllaChiusura from its
// close handler.
class ChiamataFinestra
{
public:
    explicit ChiamataFinestra(TDataModuleKorvaF *&DataModuleHolder);
    ~ChiamataFinestra();

    // nullptr once the close freed them.
    TDataModuleKorvaF *DataModule() const { return m_liberata ? nullptr : *m_dataModule; }
    TTabXForm *TabX() const;

    // Set by the host's function just before the window is shown: the
    // window then owns its call and frees it when it closes.
    bool ApertoDaHost = false;
    // For a window opened from inside the library that was given a data
    // module of its own: freed on close (the context is not).
    bool LiberaDataModuleAllaChiusura = false;

    // The cell that holds the window itself, freed with the window.
    QWidget *&FormHolder() { return *m_form; }

    // The host's function hands over the call's cells.
    void PrendiCelle(std::unique_ptr<CelleChiamata> Celle);

    // The close of the window: its position stored in STOPOS1 of the
    // archive under the data module's codes (a failure is shown, and the
    // window closes all the same); then, when the host opened it, the data
    // module, the context and their cells freed, and the window set to
    // free itself; else, when asked, the data module alone. A second close
    // finds nothing more to do.
    void AllaChiusura(QWidget &Finestra, int CodiceSituazione, int CodiceProgetto);
    // The same close for a window whose position is not kept.
    void Libera(QWidget &Finestra);

private:
    TDataModuleKorvaF **m_dataModule;
    bool m_liberata = false; // the cells are gone: m_dataModule no longer points to one
    std::unique_ptr<CelleChiamata> m_celle;
    std::unique_ptr<QWidget *> m_form;
};

} // namespace korvaf
