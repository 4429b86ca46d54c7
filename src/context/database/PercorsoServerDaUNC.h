#pragma once

#include <QString>

namespace korvaf {

// Turns a shared folder \\server\share\rest\ into the name the database
// server knows it by, in Percorso:
// - a share named by a drive letter (\\SRV\D\Dati\) gives SRV:D:\Dati\;
//   result False;
// - a share with a name (\\SRV\Dati\) gives Server + ":" + PercorsoNelServer
//   (the folder's path on the server, to which the file name is appended)
//   with CondivisoConNome True; result False;
// - a share with a name and no PercorsoNelServer shows the warning on the
//   share and gives True: stop, there is nothing to open.
bool PercorsoServerDaUNC(const QString &Cartella, const QString &PercorsoNelServer,
                         QString &Percorso, bool &CondivisoConNome);

} // namespace korvaf
