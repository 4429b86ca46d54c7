/*
 * Produces spreadsheets by writing the answer to a temporary CSV and having LibreOffice convert
 * it. One path writes UTF-8 directly with typed cells and can cut the rows to the format's limit;
 * the other writes the configured text export, recodes it from Windows-1252 to UTF-8 and converts
 * that with a format given for each column. Both keep their work files beside the result under
 * time-based names, and scope guards remove them after the conversion or on an exception. Stream
 * and LibreOffice errors caught here become EEsportazione.
 */
#include "query/export/EsportaFogli.h"

#include "context/firebird/FieldTypeCode.h"
#include "context/utilities/FileCSV.h"
#include "platform/core/NumberFormat.h"
#include "platform/core/ScritturaFile.h"
#include "platform/dataset/Field.h"
#include "platform/text/Win1252.h"
#include "platform/ui/UiService.h"
#include "query/ColumnCodes.h"
#include "query/TestoValore.h"
#include "query/export/CausaEsportazione.h"
#include "query/export/LettoreRisposta.h"
#include "query/export/TSofficeConvertTo.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <cmath>
#include <cstdio>

namespace korvaf {

namespace {

// Removes a file when it goes out of scope.
struct FileTemporaneo
{
    // An empty name means there is nothing to remove. The guard has to exist before the file is
    // written, so that a file left incomplete by an exception is removed as well.
    QString nome;
    ~FileTemporaneo()
    {
        if (!nome.isEmpty())
            QFile::remove(nome);
    }
};

QString migliaia(qint64 n)
{
    return formatDecimal(ExactDecimal::fromInteger(n), {0, true, false});
}

bool numerico(TFieldType tipo)
{
    // The answer decides the import format of a column in EsportaExcelL: a type not listed here is
    // brought in as text.
    switch (tipo) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftLargeint:
    case ftFMTBcd:
        return true;
    default:
        return false;
    }
}

// Dates and times by hand: QDate::toString goes through the locale's
// format machinery, a tenth of the export's time on an answer with a date.
QString dataIso(const QDate &data)
{
    // The result has a fixed year-month-day order whatever the locale, such as "2024-03-07"; its
    // 10 characters and the terminator fit the buffer.
    char testo[16];
    std::snprintf(testo, sizeof testo, "%04d-%02d-%02d", data.year(), data.month(), data.day());
    return QString::fromLatin1(testo);
}

QString oraIso(const QTime &ora)
{
    char testo[16];
    std::snprintf(testo, sizeof testo, "%02d:%02d:%02d", ora.hour(), ora.minute(), ora.second());
    return QString::fromLatin1(testo);
}

// The cell of a field for LibreOffice, ready for the line; a text is
// quoted (its line breaks become blanks: one line a row).
QString cellaFoglio(const TField &campo)
{
    // A null becomes a cell with nothing in it, not even quotes.
    if (campo.IsNull())
        return {};
    switch (campo.DataType()) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
    case ftLargeint:
        return campo.AsString();
    case ftFloat:
        // All the decimals are kept, and the thousands grouping that migliaia turns on is left
        // off, so the import receives a plain number.
        return formatDecimal(ExactDecimal::fromDouble(campo.AsFloat()), {NumberFormat::kAllDecimals, false, false});
    case ftBCD:
    case ftFMTBcd:
        return TestoValore(campo);
    case ftDate:
        return dataIso(campo.AsDateTime().date());
    case ftTime:
        return oraIso(campo.AsDateTime().time());
    case ftDateTime:
    case ftTimeStamp: {
        const QDateTime momento = campo.AsDateTime();
        return dataIso(momento.date()) + QLatin1Char(' ') + oraIso(momento.time());
    }
    default: {
        // Always quoted, so the import takes it as a text; a separator
        // inside stays as it is.
        QString testo = campo.AsString();
        if (testo.contains(QLatin1Char('\n')) || testo.contains(QLatin1Char('\r'))) {
            // The pair goes first so that a Windows line break becomes one blank: "a\r\nb" gives
            // "a b", where replacing the single characters first would give two blanks.
            testo.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
            testo.replace(QLatin1Char('\n'), QLatin1Char(' '));
            testo.replace(QLatin1Char('\r'), QLatin1Char(' '));
        }
        return TFileCSVWrite::TraVirgolette(testo);
    }
    }
}

} // namespace

qint64 RigheDatiMassime(int Formato, bool Unione)
{
    // For XLS this is 65536 - 1 = 65535 data rows, or 65534 with the range line of a merge; for
    // XLSX, 1048575 or 1048574.
    return (Formato == 1 ? kRigheXLSX : kRigheXLS) - 1 - (Unione ? 1 : 0);
}

QString FormatiColonneTesto(int Conteggio)
{
    return FormatiColonneNumeriche(Conteggio, {});
}

QString FormatiColonneNumeriche(int Conteggio, const QList<int> &Numeriche)
{
    QStringList coppie;
    // Each pair is the 1-based column and its format, while Numeriche counts from 0: three columns
    // with Numeriche {1} give "1/2/2/1/3/2".
    for (int i = 0; i < Conteggio; ++i)
        coppie << QStringLiteral("%1/%2").arg(i + 1).arg(Numeriche.contains(i) ? 1 : 2);
    return coppie.join(QLatin1Char('/'));
}

void CopiaInUTF8(const QString &Origine, const QString &Destinazione)
{
    QFile origine(Origine);
    if (!origine.open(QIODevice::ReadOnly))
        throw EFOpenError(QStringLiteral("Impossibile leggere il file \"%1\": %2").arg(Origine, origine.errorString()));
    ScritturaFile copia(Destinazione);
    // Called only after a step has failed, so it picks up the error text copia holds at that
    // moment. Passing both values to one arg call keeps a "%2" inside the file name from being
    // replaced.
    const auto errore = [&copia, &Destinazione](const char *testo) {
        return QString::fromUtf8(testo).arg(Destinazione, copia.TestoErrore());
    };
    if (!copia.Apri())
        throw EFCreateError(errore("Impossibile creare il file \"%1\": %2"), copia.Errore());
    // Windows-1252 has one byte a character: any piece boundary is safe.
    while (!origine.atEnd()) {
        const QByteArray pezzo = origine.read(1 << 20);
        if (!copia.Scrivi(fromWin1252(pezzo).toUtf8()))
            throw EWriteError(errore("Errore di scrittura del file \"%1\": %2"), copia.Errore());
    }
    // The copy counts as made only once this succeeds; an exception thrown earlier leaves the
    // function without confirming it.
    if (!copia.Conferma())
        throw EWriteError(errore("Errore di scrittura del file \"%1\": %2"), copia.Errore());
}

namespace {

qint64 scriviCSVFoglio(LettoreRisposta &Lettore, const QString &FileCSV, bool Unione, qint64 Totale, qint64 Limite,
                       const Avanzamento &Passo)
{
    qint64 righe = 0;
    Lettore.Apri();
    const QList<TField *> &campi = Lettore.Campi();
    TFileCSVWrite csv;
    csv.NomeFile = FileCSV;
    csv.UTF8 = true;
    csv.Virgolette = true;
    csv.Open(true);
    // This count feeds the range line and the progress; the loop below stops on the reader's end
    // or on Limite, not on it.
    const qint64 daScrivere = Limite > 0 ? qMin(Totale, Limite) : Totale;
    if (Unione) {
        csv.Clear();
        // The range starts at row 2, the field names, because this line itself is row 1. With 10
        // data rows these fill rows 3 to 12, hence the + 2.
        csv.SetField(0, QStringLiteral("A2:%1%2").arg(LettereColonna(int(campi.size()))).arg(daScrivere + 2));
        csv.WriteLine();
    }
    csv.Clear();
    for (int i = 0; i < campi.size(); ++i)
        csv.SetField(i, campi[i]->FieldName());
    csv.WriteLine();
    // The list is sized once here because the loop assigns cells by index and does not append
    // them.
    csv.Campi = QStringList(campi.size());
    ContatoreAvanzamento avanzamento(Passo, daScrivere);
    while (!Lettore.Fine() && (Limite == 0 || righe < Limite)) {
        ++righe;
        avanzamento.Riga(righe);
        // Every field is set on every row, each cell ready as it is.
        for (int i = 0; i < campi.size(); ++i)
            csv.Campi[i] = cellaFoglio(Lettore.Valore(i));
        csv.WriteLine();
        Lettore.Avanti();
    }
    csv.Close();
    return righe;
}

// A name in Cartella for a work file of an export that no file has:
// the time to the millisecond, then a number if needed.
QString nomeDiLavoro(const QString &Cartella, const QString &Coda)
{
    const QDir cartella(Cartella);
    const QString radice = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmsszzz"));
    QString nome = cartella.filePath(radice + Coda);
    // If the plain name is taken, "-1", "-2" and so on are put before the ending until a name is
    // free.
    for (int i = 1; QFileInfo::exists(nome); ++i)
        nome = cartella.filePath(QStringLiteral("%1-%2%3").arg(radice).arg(i).arg(Coda));
    return nome;
}

// A conversion that failed, told of the file the user chose.
void converti(TSofficeConvertTo &Convertitore)
{
    // The two steps have separate handlers because their messages differ: a failed Verifica gets
    // the output file's name put in front, while a failed Converti is passed on with its own text.
    try {
        Convertitore.Verifica();
    } catch (const ESofficeError &e) {
        throw EEsportazione(QStringLiteral("Impossibile creare il file \"%1\": %2")
                                .arg(QFileInfo(Convertitore.OutputFile).absoluteFilePath(), e.Messaggio()));
    }
    try {
        Convertitore.Converti();
    } catch (const ESofficeError &e) {
        throw EEsportazione(e.Messaggio());
    }
}

// The "Excel L" conversions of a UTF-8 CSV with ";" into an XLS, made by
// LibreOffice: every column as text, or the numeric columns as numbers.
void convertiCSVInXLS(const QString &FileCSV, const QString &FileXLS, const QString &FormatiColonne, qint64 Righe)
{
    TSofficeConvertTo convertitore;
    convertitore.InputFile = FileCSV;
    convertitore.OutputFile = FileXLS;
    convertitore.OutputFormat = 0;
    convertitore.QuotedFieldAsText = false;
    convertitore.FormatiColonne = FormatiColonne;
    // Two minutes plus 2 ms a row, at most one hour: 100,000 rows allow 320 seconds. The minimum
    // is taken in 64 bits, so the cast to int cannot overflow on a large count.
    convertitore.TempoMassimoMs = int(qMin<qint64>(120000 + Righe * 2, 3600000));
    converti(convertitore);
}

void CSVToXLS(const QString &FileCSV, const QString &FileXLS, int Colonne, qint64 Righe)
{
    convertiCSVInXLS(FileCSV, FileXLS, FormatiColonneTesto(Colonne), Righe);
}

void CSVToXLSNum(const QString &FileCSV, const QString &FileXLS, int Colonne, const QList<int> &Numeriche,
                 qint64 Righe)
{
    convertiCSVInXLS(FileCSV, FileXLS, FormatiColonneNumeriche(Colonne, Numeriche), Righe);
}

} // namespace

qint64 ScriviCSVFoglio(LettoreRisposta &Lettore, const QString &FileCSV, bool Unione, qint64 Totale, qint64 Limite,
                       const Avanzamento &Passo)
{
    // Here the CSV is itself the chosen file, so it is named twice. EsportaXLSConLibreOffice calls
    // the inner function directly, to name the spreadsheet in the message instead.
    try {
        return scriviCSVFoglio(Lettore, FileCSV, Unione, Totale, Limite, Passo);
    } catch (const EStreamError &e) {
        throw EEsportazione(MessaggioFileNonScritto(FileCSV, FileCSV, e));
    }
}

EsitoFoglio EsportaXLSConLibreOffice(LettoreRisposta &Lettore, int Formato, const QString &FileOutput,
                                     const QString &ProgrammaCalc, bool Unione, const Avanzamento &Passo)
{
    EsitoFoglio esito;
    TSofficeConvertTo convertitore;
    convertitore.BinDir = ProgrammaCalc.isEmpty() ? QString()
                                                  : QFileInfo(ProgrammaCalc).absolutePath() + QLatin1Char('/');
    convertitore.OutputFormat = Formato;
    convertitore.OutputFile = FileOutput;
    convertitore.InputFile = nomeDiLavoro(QFileInfo(FileOutput).absolutePath(), QStringLiteral(".csv"));

    const qint64 totale = Lettore.Totale();
    const qint64 massimo = RigheDatiMassime(Formato, Unione);
    // Zero means no limit and stays so when the rows fit. With 70,000 rows, XLS and no merge, a
    // yes sets it to 65535; the question shows the format's full 65536 rows.
    qint64 limite = 0;
    if (totale > massimo) {
        const QString testo = Formato == 1
            ? QStringLiteral("Ci sono %1 record da esportare. Il formato XLSX può gestire fino a %2 righe: continuare lo stesso?")
            : QStringLiteral("Ci sono %1 record da esportare. Il formato XLS può gestire fino a %2 righe: continuare lo stesso?");
        const ui::Answer risposta =
            ui::messageDlg(testo.arg(migliaia(totale), migliaia(Formato == 1 ? kRigheXLSX : kRigheXLS)),
                           ui::MessageKind::Warning, ui::Buttons::YesNo);
        if (risposta != ui::Answer::Yes)
            return esito;
        limite = massimo;
    }

    // Placed after the question, so declining returns before any file is written. The guard lives
    // until the function ends, which keeps the CSV in place during the conversion.
    FileTemporaneo csvTemporaneo{convertitore.InputFile};
    try {
        esito.Righe = scriviCSVFoglio(Lettore, convertitore.InputFile, Unione, totale, limite, Passo);
    } catch (const EStreamError &e) {
        throw EEsportazione(MessaggioFileNonScritto(QFileInfo(FileOutput).absoluteFilePath(), convertitore.InputFile, e));
    }
    // In the 70,000 row case this gives 4465. The floor at 0 covers a reader that delivers more
    // rows than Totale announced.
    esito.RigheEscluse = qMax<qint64>(0, totale - esito.Righe);
    // About 17 s for 100,000 rows: a generous margin that grows with them.
    convertitore.TempoMassimoMs = int(qMin<qint64>(120000 + esito.Righe * 2, 3600000));
    converti(convertitore);
    esito.Eseguito = true;
    return esito;
}

QString EsportaExcelL(LettoreRisposta &Lettore, const CodiciColonne &Codici, OpzioniTesto Opzioni,
                      bool SoloTesto, const Avanzamento &Passo)
{
    const QFileInfo info(Opzioni.NomeFile);
    // Only the last extension is replaced: "dati.2024.txt" becomes "dati.2024.xls". Opzioni is a
    // copy, so the changes below do not reach the caller.
    const QString xls = info.absoluteDir().filePath(info.completeBaseName() + QStringLiteral(".xls"));
    // LibreOffice reads the file with ";" and one line a row. The work
    // files have names of their own, so no file of the user's is touched.
    Opzioni.Separatore = QLatin1Char(';');
    Opzioni.LunghezzaFissa = false;
    Opzioni.UnaRigaPerRecord = true;
    Opzioni.FileScelto = xls;
    FileTemporaneo csv{nomeDiLavoro(info.absolutePath(), QStringLiteral(".csv"))};
    // Cutting the 4 characters of ".csv" gives both work files the same stem, the second ending in
    // "utf8.csv".
    FileTemporaneo utf8{csv.nome.chopped(4) + QStringLiteral("utf8.csv")};
    Opzioni.NomeFile = csv.nome;
    const qint64 totale = Lettore.Totale();
    ScriviFileTesto(Lettore, Codici, Opzioni, totale, Passo);
    try {
        CopiaInUTF8(csv.nome, utf8.nome);
    } catch (const EStreamError &e) {
        throw EEsportazione(MessaggioFileNonScritto(xls, utf8.nome, e));
    }

    // Positions are counted among the written columns, since hidden fields take none: a visible
    // text, a hidden field and a visible number give numeriche {1} and scritte 2. These must match
    // the columns of the CSV, or the formats would land on the wrong ones.
    int scritte = 0;
    QList<int> numeriche;
    const QList<TField *> &campi = Lettore.Campi();
    for (TField *campo : campi) {
        if (!campo->Visible())
            continue;
        if (numerico(campo->DataType()))
            numeriche << scritte;
        ++scritte;
    }
    // A hidden last field leaves an empty column at the end of each line.
    if (!campi.isEmpty() && !campi.last()->Visible())
        ++scritte;

    // With SoloTesto the numeric positions are ignored and every column is imported as text, which
    // keeps, for example, leading zeros.
    if (SoloTesto)
        CSVToXLS(utf8.nome, xls, scritte, totale);
    else
        CSVToXLSNum(utf8.nome, xls, scritte, numeriche, totale);
    return xls;
}

} // namespace korvaf
