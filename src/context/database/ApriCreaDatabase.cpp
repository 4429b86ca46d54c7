#include "context/database/ApriCreaDatabase.h"

#include "context/database/ChiediServerDatiIni.h"
#include "context/database/ConnettiOCreaDatabase.h"
#include "context/database/DatabaseParams.h"
#include "context/database/DatiIni.h"
#include "context/database/PercorsoServerDaUNC.h"
#include "platform/firebird/DatabaseLocation.h"
#include "platform/firebird/TIBDatabase.h"
#include "platform/ini/TIniFile.h"
#include "platform/ui/UiService.h"

namespace korvaf {

namespace {

// The attempts of one opening, and the failure of the last one while the
// user has not been told about it.
class Attempts
{
public:
    Attempts(TIBDatabase &database, const QString &user, const QString &password, QString *cause)
        : m_database(database), m_user(user), m_password(password), m_cause(cause)
    {
    }

    bool connect(const QString &path, const QString &server = {}, const QString &letter = {})
    {
        const bool ok = ConnettiOCreaDatabase(m_database, path, server, letter, m_user, m_password,
                                              &m_last);
        m_untold = ok ? QString() : m_last.Motivo;
        // A failed creation is told at once, whatever is tried next.
        if (m_last.CreazioneFallita)
            tellFailure();
        return ok;
    }

    const EsitoTentativo &last() const { return m_last; }

    // A message shown since the last attempt tells the user enough.
    void told() { m_untold.clear(); }

    // The failure still untold, shown as an error, or handed to the caller
    // who tells it.
    void tellFailure()
    {
        if (m_untold.isEmpty())
            return;
        const QString what = QStringLiteral("impossibile %1 il database %2:\n%3")
                                 .arg(m_last.CreazioneFallita ? QStringLiteral("creare") : QStringLiteral("aprire"),
                                      m_last.NomeDatabase, m_untold);
        if (m_cause) {
            if (!m_cause->isEmpty())
                *m_cause += QLatin1Char('\n');
            *m_cause += QStringLiteral("I") + what.mid(1);
        } else {
            ui::messageDlg(QStringLiteral("Errore: ") + what, ui::MessageKind::Error, ui::Buttons::Ok);
        }
        m_untold.clear();
    }

private:
    TIBDatabase &m_database;
    QString m_user;
    QString m_password;
    QString *m_cause;
    EsitoTentativo m_last;
    QString m_untold;
};

QString withBackslash(const QString &folder)
{
    return folder.endsWith(QLatin1Char('\\')) || folder.endsWith(QLatin1Char('/'))
               ? folder
               : folder + QLatin1Char('\\');
}

// The folder (or its server path) and the file name, through the server
// of dati.ini when the folder itself does not serve.
bool openThroughFolder(Attempts &attempts, const TIniFile &ini, const QString &folder,
                       const QString &fileName, QWidget *owner)
{
    QString path = folder;
    bool stop = false;
    bool namedShare = false;
    if (folder.contains(QLatin1String("\\\\"))) {
        stop = PercorsoServerDaUNC(
            folder, ini.ReadString(datiini::Sezione, datiini::PercorsoNelServer, QString()), path,
            namedShare);
    }
    if (stop)
        return false;

    if (attempts.connect(path + fileName))
        return true;

    if (namedShare) {
        ui::showMessage(QStringLiteral("Errore: nonostante le configurazioni, il particolare "
                                       "percorso di rete sta rendendo impossibile l'attivazione "
                                       "del database"));
        attempts.told();
        return false;
    }
    if (folder.isEmpty()) {
        // No folder given (a missing parameter): the current folder is no
        // place for an archive, nor is a server to be asked for one.
        if (attempts.last().Causa == EIBError::Kind::MissingDatabase) {
            ui::messageDlg(QStringLiteral("Attenzione: la cartella del database non è indicata: "
                                          "il database %1 non esiste nella cartella corrente e "
                                          "non viene creato.")
                               .arg(fileName),
                           ui::MessageKind::Warning, ui::Buttons::Ok);
            attempts.told();
        }
        return false;
    }
    // A cause the user can understand is told now, and once. The file or
    // its folder is at fault: a server that dati.ini names may still reach
    // the file its own way, but asking for one would only tell of another
    // file.
    if (!attempts.last().Spiegazione.isEmpty()) {
        attempts.tellFailure();
        if (ini.ReadString(datiini::Sezione, datiini::NomeServer, QString()).isEmpty())
            return false;
    }
    if (analyseDatabaseName(path + fileName).remote) {
        // The name holds its server already: no other server can be put
        // in front of it.
        return false;
    }

    QString server;
    QString letter;
    QString result;
    ChiediServerDatiIni(server, letter, folder, owner, result);
    if (server.isEmpty()) {
        ui::showMessage(QStringLiteral("Apertura / creazione del database non riuscita!"));
        attempts.told();
        return false;
    }
    return attempts.connect(path + fileName, server, letter);
}

} // namespace

bool ApriCreaDatabase(TIBDatabase &Database, const QString &Cartella, const QString &NomeFile,
                      const QString &Utente, const QString &Password, QWidget *Proprietario,
                      QString *Causa)
{
    if (Causa)
        Causa->clear();
    const QString fileName = NomeFile.isEmpty() ? QStringLiteral("archivio.fdb") : NomeFile;
    const QString folder = ConSeparatoreFinale(Cartella);
    const TIniFile ini(folder + datiini::NomeFile);
    Attempts attempts(Database, Utente, Password, Causa);

    const QString server = ini.ReadString(datiini::Sezione, datiini::NomeServer, QString());
    const QString alias = ini.ReadString(datiini::Sezione, datiini::Alias, QString());
    bool ok = false;
    if (!server.isEmpty() && !alias.isEmpty())
        ok = attempts.connect(server + QLatin1Char(':') + alias);

    if (!ok) {
        const QString shared =
            ini.ReadString(datiini::Sezione, datiini::PercorsoDatabase, QString());
        if (!shared.isEmpty()) {
            const QString path = withBackslash(QStringLiteral("\\\\") + server
                                               + QLatin1Char('\\') + shared);
            ok = attempts.connect(path + fileName);
        } else {
            ok = openThroughFolder(attempts, ini, folder, fileName, Proprietario);
        }
    }

    if (!ok) {
        // A way that stopped before any attempt must not leave an earlier
        // connection open either.
        Database.Close();
        attempts.tellFailure();
    }
    return ok;
}

} // namespace korvaf
