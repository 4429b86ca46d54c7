// The named values of the archive and its generators, for the call context.
#include "context/utilities/Istruzione.h"
#include "context/utilities/TextRoutines.h"
#include "context/callcontext/TTabXForm.h"
#include "context/tabx/ValoriTabX.h"
#include "platform/core/FormatSettings.h"
#include "platform/firebird/EIBError.h"
#include "platform/firebird/Generators.h"
#include "platform/firebird/TIBSQL.h"
#include "platform/ui/UiService.h"

namespace korvaf {

namespace {

// The key of a window's value: project, situation, name and user.
const QStringList kChiaveFinestra = {
    QStringLiteral("WHERE (CODPROGETTO=:CODPROGETTO)AND"),
    QStringLiteral("(CODSITUAZIONE=:CODSITUAZIONE)AND"),
    QStringLiteral("(NOME=:NOME)AND"),
    QStringLiteral("(UTENTE=:UTENTE)"),
};

// Serves each statement that names these four parameters: those ending with kChiaveFinestra and
// the INSERT of AggiungiParametroInTabX. A change of the key must be made in all of them together.
void impostaChiave(TIBSQL &sql, const QString &progetto, const QString &situazione,
                   const QString &nome, int utente)
{
    sql.ParamByName(QStringLiteral("CODPROGETTO")).SetAsString(progetto);
    sql.ParamByName(QStringLiteral("CODSITUAZIONE")).SetAsString(situazione);
    sql.ParamByName(QStringLiteral("NOME")).SetAsString(nome);
    sql.ParamByName(QStringLiteral("UTENTE")).SetAsString(QString::number(utente));
}

// The value of a text as a parameter: NULL when empty, else as given.
void testoONull(TIBSQLParam &parametro, const QString &testo)
{
    if (testo.isEmpty())
        parametro.Clear();
    else
        parametro.SetAsString(testo);
}

// A number typed with the library's decimal comma goes with a point.
void numeroONull(TIBSQLParam &parametro, const QString &numero)
{
    // Works on a copy: "12,50" goes as "12.50", and an empty number goes as NULL.
    testoONull(parametro, QString(numero).replace(QLatin1Char(','), QLatin1Char('.')));
}

// A date typed in the short date format goes as a date.
void dataONull(TIBSQLParam &parametro, const QString &data)
{
    // With the format dd/MM/yyyy, "05/03/2024" goes as a date. "31/02/2024" is no valid day and
    // goes on as text, leaving the server to convert or refuse it; an empty text is no valid day
    // either and ends as NULL.
    const QDate giorno = QDate::fromString(data, formatSettings().shortDateFormat);
    if (giorno.isValid())
        parametro.SetAsDate(giorno);
    else
        testoONull(parametro, data);
}

void erroreInterno(const QString &testo)
{
    ui::messageDlg(testo, ui::MessageKind::Error, ui::Buttons::Ok);
}

} // namespace

// This method and the next three differ only in the column, Testo or Memo, and in reading or
// writing. The user number is handed over whatever PerUtente says, and the work is done by the
// shared routines.
QString TTabXForm::ValoreTabX(const QString &Nome, bool PerUtente)
{
    return LeggiValoreTabX(*IBDatabase1, *IBTransaction1, ColonnaTabX::Testo, Nome, PerUtente,
                           m_numUser);
}

QString TTabXForm::ValoreMTabX(const QString &Nome, bool PerUtente)
{
    return LeggiValoreTabX(*IBDatabase1, *IBTransaction1, ColonnaTabX::Memo, Nome, PerUtente,
                           m_numUser);
}

// The result is that of ScriviValoreTabX, passed on unchanged; errors are not caught here.
bool TTabXForm::SettaValoreTabX(const QString &Nome, const QString &Valore, bool PerUtente)
{
    return ScriviValoreTabX(*IBDatabase1, *IBTransaction1, ColonnaTabX::Testo, Nome, Valore,
                            PerUtente, m_numUser);
}

bool TTabXForm::SettaValoreMTabX(const QString &Nome, const QString &Valore, bool PerUtente)
{
    return ScriviValoreTabX(*IBDatabase1, *IBTransaction1, ColonnaTabX::Memo, Nome, Valore,
                            PerUtente, m_numUser);
}

// Looks for the full key with the current user's number. An empty key part answers false without
// asking the database. Errors are left to the caller: the two methods below call it inside their
// try, so that a failed count shows their message.
bool TTabXForm::VerificaEsistenzaInTabX(const QString &CodProgetto,
                                        const QString &CodSituazione, const QString &Nome)
{
    if (CodProgetto.isEmpty() || CodSituazione.isEmpty() || Nome.isEmpty())
        return false;
    TIBSQL sql;
    preparaIstruzione(sql, *IBDatabase1, *IBTransaction1,
                      QStringList{QStringLiteral("SELECT COUNT(*) FROM TABX")} + kChiaveFinestra);
    impostaChiave(sql, CodProgetto, CodSituazione, Nome, m_numUser);
    sql.ExecQuery();
    return sql.Fields(0).AsInteger() > 0;
}

// Adds the value only when the key is not there yet; an existing row keeps its contents, and no
// message tells so. ScriviParametroInTabX is the counterpart that changes existing rows and never
// adds one.
void TTabXForm::AggiungiParametroInTabX(const QString &CodProgetto, const QString &CodSituazione,
                                        const QString &Nome, const QString &Numero,
                                        const QString &Testo, const QString &Data,
                                        const QString &Memo, const QString &Livello1,
                                        const QString &Livello2)
{
    try {
        if (VerificaEsistenzaInTabX(CodProgetto, CodSituazione, Nome))
            return;
        TIBSQL sql;
        // The type 'TBX' is the one AggiornaParametriTabX selects, so rows added here are later
        // loaded into MemTabX. CODICE comes from the generator on the server, which gives two
        // clients adding at once different codes.
        preparaIstruzione(
            sql, *IBDatabase1, *IBTransaction1,
            {QStringLiteral("INSERT INTO TABX (CODICE,CODPROGETTO,CODSITUAZIONE,TIPO,NOME,"),
             QStringLiteral("NUMERO,TESTO,DATA,MEMO,LIVELLO1,LIVELLO2,UTENTE) VALUES("),
             QStringLiteral("GEN_ID(CODICETABXCOUNTER,1),"),
             QStringLiteral(":CODPROGETTO,:CODSITUAZIONE,'TBX',:NOME,"),
             QStringLiteral(":NUMERO,:TESTO,:DATA,:MEMO,:LIVELLO1,:LIVELLO2,:UTENTE)")});
        impostaChiave(sql, CodProgetto, CodSituazione, Nome, m_numUser);
        numeroONull(sql.ParamByName(QStringLiteral("NUMERO")), Numero);
        // ConAccentoAcuto is applied to the two free texts but not to Nome, which must stay
        // exactly as the lookups spell it.
        testoONull(sql.ParamByName(QStringLiteral("TESTO")), ConAccentoAcuto(Testo));
        dataONull(sql.ParamByName(QStringLiteral("DATA")), Data);
        testoONull(sql.ParamByName(QStringLiteral("MEMO")), ConAccentoAcuto(Memo));
        testoONull(sql.ParamByName(QStringLiteral("LIVELLO1")), Livello1);
        testoONull(sql.ParamByName(QStringLiteral("LIVELLO2")), Livello2);
        sql.ExecQuery();
        // Makes the row permanent yet keeps the transaction active, so other statements on
        // IBTransaction1 can go on without starting it again.
        IBTransaction1->CommitRetaining();
    } catch (const EIBError &) {
        // The error ends here as a message and is not thrown on; the caller gets no result to
        // check.
        erroreInterno(QStringLiteral("Errore interno di INSERT: impossibile aggiungere il "
                                     "parametro ")
                      + Nome);
    }
}

// Overwrites number, text, date and memo together: an empty argument sets its column to NULL
// rather than keeping the old value. LIVELLO1 and LIVELLO2 are not touched.
bool TTabXForm::ScriviParametroInTabX(const QString &CodProgetto, const QString &CodSituazione,
                                      const QString &Nome, const QString &Numero,
                                      const QString &Testo, const QString &Data,
                                      const QString &Memo)
{
    // Outside the try because it is returned after the handler too. It tells whether the row was
    // found, not whether the update went through; a failed update is told by the message.
    bool esiste = false;
    try {
        esiste = VerificaEsistenzaInTabX(CodProgetto, CodSituazione, Nome);
        if (!esiste)
            return false;
        TIBSQL sql;
        preparaIstruzione(sql, *IBDatabase1, *IBTransaction1,
                          QStringList{QStringLiteral("UPDATE TABX SET"),
                                      QStringLiteral("NUMERO=:NUMERO,"),
                                      QStringLiteral("TESTO=:TESTO,"),
                                      QStringLiteral("DATA=:DATA,"),
                                      QStringLiteral("MEMO=:MEMO")}
                              + kChiaveFinestra);
        impostaChiave(sql, CodProgetto, CodSituazione, Nome, m_numUser);
        numeroONull(sql.ParamByName(QStringLiteral("NUMERO")), Numero);
        testoONull(sql.ParamByName(QStringLiteral("TESTO")), ConAccentoAcuto(Testo));
        dataONull(sql.ParamByName(QStringLiteral("DATA")), Data);
        testoONull(sql.ParamByName(QStringLiteral("MEMO")), ConAccentoAcuto(Memo));
        sql.ExecQuery();
        IBTransaction1->CommitRetaining();
    } catch (const EIBError &) {
        erroreInterno(QStringLiteral("Errore interno di UPDATE: impossibile settare il "
                                     "parametro ")
                      + Nome);
    }
    return esiste;
}

// A read that may also write. It looks for the user's own row, then for the row without a user,
// and stores a copy of the latter's text as the user's own. The next call stops at the first
// query, so later changes to the common value no longer reach this user.
QString TTabXForm::ValoreTabXUserCheckGen(const QString &Nome)
{
    TIBSQL sql;
    preparaIstruzione(sql, *IBDatabase1, *IBTransaction1,
                      {QStringLiteral("SELECT"), QStringLiteral("  TESTO"), QStringLiteral("FROM"),
                       QStringLiteral("  TABX"), QStringLiteral("WHERE"),
                       QStringLiteral("  NOME=:NOME"), QStringLiteral("  AND"),
                       QStringLiteral("  UTENTE=:UTENTE"), QStringLiteral("ORDER BY CODICE")});
    sql.ParamByName(QStringLiteral("NOME")).SetAsString(Nome);
    sql.ParamByName(QStringLiteral("UTENTE")).SetAsString(QString::number(m_numUser));
    sql.ExecQuery();
    // With several rows of the same name the one with the lowest CODICE wins, by the ORDER BY.
    if (!sql.Eof())
        return sql.Fields(0).AsString();
    sql.Close();

    // No value of the user's own yet: the value of all users becomes it.
    sql.SQL() = {QStringLiteral("SELECT"), QStringLiteral("  TESTO"), QStringLiteral("FROM"),
                 QStringLiteral("  TABX"), QStringLiteral("WHERE"),
                 QStringLiteral("  NOME=:NOME"), QStringLiteral("  AND"),
                 QStringLiteral("  UTENTE IS NULL"), QStringLiteral("ORDER BY CODICE")};
    sql.ParamByName(QStringLiteral("NOME")).SetAsString(Nome);
    sql.ExecQuery();
    // Copied out before Close, since the row is gone once the cursor closes. When no common row
    // exists either, the text is empty and the user still gets a row, with TESTO NULL.
    const QString valore = sql.Eof() ? QString() : sql.Fields(0).AsString();
    sql.Close();

    sql.SQL() = {QStringLiteral("INSERT INTO TABX("), QStringLiteral("CODICE,"),
                 QStringLiteral("NOME,"), QStringLiteral("TESTO,"), QStringLiteral("UTENTE"),
                 QStringLiteral(")"), QStringLiteral("VALUES("),
                 QStringLiteral("GEN_ID(CODICETABXCOUNTER,1),"), QStringLiteral(":NOME,"),
                 QStringLiteral(":TESTO,"), QStringLiteral(":UTENTE"), QStringLiteral(")")};
    // The new text brings parameters of its own, so NOME is set again for each of the three
    // statements.
    sql.ParamByName(QStringLiteral("NOME")).SetAsString(Nome);
    testoONull(sql.ParamByName(QStringLiteral("TESTO")), ConAccentoAcuto(valore));
    sql.ParamByName(QStringLiteral("UTENTE")).SetAsString(QString::number(m_numUser));
    sql.ExecQuery();
    IBTransaction1->CommitRetaining();
    return valore;
}

// Each call moves the generator on by 1: standing at 41 it gives "42", then "43". It is no way to
// peek at the current value, and a rollback does not give numbers back, so gaps can occur.
QString TTabXForm::ValoreGeneratore(const QString &NomeGeneratore)
{
    IBDatabase1->CheckConnected();
    // GEN_ID runs within a transaction, so an active one is needed before the call.
    attivaTransazione(*IBTransaction1);
    return QString::number(GEN_ID(*IBTransaction1, NomeGeneratore, 1));
}

} // namespace korvaf
