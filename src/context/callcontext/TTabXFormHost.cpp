// What the call context does for the host: the window log, the functions
// of outside libraries, the scripts of the windows.
#include "context/utilities/Istruzione.h"
#include "context/callcontext/TTabXForm.h"
#include "context/externallib/LibreriaEsterna.h"
#include "platform/firebird/EIBError.h"
#include "platform/firebird/TIBSQL.h"
#include "platform/text/Win1252.h"

#include <QDate>

namespace korvaf {

// Records the handle of an opened window in its log row, calls one-argument functions of outside
// libraries, and stores window scripts in TABSCRIPT. Both database methods run on the shared
// IBDatabaseUser and TransazioneUser, so each one's commit also covers whatever else is pending in
// that transaction. The library call touches no database.
bool TTabXForm::ScritturaHandleDiApertura(int IdFinestra, WId Handle)
{
    try {
        riavviaTransazione(*TransazioneUser);
        TIBSQL sql;
        preparaIstruzione(sql, *IBDatabaseUser, *TransazioneUser,
                          {QStringLiteral("UPDATE DRAVOLOGFUNZ SET HANDLEFINESTRA=:HANDLE"),
                           QStringLiteral("WHERE IDFINESTRA=:IDFINESTRA")});
        sql.ParamByName(QStringLiteral("HANDLE"))
            .SetAsString(QString::number(static_cast<quintptr>(Handle)));
        sql.ParamByName(QStringLiteral("IDFINESTRA")).SetAsString(QString::number(IdFinestra));
        sql.ExecQuery();
        // CommitRetaining makes the handle permanent yet keeps the transaction context open for
        // its other users.
        TransazioneUser->CommitRetaining();
        return true;
    } catch (const std::exception &) {
        // The caller learns of a failure from the result alone. True means that the statement ran
        // and was committed, not that a row had this IDFINESTRA.
        return false;
    }
}

void TTabXForm::AvviaFunzXDll(const QString &NomeDll, const QString &NomeFunzione, int Valore)
{
    using Funzione = void (*)(qint32);
    // The library stays loaded: what the function started may still run.
    const std::unique_ptr<QLibrary> libreria = CaricaLibreriaEsterna(NomeDll);
    if (!libreria)
        return;
    // A name the library does not export resolves to null, and the call is skipped silently. The
    // cast checks nothing: the function must really take one 32-bit integer.
    const auto funzione = reinterpret_cast<Funzione>(libreria->resolve(NomeFunzione.toLatin1()));
    if (funzione)
        funzione(Valore);
}

void TTabXForm::IniScriptForm(const QString &Progetto, const QString &ScriptForm,
                              const QString &Contesto, const QString &Utente,
                              const QString &Script, const QString &Forza)
{
    // Shared by the SELECT and the UPDATE, so that the row tested is the row rewritten.
    const QStringList chiave = {QStringLiteral("WHERE (PROGETTO=:PROGETTO)AND"),
                                QStringLiteral("(SCRIPTFORM=:SCRIPTFORM)AND"),
                                QStringLiteral("(CONTESTO=:CONTESTO)AND"),
                                QStringLiteral("(UTENTE=:UTENTE)")};
    const auto impostaChiave = [&](TIBSQL &sql) {
        sql.ParamByName(QStringLiteral("PROGETTO")).SetAsString(Progetto);
        sql.ParamByName(QStringLiteral("SCRIPTFORM")).SetAsString(ScriptForm);
        sql.ParamByName(QStringLiteral("CONTESTO")).SetAsString(Contesto);
        sql.ParamByName(QStringLiteral("UTENTE")).SetAsString(Utente);
    };

    TIBSQL sql;
    preparaIstruzione(sql, *IBDatabaseUser, *TransazioneUser,
                      QStringList{QStringLiteral("SELECT SCRIPT FROM TABSCRIPT")} + chiave);
    impostaChiave(sql);
    sql.ExecQuery();
    const bool esiste = !sql.Eof();
    const bool vuoto = esiste && sql.Fields(0).AsString().isEmpty();
    sql.Close();

    // The INSERT names no columns, so its nine values must follow the column order of TABSCRIPT.
    if (!esiste) {
        sql.SQL() = {QStringLiteral("INSERT INTO TABSCRIPT"),
                     QStringLiteral("VALUES (:PROGETTO,:SCRIPTFORM,:CONTESTO,:UTENTE,"),
                     QStringLiteral("NULL,:SCRIPT,NULL,:DATA,NULL)")};
    } else if (vuoto || Forza == QLatin1String("1")) {
        sql.SQL() = QStringList{QStringLiteral("UPDATE TABSCRIPT"),
                                QStringLiteral("SET SCRIPT=:SCRIPT,"),
                                QStringLiteral("DATAULTIMAMODIFICA=:DATA")}
                    + chiave;
    } else {
        // A script already filled in survives unless Forza is exactly "1".
        return;
    }
    // The statement text has changed since the SELECT, so the key is bound again.
    impostaChiave(sql);
    // The script column is a binary blob of the archives' code page.
    sql.ParamByName(QStringLiteral("SCRIPT")).SetAsBytes(toWin1252(Script));
    sql.ParamByName(QStringLiteral("DATA")).SetAsDate(QDate::currentDate());
    sql.ExecQuery();
    TransazioneUser->Commit();
}

} // namespace korvaf
