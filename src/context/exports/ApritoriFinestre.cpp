/*
 * Keeps the one set of window routines that the library's modules fill in and its callers go
 * through. The two query builder functions forward to that set, so whoever registers a routine
 * there decides what they open.
 */
#include "context/exports/ApritoriFinestre.h"

#include "context/opzchest/ApriOpzChEstForm.h"

namespace korvaf {

// Built on the first call, so a module registering during load finds it ready.
ApritoriFinestre &apritoriFinestre()
{
    // The context's own window is there from the start, whichever module
    // asks first.
    static ApritoriFinestre apritori = [] {
        ApritoriFinestre a;
        a.ApriOpzChEstForm = &ApriOpzChEstForm;
        return a;
    }();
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
    // User 0 means that no query history is kept.
    ShowIBLQueryFormUtente(Tabella, Database, BinDir, DirLavoro, SezioneIni, Opzione,
                           PercorsoIni, 0);
}

} // namespace korvaf
