#pragma once

#include "grid/RigheAspetto.h"

#include <QString>
#include <QStringList>

namespace korvaf {

class TIBDatabase;

// The rows of one grid layout (project, situation, user) in the layout
// table of the settings database. Each operation runs in a transaction of
// its own, created and ended within it, so that it never commits the
// work of the grid's data.
class ArchivioAspetto
{
public:
    ArchivioAspetto(TIBDatabase &database, const QString &tabella, int progetto, int situazione,
                    int utente);

    // The layout's rows: "SELECT * FROM" the table, the three key lines,
    // then `altreRighe` (further conditions, an ORDER BY). The declared
    // sizes of the text columns go to `dimensioni` when given.
    QList<RigaAspetto> Leggi(const QStringList &altreRighe = {},
                             DimensioniAspetto *dimensioni = nullptr) const;
    // Deletes the layout's rows and inserts `righe`, committing after the
    // last insert; a failure rolls everything back and raises.
    void Riscrivi(const QList<RigaAspetto> &righe) const;

    // "WHERE (CodiceSituazione=...)", "AND (CodiceUtente=...)", "AND
    // (CodiceProgetto=...)".
    QStringList RigheChiave() const;
    QString TabellaTraVirgolette() const;

private:
    TIBDatabase &m_database;
    QString m_tabella;
    int m_progetto;
    int m_situazione;
    int m_utente;
};

} // namespace korvaf
