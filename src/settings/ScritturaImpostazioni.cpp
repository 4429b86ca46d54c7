/*
 * Stores a group of settings in one go and returns the message for the user, empty on success. The
 * texts are checked first, then written through a local transaction, separate from the context's
 * own; exceptions from the write end here as text.
 */
#include "settings/ScritturaImpostazioni.h"

#include "context/callcontext/TTabXForm.h"
#include "platform/firebird/RifiutoIstruzione.h"
#include "platform/firebird/TIBDatabase.h"
#include "platform/firebird/TIBTransaction.h"
#include "settings/ErroreScrittura.h"

namespace korvaf {

QString ScriviImpostazioni(TTabXForm &TabX, const QList<ValoreImpostazione> &Valori)
{
    TIBDatabase &database = *TabX.IBDatabase1;
    for (const ValoreImpostazione &v : Valori) {
        // The whole list is checked before anything starts, so a bad third value leaves the first
        // two unwritten too.
        if (const char32_t c = CarattereNonMemorizzabile(v.Valore, database.Encoding()))
            return QStringLiteral("Impossibile salvare: ")
                   + CausaCarattereNonMemorizzabile(v.Etichetta.isEmpty() ? v.Nome : v.Etichetta, c)
                   + QStringLiteral("\nNessun valore è stato salvato.");
    }
    TIBTransaction scrittura;
    scrittura.SetDefaultDatabase(&database);
    scrittura.SetParams({QStringLiteral("isc_tpb_read_committed"),
                         QStringLiteral("isc_tpb_rec_version"), QStringLiteral("isc_tpb_nowait")});
    // Commit is inside the block as well, so a failure there is reported like a failed write.
    try {
        scrittura.StartTransaction();
        for (const ValoreImpostazione &v : Valori) {
            ScriviValoreTabXInTransazione(database, scrittura, v.Colonna, v.Nome, v.Valore, false,
                                          TabX.GetNumUser());
        }
        scrittura.Commit();
    } catch (const std::exception &e) {
        // A rollback that fails must not replace e, the error the message is about.
        try {
            if (scrittura.InTransaction())
                scrittura.Rollback();
        } catch (const std::exception &) {
            // A lost connection has undone the work already.
        }
        return (ColpaDelProgramma(e) ? QStringLiteral("Errore interno: ") : QStringLiteral("Errore: "))
               + CausaRifiuto(e) + QStringLiteral("\nNessun valore è stato salvato.");
    }
    return {};
}

} // namespace korvaf
