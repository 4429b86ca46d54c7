// The user's parameters of the call context.
#include "context/utilities/Istruzione.h"
#include "context/callcontext/TTabXForm.h"
#include "context/callcontext/TestoKavrium.h"
#include "context/utilities/ProgramFolders.h"
#include "platform/firebird/EIBError.h"
#include "platform/firebird/TIBSQL.h"
#include "platform/ini/TIniFile.h"
#include "platform/ui/UiService.h"

#include <QDir>

namespace korvaf {

namespace {

void erroreInterno(const QString &testo)
{
    ui::messageDlg(testo, ui::MessageKind::Error, ui::Buttons::Ok);
}

// An empty text goes as NULL.
void impostaONull(TIBSQLParam &parametro, const QString &valore)
{
    if (valore.isEmpty())
        parametro.Clear();
    else
        parametro.SetAsString(valore);
}

} // namespace

// With number 7 and name DEMO this gives "/NOMIDIT/USERCFG/7 DEMO.INI" under the program folder.
// The number goes in first because it cannot hold a % mark; the name goes in last, so a "%1"
// inside it stays as it is.
QString TTabXForm::FileIniUtente() const
{
    return QDir(programDir()).absolutePath()
           + QStringLiteral("/NOMIDIT/USERCFG/%1 %2.INI").arg(m_numUser).arg(m_nomeUser);
}

// Reads from the store that m_modo selects: the user's ini file with m_ditta as the section, else
// the table. With neither, the result is empty. Nothing is caught here, so a database error
// reaches the caller, while the writing methods turn an EIBError into a message.
QString TTabXForm::CaricaParametro(const QString &Nome)
{
    if (m_modo == ModoFileIni)
        return TIniFile(FileIniUtente()).ReadString(m_ditta, Nome, QString());
    if (!usaTabella())
        return QString();
    TIBSQL sql;
    preparaIstruzione(sql, *IBDatabaseUser, *TransazioneUser,
                      {QStringLiteral("SELECT VALORE FROM TABKAVRIUM WHERE"),
                       QStringLiteral("(UTENTE=:UTENTE)AND"),
                       QStringLiteral("(INTESTAZIONE=:INTESTAZIONE)AND"),
                       QStringLiteral("(PARAMETRO=:PARAMETRO)")});
    sql.ParamByName(QStringLiteral("UTENTE")).SetAsString(QString::number(m_numUser));
    sql.ParamByName(QStringLiteral("INTESTAZIONE")).SetAsString(m_ditta);
    sql.ParamByName(QStringLiteral("PARAMETRO")).SetAsString(Nome);
    sql.ExecQuery();
    // No row gives an empty text, as a missing ini key does, so a caller cannot tell a missing
    // parameter from an empty one.
    return sql.Eof() ? QString() : sql.Fields(0).AsString();
}

void TTabXForm::ScriviParametroKavrium(const QString &Intestazione, const QString &Parametro,
                                       const QString &Valore)
{
    const QString utente = QString::number(m_numUser);
    // Declared outside the try because the handler picks its message by it; it stays false until
    // the count has been read.
    bool esiste = false;
    try {
        riavviaTransazione(*TransazioneUser);
        TIBSQL sql;
        preparaIstruzione(sql, *IBDatabaseUser, *TransazioneUser,
                          {QStringLiteral("SELECT COUNT(*) FROM TABKAVRIUM WHERE"),
                           QStringLiteral("(UTENTE=:UTENTE)AND"),
                           QStringLiteral("(INTESTAZIONE=:INTESTAZIONE)AND"),
                           QStringLiteral("(PARAMETRO=:PARAMETRO)")});
        sql.ParamByName(QStringLiteral("UTENTE")).SetAsString(utente);
        sql.ParamByName(QStringLiteral("INTESTAZIONE")).SetAsString(Intestazione);
        sql.ParamByName(QStringLiteral("PARAMETRO")).SetAsString(Parametro);
        sql.ExecQuery();
        // Several rows with the same key count as one that exists; the UPDATE then gives them all
        // the new value.
        esiste = sql.Fields(0).AsInteger() > 0;
        sql.Close();

        if (!esiste) {
            sql.SQL() = {QStringLiteral("SELECT MAX(PROGRESSIVO) FROM TABKAVRIUM"),
                         QStringLiteral("WHERE (UTENTE=:UTENTE)")};
            sql.ParamByName(QStringLiteral("UTENTE")).SetAsString(utente);
            sql.ExecQuery();
            // The number runs over all the rows of the user, not per heading. MAX over no rows is
            // NULL and starts at 1; after a highest 7 the new row gets 8, so ScriviKavrium lists
            // it last under its heading.
            const qint64 progressivo = sql.Fields(0).IsNull() ? 1 : sql.Fields(0).AsInt64() + 1;
            sql.Close();
            sql.SQL() = {QStringLiteral("INSERT INTO TABKAVRIUM (UTENTE,INTESTAZIONE,PARAMETRO,"
                                        "VALORE,"),
                         QStringLiteral("PROGRESSIVO) VALUES("),
                         QStringLiteral(":UTENTE,:INTESTAZIONE,:PARAMETRO,:VALORE,:PROGRESSIVO)")};
            // Only the INSERT has this parameter; an UPDATE leaves PROGRESSIVO alone, so a changed
            // value keeps its place in the ini copy.
            sql.ParamByName(QStringLiteral("PROGRESSIVO")).SetAsInt64(progressivo);
        } else {
            sql.SQL() = {QStringLiteral("UPDATE TABKAVRIUM SET"),
                         QStringLiteral("VALORE=:VALORE"),
                         QStringLiteral("WHERE (UTENTE=:UTENTE)AND"),
                         QStringLiteral("(INTESTAZIONE=:INTESTAZIONE)AND"),
                         QStringLiteral("(PARAMETRO=:PARAMETRO)")};
        }
        // From here on both statements are served alike: each of them names these four parameters,
        // and a new text for either must keep them.
        sql.ParamByName(QStringLiteral("UTENTE")).SetAsString(utente);
        sql.ParamByName(QStringLiteral("INTESTAZIONE")).SetAsString(Intestazione);
        sql.ParamByName(QStringLiteral("PARAMETRO")).SetAsString(Parametro);
        impostaONull(sql.ParamByName(QStringLiteral("VALORE")), Valore);
        sql.ExecQuery();
        TransazioneUser->Commit();
    } catch (const EIBError &) {
        // The failed transaction is ended before the message opens, so it is not held while the
        // user reads.
        TransazioneUser->SetActive(false);
        erroreInterno(esiste ? QStringLiteral("Errore interno di UPDATE: impossibile aggiornare "
                                              "la tabella dei parametri")
                             : QStringLiteral("Errore interno di INSERT: impossibile aggiornare "
                                              "la tabella dei parametri"));
    }
    // Stands outside the try, so the copy is rebuilt after a failed write too, from whatever rows
    // the table then holds.
    ScriviKavrium(m_numUser);
}

// Builds the user's whole ini text anew from the table instead of patching the old one, and stores
// it in UTENTI. It commits on its own, after the parameter's commit, so a failure here does not
// take back the parameter just written.
void TTabXForm::ScriviKavrium(int NumUtente)
{
    const QString utente = QString::number(NumUtente);
    try {
        TIBSQL sql;
        preparaIstruzione(sql, *IBDatabaseUser, *TransazioneUser,
                          {QStringLiteral("SELECT INTESTAZIONE,PARAMETRO,VALORE FROM TABKAVRIUM "
                                          "WHERE"),
                           QStringLiteral("(UTENTE=:UTENTE)AND"),
                           QStringLiteral("(INTESTAZIONE IS NOT NULL)"),
                           QStringLiteral("ORDER BY INTESTAZIONE,PROGRESSIVO,UTENTE")});
        sql.ParamByName(QStringLiteral("UTENTE")).SetAsString(utente);
        // The rows are gathered first because the same statement object is then closed and given
        // the UPDATE.
        QList<RigaKavrium> righe;
        for (sql.ExecQuery(); !sql.Eof(); sql.Next())
            righe.append({sql.Fields(0).AsString(), sql.Fields(1).AsString(),
                          sql.Fields(2).AsString()});
        sql.Close();

        sql.SQL() = {QStringLiteral("UPDATE UTENTI SET KAVRIUM=:KAVRIUM WHERE"),
                     QStringLiteral("CODICE=:CODICE")};
        // A user left without rows gives an empty text, which sets KAVRIUM to NULL.
        impostaONull(sql.ParamByName(QStringLiteral("KAVRIUM")), TestoKavrium(righe));
        sql.ParamByName(QStringLiteral("CODICE")).SetAsString(utente);
        sql.ExecQuery();
        TransazioneUser->Commit();
    } catch (const EIBError &) {
        TransazioneUser->SetActive(false);
        erroreInterno(QStringLiteral("Errore interno di UPDATE: impossibile aggiornare i "
                                     "parametri kavrium dell'utente"));
    }
}

// Makes the same choice of store as CaricaParametro, so that what is written is found again. With
// neither ini mode nor table the value is dropped without a message.
void TTabXForm::SettaParametro(const QString &Nome, const QString &Valore)
{
    if (m_modo == ModoFileIni)
        TIniFile(FileIniUtente()).WriteString(m_ditta, Nome, Valore);
    else if (usaTabella())
        ScriviParametroKavrium(m_ditta, Nome, Valore);
}

// Writes to the ini file whatever m_modo says. CaricaParametro finds the value only in ini mode
// and when Sezione equals m_ditta.
void TTabXForm::SettaFileIni(const QString &Sezione, const QString &Chiave,
                             const QString &Valore)
{
    TIniFile(FileIniUtente()).WriteString(Sezione, Chiave, Valore);
}

} // namespace korvaf
