/*
 * Builds and runs the statements that insert, change, delete and look up one row of a table, using
 * the columns read from the catalogue. Typed values enter the statement text through
 * PrepareString, while the values that identify a row are bound as parameters. A change or
 * deletion first obtains its condition, then executes and commits on the main transaction; an
 * exception on the way rolls that transaction back. A row that is missing or cannot be told from
 * others is reported through EsitoScrittura instead of an exception.
 */
#include "tableforms/ComandiRecord.h"
#include "platform/firebird/SqlIdentifier.h"

#include "tableforms/LiteraliSQL.h"

#include "platform/firebird/Generators.h"
#include "platform/firebird/RifiutoIstruzione.h"
#include "platform/firebird/TIBDatabase.h"
#include "platform/firebird/TIBSQL.h"
#include "platform/firebird/TIBTransaction.h"

namespace korvaf {

namespace {

// Shared by the code that writes a condition and the code that binds it, so K0 is the first entry
// of Valori, K1 the second.
QString nomeParametro(int indice)
{
    return QStringLiteral("K%1").arg(indice);
}

// A field the row lacks gives an invalid QVariant, which CondizioneSuCampi treats as null.
QVariant valoreDi(const RigaTabella &Riga, const QString &Campo)
{
    for (const ValoreCampo &valore : Riga)
        if (valore.Nome.compare(Campo, Qt::CaseInsensitive) == 0)
            return valore.Valore;
    return {};
}

void legaParametri(TIBSQL &sql, const QList<QVariant> &Valori)
{
    for (int i = 0; i < Valori.size(); ++i)
        sql.ParamByName(nomeParametro(i)).SetValue(Valori.at(i));
}

// A typed text the archive cannot take is refused naming its field before
// any statement: the engine would name neither the field nor the character.
void controllaTesti(TIBTransaction &Transazione, const QList<CampoTabella> &Campi,
                    const TestiCampi &Testi)
{
    const TextEncoding codifica = Transazione.DefaultDatabase()->Encoding();
    for (const CampoTabella &campo : Campi) {
        const auto testo = Testi.constFind(campo.Nome);
        // Computed columns and columns with no typed text are skipped; a length of 0 means no
        // limit.
        if (!campo.Calcolato && testo != Testi.cend())
            ControllaTestoCampo(campo.Nome, *testo, codifica, campo.LunghezzaTesto());
    }
}

// Does not execute: parameters can be bound only after the text is set, so legaParametri comes
// between this and ExecQuery.
void preparaSu(TIBSQL &sql, TIBTransaction &Transazione, const QStringList &Righe)
{
    if (!Transazione.InTransaction())
        Transazione.StartTransaction();
    sql.SetDatabase(Transazione.DefaultDatabase());
    sql.SetTransaction(&Transazione);
    sql.SQL() = Righe;
}

} // namespace

QStringList TestoInsert(const QString &NomeTabella, const QList<CampoTabella> &Campi,
                        const TestiCampi &Testi)
{
    QList<CampoTabella> scritti;
    for (const CampoTabella &campo : Campi)
        if (!campo.Calcolato)
            scritti << campo;
    QStringList righe;
    // Without a column list the values go by position, so Campi must be the whole table in field
    // order. A computed column forces the list: with ID, NOME and a computed TOTALE, only ID and
    // NOME are named.
    if (scritti.size() == Campi.size()) {
        righe << QStringLiteral("INSERT INTO ") + quoteIdentifier(NomeTabella) + QStringLiteral(" VALUES(");
    } else {
        QStringList colonne;
        for (const CampoTabella &campo : scritti)
            colonne << quoteIdentifier(campo.Nome);
        righe << QStringLiteral("INSERT INTO ") + quoteIdentifier(NomeTabella) + QStringLiteral(" (")
                     + colonne.join(QLatin1Char(',')) + QStringLiteral(") VALUES(");
    }
    for (int i = 0; i < scritti.size(); ++i) {
        const CampoTabella &campo = scritti.at(i);
        // A column with no entry in Testi still gets a value, made from a default text, to keep
        // the count equal to the columns.
        QString riga = PrepareString(Testi.value(campo.Nome), campo.Tipo);
        if (i + 1 < scritti.size())
            riga += QLatin1Char(',');
        righe << riga;
    }
    righe << QStringLiteral(")");
    return righe;
}

// The text has no WHERE, which the caller must add or the statement would touch the whole table.
// With A "1" and B "2" before, A "1" and B "3" after, only B is assigned.
QStringList TestoUpdate(const QString &NomeTabella, const QList<CampoTabella> &Campi,
                        const TestiCampi &Prima, const TestiCampi &Dopo)
{
    QStringList assegnazioni;
    for (const CampoTabella &campo : Campi) {
        if (campo.Calcolato || !Dopo.contains(campo.Nome))
            continue;
        const QString testo = Dopo.value(campo.Nome);
        // A column absent from Prima counts as changed.
        if (Prima.contains(campo.Nome) && Prima.value(campo.Nome) == testo)
            continue;
        assegnazioni << quoteIdentifier(campo.Nome) + QLatin1Char('=') + PrepareString(testo, campo.Tipo);
    }
    // An UPDATE needs at least one assignment; the empty list tells Modifica there is nothing to
    // write.
    if (assegnazioni.isEmpty())
        return {};
    QStringList righe{QStringLiteral("UPDATE ") + quoteIdentifier(NomeTabella) + QStringLiteral(" SET ")};
    for (int i = 0; i < assegnazioni.size(); ++i)
        righe << assegnazioni.at(i) + (i + 1 < assegnazioni.size() ? QStringLiteral(",") : QString());
    return righe;
}

CondizioneRiga CondizioneSuCampi(const QStringList &Campi, const RigaTabella &Riga)
{
    CondizioneRiga condizione;
    for (const QString &campo : Campi) {
        const QVariant valore = valoreDi(Riga, campo);
        // In SQL a comparison with NULL is never true, so a null needs IS NULL and takes no
        // parameter.
        if (valore.isNull()) {
            condizione.Righe << quoteIdentifier(campo) + QStringLiteral(" IS NULL");
        } else {
            // Numbered by the values bound so far, not by field: A=5, B null, C=7 gives A = :K0, B
            // IS NULL, C = :K1, with Valori holding 5 and 7.
            condizione.Righe << quoteIdentifier(campo) + QStringLiteral(" = :")
                                    + nomeParametro(condizione.Valori.size());
            condizione.Valori << valore;
        }
    }
    return condizione;
}

ComandiRecord::ComandiRecord(TIBTransaction &Principale, TIBTransaction &NoWait,
                             const QString &NomeTabella)
    : m_principale(Principale), m_noWait(NoWait), m_nomeTabella(NomeTabella)
{
}

QList<CampoTabella> ComandiRecord::Campi()
{
    if (!m_principale.InTransaction())
        m_principale.StartTransaction();
    return LeggiCampiTabella(m_principale, m_nomeTabella);
}

QStringList ComandiRecord::CampiChiave()
{
    if (!m_principale.InTransaction())
        m_principale.StartTransaction();
    return GetCampiChiavePrimaria(m_principale, m_nomeTabella);
}

// With a primary key, Fatto only means the condition is built; whether the row still exists shows
// when the statement runs. Without one the row is searched for here and pinned by its RDB$DB_KEY.
// The output argument is filled only on Fatto, and must be used in the same transaction, as a
// DB_KEY is not guaranteed beyond it.
EsitoScrittura ComandiRecord::Condizione(TIBTransaction &Transazione, const RigaTabella &Riga,
                                         CondizioneRiga &Condizione)
{
    if (!Transazione.InTransaction())
        Transazione.StartTransaction();
    const QStringList chiave = LeggiChiavePrimaria(Transazione, m_nomeTabella);
    if (!chiave.isEmpty()) {
        Condizione = CondizioneSuCampi(chiave, Riga);
        return EsitoScrittura::Fatto;
    }
    // No key: the row is the one whose columns hold the values shown.
    QStringList confrontabili;
    bool conBlob = false;
    for (const CampoTabella &campo : LeggiCampiTabella(Transazione, m_nomeTabella)) {
        if (campo.Tipo == QLatin1String("BLOB"))
            conBlob = true;
        else
            confrontabili << campo.Nome;
    }
    const CondizioneRiga perValori = CondizioneSuCampi(confrontabili, Riga);
    TIBSQL sql;
    // The 1=1 serves a table with only BLOB columns, which leaves nothing to compare.
    preparaSu(sql, Transazione,
              {QStringLiteral("SELECT RDB$DB_KEY FROM ") + quoteIdentifier(m_nomeTabella)
                   + QStringLiteral(" WHERE ")
                   + (perValori.Righe.isEmpty() ? QStringLiteral("1=1")
                                                : perValori.Righe.join(QStringLiteral(" AND ")))});
    legaParametri(sql, perValori.Valori);
    QList<QByteArray> chiaviRiga;
    // Two rows are enough to know that the match is not unique.
    for (sql.ExecQuery(); !sql.Eof() && chiaviRiga.size() < 2; sql.Next())
        chiaviRiga << sql.Fields(0).AsBytes();
    sql.Close();
    if (chiaviRiga.isEmpty())
        return EsitoScrittura::NessunaRiga;
    // Rows equal in every column are one and the same record to the user;
    // rows that may differ only in a BLOB are not.
    if (chiaviRiga.size() > 1 && conBlob)
        return EsitoScrittura::Indistinguibile;
    Condizione.Righe = {QStringLiteral("RDB$DB_KEY = :K0")};
    // Among wholly equal rows the first one found is taken, so a deletion removes one copy and
    // leaves the others.
    Condizione.Valori = {QVariant(chiaviRiga.first())};
    return EsitoScrittura::Fatto;
}

// The deduced return type lets one wrapper serve both void and EsitoScrittura work, and requires
// this definition to precede its callers. Only an exception rolls back; an outcome such as
// NessunaRiga returns with the transaction still open.
template <typename Lavoro>
auto ComandiRecord::AnnullaSeFallisce(Lavoro lavoro)
{
    try {
        return lavoro();
    } catch (...) {
        if (m_principale.InTransaction())
            m_principale.RollbackRetaining();
        throw;
    }
}

EsitoScrittura ComandiRecord::Scrivi(const QStringList &Righe, const QList<QVariant> &Valori)
{
    TIBSQL sql;
    preparaSu(sql, m_principale, Righe);
    legaParametri(sql, Valori);
    sql.ExecQuery();
    // No row matched, so there is nothing to commit.
    if (sql.RowsAffected() == 0)
        return EsitoScrittura::NessunaRiga;
    // Makes the change permanent yet keeps the transaction open for the next command.
    m_principale.CommitRetaining();
    return EsitoScrittura::Fatto;
}

void ComandiRecord::Inserisci(const TestiCampi &Testi)
{
    AnnullaSeFallisce([&] {
        const QList<CampoTabella> campi = Campi();
        controllaTesti(m_principale, campi, Testi);
        const QStringList righe = TestoInsert(m_nomeTabella, campi, Testi);
        TIBSQL sql;
        preparaSu(sql, m_principale, righe);
        // The values are already in the text and none is bound, so the statement is not searched
        // for parameters.
        sql.SetParamCheck(false);
        sql.ExecQuery();
        m_principale.CommitRetaining();
    });
}

// Riga must hold the values as stored, not as typed: when a key field itself is edited, the old
// key is what finds the row.
EsitoScrittura ComandiRecord::Modifica(const RigaTabella &Riga, const TestiCampi &Prima,
                                       const TestiCampi &Dopo)
{
    return AnnullaSeFallisce([&] {
        const QList<CampoTabella> campi = Campi();
        // Only changed texts are checked, by the same test as TestoUpdate, so an untouched field
        // cannot block the save.
        TestiCampi cambiati;
        for (auto it = Dopo.cbegin(); it != Dopo.cend(); ++it)
            if (!Prima.contains(it.key()) || Prima.value(it.key()) != it.value())
                cambiati.insert(it.key(), it.value());
        controllaTesti(m_principale, campi, cambiati);
        QStringList righe = TestoUpdate(m_nomeTabella, campi, Prima, Dopo);
        // With nothing changed the answer is Fatto, without checking that the row still exists.
        if (righe.isEmpty())
            return EsitoScrittura::Fatto;
        CondizioneRiga condizione;
        const EsitoScrittura esito = Condizione(m_principale, Riga, condizione);
        if (esito != EsitoScrittura::Fatto)
            return esito;
        // The SET part uses no parameters, so the condition's numbering can start at K0.
        righe << QStringLiteral(" WHERE ") << condizione.Righe.join(QStringLiteral(" AND "));
        return Scrivi(righe, condizione.Valori);
    });
}

EsitoScrittura ComandiRecord::Rileggi(const RigaTabella &Riga)
{
    // Ends what an earlier call left open, since under snapshot isolation an old transaction would
    // not see later commits. The new one stays open on return.
    if (m_noWait.InTransaction())
        m_noWait.Rollback();
    m_noWait.StartTransaction();
    CondizioneRiga condizione;
    const EsitoScrittura esito = Condizione(m_noWait, Riga, condizione);
    if (esito != EsitoScrittura::Fatto)
        return esito;
    TIBSQL sql;
    preparaSu(sql, m_noWait,
              {QStringLiteral("SELECT COUNT(*) FROM ") + quoteIdentifier(m_nomeTabella)
               + QStringLiteral(" WHERE ") + condizione.Righe.join(QStringLiteral(" AND "))});
    legaParametri(sql, condizione.Valori);
    sql.ExecQuery();
    // COUNT(*) always returns one row, so the field is read without testing Eof.
    const qint64 righe = sql.Fields(0).AsInt64();
    sql.Close();
    return righe > 0 ? EsitoScrittura::Fatto : EsitoScrittura::NessunaRiga;
}

EsitoScrittura ComandiRecord::Elimina(const RigaTabella &Riga)
{
    return AnnullaSeFallisce([&] {
        CondizioneRiga condizione;
        const EsitoScrittura esito = Condizione(m_principale, Riga, condizione);
        if (esito != EsitoScrittura::Fatto)
            return esito;
        return Scrivi({QStringLiteral("DELETE FROM ") + quoteIdentifier(m_nomeTabella)
                           + QStringLiteral(" WHERE ")
                           + condizione.Righe.join(QStringLiteral(" AND "))},
                      condizione.Valori);
    });
}

} // namespace korvaf
