/*
 * Chooses one Italian sentence for an exception by testing the engine's codes in a fixed order,
 * where the first match wins. Errors that are not the engine's keep their own text. Refused
 * statements, file faults and missing tables are left to helpers that return an empty string when
 * the case is not theirs, and what remains falls back to the engine's text on one line.
 */
#include "platform/firebird/CausaErrore.h"

#include "platform/firebird/CausaFileArchivio.h"
#include "platform/firebird/EIBError.h"
#include "platform/firebird/RifiutoIstruzione.h"

namespace korvaf {

namespace {

// Codes of the server's status vector (ibase.h).
constexpr qint64 kArithExcept = 335544321;
constexpr qint64 kConvertError = 335544334;
constexpr qint64 kNoDup = 335544349;
constexpr qint64 kForeignKey = 335544466;
constexpr qint64 kUniqueKeyViolation = 335544665;
constexpr qint64 kReadOnlyDatabase = 335544765;

// The server's text on one line ("Dynamic SQL Error" alone says nothing:
// what follows it does).
QString suUnaRiga(const QString &testo)
{
    QStringList righe;
    for (QString riga : testo.split(QLatin1Char('\n'))) {
        riga = riga.trimmed();
        // The engine starts continuation lines with a dash: "Dynamic SQL Error" and "-SQL error
        // code = -104" become "Dynamic SQL Error; SQL error code = -104". Dashes inside a line
        // stay.
        while (riga.startsWith(QLatin1Char('-')))
            riga.remove(0, 1);
        if (!riga.isEmpty())
            righe << riga;
    }
    return righe.join(QStringLiteral("; "));
}

} // namespace

bool ModificatoDaAltri(const std::exception &Errore)
{
    const auto *ib = dynamic_cast<const EIBError *>(&Errore);
    return ib && ib->IsLockConflict();
}

QString CausaErrore(const std::exception &Errore)
{
    const auto *ib = dynamic_cast<const EIBError *>(&Errore);
    const QString testo = ib ? ib->Message() : QString::fromUtf8(Errore.what());
    // Without an engine code there is nothing to classify, so the message stands without the
    // "errore dell'archivio" heading.
    if (!ib || ib->IBErrorCode() == 0)
        return suUnaRiga(testo);
    if (ib->IsLockConflict())
        return QStringLiteral("il record è stato modificato da un altro utente nel frattempo.");
    if (ib->HasErrorCode(kUniqueKeyViolation) || ib->HasErrorCode(kNoDup))
        return QStringLiteral("esiste già un record con lo stesso valore della chiave.");
    // Asked before the conversion and arithmetic codes, so its answer wins when a status carries
    // both. Firebird also reports string truncation under the arithmetic code, and the sentence
    // about numbers below must only be reached when this gives nothing.
    if (const QString rifiuto = CausaRifiutoIstruzione(Errore); !rifiuto.isEmpty())
        return rifiuto;
    if (ib->HasErrorCode(kConvertError))
        return QStringLiteral("un valore non è del tipo del suo campo (un testo in un campo "
                              "numerico o una data non valida).");
    if (ib->HasErrorCode(kArithExcept))
        return QStringLiteral("un numero è fuori dai limiti del suo campo.");
    if (ib->HasErrorCode(kForeignKey))
        return QStringLiteral("il record è collegato ad altri dati dell'archivio, o rimanda a dati "
                              "che non esistono.");
    if (ib->HasErrorCode(kReadOnlyDatabase))
        return QStringLiteral("l'archivio è in sola lettura.");
    if (const QString file = CausaFileArchivio(*ib); !file.isEmpty())
        return file;
    if (const QString tabella = CausaTabellaAssente(*ib); !tabella.isEmpty())
        return tabella;
    return QStringLiteral("errore dell'archivio: ") + suUnaRiga(testo);
}

} // namespace korvaf
