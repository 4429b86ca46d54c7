/*
 * Explains failures that lie in the database file or in a table it lacks, using the engine's
 * codes, the system's error number and, where neither is enough, the wording of the message.
 * CausaFileArchivio() and CausaTabellaAssente() return an empty string for cases that are not
 * theirs, and GuastoDelFileArchivio() relies on that to sort errors. FileDellErrore() supplies the
 * path for both the sentences and the checks on disk.
 */
#include "platform/firebird/CausaFileArchivio.h"

#include "platform/firebird/EIBError.h"

#include <QFileInfo>
#include <QLoggingCategory>
#include <QRegularExpression>

#include <ibase.h>
#include <iberror.h>

#include <cerrno>

namespace korvaf {

Q_LOGGING_CATEGORY(registroArchivio, "korvaf.archivio")

namespace {

// EROFS, a read-only file system, counts as a refusal too: for the user the outcome is the same as
// missing rights.
bool permessoNegato(int errore)
{
    return errore == EACCES || errore == EPERM || errore == EROFS;
}

bool ha(const EIBError &Errore, const char *testo)
{
    return Errore.Message().contains(QLatin1String(testo), Qt::CaseInsensitive);
}

// Both results must begin with "il ", because CausaFileArchivio() cuts that article off to build
// "al file".
QString soggetto(const EIBError &Errore, bool NominaIlFile)
{
    const QString file = NominaIlFile ? FileDellErrore(Errore) : QString();
    return file.isEmpty() ? QStringLiteral("il file del database") : QStringLiteral("il file %1").arg(file);
}

} // namespace

QString FileDellErrore(const EIBError &Errore)
{
    // The quoted form is tried first since it can hold spaces. The unquoted one ends at the first
    // space and needs a dot, so an alias without a dot yields no name.
    static const QRegularExpression virgolette(QStringLiteral("for file \"([^\"]+)\""));
    static const QRegularExpression database(QStringLiteral("(?:access to database|file) (\\S+\\.\\S+)"));
    const QString testo = Errore.Message();
    if (const QRegularExpressionMatch m = virgolette.match(testo); m.hasMatch())
        return m.captured(1);
    if (const QRegularExpressionMatch m = database.match(testo); m.hasMatch())
        return m.captured(1);
    return {};
}

// The tests run from the specific codes to the general ones. Those before isc_io_error stand by
// themselves; everything after it is an I/O failure told apart by text, system error or a further
// code.
QString CausaFileArchivio(const EIBError &Errore, bool NominaIlFile)
{
    const QString chi = soggetto(Errore, NominaIlFile);
    if (Errore.HasErrorCode(isc_wrong_ods))
        return chi + QStringLiteral(" è un database di un'altra versione di Firebird, che questo programma non sa "
                                    "aprire.");
    if (Errore.HasErrorCode(isc_bad_db_format))
        return chi + QStringLiteral(" è stato sovrascritto con altri dati oppure è danneggiato: non è un "
                                    "database Firebird.");
    if (Errore.HasErrorCode(isc_no_priv) && ha(Errore, "read-write access to database"))
        return chi + QStringLiteral(" è di sola lettura, oppure l'utente non ha il permesso di modificarlo: "
                                    "il database non può essere aperto per lavorarvi.");
    if (!Errore.HasErrorCode(isc_io_error))
        return {};
    if (ha(Errore, "File size is less than expected")) {
        const QString file = FileDellErrore(Errore);
        // The size is looked up on this machine. When the path does not exist here, as may happen
        // with a server's file, the more general sentence below is used.
        if (!file.isEmpty() && QFileInfo(file).exists() && QFileInfo(file).size() == 0)
            return chi + QStringLiteral(" è vuoto (0 byte): non contiene alcun database.");
        return chi + QStringLiteral(" è più corto di quanto dovrebbe: è stato troncato o copiato solo in "
                                    "parte, oppure non è un database.");
    }
    if (Errore.OsError() == EISDIR)
        return chi + QStringLiteral(" è una cartella, non un database.");
    if (Errore.HasErrorCode(isc_io_create_err)) {
        // For /a/b.fdb this is /a: when a creation fails, the folder is what the user has to put
        // right, so the sentences name it instead of the file.
        const QString cartella = QFileInfo(FileDellErrore(Errore)).path();
        if (Errore.OsError() == ENOENT || ha(Errore, "No such file or directory"))
            return QStringLiteral("la cartella %1 non esiste: il database non può esservi creato.").arg(cartella);
        if (permessoNegato(Errore.OsError()))
            return QStringLiteral("la cartella %1 non permette di scrivere: il database non può esservi creato.")
                .arg(cartella);
        // Other creation failures stop here, so that the tests below, which speak of an existing
        // file, do not describe a file that was never made.
        return {};
    }
    // mid(2) drops the article: "il file /a/b.fdb" leaves " file /a/b.fdb", which after "accedere
    // al" reads "al file /a/b.fdb".
    if (permessoNegato(Errore.OsError()))
        return QStringLiteral("l'utente non ha il permesso di accedere al") + chi.mid(2)
               + QStringLiteral(" o alla sua cartella.");
    // The open code is excluded because a file missing at the open was never in use;
    // EIBError::classify() calls that case MissingDatabase.
    if (Errore.OsError() == ENOENT && !Errore.HasErrorCode(isc_io_open_err))
        return chi + QStringLiteral(" non c'è più: è stato spostato o eliminato mentre era in uso.");
    if (Errore.HasErrorCode(isc_random))
        return chi + QStringLiteral(" è danneggiato: una sua parte non può essere letta.");
    return {};
}

QString CausaTabellaAssente(const EIBError &Errore)
{
    if (!Errore.HasErrorCode(isc_dsql_relation_err))
        return {};
    // "Table unknown" and, on the next line, the table.
    const QStringList righe = Errore.Message().split(QLatin1Char('\n'));
    QString tabella;
    // The bound i + 1 keeps the following line in range. For "-Table unknown" followed by
    // "-CLIENTI" the name is CLIENTI; if the heading comes last, no name is found and the general
    // sentence is used.
    for (qsizetype i = 0; i + 1 < righe.size(); ++i) {
        if (righe[i].contains(QLatin1String("Table unknown"))) {
            tabella = righe[i + 1].trimmed();
            while (tabella.startsWith(QLatin1Char('-')))
                tabella.remove(0, 1);
        }
    }
    return (tabella.isEmpty() ? QStringLiteral("una tabella che serve non c'è nell'archivio")
                              : QStringLiteral("la tabella %1 non c'è nell'archivio").arg(tabella))
           + QStringLiteral(": l'archivio è vuoto oppure non è stato preparato per questo programma.");
}

bool GuastoDelFileArchivio(const EIBError &Errore)
{
    // The read-only code is tested here because neither helper covers it: CausaFileArchivio()
    // knows only the refusal to open a file read-write.
    return Errore.HasErrorCode(isc_read_only_database) || !CausaFileArchivio(Errore).isEmpty()
           || !CausaTabellaAssente(Errore).isEmpty();
}

bool ArchivioInSolaLettura(const std::exception &Errore)
{
    const auto *ib = dynamic_cast<const EIBError *>(&Errore);
    return ib && ib->HasErrorCode(isc_read_only_database);
}

void RegistraErroreMotore(const QString &Dove, const std::exception &Errore) noexcept
{
    // Building the text can itself throw, for example when memory runs out. Since the method is
    // noexcept, an escaping exception would end the program, so the log entry is given up instead.
    try {
        const auto *ib = dynamic_cast<const EIBError *>(&Errore);
        const QString testo = ib ? ib->Message() : QString::fromUtf8(Errore.what());
        qCWarning(registroArchivio).noquote() << Dove + QStringLiteral(": ") + testo;
    } catch (...) {
    }
}

} // namespace korvaf
