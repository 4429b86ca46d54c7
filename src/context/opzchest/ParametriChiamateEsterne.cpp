/*
 * Loads and stores the CHIAMATEESTERNE row that holds the enabled flag, library and function name
 * of one external call. Both ways of writing look the ID up with rigaEsiste and let scriviRiga
 * choose between UPDATE and INSERT. ScriviParametriFunzione works inside the caller's transaction
 * and lets errors through, while SalvaParametriFunzione checks in a second transaction, commits by
 * itself and turns errors into a message and false.
 */
#include "context/opzchest/ParametriChiamateEsterne.h"

#include "context/utilities/Istruzione.h"
#include "platform/firebird/EIBError.h"
#include "platform/firebird/TIBSQL.h"
#include "platform/ui/UiService.h"

#include <exception>

namespace korvaf {

namespace {

// An empty text is stored as NULL, so a row makes no difference between a blank name and none.
void testoONull(TIBSQLParam &Parametro, const QString &Valore)
{
    if (Valore.isEmpty())
        Parametro.Clear();
    else
        Parametro.SetAsString(Valore);
}

} // namespace

QString ErroreSalvataggioOpzChEst()
{
    return QStringLiteral("Errore interno durante il salvataggio dei parametri per le chiamate "
                          "delle funzioni esterne");
}

ParametriFunzione RecuperaParametriFunzione(TIBDatabase &Database, TIBTransaction &Transazione,
                                            int ID)
{
    ParametriFunzione p;
    TIBSQL sql;
    preparaIstruzione(sql, Database, Transazione,
                      {QStringLiteral("SELECT STATUS,NOMEDLL,NOMEFUNZIONE FROM CHIAMATEESTERNE"),
                       QStringLiteral("WHERE ID=:ID")});
    sql.ParamByName(QStringLiteral("ID")).SetAsString(QString::number(ID));
    sql.ExecQuery();
    // Without a row for this ID the result keeps the initial values of ParametriFunzione, and the
    // caller gets no sign that the row was absent.
    if (!sql.Eof()) {
        // Enabled means exactly the text "1", the value scriviRiga stores; any other text reads as
        // disabled.
        p.Abilita = sql.Fields(0).AsString() == QLatin1String("1");
        p.NomeDll = sql.Fields(1).AsString();
        p.NomeFunzione = sql.Fields(2).AsString();
    }
    return p;
}

namespace {

bool rigaEsiste(TIBDatabase &Database, TIBTransaction &Transazione, int ID)
{
    TIBSQL controllo;
    preparaIstruzione(controllo, Database, Transazione,
                      {QStringLiteral("SELECT ID FROM CHIAMATEESTERNE"),
                       QStringLiteral("WHERE ID=:ID")});
    controllo.ParamByName(QStringLiteral("ID")).SetAsString(QString::number(ID));
    controllo.ExecQuery();
    const bool esiste = !controllo.Eof();
    controllo.Close();
    return esiste;
}

// The caller must find out esiste beforehand. NomeOpzione is written only on insert; an update
// leaves the stored NOMEOPZIONE as it was.
void scriviRiga(TIBDatabase &Database, TIBTransaction &Scrittura, bool esiste, int ID,
                const QString &NomeOpzione, const ParametriFunzione &Parametri)
{
    TIBSQL sql;
    if (esiste) {
        preparaIstruzione(sql, Database, Scrittura,
                          {QStringLiteral("UPDATE CHIAMATEESTERNE SET"),
                           QStringLiteral("STATUS=:STATUS,"),
                           QStringLiteral("NOMEDLL=:NOMEDLL,"),
                           QStringLiteral("NOMEFUNZIONE=:NOMEFUNZIONE"),
                           QStringLiteral("WHERE ID=:ID")});
    } else {
        preparaIstruzione(sql, Database, Scrittura,
                          {QStringLiteral("INSERT INTO CHIAMATEESTERNE"),
                           QStringLiteral("(ID,NOMEOPZIONE,STATUS,"),
                           QStringLiteral("NOMEDLL,NOMEFUNZIONE) VALUES("),
                           QStringLiteral(":ID,:NOMEOPZIONE,:STATUS,:NOMEDLL,:NOMEFUNZIONE)")});
        sql.ParamByName(QStringLiteral("NOMEOPZIONE")).SetAsString(NomeOpzione);
    }
    sql.ParamByName(QStringLiteral("ID")).SetAsString(QString::number(ID));
    sql.ParamByName(QStringLiteral("STATUS"))
        .SetAsString(Parametri.Abilita ? QStringLiteral("1") : QStringLiteral("0"));
    testoONull(sql.ParamByName(QStringLiteral("NOMEDLL")), Parametri.NomeDll);
    testoONull(sql.ParamByName(QStringLiteral("NOMEFUNZIONE")), Parametri.NomeFunzione);
    sql.ExecQuery();
    // A row another user deleted meanwhile was not written.
    if (esiste && sql.RowsAffected() == 0)
        throw EIBError(QStringLiteral("La riga %1 di CHIAMATEESTERNE non esiste più").arg(ID));
}

} // namespace

void ScriviParametriFunzione(TIBDatabase &Database, TIBTransaction &Scrittura, int ID,
                             const QString &NomeOpzione, const ParametriFunzione &Parametri)
{
    // Lookup and write share Scrittura, so a row inserted earlier in that transaction and not yet
    // committed is found and updated instead of inserted twice. Committing is left to the caller.
    scriviRiga(Database, Scrittura, rigaEsiste(Database, Scrittura, ID), ID, NomeOpzione,
               Parametri);
}

bool SalvaParametriFunzione(TIBDatabase &Database, TIBTransaction &Scrittura,
                            TIBTransaction &Controllo, int ID, const QString &NomeOpzione,
                            const ParametriFunzione &Parametri)
{
    try {
        // Done before the lookup, because a snapshot begun earlier would hide rows that others
        // have committed since.
        riavviaTransazione(Controllo);
        const bool esiste = rigaEsiste(Database, Controllo, ID);
        scriviRiga(Database, Scrittura, esiste, ID, NomeOpzione, Parametri);
        // Commits this one group and keeps Scrittura usable for the next save. The commit also
        // matters to later lookups: Controllo is a separate transaction and cannot see a row that
        // Scrittura has inserted but not committed.
        Scrittura.CommitRetaining();
        return true;
    } catch (const std::exception &) {
        // The user gets only the general text; the exception's own message, such as the one for a
        // vanished row, is not shown.
        ui::messageDlg(ErroreSalvataggioOpzChEst(), ui::MessageKind::Error, ui::Buttons::Ok);
        return false;
    }
}

} // namespace korvaf
