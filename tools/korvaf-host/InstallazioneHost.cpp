/*
 * Prepares the databases a host run needs and records in the user database which window is being
 * opened. Two helpers carry the work: one opens or creates a database file, the other runs one
 * statement in a transaction that its caller starts and commits. Preparation goes on to the
 * company archive only after it has inserted user 1. Connections are local to each call, so no
 * state is kept here in between.
 */
#include "InstallazioneHost.h"

#include "context/database/DatabaseParams.h"
#include "context/schema/SchemaHost.h"
#include "platform/firebird/TIBDatabase.h"
#include "platform/firebird/TIBSQL.h"
#include "platform/firebird/TIBTransaction.h"

#include <QDir>
#include <QFileInfo>

namespace korvafhost {

using namespace korvaf;

namespace {

// Opens the database at Percorso, creating it (with its folder) when the
// file is not there.
void apriOCrea(TIBDatabase &Database, const QString &Percorso)
{
    Database.SetDatabaseName(Percorso);
    Database.SetSQLDialect(3);
    Database.SetLoginPrompt(false);
    if (!QFileInfo::exists(Percorso)) {
        QDir().mkpath(QFileInfo(Percorso).absolutePath());
        Database.SetParams(ParametriCreazione(QString(), QString()));
        Database.CreateDatabase();
        // Creation and connection take different parameters, so a new database is closed and then
        // opened below like an existing one.
        Database.Close();
    }
    Database.SetParams(ParametriConnessione(QString(), QString()));
    Database.Open();
}

// Binds Valori by position, so their order must follow that of the parameters in the text.
void esegui(TIBDatabase &Database, TIBTransaction &Transazione, const QStringList &Righe,
            const QList<QVariant> &Valori = {})
{
    TIBSQL sql;
    sql.SetDatabase(&Database);
    sql.SetTransaction(&Transazione);
    sql.SQL() = Righe;
    for (int i = 0; i < Valori.size(); ++i)
        sql.Params(i).SetValue(Valori.at(i));
    sql.ExecQuery();
}

} // namespace

QString Installazione::databaseUtenti() const
{
    return QDir(cartella).filePath(QStringLiteral("user/user.fdb"));
}

namespace {

// MATCHING keeps one row per window: an IDFINESTRA already listed gets its handle reset to NULL
// instead of a second row.
void registra(TIBDatabase &Utenti, TIBTransaction &Transazione, int IdFinestra)
{
    esegui(Utenti, Transazione,
           {QStringLiteral("UPDATE OR INSERT INTO DRAVOLOGFUNZ (IDFINESTRA,HANDLEFINESTRA)"),
            QStringLiteral("VALUES (:ID,NULL) MATCHING (IDFINESTRA)")},
           {QString::number(IdFinestra)});
}

} // namespace

bool Installazione::prepara(std::optional<int> IdFinestra) const
{
    TIBDatabase utenti;
    apriOCrea(utenti, databaseUtenti());
    CreaSchemaHost(utenti, SchemaHostDatabaseUtenti());
    TIBTransaction transazione;
    transazione.SetDefaultDatabase(&utenti);
    transazione.StartTransaction();
    if (IdFinestra)
        registra(utenti, transazione, *IdFinestra);
    TIBSQL conta;
    conta.SetDatabase(&utenti);
    conta.SetTransaction(&transazione);
    conta.SQL() << QStringLiteral("SELECT COUNT(*) FROM UTENTI");
    conta.ExecQuery();
    const bool vuota = conta.Fields(0).AsInteger() == 0;
    conta.Close();
    // An existing user, whatever its code, ends the work before users, parameters or the archive
    // are touched; the commit keeps the log row.
    if (!vuota) {
        transazione.Commit();
        return false;
    }
    esegui(utenti, transazione,
           {QStringLiteral("INSERT INTO UTENTI (CODICE,NOMEUTENTE,PWDUTENTE,DITTA,"
                           "PROFILOSICUREZZA) VALUES (1,'AMMINISTRATORE',NULL,:DITTA,0)")},
           {ditta});
    esegui(utenti, transazione,
           {QStringLiteral("INSERT INTO TABKAVRIUM (UTENTE,INTESTAZIONE,PARAMETRO,VALORE,"
                           "PROGRESSIVO) VALUES (1,:DITTA,'Archivio',:VALORE,1)")},
           {ditta, archivio});
    // The archive setting is also stored as text, under a heading such as [DITTA1]. Filling both
    // places in one arg call leaves percent signs inside the values alone.
    esegui(utenti, transazione,
           {QStringLiteral("UPDATE UTENTI SET KAVRIUM=:KAVRIUM WHERE CODICE=1")},
           {QStringLiteral("[%1]\nArchivio=%2\n").arg(ditta, archivio)});
    transazione.Commit();

    TIBDatabase archivioDitta;
    apriOCrea(archivioDitta, archivio);
    CreaSchemaHost(archivioDitta, SchemaHostArchivio());
    return true;
}

void Installazione::registraFinestra(int IdFinestra) const
{
    TIBDatabase utenti;
    apriOCrea(utenti, databaseUtenti());
    CreaSchemaHost(utenti, SchemaHostDatabaseUtenti());
    TIBTransaction transazione;
    transazione.SetDefaultDatabase(&utenti);
    transazione.StartTransaction();
    registra(utenti, transazione, IdFinestra);
    transazione.Commit();
}

Installazione installazioneBase(const QString &Cartella)
{
    // The fields are filled in declaration order and all are strings, so reordering the struct
    // would silently swap them.
    return {Cartella, QStringLiteral("DITTA1"),
            QDir(Cartella).filePath(QStringLiteral("archivi/ditta1/archivio.fdb"))};
}

} // namespace korvafhost
