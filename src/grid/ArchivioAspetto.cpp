/*
 * Reads and replaces the saved column settings of one grid layout with SQL composed as lines of
 * text. Reading and deleting share the key lines of RigheChiave, so the rows Riscrivi removes are
 * those Leggi selects when it gets no further conditions. A row travels as a RigaAspetto:
 * rigaCorrente decodes it, with a fallback for a column that is absent or NULL, and Riscrivi binds
 * the same fields to the parameters of an INSERT. A field added to the layout therefore has to be
 * handled in both places.
 */
#include "grid/ArchivioAspetto.h"

#include "context/gridtables/ImpostazioniGriglia.h"
#include "platform/firebird/SqlIdentifier.h"
#include "platform/firebird/TIBDatabase.h"
#include "platform/firebird/TIBSQL.h"
#include "platform/firebird/TIBTransaction.h"

namespace korvaf {

namespace {

// Decodes the row the query stands on, without moving it. Columns are looked up by name, so a
// table that lacks one of them can still be read.
RigaAspetto rigaCorrente(TIBSQL &query)
{
    RigaAspetto riga;
    auto testo = [&](const char *colonna) {
        const int i = query.FieldIndex(QString::fromLatin1(colonna));
        // An absent column, a NULL and a text of blanks all give an empty string; trimming also
        // drops the padding of a CHAR column.
        return i < 0 || query.Fields(i).IsNull() ? QString() : query.Fields(i).AsString().trimmed();
    };
    // Keeps "no value" apart from 0, so that each field below chooses its own fallback: a position
    // becomes 0, while a sort order stays unset.
    auto intero = [&](const char *colonna) -> std::optional<int> {
        const int i = query.FieldIndex(QString::fromLatin1(colonna));
        if (i < 0 || query.Fields(i).IsNull())
            return std::nullopt;
        return int(query.Fields(i).AsInt64());
    };
    riga.NomeCampo = testo("NOMECAMPO");
    riga.NomeColonna = testo("NOMECOLONNA");
    riga.Origine = testo("ORIGINE");
    const int larghezza = query.FieldIndex(QStringLiteral("LARGHEZZA"));
    // The conversion drops any fraction: 80.9 gives 80. With no value, the width RigaAspetto
    // starts with is kept.
    if (larghezza >= 0 && !query.Fields(larghezza).IsNull())
        riga.Larghezza = int(query.Fields(larghezza).AsDouble());
    riga.Posizione = intero("POSIZIONE").value_or(0);
    riga.Ordinamento = intero("ORDINAMENTO");
    riga.Visibile = intero("VISIBILE").value_or(0) != 0;
    // The colour passes through a signed integer with its bits unchanged: 0x80000005 is stored as
    // -2147483643 and comes back as 0x80000005.
    riga.Colore = quint32(intero("COLORECOLONNA").value_or(0));
    return riga;
}

// The length comes from the description of the result, so the query must have been executed first.
// An absent column, or a length that is not positive, gives predefinita.
int dimensione(TIBSQL &query, const char *colonna, int predefinita)
{
    const int i = query.FieldIndex(QString::fromLatin1(colonna));
    if (i < 0)
        return predefinita;
    const int n = query.Columns().at(i).charLength();
    return n > 0 ? n : predefinita;
}

// Runs a select on the look table in a transaction of its own and returns its
// rows; with dimensioni, also the lengths of the text columns.
QList<RigaAspetto> righeDi(TIBDatabase &database, const QStringList &sql,
                           DimensioniAspetto *dimensioni)
{
    TIBTransaction transazione;
    transazione.SetDefaultDatabase(&database);
    transazione.StartTransaction();
    TIBSQL query;
    query.SetDatabase(&database);
    query.SetTransaction(&transazione);
    query.SQL() = sql;
    query.ExecQuery();
    // Done before the rows are read, so the sizes are filled in even when the layout has no rows.
    if (dimensioni) {
        dimensioni->NomeCampo = dimensione(query, "NOMECAMPO", 25);
        dimensioni->NomeColonna = dimensione(query, "NOMECOLONNA", 25);
        dimensioni->Origine = dimensione(query, "ORIGINE", 50);
    }
    QList<RigaAspetto> righe;
    while (!query.Eof()) {
        righe.append(rigaCorrente(query));
        query.Next();
    }
    // The cursor is closed before the transaction it reads in is ended.
    query.Close();
    transazione.Commit();
    return righe;
}

} // namespace

// The database is kept by reference and must outlive this object.
ArchivioAspetto::ArchivioAspetto(TIBDatabase &database, const QString &tabella, int progetto,
                                 int situazione, int utente)
    : m_database(database), m_tabella(tabella), m_progetto(progetto), m_situazione(situazione),
      m_utente(utente)
{
}

// The table name is part of the statement's text, since SQL takes no parameter in its place.
QString ArchivioAspetto::TabellaTraVirgolette() const
{
    return quoteIdentifier(m_tabella);
}

// The keys are integers, so they go into the text without quotes: situation 3, user 7 and project
// 1 give "WHERE (CodiceSituazione=3)", "AND (CodiceUtente=7)", "AND (CodiceProgetto=1)".
QStringList ArchivioAspetto::RigheChiave() const
{
    return {QStringLiteral("WHERE (CodiceSituazione=%1)").arg(m_situazione),
            QStringLiteral("AND (CodiceUtente=%1)").arg(m_utente),
            QStringLiteral("AND (CodiceProgetto=%1)").arg(m_progetto)};
}

// The key lines already open the WHERE, so a further condition in altreRighe has to begin with
// AND.
QList<RigaAspetto> ArchivioAspetto::Leggi(const QStringList &altreRighe,
                                          DimensioniAspetto *dimensioni) const
{
    return righeDi(m_database,
                   QStringList{QStringLiteral("SELECT * FROM ") + TabellaTraVirgolette()}
                       + RigheChiave() + altreRighe,
                   dimensioni);
}

// An empty list is valid: the old rows are deleted and the layout is left with none.
void ArchivioAspetto::Riscrivi(const QList<RigaAspetto> &righe) const
{
    TIBTransaction transazione;
    transazione.SetDefaultDatabase(&m_database);
    transazione.StartTransaction();
    try {
        TIBSQL cancella;
        cancella.SetDatabase(&m_database);
        cancella.SetTransaction(&transazione);
        cancella.SQL() << QStringLiteral("DELETE FROM ") + TabellaTraVirgolette() << RigheChiave();
        cancella.ExecQuery();

        TIBSQL inserisci;
        inserisci.SetDatabase(&m_database);
        inserisci.SetTransaction(&transazione);
        inserisci.SQL() << QStringLiteral("INSERT INTO ") + TabellaTraVirgolette() + QStringLiteral("(")
                        << QStringLiteral("CODICEPROGETTO,") << QStringLiteral("CODICESITUAZIONE,")
                        << QStringLiteral("CODICEUTENTE,") << QStringLiteral("NOMECAMPO,")
                        << QStringLiteral("LARGHEZZA,") << QStringLiteral("POSIZIONE,")
                        << QStringLiteral("NOMECOLONNA,") << QStringLiteral("ORDINAMENTO,")
                        << QStringLiteral("VISIBILE,") << QStringLiteral("COLORECOLONNA,")
                        << QStringLiteral("ORIGINE") << QStringLiteral(")")
                        << QStringLiteral("VALUES(") << QStringLiteral("%1,").arg(m_progetto)
                        << QStringLiteral("%1,").arg(m_situazione)
                        << QStringLiteral("%1,").arg(m_utente) << QStringLiteral(":NOMECAMPO,")
                        << QStringLiteral(":LARGHEZZA,") << QStringLiteral(":POSIZIONE,")
                        << QStringLiteral(":NOMECOLONNA,") << QStringLiteral(":ORDINAMENTO,")
                        << QStringLiteral(":VISIBILE,") << QStringLiteral(":COLORECOLONNA,")
                        << QStringLiteral(":ORIGINE") << QStringLiteral(")");
        // Prepared once and run for each row. Every pass sets all eight parameters, with Clear for
        // a missing sort order, so no value depends on the row before.
        inserisci.Prepare();
        for (const RigaAspetto &riga : righe) {
            inserisci.ParamByName(QStringLiteral("NOMECAMPO")).SetAsString(riga.NomeCampo);
            inserisci.ParamByName(QStringLiteral("LARGHEZZA")).SetAsInteger(riga.Larghezza);
            inserisci.ParamByName(QStringLiteral("POSIZIONE")).SetAsInteger(riga.Posizione);
            inserisci.ParamByName(QStringLiteral("NOMECOLONNA")).SetAsString(riga.NomeColonna);
            if (riga.Ordinamento)
                inserisci.ParamByName(QStringLiteral("ORDINAMENTO")).SetAsInteger(*riga.Ordinamento);
            else
                inserisci.ParamByName(QStringLiteral("ORDINAMENTO")).Clear();
            inserisci.ParamByName(QStringLiteral("VISIBILE")).SetAsInteger(riga.Visibile ? 1 : 0);
            inserisci.ParamByName(QStringLiteral("COLORECOLONNA")).SetAsInteger(int(riga.Colore));
            inserisci.ParamByName(QStringLiteral("ORIGINE")).SetAsString(riga.Origine);
            inserisci.ExecQuery();
        }
        transazione.Commit();
    } catch (...) {
        // Both statements are local to the try block and already destroyed here. The rollback is
        // tried only while the transaction is still open, then the original exception goes on to
        // the caller.
        if (transazione.InTransaction())
            transazione.Rollback();
        throw;
    }
}

} // namespace korvaf
