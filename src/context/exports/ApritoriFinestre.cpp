#include "context/exports/ApritoriFinestre.h"

#include "context/exports/FinestreProvvisorie.h"

namespace korvaf {

ApritoriFinestre &apritoriFinestre()
{
    // Filled with the stand-ins first, whichever module asks first.
    static ApritoriFinestre apritori = apritoriIniziali();
    return apritori;
}

void ShowIBLQueryFormUtente(TIBTable *Tabella, TIBDatabase *Database, const QString &BinDir,
                            const QString &DirLavoro, const QString &SezioneIni, bool Opzione,
                            const QString &PercorsoIni, int NumUtente)
{
    apritoriFinestre().ShowIBLQueryFormUtente(Tabella, Database, BinDir, DirLavoro, SezioneIni,
                                              Opzione, PercorsoIni, NumUtente);
}

void ShowIBLQueryForm(TIBTable *Tabella, TIBDatabase *Database, const QString &BinDir,
                      const QString &DirLavoro, const QString &SezioneIni, bool Opzione,
                      const QString &PercorsoIni)
{
    ShowIBLQueryFormUtente(Tabella, Database, BinDir, DirLavoro, SezioneIni, Opzione,
                           PercorsoIni, 0);
}

} // namespace korvaf
