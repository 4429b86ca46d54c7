#pragma once

#include <QString>

namespace korvaf {

class TIBDatabase;
class TIBTable;

// Opens the query window modally on the table Tabella names, over a
// connection and a transaction of its own made from Database's name and
// parameters and the parameters of Tabella's transaction, and returns when
// it has closed, everything it made freed. Tabella and Database are only
// read. A failure to connect or to open the table goes on to the caller,
// with nothing left behind.
void AvviaIBLQueryForm(TIBTable *Tabella, TIBDatabase *Database, const QString &BinDir,
                       const QString &DirLavoro, const QString &SezioneIni, bool Opzione,
                       const QString &PercorsoIni, int NumUtente, const QString &Testo);

} // namespace korvaf
