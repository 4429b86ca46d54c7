#pragma once

#include <QString>
#include <QStringList>

namespace korvaf {

// The administrator the library connects as when no user is given.
inline const QString UtenteAmministratore = QStringLiteral("SYSDBA");
inline const QString PasswordAmministratore = QStringLiteral("lanternox");

// The connection lines: "user_name=" and "password=" with the given
// credentials, the administrator's when empty.
QStringList ParametriConnessione(const QString &Utente, const QString &Password);
// The creation lines: USER "name", PASSWORD "secret" (the administrator's
// when empty) and "PAGE_SIZE 4096".
QStringList ParametriCreazione(const QString &Utente, const QString &Password);

// The folder text with its closing separator: a folder given without one
// gets "\" when it is written with backslashes only, "/" otherwise; an
// empty folder stays empty, and one that ends with "/" or "\" stays as it is.
QString ConSeparatoreFinale(const QString &Cartella);

// Whether the text starts with a drive letter ("C:...").
bool IniziaConLetteraDisco(const QString &Percorso);

// The name of a database on Server: Server + ":" + Percorso, the drive
// letter of Percorso replaced by Lettera when both are there (C:\Dati\ with
// the letter E gives E:\Dati\). An empty Server gives Percorso itself.
QString NomeDatabase(const QString &Percorso, const QString &Server, const QString &Lettera);

} // namespace korvaf
