/*
 * Ties the life of a call's objects to its window. While the window is open, the data module and
 * the context are reached through a borrowed cell address. At the close the position is saved
 * first, as that needs the context and its connection, and only then are the objects freed. For a
 * host window m_liberata then guards the getters, because the borrowed address no longer points to
 * a cell.
 */
#include "context/bootstrap/ChiamataFinestra.h"

#include "context/callcontext/TTabXForm.h"
#include "context/datamodule/TDataModuleKorvaF.h"
#include "context/positions/PosizioneFinestra.h"
#include "context/utilities/ScritturaNonChiesta.h"
#include "platform/firebird/TIBDatabase.h"
#include "platform/ui/ErrorPolicy.h"

namespace korvaf {

ChiamataFinestra::ChiamataFinestra(TDataModuleKorvaF *&DataModuleHolder)
    : m_dataModule(&DataModuleHolder), m_form(std::make_unique<QWidget *>(nullptr))
{
}

ChiamataFinestra::~ChiamataFinestra() = default;

TTabXForm *ChiamataFinestra::TabX() const
{
    return DataModule() ? DataModule()->TabX() : nullptr;
}

void ChiamataFinestra::PrendiCelle(std::unique_ptr<CelleChiamata> Celle)
{
    m_celle = std::move(Celle);
}

void ChiamataFinestra::AllaChiusura(QWidget &Finestra, int CodiceSituazione, int CodiceProgetto)
{
    // The close goes on whatever happens here: a window the user cannot
    // close, or an error escaping into the event loop, would be worse than
    // a position not stored.
    ScritturaNonChiesta([&] {
        // No position is saved when the context is gone or the archive is closed, as the row is
        // written through IBDatabase1.
        if (TTabXForm *tabX = TabX(); tabX && tabX->IBDatabase1->Connected()) {
            SalvaPosizioneFinestra(Finestra, tabX->GetNumUser(), CodiceSituazione,
                                   CodiceProgetto, *tabX->IBDatabase1);
        }
    });
    Libera(Finestra);
}

void ChiamataFinestra::Libera(QWidget &Finestra)
{
    if (m_liberata)
        return;
    if (ApertoDaHost) {
        if (m_celle)
            m_celle->Libera();
        m_celle.reset();
        m_liberata = true;
        // Qt tests this attribute after the close handler returns, so setting it from inside the
        // handler still takes effect.
        Finestra.setAttribute(Qt::WA_DeleteOnClose);
    } else if (LiberaDataModuleAllaChiusura && *m_dataModule) {
        // The cell belongs to someone else and is only cleared, so a second close finds null and
        // stops.
        delete *m_dataModule;
        *m_dataModule = nullptr;
    }
}

} // namespace korvaf
