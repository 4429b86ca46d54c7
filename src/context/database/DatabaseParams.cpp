/*
 * Builds the texts a connection attempt hands to the database component: parameter lines, folder
 * and database name. The functions keep no state. An empty argument selects a default or leaves
 * the text as it is.
 */
#include "context/database/DatabaseParams.h"

namespace korvaf {

namespace {

QString orDefault(const QString &value, const QString &fallback)
{
    return value.isEmpty() ? fallback : value;
}

} // namespace

QStringList ParametriConnessione(const QString &Utente, const QString &Password)
{
    return {QStringLiteral("user_name=") + orDefault(Utente, UtenteAmministratore),
            QStringLiteral("password=") + orDefault(Password, PasswordAmministratore)};
}

QStringList ParametriCreazione(const QString &Utente, const QString &Password)
{
    // Creation takes clauses with quoted values, not the key=value lines of a connection, so
    // neither list can stand in for the other.
    return {QStringLiteral("USER \"%1\"").arg(orDefault(Utente, UtenteAmministratore)),
            QStringLiteral("PASSWORD \"%1\"").arg(orDefault(Password, PasswordAmministratore)),
            QStringLiteral("PAGE_SIZE 4096")};
}

QString ConSeparatoreFinale(const QString &Cartella)
{
    if (Cartella.isEmpty() || Cartella.endsWith(QLatin1Char('/'))
        || Cartella.endsWith(QLatin1Char('\\')))
        return Cartella;
    // Mixed or absent separators count as "/" style: C:\Dati gets "\", while C:\Dati/x and plain
    // Dati get "/".
    const bool windowsStyle =
        Cartella.contains(QLatin1Char('\\')) && !Cartella.contains(QLatin1Char('/'));
    return Cartella + (windowsStyle ? QLatin1Char('\\') : QLatin1Char('/'));
}

bool IniziaConLetteraDisco(const QString &Percorso)
{
    return Percorso.size() >= 2 && Percorso[0].isLetter() && Percorso[1] == QLatin1Char(':');
}

QString NomeDatabase(const QString &Percorso, const QString &Server, const QString &Lettera)
{
    if (Server.isEmpty())
        return Percorso;
    QString path = Percorso;
    // Only a drive letter is replaced: the first character of a path of the
    // server's own form ("/srv/dati/") is no letter to change.
    if (!Lettera.isEmpty() && IniziaConLetteraDisco(path))
        path = Lettera + path.mid(1);
    // With server SRV and letter E, C:\Dati\a.fdb gives SRV:E:\Dati\a.fdb, but /srv/a.fdb gives
    // SRV:/srv/a.fdb.
    return Server + QLatin1Char(':') + path;
}

} // namespace korvaf
