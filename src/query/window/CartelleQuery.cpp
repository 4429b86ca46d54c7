/*
 * Settles the folders and the ini file a query window starts with, and derives the work paths from
 * the work folder. The ini path is settled first because missing folders are read from that same
 * file.
 */
#include "query/window/CartelleQuery.h"

#include "context/utilities/FileServices.h"
#include "context/utilities/ProgramFolders.h"
#include "platform/ini/TIniFile.h"
#include "query/WorkTable.h"

namespace korvaf {

CartelleQuery CartelleDiAvvio(const QString &BinDir, const QString &DirLavoro, const QString &SezioneIni,
                              const QString &PercorsoIni)
{
    CartelleQuery cartelle{BinDir, DirLavoro, PercorsoIni};
    // The Windows default is compared exactly, as written by the callers.
    if (PercorsoIni.isEmpty() || PercorsoIni == kPercorsoIniPredefinito)
        cartelle.PercorsoIni = PercorsoFileIni(programFilePath());
    // The ini is opened only when a folder is missing, and each folder is filled independently, so
    // a given one is never overwritten.
    if (cartelle.DirLavoro.isEmpty() || cartelle.BinDir.isEmpty()) {
        TIniFile ini(cartelle.PercorsoIni);
        const QString predefinita = windowsDir();
        if (cartelle.DirLavoro.isEmpty())
            cartelle.DirLavoro = ini.ReadString(SezioneIni, QStringLiteral("Directory di lavoro"), predefinita);
        if (cartelle.BinDir.isEmpty())
            cartelle.BinDir = ini.ReadString(SezioneIni, QStringLiteral("Directory bin"), predefinita);
    }
    return cartelle;
}

PercorsiLavoro PercorsiLavoro::Da(const QString &DirLavoro)
{
    // The values are matched to the members by position. All are strings, so a changed order would
    // still compile and mix up the paths.
    return {CartellaLavoro(DirLavoro, QStringLiteral("QUERY/RISPTMP")),
            CartellaLavoro(DirLavoro, QStringLiteral("QUERY/RISPTMP/ASPRTMP")),
            CartellaLavoro(DirLavoro, QStringLiteral("QUERY/RISPTMP/RECTMP")),
            CartellaLavoro(DirLavoro, QStringLiteral("STAMPE/TEXT/RIGHET")),
            CartellaLavoro(DirLavoro, QStringLiteral("STAMPE/TEXT/TESTATT"))};
}

} // namespace korvaf
