#include "copypaste/copia/CopiaRecord.h"

#include "context/bootstrap/AvvioChiamata.h"
#include "context/callcontext/TTabXForm.h"
#include "context/exports/ApritoriFinestre.h"
#include "copypaste/copia/TCopiaForm.h"
#include "platform/firebird/TIBDatabase.h"

namespace korvaf {

int CopiaRecord(int UserNum, BufferHost &Buffer, const QString &NomeParametroArchivio)
{
    OpzioniAvvio opzioni;
    opzioni.ParametroArchivio = NomeParametroArchivio;
    const std::unique_ptr<CelleChiamata> celle = AvviaChiamata(UserNum, opzioni);
    if (!celle->TabXHolder()->IBDatabase1->Connected())
        return 0;
    TCopiaForm copia(nullptr, celle->DataModuleHolder());
    return copia.Copia(Buffer);
}

void RegistraCopiaRecord()
{
    apritoriFinestre().CopiaRecord = &CopiaRecord;
}

namespace {

[[maybe_unused]] const bool registrato = (RegistraCopiaRecord(), true);

} // namespace

} // namespace korvaf
