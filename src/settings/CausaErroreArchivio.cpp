/*
 * Turns database failures into sentences for the user. An exception is first tried against the
 * shared wording for refused statements, then against a list of error codes, and falls back on the
 * raw text when neither knows it. ConCausa puts the sentence under a message, while
 * PreparaTabelleGriglia applies the wording of refusals to a failure in preparing the grid tables.
 */
#include "settings/CausaErroreArchivio.h"

#include "context/gridtables/CheckDEZTables.h"
#include "platform/firebird/EIBError.h"
#include "platform/firebird/RifiutoIstruzione.h"
#include "platform/firebird/TIBTransaction.h"
#include "settings/ErroreScrittura.h"

#include <ibase.h>
#include <iberror.h>

namespace korvaf {

// One failure can carry several codes, and the first test that matches decides the sentence. The
// order of the tests is therefore part of the result, with the more telling causes ahead of the
// general ones.
QString CausaErroreArchivio(const QList<qint64> &Codici, const QString &Testo)
{
    const auto ha = [&Codici](qint64 codice) { return Codici.contains(codice); };
    if (ha(isc_read_only_database))
        return QStringLiteral("l'archivio è aperto in sola lettura: non è possibile modificarlo.");
    if (ha(isc_lock_conflict) || ha(isc_update_conflict) || ha(isc_deadlock))
        return QStringLiteral("il record è in uso o è stato modificato da un altro utente.");
    if (ha(isc_transliteration_failed))
        return QStringLiteral("il testo contiene caratteri che l'archivio non può memorizzare.");
    if (ha(isc_string_truncation))
        return QStringLiteral("un testo è più lungo di quanto il suo campo ammetta.");
    // Firebird also sends this general code along with a failed transliteration or a text too
    // long, so it must be tested after those two; placed earlier, it would report a long text as a
    // number out of range.
    if (ha(isc_arith_except))
        return QStringLiteral("un numero è fuori dai limiti del suo campo.");
    if (ha(isc_check_constraint))
        return QStringLiteral("un valore non rispetta le regole della tabella.");
    if (ha(isc_unique_key_violation) || ha(isc_no_dup))
        return QStringLiteral("un record con la stessa chiave è già presente nell'archivio.");
    if (ha(isc_no_priv))
        return QStringLiteral("l'utente non ha i permessi per modificare l'archivio.");
    if (ha(isc_network_error) || ha(isc_net_read_err) || ha(isc_att_shutdown))
        return QStringLiteral("la connessione all'archivio si è interrotta.");
    return QStringLiteral("errore del database: ") + Testo;
}

QString CausaErroreArchivio(const std::exception &Errore)
{
    if (const auto *e = dynamic_cast<const EIBError *>(&Errore)) {
        const QList<qint64> &codici = e->ErrorCodes();
        // A read-only archive or a lock conflict takes precedence over a refusal: the codes then
        // choose the sentence, even if CausaRifiutoIstruzione has one to offer.
        const bool occupato = codici.contains(isc_read_only_database) || e->IsLockConflict();
        if (const QString rifiuto = CausaRifiutoIstruzione(Errore); !occupato && !rifiuto.isEmpty())
            return rifiuto;
        return CausaErroreArchivio(codici, e->Message());
    }
    // Anything that is not an EIBError has no codes to look up, so its own text is shown, read as
    // UTF-8.
    return QStringLiteral("errore imprevisto: ") + QString::fromUtf8(Errore.what());
}

QString ConCausa(const QString &Testo, const std::exception &Errore)
{
    return Testo + QLatin1Char('\r') + CausaErroreArchivio(Errore);
}

void PreparaTabelleGriglia(TIBDatabase &Database, TIBTransaction &Transazione)
{
    try {
        CheckDEZTables(Database, Transazione);
    } catch (const std::exception &e) {
        // Ends the failed work before raising, so the caller is not left with a half-used
        // transaction.
        if (Transazione.InTransaction())
            Transazione.Rollback();
        throw EIBError(ConCausaRifiuto(QStringLiteral("Errore interno: la finestra non può essere aperta: le "
                                                      "tabelle delle posizioni e delle griglie non possono "
                                                      "essere create nell'archivio."),
                                       e));
    }
    // On a normal return the transaction is active, whether or not CheckDEZTables left it so, and
    // the caller can read at once.
    if (!Transazione.InTransaction())
        Transazione.StartTransaction();
}

} // namespace korvaf
