#pragma once

#include <QString>

namespace korvaf::datiini {

// The small ini file beside a database that says how the database is
// reached: the file name (in the database folder) and its section and keys.
inline const QString NomeFile = QStringLiteral("dati.ini");
inline const QString Sezione = QStringLiteral("CONFIG");
// The computer that hosts the database server.
inline const QString NomeServer = QStringLiteral("Nome Server");
// The database's alias on that server.
inline const QString Alias = QStringLiteral("Alias");
// The database folder as shared on the server (a UNC path is built from it).
inline const QString PercorsoDatabase = QStringLiteral("PercorsoDatabase");
// The local path of the database folder on the server, for a folder reached
// through a share with a name.
inline const QString PercorsoNelServer = QStringLiteral("Percorso Nel Server");
// The drive letter of the server's disk that holds the database folder.
inline const QString LetteraDiscoServer = QStringLiteral("Lettera Disco Server");

} // namespace korvaf::datiini
