/*
 * Reads, edits, resets and copies the stored rows of one grid layout, found by situation, user and
 * project. Values are bound as parameters, while the table names come from the key and are quoted
 * into the SQL text. Edits and resets share a helper that commits, or rolls back and raises again;
 * the copy handles its own transaction because it returns which of its two steps failed. The
 * object keeps just the key and a reference to the database, which must outlive it, so its methods
 * depend on no call order.
 */
#include "grid/PersonalizzazioneAspetto.h"

#include "context/firebird/TransactionOptions.h"
#include "platform/dataset/DatabaseError.h"
#include "platform/firebird/SqlIdentifier.h"
#include "platform/firebird/TIBDatabase.h"
#include "platform/firebird/TIBSQL.h"
#include "platform/firebird/TIBTransaction.h"

#include <QRegularExpression>

#include <functional>

namespace korvaf {

namespace {

// The key's three conditions, as parameters.
void parametriChiave(TIBSQL &sql, const ChiaveAspetto &chiave)
{
    // A statement passed here must contain all three parameter names, though their role may
    // differ: UTENTE is the owner of the rows in most statements, the user left out in AltriUtenti
    // and the receiver in the INSERT of CopiaDa.
    sql.ParamByName(QStringLiteral("SITUAZIONE")).SetAsInteger(chiave.Situazione);
    sql.ParamByName(QStringLiteral("UTENTE")).SetAsInteger(chiave.Utente);
    sql.ParamByName(QStringLiteral("PROGETTO")).SetAsInteger(chiave.Progetto);
}

// Appended after the table name, one SQL line per entry. Since the WHERE is already here, a
// further condition has to begin with AND, as in Scrivi.
const QStringList kRigheChiave = {QStringLiteral("WHERE (CodiceSituazione=:SITUAZIONE)"),
                                  QStringLiteral("AND (CodiceUtente=:UTENTE)"),
                                  QStringLiteral("AND (CodiceProgetto=:PROGETTO)")};

// Runs lavoro with a statement on a transaction of its own: committed when
// lavoro returns, rolled back when it raises.
void inUnaTransazione(TIBDatabase &database, const std::function<void(TIBSQL &)> &lavoro)
{
    // Declared outside the try so that the handler can still reach it; the statement inside is
    // destroyed before the handler rolls back.
    TIBTransaction transazione;
    transazione.SetDefaultDatabase(&database);
    transazione.StartTransaction();
    try {
        TIBSQL sql;
        sql.SetDatabase(&database);
        sql.SetTransaction(&transazione);
        lavoro(sql);
        transazione.Commit();
    } catch (...) {
        // Commit may be what raised, so the transaction is rolled back only if it is still open.
        if (transazione.InTransaction())
            transazione.Rollback();
        // The caller gets the original error, not a result code.
        throw;
    }
}

} // namespace

std::optional<int> CodiceUtenteValido(const QString &testo)
{
    // Nine digits at most, so the largest value, 999999999, fits an int and toInt cannot overflow.
    // " 42 " gives 42 and "-7" gives -7; an empty text, "4a" and the ten digits of 1234567890 give
    // nothing.
    static const QRegularExpression intero(QStringLiteral("^\\s*-?\\d{1,9}\\s*$"));
    if (!intero.match(testo).hasMatch())
        return std::nullopt;
    return testo.trimmed().toInt();
}

PersonalizzazioneAspetto::PersonalizzazioneAspetto(TIBDatabase &database, ChiaveAspetto chiave)
    : m_database(database), m_chiave(std::move(chiave))
{
}

QList<RigaPersonalizzazione> PersonalizzazioneAspetto::Leggi() const
{
    TIBTransaction transazione;
    transazione.SetDefaultDatabase(&m_database);
    transazione.StartTransaction();
    TIBSQL sql;
    sql.SetDatabase(&m_database);
    sql.SetTransaction(&transazione);
    // The loop below reads the columns by number, so a change to this list must be matched there.
    sql.SQL() << QStringLiteral("SELECT NomeCampo, NomeColonna, ColoreColonna, Visibile, "
                                "Posizione FROM ")
                     + quoteIdentifier(m_chiave.TabellaAspetto)
              << kRigheChiave << QStringLiteral("ORDER BY Posizione");
    parametriChiave(sql, m_chiave);
    sql.ExecQuery();
    QList<RigaPersonalizzazione> righe;
    while (!sql.Eof()) {
        RigaPersonalizzazione riga;
        // The field name is trimmed, while the caption on the next line keeps its spaces as
        // stored.
        riga.NomeCampo = sql.Fields(0).AsString().trimmed();
        riga.NomeColonna = sql.Fields(1).AsString();
        // A null colour becomes 0, the grid's own. The cast undoes the one in Scrivi: 0xFF112233
        // is stored as -15654349 and comes back as 0xFF112233.
        riga.Colore = sql.Fields(2).IsNull() ? 0 : quint32(sql.Fields(2).AsInteger());
        // A null counts as hidden, although a new RigaPersonalizzazione starts out visible.
        riga.Visibile = !sql.Fields(3).IsNull() && sql.Fields(3).AsInteger() != 0;
        riga.Posizione = sql.Fields(4).AsInteger();
        righe.append(riga);
        sql.Next();
    }
    sql.Close();
    transazione.Commit();
    return righe;
}

void PersonalizzazioneAspetto::Scrivi(const QList<RigaPersonalizzazione> &righe) const
{
    inUnaTransazione(m_database, [&](TIBSQL &sql) {
        // The text is set once and run again for each row with new parameters. Posizione
        // identifies the row and is not itself written, so the positions must still be those that
        // Leggi returned.
        sql.SQL() << QStringLiteral("UPDATE ") + quoteIdentifier(m_chiave.TabellaAspetto)
                  << QStringLiteral("SET NOMECOLONNA=:NOMECOLONNA, COLORECOLONNA=:COLORECOLONNA, "
                                    "VISIBILE=:VISIBILE")
                  << kRigheChiave << QStringLiteral("AND (Posizione=:POSIZIONE)");
        for (const RigaPersonalizzazione &riga : righe) {
            parametriChiave(sql, m_chiave);
            sql.ParamByName(QStringLiteral("NOMECOLONNA")).SetAsString(riga.NomeColonna);
            sql.ParamByName(QStringLiteral("COLORECOLONNA")).SetAsInteger(int(riga.Colore));
            sql.ParamByName(QStringLiteral("VISIBILE")).SetAsInteger(riga.Visibile ? 1 : 0);
            sql.ParamByName(QStringLiteral("POSIZIONE")).SetAsInteger(riga.Posizione);
            sql.ExecQuery();
            // Zero means the row is gone, more than one that the position is not unique. Either
            // way the exception makes inUnaTransazione undo the rows already written: if the third
            // of three fails, the first two are rolled back as well.
            if (sql.RowsAffected() != 1)
                throw EDatabaseError(
                    QStringLiteral("La colonna %1 non è più nell'aspetto della griglia")
                        .arg(riga.NomeCampo));
        }
    });
}

void PersonalizzazioneAspetto::Azzera() const
{
    // Both deletions share one transaction, so the layout cannot go while the window position
    // stays. The row count is not checked: resetting a layout that was never stored succeeds.
    inUnaTransazione(m_database, [&](TIBSQL &sql) {
        sql.SQL() << QStringLiteral("DELETE FROM ") + quoteIdentifier(m_chiave.TabellaAspetto)
                  << kRigheChiave;
        parametriChiave(sql, m_chiave);
        sql.ExecQuery();
        // An assignment, not an append, because the first DELETE is still in the statement; its
        // parameters are bound again for the new text.
        sql.SQL() = QStringList{QStringLiteral("DELETE FROM ")
                                    + quoteIdentifier(m_chiave.TabellaPosizioni),
                                QStringLiteral("WHERE"),
                                QStringLiteral("  CODICESITUAZIONE=:SITUAZIONE"),
                                QStringLiteral("  AND"),
                                QStringLiteral("  CODICEUTENTE=:UTENTE"),
                                QStringLiteral("  AND"),
                                QStringLiteral("  CODICEPROGETTO=:PROGETTO")};
        parametriChiave(sql, m_chiave);
        sql.ExecQuery();
    });
}

QList<int> PersonalizzazioneAspetto::AltriUtenti() const
{
    auto transazione = CreaTransazioneNoWait(&m_database);
    // Starts the transaction only if it was not handed over already started.
    if (!transazione->InTransaction())
        transazione->StartTransaction();
    TIBSQL sql;
    sql.SetDatabase(&m_database);
    sql.SetTransaction(transazione.get());
    // DISTINCT because a layout has one row per column, so a user would otherwise appear once for
    // each. UTENTE is the user to leave out here, and the list is empty when nobody else kept a
    // layout.
    sql.SQL() = QStringList{QStringLiteral("SELECT DISTINCT"), QStringLiteral("  CODICEUTENTE"),
                            QStringLiteral("FROM"),
                            QStringLiteral("  ") + quoteIdentifier(m_chiave.TabellaAspetto),
                            QStringLiteral("WHERE"), QStringLiteral("  CODICEPROGETTO=:PROGETTO"),
                            QStringLiteral("  AND"), QStringLiteral("  CODICESITUAZIONE=:SITUAZIONE"),
                            QStringLiteral("  AND"), QStringLiteral("  CODICEUTENTE<>:UTENTE"),
                            QStringLiteral("ORDER BY"), QStringLiteral("  CODICEUTENTE")};
    parametriChiave(sql, m_chiave);
    sql.ExecQuery();
    QList<int> utenti;
    while (!sql.Eof()) {
        utenti.append(sql.Fields(0).AsInteger());
        sql.Next();
    }
    sql.Close();
    transazione->Commit();
    return utenti;
}

PersonalizzazioneAspetto::EsitoCopia PersonalizzazioneAspetto::CopiaDa(int utente,
                                                                     QString *errore) const
{
    auto transazione = CreaTransazioneNoWait(&m_database);
    if (!transazione->InTransaction())
        transazione->StartTransaction();
    TIBSQL sql;
    sql.SetDatabase(&m_database);
    sql.SetTransaction(transazione.get());
    const QString tabella = quoteIdentifier(m_chiave.TabellaAspetto);
    // Common exit of both failures: passes on the message if the caller wants it, rolls back and
    // returns the outcome, so that each handler is a single return. After a failed INSERT the
    // rollback also brings back the rows deleted before it.
    auto fallita = [&](EsitoCopia esito, const QString &messaggio) {
        if (errore)
            *errore = messaggio;
        if (transazione->InTransaction())
            transazione->Rollback();
        return esito;
    };
    try {
        // This user's old rows go first, otherwise the copied ones would be added beside them.
        // Only EDatabaseError becomes an outcome; other exceptions pass through to the caller.
        sql.SQL() = QStringList{QStringLiteral("DELETE FROM ") + tabella, QStringLiteral("WHERE"),
                                QStringLiteral("  CODICESITUAZIONE=:SITUAZIONE"),
                                QStringLiteral("  AND"), QStringLiteral("  CODICEUTENTE=:UTENTE"),
                                QStringLiteral("  AND"),
                                QStringLiteral("  CODICEPROGETTO=:PROGETTO")};
        parametriChiave(sql, m_chiave);
        sql.ExecQuery();
    } catch (const EDatabaseError &e) {
        return fallita(EsitoCopia::AzzeramentoFallito, e.Message());
    }
    try {
        // Copies the chosen user's rows with the user code replaced. With 7 in the key and utente
        // 12, the rows of SCELTO=12 for the same situation and project are inserted with
        // CODICEUTENTE 7. The CAST is needed because Firebird cannot infer the type of a bare
        // parameter in a select list.
        sql.SQL() = QStringList{
            QStringLiteral("INSERT INTO ") + tabella + QStringLiteral("("),
            QStringLiteral("CODICEPROGETTO,"), QStringLiteral("CODICESITUAZIONE,"),
            QStringLiteral("CODICEUTENTE,"), QStringLiteral("NOMECAMPO,"),
            QStringLiteral("LARGHEZZA,"), QStringLiteral("POSIZIONE,"),
            QStringLiteral("NOMECOLONNA,"), QStringLiteral("ORDINAMENTO,"),
            QStringLiteral("VISIBILE,"), QStringLiteral("COLORECOLONNA,"),
            QStringLiteral("ORIGINE"), QStringLiteral(")"), QStringLiteral("SELECT"),
            QStringLiteral("  CODICEPROGETTO,"), QStringLiteral("  CODICESITUAZIONE,"),
            QStringLiteral("  CAST(:UTENTE AS INTEGER) AS CODICEUTENTE,"),
            QStringLiteral("  NOMECAMPO,"), QStringLiteral("  LARGHEZZA,"),
            QStringLiteral("  POSIZIONE,"), QStringLiteral("  NOMECOLONNA,"),
            QStringLiteral("  ORDINAMENTO,"), QStringLiteral("  VISIBILE,"),
            QStringLiteral("  COLORECOLONNA,"), QStringLiteral("  ORIGINE"),
            QStringLiteral("FROM"), QStringLiteral("  ") + tabella, QStringLiteral("WHERE"),
            QStringLiteral("  CODICESITUAZIONE=:SITUAZIONE"), QStringLiteral("  AND"),
            QStringLiteral("  CODICEUTENTE=:SCELTO"), QStringLiteral("  AND"),
            QStringLiteral("  CODICEPROGETTO=:PROGETTO")};
        parametriChiave(sql, m_chiave);
        sql.ParamByName(QStringLiteral("SCELTO")).SetAsInteger(utente);
        sql.ExecQuery();
        // Inside the try, so that a failing commit is reported as CopiaFallita too.
        transazione->Commit();
    } catch (const EDatabaseError &e) {
        return fallita(EsitoCopia::CopiaFallita, e.Message());
    }
    return EsitoCopia::Copiata;
}

} // namespace korvaf
