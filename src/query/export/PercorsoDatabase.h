#pragma once

#include <QString>

namespace korvaf {

class TIBDatabase;
class TIBTransaction;

// The archive's file as the spreadsheet library must be told it.
struct PercorsoDatabase
{
    QString Nome;   // the name to hand on
    QString Avviso; // the warning to show, empty when none
};

// The name by which the spreadsheet library opens the archive an answer
// was read from. A name that is an existing file, or that reaches a server
// ("host:path", "host/port:alias"), is taken as it is, asking nothing; any
// other (an alias, a link gone since the connection was made) is asked of
// the database itself, on the answer's connection and transaction: the
// file it names takes the name's place when it exists here. Otherwise the
// name stays and Avviso says that the path could not be found out. Never
// raises.
PercorsoDatabase PercorsoFileDatabase(const QString &Nome, TIBDatabase *Database, TIBTransaction *Transazione);

} // namespace korvaf
