/*
 * Finds the archive of a user by two lookups in the user database: the user number gives the
 * company, then user and company together give the parameter that holds the archive. Both queries
 * run in one transaction on a connection opened by the same helper that other code uses for the
 * archive itself. Each failure, whether a missing file, a missing row, an empty value or a
 * database error, leaves as a std::runtime_error with a readable reason.
 */
#include "ArchivioNirp.h"

#include "context/database/DatabaseParams.h"
#include "platform/firebird/EIBError.h"
#include "platform/firebird/TIBDatabase.h"
#include "platform/firebird/TIBSQL.h"
#include "platform/firebird/TIBTransaction.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <stdexcept>

namespace nirp {

using namespace korvaf;

namespace {

QString cartellaProgramma()
{
    const QString dalHost = qEnvironmentVariable("KORVAF_PROGRAM_DIR");
    if (!dalHost.isEmpty())
        return QDir::cleanPath(dalHost);
    // applicationDirPath needs an application object; code running without one falls back to the
    // current directory.
    return QCoreApplication::instance() ? QCoreApplication::applicationDirPath()
                                        : QDir::currentPath();
}

// Being marked as never returning, it lets archivioUtente end its catch block without a return
// value.
[[noreturn]] void manca(const QString &testo)
{
    throw std::runtime_error(testo.toStdString());
}

} // namespace

// The name, the credentials and the prompt setting must be in place before Open, which uses them
// to connect. Errors of the engine are left to the caller to translate.
void apriComeAmministratore(TIBDatabase &Database, const QString &Percorso)
{
    Database.SetDatabaseName(Percorso);
    Database.SetParams({QStringLiteral("user_name=") + UtenteAmministratore,
                        QStringLiteral("password=") + PasswordAmministratore});
    Database.SetLoginPrompt(false);
    Database.Open();
}

QString archivioUtente(int Utente)
{
    const QString utenti = QDir(cartellaProgramma()).filePath(QStringLiteral("user/user.fdb"));
    // Checked before connecting, so that a wrong program folder is reported with the full path
    // rather than as an engine error.
    if (!QFileInfo::exists(utenti))
        manca(QStringLiteral("database utenti non trovato: ") + utenti);
    // Only engine errors are caught below; the std::runtime_error that manca raises inside this
    // block passes through with its own text. The locals are destroyed in reverse order, so the
    // query goes before its transaction and the transaction before its database.
    try {
        TIBDatabase database;
        apriComeAmministratore(database, utenti);
        TIBTransaction transazione;
        transazione.SetDefaultDatabase(&database);
        transazione.StartTransaction();
        TIBSQL sql;
        sql.SetDatabase(&database);
        sql.SetTransaction(&transazione);
        sql.SQL() = QStringList{QStringLiteral("SELECT DITTA FROM UTENTI WHERE CODICE=:CODICE")};
        sql.ParamByName(QStringLiteral("CODICE")).SetAsInteger(Utente);
        sql.ExecQuery();
        if (sql.Eof())
            manca(QStringLiteral("utente %1 non trovato").arg(Utente));
        // The company is taken out before the statement is closed and its text replaced, since the
        // second query needs it as a parameter.
        const QString ditta = sql.Fields(0).AsString();
        sql.Close();
        sql.SQL() = QStringList{QStringLiteral("SELECT VALORE FROM TABKAVRIUM WHERE"),
                                QStringLiteral("(UTENTE=:UTENTE)AND(INTESTAZIONE=:INTESTAZIONE)"),
                                QStringLiteral("AND(PARAMETRO='Archivio')")};
        // The user number is bound as text here, while the first query binds it as an integer.
        sql.ParamByName(QStringLiteral("UTENTE")).SetAsString(QString::number(Utente));
        sql.ParamByName(QStringLiteral("INTESTAZIONE")).SetAsString(ditta);
        sql.ExecQuery();
        // A missing row and a blank value both become an empty string, so one check after the
        // commit covers the two cases.
        const QString archivio = sql.Eof() ? QString() : sql.Fields(0).AsString().trimmed();
        sql.Close();
        transazione.Commit();
        if (archivio.isEmpty())
            manca(QStringLiteral("parametro Archivio mancante per l'utente %1").arg(Utente));
        return archivio;
    } catch (const EIBError &e) {
        manca(QStringLiteral("database utenti: ") + e.Message());
    }
}

} // namespace nirp
