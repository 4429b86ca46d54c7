/*
 * Loads and saves one named parameter, through the call context when one is given and in the
 * program's ini file otherwise, with both functions making the same choice.
 */
#include "query/export/ParametriEsportazione.h"

#include "context/callcontext/TTabXForm.h"
#include "context/utilities/FileServices.h"
#include "context/utilities/ProgramFolders.h"
#include "platform/ini/TIniFile.h"

namespace korvaf {

QString CaricaParametroQuery(TTabXForm *Contesto, const QString &Ditta, const QString &Nome)
{
    if (Contesto)
        return Contesto->CaricaParametro(Nome);
    TIniFile ini(PercorsoFileIni(programFilePath()));
    return ini.ReadString(Ditta, Nome, QString());
}

void SalvaParametroQuery(TTabXForm *Contesto, const QString &Ditta, const QString &Nome, const QString &Valore)
{
    if (Contesto) {
        // The context's own company is used here; the Ditta argument counts only for the ini file.
        Contesto->ScriviParametroKavrium(Contesto->Ditta(), Nome, Valore);
        return;
    }
    TIniFile ini(PercorsoFileIni(programFilePath()));
    ini.WriteString(Ditta, Nome, Valore);
}

} // namespace korvaf
