// The sibling export library: ExportXlsAnsi and ExportXlsXAnsi write the
// rows of an SQL statement on an archive as an XLS or XLSX file.

#include "context/database/DatabaseParams.h"
#include "platform/firebird/TIBDatabase.h"
#include "platform/firebird/TIBTransaction.h"
#include "platform/firebird/datasets/TIBQuery.h"
#include "platform/text/Win1252.h"
#include "query/Olbex.h"
#include "query/RispostaQuery.h"
#include "query/export/EsportaFogli.h"
#include "query/export/LettoreRisposta.h"
#include "query/export/TSofficeConvertTo.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <exception>

namespace {

using namespace korvaf;

QString testo(const char *t)
{
    return t ? fromWin1252(QByteArrayView(t)) : QString();
}

// Without OLBEX_LOG nothing is recorded, and a log that cannot be opened is ignored, so a missing
// log does not stop an export.
void registra(const QString &riga)
{
    const QString log = qEnvironmentVariable("OLBEX_LOG");
    if (log.isEmpty())
        return;
    QFile file(log);
    if (file.open(QIODevice::Append))
        file.write((riga + QLatin1Char('\n')).toUtf8());
}

// Runs Sql on a connection and transaction of its own, hands the rows to the LibreOffice export
// and returns their count. A std::exception raised in the try block is logged and becomes -1, so
// it does not reach the C caller.
int esporta(const char *nome, int formato, const char *Sql, const char *Database, const char *Cartella,
            const char *NomeFile, const char *Modello)
{
    const QString sql = testo(Sql);
    const QString archivio = testo(Database);
    const QString destinazione = QDir(testo(Cartella)).filePath(testo(NomeFile));
    // Line feeds become blanks so that one call stays one log line. The five-argument arg()
    // replaces the markers in a single pass, so a "%1" inside the SQL is left alone.
    registra(QStringLiteral("%1|%2|%3|%4|%5").arg(QString::fromLatin1(nome), archivio, destinazione,
                                                  testo(Modello), QString(sql).replace(QLatin1Char('\n'), QLatin1Char(' '))));
    try {
        // Declared before the transaction and the query, so that when an exception unwinds the
        // block it is destroyed after them.
        TIBDatabase database;
        database.SetDatabaseName(archivio);
        database.SetParams(ParametriConnessione(UtenteAmministratore, PasswordAmministratore));
        database.SetLoginPrompt(false);
        database.Open();
        TIBTransaction transazione;
        transazione.SetDefaultDatabase(&database);
        database.SetDefaultTransaction(&transazione);
        transazione.StartTransaction();
        RispostaQuery risposta;
        TIBQuery &query = risposta.Query();
        query.SetDatabase(&database);
        query.SetTransaction(&transazione);
        // With parameter checking off, a colon in the statement does not start a named parameter.
        query.SetParamCheck(false);
        query.SetSQL(sql.split(QLatin1Char('\n')));
        query.Open();
        const QString soffice = TSofficeConvertTo::LeggiDirectoryBinLibreOffice() + QStringLiteral("soffice");
        EsitoFoglio esito;
        {
            // The inner block ends the reader's life before the result it reads from is closed.
            LettoreRisposta lettore(risposta);
            esito = EsportaXLSConLibreOffice(lettore, formato, destinazione, soffice, false, {});
        }
        risposta.Chiudi();
        transazione.Commit();
        database.Close();
        // An export that ran over no rows gives 0, distinct from the -1 of a failure. A count of
        // 3000000000 is capped at 2147483647 to fit the int.
        return esito.Eseguito ? int(qMin<qint64>(esito.Righe, 0x7fffffff)) : -1;
    } catch (const std::exception &e) {
        registra(QStringLiteral("%1 non riuscito: %2").arg(QString::fromLatin1(nome), QString::fromUtf8(e.what())));
        return -1;
    }
}

} // namespace

extern "C" {

int ExportXlsAnsi(const char *Sql, const char *Database, const char *Cartella, const char *NomeFile,
                  const char *Modello)
{
    return esporta("ExportXlsAnsi", 0, Sql, Database, Cartella, NomeFile, Modello);
}

int ExportXlsXAnsi(const char *Sql, const char *Database, const char *Cartella, const char *NomeFile,
                   const char *Modello)
{
    return esporta("ExportXlsXAnsi", 1, Sql, Database, Cartella, NomeFile, Modello);
}

} // extern "C"
