/*
 * Checks, stores and deletes the rows that give a user's path for a program and its content. A row
 * is known by user, program and content name, and chiave binds those three for each statement.
 * Controllo should pass before the database functions are called, since they do not check the
 * values again. Each database function opens its own transaction and ends it before returning, so
 * no lock outlasts a call.
 */
#include "settings/ArchivioPercorsiProgrammi.h"

#include "context/utilities/Istruzione.h"
#include "platform/firebird/TIBDatabase.h"
#include "platform/firebird/TIBSQL.h"
#include "platform/firebird/TIBSQLField.h"
#include "platform/firebird/TIBSQLParam.h"
#include "platform/firebird/TIBTransaction.h"

#include <QFileInfo>

namespace korvaf::ArchivioPercorsiProgrammi {

namespace {

// An ID that is not a number would be bound as 0, because the result of toInt is not tested here;
// Controllo refuses such text beforehand. Blanks around it are dropped in both places, so " 12 "
// passes and is bound as 12.
void chiave(TIBSQL &Sql, const DatiPercorsoProgramma &Dati)
{
    Sql.ParamByName(QStringLiteral("IDUTENTE")).SetAsInteger(Dati.IDUtente.trimmed().toInt());
    Sql.ParamByName(QStringLiteral("PROGRAMMA")).SetAsString(Dati.Programma);
    Sql.ParamByName(QStringLiteral("NOMECONTENUTO")).SetAsString(Dati.NomeContenuto);
}

// A write that does not wait for a row another user holds and sees what
// others committed.
void transazioneScrittura(TIBTransaction &Transazione, TIBDatabase &Database)
{
    Transazione.SetDefaultDatabase(&Database);
    // With rec_version a read takes the last committed version of a row even while another user
    // has a newer one pending; nowait makes a write to such a row fail at once instead of hanging
    // the window.
    Transazione.SetParams({QStringLiteral("isc_tpb_read_committed"),
                           QStringLiteral("isc_tpb_rec_version"),
                           QStringLiteral("isc_tpb_nowait")});
}

} // namespace

const QStringList &Programmi()
{
    // A local static is built at the first call and lives until the program ends, so the returned
    // reference stays valid.
    static const QStringList programmi = {QStringLiteral("EXCEL"), QStringLiteral("WORD"),
                                          QStringLiteral("NOTEPAD"), QStringLiteral("NOTEPADPLUS")};
    return programmi;
}

const QStringList &NomiContenuto()
{
    static const QStringList nomi = {QStringLiteral("STPARTITARIO"), QStringLiteral("ARC_PALLET")};
    return nomi;
}

QString CartellaContenuto(const QString &PercorsoContenuto)
{
    // For "C:/dati/x.txt" the last "/" is at 7, so the first 8 characters, "C:/dati/", are
    // returned. Only "/" counts: a path written with backslashes alone gives an empty folder,
    // which Controllo refuses.
    const qsizetype ultimo = PercorsoContenuto.lastIndexOf(QLatin1Char('/'));
    return ultimo < 0 ? QString() : PercorsoContenuto.left(ultimo + 1);
}

QString Controllo(const DatiPercorsoProgramma &Dati)
{
    if (Dati.IDUtente.trimmed().isEmpty())
        return QStringLiteral("E' necessario specificare l'ID utente");
    // toInt reports through this flag both text that is not a number and a number too large for an
    // int.
    bool numero = false;
    Dati.IDUtente.trimmed().toInt(&numero);
    if (!numero)
        return QStringLiteral("E' necessario specificare un ID utente valido");
    if (Dati.Programma.isEmpty())
        return QStringLiteral("E' necessario specificare il programma");
    if (Dati.NomeContenuto.isEmpty())
        return QStringLiteral("E' necessario specificare il nome contenuto");
    // The program path may be left empty, but one that is given must name an existing file; a
    // folder does not pass.
    if (!Dati.PercorsoProgramma.isEmpty() && !QFileInfo(Dati.PercorsoProgramma).isFile())
        return QStringLiteral("Programma \"") + Dati.PercorsoProgramma
               + QStringLiteral("\" non trovato");
    if (Dati.PercorsoContenuto.isEmpty())
        return QStringLiteral("E' necessario specificare il percorso contenuto");
    const QString cartella = CartellaContenuto(Dati.PercorsoContenuto);
    // Only the folder has to exist. The content file itself is not looked for, so a row may name
    // one that has yet to be created.
    if (cartella.isEmpty() || !QFileInfo(cartella).isDir())
        return QStringLiteral("Il percorso (contenuto) \"") + cartella
               + QStringLiteral("\" non è stato trovato");
    return QString();
}

// The answer holds only for the moment of the query: another user may store the same key before
// Memorizza runs, which then updates that row instead of failing.
bool Duplicato(TIBDatabase &Database, const DatiPercorsoProgramma &Dati)
{
    TIBTransaction transazione;
    transazione.SetDefaultDatabase(&Database);
    TIBSQL sql;
    preparaIstruzione(sql, Database, transazione,
                      {QStringLiteral("SELECT"), QStringLiteral("  COUNT(*) AS TOT"),
                       QStringLiteral("FROM"), QStringLiteral("  PERCORSIPROGRAMMI"),
                       QStringLiteral("WHERE"), QStringLiteral("  IDUTENTE=:IDUTENTE"),
                       QStringLiteral("  AND"), QStringLiteral("  PROGRAMMA=:PROGRAMMA"),
                       QStringLiteral("  AND"), QStringLiteral("  NOMECONTENUTO=:NOMECONTENUTO")});
    chiave(sql, Dati);
    sql.ExecQuery();
    // COUNT gives one row even when nothing matches, so the field can be read without testing for
    // the end of the result.
    const bool esiste = sql.FieldByName(QStringLiteral("TOT")).AsInteger() > 0;
    sql.Close();
    transazione.Commit();
    return esiste;
}

// Without a MATCHING clause Firebird looks for the existing row by the table's primary key. When
// it finds one, the two paths are replaced; otherwise a new row is inserted.
QStringList IstruzioneMemorizza()
{
    return {QStringLiteral("UPDATE OR INSERT INTO PERCORSIPROGRAMMI("), QStringLiteral("IDUTENTE,"),
            QStringLiteral("PROGRAMMA,"), QStringLiteral("NOMECONTENUTO,"),
            QStringLiteral("PERCORSOPROGRAMMA,"), QStringLiteral("PERCORSOCONTENUTO"),
            QStringLiteral(")"), QStringLiteral("VALUES("), QStringLiteral(":IDUTENTE,"),
            QStringLiteral(":PROGRAMMA,"), QStringLiteral(":NOMECONTENUTO,"),
            QStringLiteral(":PERCORSOPROGRAMMA,"), QStringLiteral(":PERCORSOCONTENUTO"),
            QStringLiteral(")")};
}

void Memorizza(TIBDatabase &Database, const DatiPercorsoProgramma &Dati)
{
    TIBTransaction Transazione;
    transazioneScrittura(Transazione, Database);
    try {
        // Declared inside the try block so that on an exception the statement is destroyed before
        // the handler rolls back the transaction it uses.
        TIBSQL sql;
        preparaIstruzione(sql, Database, Transazione, IstruzioneMemorizza());
        chiave(sql, Dati);
        // An invalid QVariant is what stores NULL; an empty string would be stored as a text of no
        // length.
        sql.ParamByName(QStringLiteral("PERCORSOPROGRAMMA"))
            .SetValue(Dati.PercorsoProgramma.isEmpty() ? QVariant()
                                                       : QVariant(Dati.PercorsoProgramma));
        sql.ParamByName(QStringLiteral("PERCORSOCONTENUTO")).SetAsString(Dati.PercorsoContenuto);
        sql.ExecQuery();
        Transazione.Commit();
    } catch (...) {
        if (Transazione.InTransaction())
            Transazione.Rollback();
        throw;
    }
}

bool Elimina(TIBDatabase &Database, const DatiPercorsoProgramma &Chiave)
{
    TIBTransaction Transazione;
    transazioneScrittura(Transazione, Database);
    try {
        TIBSQL sql;
        preparaIstruzione(sql, Database, Transazione,
                          {QStringLiteral("DELETE FROM PERCORSIPROGRAMMI"), QStringLiteral("WHERE"),
                           QStringLiteral("  IDUTENTE=:IDUTENTE"), QStringLiteral("  AND"),
                           QStringLiteral("  PROGRAMMA=:PROGRAMMA"), QStringLiteral("  AND"),
                           QStringLiteral("  NOMECONTENUTO=:NOMECONTENUTO")});
        chiave(sql, Chiave);
        sql.ExecQuery();
        // No row deleted is an ordinary outcome here, told by the result and still committed; only
        // a database error reaches the handler.
        const bool cancellato = sql.RowsAffected() > 0;
        Transazione.Commit();
        return cancellato;
    } catch (...) {
        if (Transazione.InTransaction())
            Transazione.Rollback();
        throw;
    }
}

} // namespace korvaf::ArchivioPercorsiProgrammi
