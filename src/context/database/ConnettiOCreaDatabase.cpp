#include "context/database/ConnettiOCreaDatabase.h"

#include "context/database/CausaApertura.h"
#include "context/database/DatabaseConnector.h"
#include "context/database/DatabaseParams.h"
#include "platform/firebird/CausaFileArchivio.h"
#include "platform/firebird/DatabaseLocation.h"
#include "platform/firebird/TIBDatabase.h"
#include "platform/ui/UiService.h"

namespace korvaf {

namespace {

// A database the client would look for relative to the current folder of
// the process: creating it there would put an archive wherever the host
// happens to run (an empty folder, a Windows-style path on this system).
bool dependsOnCurrentFolder(const QString &name)
{
    const DatabaseLocation location = analyseDatabaseName(name);
    return !location.remote && !location.path.startsWith(QLatin1Char('/'));
}

// The cause in words, the engine's own text left in the log; the engine's
// text when the program knows no cause.
QString conSpiegazione(const QString &spiegazione, const QString &nome, const EIBError &errore)
{
    if (spiegazione.isEmpty())
        return errore.Message();
    RegistraErroreMotore(nome, errore);
    return spiegazione;
}

} // namespace

bool ConnettiOCreaDatabase(TIBDatabase &Database, const QString &Percorso, const QString &Server,
                           const QString &Lettera, const QString &Utente, const QString &Password,
                           EsitoTentativo *Esito)
{
    EsitoTentativo esito;
    esito.NomeDatabase = NomeDatabase(Percorso, Server, Lettera);
    const auto done = [&](bool ok) {
        if (Esito)
            *Esito = esito;
        return ok;
    };

    Database.Close();
    Database.SetLoginPrompt(false);
    const QStringList connectionLines = ParametriConnessione(Utente, Password);
    Database.SetParams(connectionLines);
    try {
        Database.SetDatabaseName(esito.NomeDatabase);
        currentDatabaseConnector().open(Database);
        esito.Connesso = true;
        return done(true);
    } catch (const EIBError &e) {
        esito.Causa = e.kind();
        esito.Spiegazione = CausaAperturaFallita(e);
        esito.Motivo = conSpiegazione(esito.Spiegazione, esito.NomeDatabase, e);
    }

    if (esito.Causa != EIBError::Kind::MissingDatabase)
        return done(false);
    if (dependsOnCurrentFolder(esito.NomeDatabase)) {
        esito.Motivo = QStringLiteral("il database non esiste e non viene creato, perché il "
                                      "percorso non è assoluto e dipenderebbe dalla cartella "
                                      "corrente");
        return done(false);
    }

    Database.SetParams(ParametriCreazione(Utente, Password));
    Database.SetSQLDialect(3);
    try {
        currentDatabaseConnector().create(Database);
    } catch (const EIBError &e) {
        Database.Close();
        Database.SetParams(connectionLines);
        esito.Spiegazione = CausaAperturaFallita(e);
        esito.Motivo = conSpiegazione(esito.Spiegazione, esito.NomeDatabase, e);
        esito.CreazioneFallita = true;
        if (!Esito) {
            ui::messageDlg(QStringLiteral("Errore: impossibile creare il database %1:\n%2")
                               .arg(esito.NomeDatabase, esito.Motivo),
                           ui::MessageKind::Error, ui::Buttons::Ok);
        }
        return done(false);
    }
    // The creation lines only serve the creation: a later reconnection
    // needs the connection lines.
    Database.SetParams(connectionLines);
    esito.Connesso = true;
    esito.Creato = true;
    esito.Motivo.clear();
    ui::showMessage(QStringLiteral("Effettuata creazione data base"));
    return done(true);
}

} // namespace korvaf
