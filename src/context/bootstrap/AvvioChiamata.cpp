/*
 * Builds the objects of one host call and owns them until a window takes over. The order of
 * AvviaChiamata matters: parameters are read for the user selected before, and the connection
 * looks up the path just registered as a call value. The result travels in a CelleChiamata, whose
 * destructor frees a half-built call when a step throws.
 */
#include "context/bootstrap/AvvioChiamata.h"

#include "context/callcontext/TTabXForm.h"
#include "context/datamodule/TDataModuleKorvaF.h"
#include "platform/firebird/TIBDatabase.h"

#include <QCoreApplication>

namespace korvaf {

CelleChiamata::CelleChiamata()
    : m_tabX(std::make_unique<TTabXForm *>(nullptr)),
      m_dataModule(std::make_unique<TDataModuleKorvaF *>(nullptr))
{
}

CelleChiamata::~CelleChiamata()
{
    Libera();
}

void CelleChiamata::Libera()
{
    // Deleting null does nothing, so this also serves a call that failed halfway and the
    // destructor's second run after an explicit Libera.
    delete *m_dataModule;
    *m_dataModule = nullptr;
    delete *m_tabX;
    *m_tabX = nullptr;
}

std::unique_ptr<CelleChiamata> AvviaChiamata(int UserNum, const OpzioniAvvio &Opzioni)
{
    const QString archivio = QStringLiteral("Archivio");
    const QString sft = QStringLiteral("SFT");
    const QString utente = QString::number(UserNum);

    auto celle = std::make_unique<CelleChiamata>();
    celle->TabXHolder() = new TTabXForm(QCoreApplication::instance(), TTabXForm::ModoTabella);
    TTabXForm &tabX = *celle->TabXHolder();
    tabX.SetUserPerNum(UserNum);
    const QString percorso = Opzioni.PercorsoArchivio
                                 ? *Opzioni.PercorsoArchivio
                                 : tabX.CaricaParametro(Opzioni.ParametroArchivio);
    tabX.Inserisci(sft, archivio, {}, percorso, {}, {}, {}, {}, utente);
    if (!Opzioni.ParametroBinDir.isEmpty()) {
        tabX.Inserisci(sft, QStringLiteral("BinDir"), {},
                       tabX.CaricaParametro(Opzioni.ParametroBinDir), {}, {}, {}, {}, utente);
    }
    tabX.IBDatabase1->SetConnected(false);
    // Set while the connection is closed, since Firebird takes the cache size as it attaches.
    if (Opzioni.ScrittureMassive)
        tabX.IBDatabase1->SetPageBuffers(TIBDatabase::PagineCacheScrittureMassive);
    // The result is not tested: a failure has been told already, and the call goes on with
    // IBDatabase1 closed, which ArchivioConnesso can check.
    tabX.ConnettiDatabase1(archivio);
    celle->DataModuleHolder() = new TDataModuleKorvaF(QCoreApplication::instance(),
                                                      celle->TabXHolder());
    return celle;
}

} // namespace korvaf
