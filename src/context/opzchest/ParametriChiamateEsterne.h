#pragma once

#include <QString>

namespace korvaf {

class TIBDatabase;
class TIBTransaction;

// The row of CHIAMATEESTERNE of one purpose.
struct ParametriFunzione
{
    bool Abilita = false;
    QString NomeDll;
    QString NomeFunzione;
};

// Reads the purpose's row in Transazione (started when inactive); all
// empty and false when there is none. Database errors raise EIBError.
ParametriFunzione RecuperaParametriFunzione(TIBDatabase &Database, TIBTransaction &Transazione,
                                            int ID);

// Writes the purpose's row: an existing row (looked for in Controllo,
// restarted first for a fresh view) gets STATUS, NOMEDLL and NOMEFUNZIONE
// (empty names as NULL; NOMEOPZIONE kept); a missing one is inserted with
// NomeOpzione. Runs in Scrittura and commits keeping it. A failure is
// shown ("Errore interno durante il salvataggio dei parametri per le
// chiamate delle funzioni esterne") and gives false.
bool SalvaParametriFunzione(TIBDatabase &Database, TIBTransaction &Scrittura,
                            TIBTransaction &Controllo, int ID, const QString &NomeOpzione,
                            const ParametriFunzione &Parametri);

// Writes the purpose's row in Scrittura, which sees what others have
// committed (read committed): an existing row gets STATUS, NOMEDLL and
// NOMEFUNZIONE (empty names as NULL; NOMEOPZIONE kept); a missing one is
// inserted with NomeOpzione. Nothing is committed or told; a failing
// statement raises EIBError.
void ScriviParametriFunzione(TIBDatabase &Database, TIBTransaction &Scrittura, int ID,
                             const QString &NomeOpzione, const ParametriFunzione &Parametri);

// The error text of a failed save.
QString ErroreSalvataggioOpzChEst();

} // namespace korvaf
