#pragma once

#include "context/firebird/DBRecordLocker.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace korvaf {

class TIBDatabase;
class TIBTransaction;

// What the insert/edit page gives for one base path.
struct DatiPercorsoBase
{
    QString Descrizione;
    QString Percorso;
    bool Scanner = false;
    bool StoricoImmDoc = false;
};

// The writes of the base paths editor on PERCORSIBASE and the row lock
// that guards an insert or an edit. The lock is the locker's dummy update
// in Blocco (a concurrency, nowait transaction): it is held from Nuovo or
// Blocca until Memorizza succeeds, Annulla or Rilascia; the row is written
// in Blocco itself, so that nobody changes it between the lock and the
// write. Every value goes as a statement parameter.
class ArchivioPercorsiBase
{
public:
    ArchivioPercorsiBase(TIBDatabase &Database, TIBTransaction &Principale,
                         TIBTransaction &Blocco);

    // A new ID from IDPERCORSIBASECOUNTER, the row with only its ID
    // inserted and committed (so that other users see it), then locked as
    // Blocca does. Raises when the generator or the insert fails; the
    // lock's result (TDBRecordLocker's codes) otherwise, with the ID.
    struct Nuovo
    {
        QString ID;
        int Blocco = TDBRecordLocker::Errore;
    };
    Nuovo NuovoRecord();

    // Blocco restarted (a fresh view, any lock left released) and the row
    // ID locked: TDBRecordLocker's 2 locked, 1 busy, 0 no such row,
    // 3 another failure (UltimoErrore). Never raises.
    int Blocca(const QString &ID);
    const QString &UltimoErrore() const { return m_locker.UltimoErrore(); }
    // That failure in plain words.
    QString UltimaCausa() const;
    // Testo (a message starting "Errore interno"), a line break and the
    // last failure's cause, as ConCausaRifiuto words them.
    QString ConUltimaCausa(const QString &Testo) const;

    // The row as Blocco sees it (after Blocca: as it is now), nothing when
    // it is not there. Raises on a database error.
    std::optional<DatiPercorsoBase> Leggi(const QString &ID);

    // Writes the row in Blocco and commits it, which ends the lock. On a
    // failure (raised) Blocco stays as it was, still holding the lock, so
    // that a retry can store the row. A row not found raises as well.
    void Memorizza(const QString &ID, const DatiPercorsoBase &Dati);
    // Leaves an insert or an edit: the provisional row of an insert deleted
    // in Blocco (committed), the lock released. Raises when the delete
    // fails (Blocco is then rolled back).
    void Annulla(const QString &ID, bool Inserimento);
    // Deletes the row locked by Blocca with its situations, in Blocco,
    // committed. Raises (Blocco rolled back) on a failure or when the row
    // was not there.
    void Elimina(const QString &ID);
    // Releases the lock (Blocco rolled back).
    void Rilascia();

    // The statements, for the tests and for the rules they keep.
    static QStringList IstruzioneNuovo();
    static QStringList IstruzioneMemorizza();
    static QStringList IstruzioneEliminaSituazioni();
    static QStringList IstruzioneElimina();

    // The description as it is stored: every apostrophe an acute accent,
    // NULL (an invalid value) when empty.
    static QVariant ValoreDescrizione(const QString &Descrizione);

private:
    qint64 Esegui(TIBTransaction &Transazione, const QStringList &Righe, const QString &ID,
                  const QList<QPair<QString, QVariant>> &Valori = {});

    TIBDatabase &m_database;
    TIBTransaction &m_principale;
    TIBTransaction &m_blocco;
    TDBRecordLocker m_locker;
};

} // namespace korvaf
