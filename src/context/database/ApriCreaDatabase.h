#pragma once

#include <QString>

class QWidget;

namespace korvaf {

class TIBDatabase;

// Opens (or creates) the database NomeFile ("archivio.fdb" when empty) of
// the folder Cartella as Utente with Password (the administrator when
// empty), reached as the dati.ini of that folder says:
// 1. "Nome Server" and "Alias" both set: the alias on that server;
// 2. "PercorsoDatabase" set: the share \\server\PercorsoDatabase\ (and no
//    further way);
// 3. otherwise the folder itself, or for a shared folder (\\server\share\)
//    its path on the server (see PercorsoServerDaUNC); when that fails, the
//    same path on the server of dati.ini, asked from the user (owner
//    Proprietario) when the file names none. A failure whose cause lies in
//    the file or its folder (damaged, cut short, read-only, held by another
//    program, a folder missing) is told once, in words, and no server is
//    asked for: only one that dati.ini names is tried.
// Cartella ends with "/" or "\" (added when missing). An empty Cartella
// opens an existing database of the current folder, but never creates one
// there nor asks for a server. True when Database is connected at the end;
// False leaves it closed, after telling the user why; with Causa, the last
// failure's cause ("Impossibile aprire il database ...:" and why) is left
// there, untold, for the caller's own message (empty when told already).
// Nothing is raised.
bool ApriCreaDatabase(TIBDatabase &Database, const QString &Cartella, const QString &NomeFile,
                      const QString &Utente, const QString &Password, QWidget *Proprietario,
                      QString *Causa = nullptr);

} // namespace korvaf
