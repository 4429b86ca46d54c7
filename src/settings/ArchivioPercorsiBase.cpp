/*
 * Carries one base path row through insert, edit and delete while a second transaction holds its
 * lock. NuovoRecord commits a bare row in Principale and passes its ID to Blocca; Leggi,
 * Memorizza, Annulla and Elimina then work in Blocco, so they act on the row that transaction has
 * locked. A commit or rollback of Blocco ends the lock, which is why each way out of an edit goes
 * through one of them. The writes share Esegui, whose row count tells Memorizza and Elimina that
 * the row has vanished.
 */
#include "settings/ArchivioPercorsiBase.h"

#include "context/utilities/Istruzione.h"
#include "settings/CausaErroreArchivio.h"
#include "settings/ErroreScrittura.h"
#include "context/utilities/TextRoutines.h"
#include "platform/firebird/EIBError.h"
#include "platform/firebird/Generators.h"
#include "platform/firebird/TIBDatabase.h"
#include "platform/firebird/TIBSQL.h"
#include "platform/firebird/TIBSQLField.h"
#include "platform/firebird/TIBSQLParam.h"
#include "platform/firebird/TIBTransaction.h"

namespace korvaf {

namespace {

const QString kGeneratore = QStringLiteral("IDPERCORSIBASECOUNTER");

// Built for a statement that ran without error but touched no row, which the database itself does
// not report as a failure.
EIBError rigaMancante()
{
    return EIBError(QStringLiteral("il record non è più presente nell'archivio"));
}

} // namespace

ArchivioPercorsiBase::ArchivioPercorsiBase(TIBDatabase &Database, TIBTransaction &Principale,
                                           TIBTransaction &Blocco)
    : m_database(Database), m_principale(Principale), m_blocco(Blocco)
{
    // The locker is tied to Blocco once, here; each call of Blocca then supplies only the ID.
    // Locking in the same transaction that later writes keeps the row's own lock from blocking the
    // write.
    m_locker.SetDatabase(&Database);
    m_locker.SetTransazione(&Blocco);
    m_locker.SetNomeTabella(QStringLiteral("PERCORSIBASE"));
    m_locker.CampiChiave() << QStringLiteral("ID");
}

QStringList ArchivioPercorsiBase::IstruzioneNuovo()
{
    return {QStringLiteral("INSERT INTO PERCORSIBASE (ID) VALUES(:ID)")};
}

QStringList ArchivioPercorsiBase::IstruzioneMemorizza()
{
    return {QStringLiteral("UPDATE PERCORSIBASE SET"), QStringLiteral("DESCRIZIONE=:DESCRIZIONE,"),
            QStringLiteral("PERCORSO=:PERCORSO,"), QStringLiteral("SCANNER=:SCANNER"),
            QStringLiteral(",STORICOIMMDOC=:STORICOIMMDOC"), QStringLiteral("WHERE ID=:ID")};
}

QStringList ArchivioPercorsiBase::IstruzioneEliminaSituazioni()
{
    return {QStringLiteral("DELETE FROM PERCORSIBASESITUAZIONI"),
            QStringLiteral("WHERE IDPERCORSO=:ID")};
}

QStringList ArchivioPercorsiBase::IstruzioneElimina()
{
    return {QStringLiteral("DELETE FROM PERCORSIBASE"), QStringLiteral("WHERE ID=:ID")};
}

QVariant ArchivioPercorsiBase::ValoreDescrizione(const QString &Descrizione)
{
    // The description alone goes through this change; Memorizza stores the path exactly as given.
    return Descrizione.isEmpty() ? QVariant() : QVariant(ConAccentoAcuto(Descrizione));
}

// Binds ID apart from the other values, so each statement passed in must hold an :ID parameter. It
// neither commits nor rolls back: Elimina can therefore run two deletes as one unit, and the
// caller decides what a count of 0 means.
qint64 ArchivioPercorsiBase::Esegui(TIBTransaction &Transazione, const QStringList &Righe,
                                    const QString &ID,
                                    const QList<QPair<QString, QVariant>> &Valori)
{
    TIBSQL sql;
    preparaIstruzione(sql, m_database, Transazione, Righe);
    sql.ParamByName(QStringLiteral("ID")).SetAsString(ID);
    for (const auto &[nome, valore] : Valori)
        sql.ParamByName(nome).SetValue(valore);
    sql.ExecQuery();
    return sql.RowsAffected();
}

ArchivioPercorsiBase::Nuovo ArchivioPercorsiBase::NuovoRecord()
{
    m_database.CheckConnected();
    attivaTransazione(m_principale);
    Nuovo nuovo;
    // Firebird generators stand outside transaction control: a failed insert leaves a gap in the
    // numbers, and its ID is not handed out again.
    nuovo.ID = QString::number(GEN_ID(m_principale, kGeneratore, 1));
    try {
        Esegui(m_principale, IstruzioneNuovo(), nuovo.ID);
        m_principale.Commit();
    } catch (...) {
        // The failure may have come before the transaction was active or after it ended, so the
        // rollback is conditional.
        if (m_principale.InTransaction())
            m_principale.Rollback();
        throw;
    }
    // Locked only after the commit above, because Blocco is another transaction and could not see
    // an uncommitted row. If the lock is not obtained the row remains in the archive, and the
    // caller learns of it from the Blocco code returned with the ID.
    nuovo.Blocco = Blocca(nuovo.ID);
    return nuovo;
}

int ArchivioPercorsiBase::Blocca(const QString &ID)
{
    try {
        m_database.CheckConnected();
        // The restart must come before the lock: a concurrency transaction keeps the view it had
        // at its start, so an old one would miss rows committed since, such as the one NuovoRecord
        // has just inserted.
        riavviaTransazione(m_blocco);
        m_locker.ParamByName(QStringLiteral("ID")).SetAsString(ID);
    } catch (const std::exception &) {
        // A closed connection or a transaction that cannot start: the lock
        // is not taken, as when the locker itself fails.
        return TDBRecordLocker::Errore;
    }
    return m_locker.Lock();
}

QString ArchivioPercorsiBase::UltimaCausa() const
{
    return CausaErroreArchivio(m_locker.UltimiCodiciErrore(), m_locker.UltimoErrore());
}

QString ArchivioPercorsiBase::ConUltimaCausa(const QString &Testo) const
{
    // The locker keeps codes and text rather than an exception, so they are wrapped in an
    // EIBError, the form ConCausaRifiuto takes.
    return ConCausaRifiuto(Testo, EIBError(m_locker.UltimoErrore(), m_locker.UltimiCodiciErrore(), 0, 0, {}));
}

std::optional<DatiPercorsoBase> ArchivioPercorsiBase::Leggi(const QString &ID)
{
    TIBSQL sql;
    preparaIstruzione(sql, m_database, m_blocco,
                      {QStringLiteral("SELECT DESCRIZIONE,PERCORSO,SCANNER,STORICOIMMDOC"),
                       QStringLiteral("FROM PERCORSIBASE WHERE ID=:ID")});
    sql.ParamByName(QStringLiteral("ID")).SetAsString(ID);
    sql.ExecQuery();
    if (sql.Eof())
        return std::nullopt;
    DatiPercorsoBase dati;
    dati.Descrizione = sql.Fields(0).AsString();
    dati.Percorso = sql.Fields(1).AsString();
    // The flag is compared as text: only exactly "1" reads as true. Memorizza writes 1 or 0, so
    // what it stores reads back unchanged.
    dati.Scanner = sql.Fields(2).AsString() == QLatin1String("1");
    dati.StoricoImmDoc = sql.Fields(3).AsInteger() == 1;
    sql.Close();
    return dati;
}

void ArchivioPercorsiBase::Memorizza(const QString &ID, const DatiPercorsoBase &Dati)
{
    const qint64 righe =
        Esegui(m_blocco, IstruzioneMemorizza(), ID,
               {{QStringLiteral("DESCRIZIONE"), ValoreDescrizione(Dati.Descrizione)},
                {QStringLiteral("PERCORSO"), Dati.Percorso},
                {QStringLiteral("SCANNER"), Dati.Scanner ? 1 : 0},
                {QStringLiteral("STORICOIMMDOC"), Dati.StoricoImmDoc ? 1 : 0}});
    // Raised before the commit is tried and outside the try block, so Blocco is left open for the
    // caller to end with Rilascia or Annulla.
    if (righe == 0)
        throw rigaMancante();
    try {
        m_blocco.Commit();
    } catch (...) {
        // What the commit could not store is lost with the transaction; the
        // row is locked again, so that a retry finds it as before.
        if (m_blocco.InTransaction())
            m_blocco.Rollback();
        Blocca(ID);
        throw;
    }
}

void ArchivioPercorsiBase::Annulla(const QString &ID, bool Inserimento)
{
    // An edit has written nothing that needs undoing, so a rollback is enough. An insert's row was
    // already committed by NuovoRecord and would survive a rollback; it has to be deleted and the
    // delete committed.
    if (!Inserimento) {
        Rilascia();
        return;
    }
    try {
        // The row count is ignored: a provisional row that is already gone is the result wanted.
        Esegui(m_blocco, IstruzioneElimina(), ID);
        m_blocco.Commit();
    } catch (...) {
        Rilascia();
        throw;
    }
}

void ArchivioPercorsiBase::Elimina(const QString &ID)
{
    try {
        // Situations go first, while the path row they refer to still exists. If that row then
        // proves missing, the exception raised inside the try block rolls their delete back too.
        Esegui(m_blocco, IstruzioneEliminaSituazioni(), ID);
        if (Esegui(m_blocco, IstruzioneElimina(), ID) == 0)
            throw rigaMancante();
        m_blocco.Commit();
    } catch (...) {
        Rilascia();
        throw;
    }
}

// Does nothing when Blocco is not active, so it can follow a commit or an earlier release. It does
// not raise an error of the rollback, which lets the handlers of Annulla and Elimina pass on the
// original one.
void ArchivioPercorsiBase::Rilascia()
{
    if (m_blocco.InTransaction()) {
        try {
            m_blocco.Rollback();
        } catch (...) {
            // A connection gone has released the lock with it.
        }
    }
}

} // namespace korvaf
