/*
 * Reads and writes named values in TABX, in the text or the memo column, for one user or shared by
 * all with a NULL UTENTE. The writer looks for a row and then updates or inserts in the caller's
 * transaction; ScriviValoreTabX adds a commit and turns an exception into false.
 */
#include "context/tabx/ValoriTabX.h"
#include "context/utilities/TextRoutines.h"

#include "context/utilities/Istruzione.h"
#include "platform/firebird/EIBError.h"
#include "platform/firebird/TIBSQL.h"

namespace korvaf {

namespace {

// A column name cannot be a parameter, so it goes into the SQL text itself; these two fixed words
// are all that can get there.
QString nomeColonna(ColonnaTabX colonna)
{
    return colonna == ColonnaTabX::Testo ? QStringLiteral("TESTO") : QStringLiteral("MEMO");
}

} // namespace

// An empty result can mean no row or a stored empty text; the caller cannot tell them apart.
QString LeggiValoreTabX(TIBDatabase &Database, TIBTransaction &Transazione, ColonnaTabX Colonna,
                        const QString &Nome, bool PerUtente, int Utente)
{
    TIBSQL sql;
    QStringList righe = {QStringLiteral("SELECT FIRST 1 %1 FROM TABX").arg(nomeColonna(Colonna)),
                         QStringLiteral("WHERE (NOME=:NOME)")};
    // With PerUtente only that user's rows answer. Otherwise, for user 7, rows with codes 3 (user
    // 2), 5 (user 7) and 9 (no user) rank 2, 1 and 0: code 9 is returned, without it 5, and
    // failing that 3.
    if (PerUtente) {
        righe << QStringLiteral("AND(UTENTE=:UTENTE)") << QStringLiteral("ORDER BY CODICE");
    } else {
        // Several rows may carry the name: the shared one answers first.
        righe << QStringLiteral("ORDER BY CASE WHEN UTENTE IS NULL THEN 0")
              << QStringLiteral("  WHEN UTENTE=:UTENTE THEN 1 ELSE 2 END, CODICE");
    }
    preparaIstruzione(sql, Database, Transazione, righe);
    sql.ParamByName(QStringLiteral("NOME")).SetAsString(Nome);
    sql.ParamByName(QStringLiteral("UTENTE")).SetAsString(QString::number(Utente));
    sql.ExecQuery();
    return sql.Eof() ? QString() : sql.Fields(0).AsString();
}

void ScriviValoreTabXInTransazione(TIBDatabase &Database, TIBTransaction &Transazione,
                                   ColonnaTabX Colonna, const QString &Nome,
                                   const QString &Valore, bool PerUtente, int Utente)
{
    const QString colonna = nomeColonna(Colonna);
    // Without the condition a shared write updates all rows of the name, those of single users
    // included.
    const QString condizioneUtente = PerUtente ? QStringLiteral("AND(UTENTE=:UTENTE)") : QString();
    {
        TIBSQL sql;
        preparaIstruzione(sql, Database, Transazione,
                          {QStringLiteral("SELECT COUNT(*) FROM TABX"),
                           QStringLiteral("WHERE (NOME=:NOME)"), condizioneUtente});
        sql.ParamByName(QStringLiteral("NOME")).SetAsString(Nome);
        if (PerUtente)
            sql.ParamByName(QStringLiteral("UTENTE")).SetAsString(QString::number(Utente));
        sql.ExecQuery();
        // COUNT(*) gives a row even when nothing matches, so no Eof test is needed. The result is
        // taken before Close, because the same sql object then runs the write.
        const bool esiste = sql.Fields(0).AsInteger() > 0;
        sql.Close();

        if (esiste) {
            sql.SQL() = {QStringLiteral("UPDATE TABX SET %1=:VALORE").arg(colonna),
                         QStringLiteral("WHERE (NOME=:NOME)"), condizioneUtente};
            sql.ParamByName(QStringLiteral("VALORE")).SetAsString(ConAccentoAcuto(Valore));
        } else {
            sql.SQL() = {QStringLiteral("INSERT INTO TABX (CODICE,NOME,%1,UTENTE) VALUES(")
                             .arg(colonna),
                         QStringLiteral("GEN_ID(CODICETABXCOUNTER,1),"),
                         QStringLiteral(":NOME,:VALORE,:UTENTE)")};
            TIBSQLParam &valore = sql.ParamByName(QStringLiteral("VALORE"));
            if (Valore.isEmpty())
                valore.Clear();
            else
                valore.SetAsString(ConAccentoAcuto(Valore));
            // A NULL user marks the shared row, which LeggiValoreTabX puts first.
            TIBSQLParam &utente = sql.ParamByName(QStringLiteral("UTENTE"));
            if (PerUtente)
                utente.SetAsString(QString::number(Utente));
            else
                utente.Clear();
        }
        sql.ParamByName(QStringLiteral("NOME")).SetAsString(Nome);
        // The INSERT has its UTENTE bound already, and the shared UPDATE has no such parameter.
        if (PerUtente && esiste)
            sql.ParamByName(QStringLiteral("UTENTE")).SetAsString(QString::number(Utente));
        sql.ExecQuery();
    }
}

// The commit covers whatever else is pending in Transazione. After a failure nothing is rolled
// back here: the transaction is left to the caller.
bool ScriviValoreTabX(TIBDatabase &Database, TIBTransaction &Transazione, ColonnaTabX Colonna,
                      const QString &Nome, const QString &Valore, bool PerUtente, int Utente)
{
    try {
        ScriviValoreTabXInTransazione(Database, Transazione, Colonna, Nome, Valore, PerUtente,
                                      Utente);
        Transazione.CommitRetaining();
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

} // namespace korvaf
