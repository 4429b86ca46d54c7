#pragma once

#include <QList>
#include <QString>

#include <exception>

namespace korvaf {

// Why a write to the archive failed, in plain Italian words for the user:
// an archive opened read-only, a row held or changed by another user, what
// the archive's own rules refuse, worded as every window words it
// (RifiutoIstruzione.h: a trigger's exception, a CHECK rule, a required
// column, a character the archive cannot keep, a text too long), a number
// out of its field's range, a key already there, missing permissions, a
// lost connection; any other error of the database as
// "errore del database: " and its text.
QString CausaErroreArchivio(const std::exception &Errore);
// The same from the database's error codes and its text.
QString CausaErroreArchivio(const QList<qint64> &Codici, const QString &Testo);

// Testo, a line break and the cause of Errore.
QString ConCausa(const QString &Testo, const std::exception &Errore);

class TIBDatabase;
class TIBTransaction;

// The grid settings tables made where missing (CheckDEZTables) before a
// window reads its position and layout; when they cannot be made (an
// archive opened read-only that never had them) the window cannot open:
// raises EIBError saying so, with the cause, its whole message for the
// user (ConCausaRifiuto).
void PreparaTabelleGriglia(TIBDatabase &Database, TIBTransaction &Transazione);

} // namespace korvaf
