/*
 * Turns a CSV file into a spreadsheet by running soffice as a child process and judging the result
 * from its exit state, its output and the file it leaves. Execute first checks the public
 * settings, then converts. The conversion builds the command line, waits for the process, and
 * moves the file to the requested name, because soffice picks its own name from the input.
 * FileConvertito predicts that name, so it and Argomenti must agree on folder and format. The free
 * functions filter what soffice wrote and turn it into a message; failures leave as ESofficeError.
 */
#include "query/export/TSofficeConvertTo.h"

#include "context/utilities/FileServices.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <optional>

namespace korvaf {

namespace {

// Adds the slash only when it is missing, so both "/opt/x" and "/opt/x/" give "/opt/x/". An empty
// string becomes "/", so callers rule out an empty folder first.
QString conBarra(const QString &cartella)
{
    return cartella.endsWith(QLatin1Char('/')) ? cartella : cartella + QLatin1Char('/');
}

} // namespace

// The base class gets a UTF-8 copy for what(), while the QString is kept for userText, so accented
// text needs no conversion back.
ESofficeError::ESofficeError(const QString &Messaggio)
    : std::runtime_error(Messaggio.toStdString()), m_messaggio(Messaggio)
{
}

// Both values are only starting points: the members are public and can be replaced before Execute.
// BinDir stays empty when no soffice is on the PATH, which Verifica then reports.
TSofficeConvertTo::TSofficeConvertTo()
    : BinDir(LeggiDirectoryBinLibreOffice()),
      ProfiloUtente(qEnvironmentVariable("KORVAF_SOFFICE_PROFILE"))
{
}

QString TSofficeConvertTo::LeggiDirectoryBinLibreOffice()
{
    const QString trovato = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (trovato.isEmpty())
        return {};
    // A link such as /usr/bin/soffice is followed to the real program, so the result is the
    // installation's folder and not the folder of the link. canonicalFilePath is empty when the
    // path cannot be resolved; the path as found is used then.
    const QString vero = QFileInfo(trovato).canonicalFilePath();
    return conBarra(QFileInfo(vero.isEmpty() ? trovato : vero).absolutePath());
}

// Converti does not repeat the checks, so calling it alone skips them.
void TSofficeConvertTo::Execute()
{
    Verifica();
    Converti();
}

// Throws at the first failed check, so each message can rely on the earlier ones having passed: a
// path is known to be set before it is looked up or quoted.
void TSofficeConvertTo::Verifica() const
{
    if (BinDir.isEmpty())
        throw ESofficeError(QStringLiteral("Directory bin LibreOffice non specificata"));
    if (!TDirectory::Exists(BinDir))
        throw ESofficeError(QStringLiteral("Directory bin LibreOffice \"%1\" non trovata").arg(BinDir));
    if (InputFile.isEmpty())
        throw ESofficeError(QStringLiteral("File Input non specificato"));
    if (!TFile::Exists(InputFile))
        throw ESofficeError(QStringLiteral("File Input \"%1\" non trovato").arg(InputFile));
    if (TFile::IsInUse(InputFile))
        throw ESofficeError(QStringLiteral("File %1 aperto in un'altra sessione").arg(InputFile));
    if (OutputFile.isEmpty())
        throw ESofficeError(QStringLiteral("File Output non specificato"));
    if (TFile::IsInUse(OutputFile))
        throw ESofficeError(QStringLiteral("File %1 aperto in un'altra sessione").arg(OutputFile));
    // Treating quoted fields as text needs a character that marks them; with the option off, a
    // null delimiter is accepted and passed on as 0.
    if (QuotedFieldAsText && TextDelimiter.isNull())
        throw ESofficeError(QStringLiteral("Text Delimiter non specificato"));
}

QString TSofficeConvertTo::FileConvertito() const
{
    const QFileInfo output(OutputFile);
    return output.absoluteDir().filePath(QFileInfo(InputFile).completeBaseName()
                                         + (OutputFormat == 1 ? QStringLiteral(".xlsx")
                                                              : QStringLiteral(".xls")));
}

QStringList TSofficeConvertTo::Argomenti(const QString &Profilo) const
{
    QStringList argomenti;
    // An explicit Profilo wins; Converti passes an empty one when ProfiloUtente is set, which
    // selects that folder here.
    const QString profilo = Profilo.isEmpty() ? ProfiloUtente : Profilo;
    // soffice expects the profile as a file URL, not as a plain path.
    if (!profilo.isEmpty())
        argomenti << QStringLiteral("-env:UserInstallation=%1").arg(QUrl::fromLocalFile(profilo).toString());
    argomenti << QStringLiteral("--headless") << QStringLiteral("--convert-to")
              << (OutputFormat == 1 ? QStringLiteral("xlsx:Calc MS Excel 2007 XML")
                                    : QStringLiteral("xls:MS Excel 97"));
    // The filter reads these tokens by position, so their order is fixed. Separator and delimiter
    // go as decimal character codes: the defaults give "59,34,76,1,0,1040,true".
    argomenti << QStringLiteral("--infilter=Text - txt - csv (StarCalc):%1,%2,%3,%4,%5,%6,%7")
                     .arg(FieldSeparator.isNull() ? 0 : FieldSeparator.unicode())
                     .arg(TextDelimiter.isNull() ? 0 : TextDelimiter.unicode())
                     .arg(CharSet)
                     .arg(FirstLine)
                     .arg(FormatiColonne.isEmpty() ? QStringLiteral("0") : FormatiColonne)
                     .arg(Lingua)
                     .arg(QuotedFieldAsText ? QStringLiteral("true") : QStringLiteral("false"));
    // --outdir takes a folder only, so the file name in OutputFile cannot be passed here; Converti
    // renames afterwards.
    argomenti << QStringLiteral("--outdir") << QFileInfo(OutputFile).absolutePath() << InputFile;
    return argomenti;
}

void TSofficeConvertTo::Converti()
{
    const QString convertito = FileConvertito();
    // A file of that name left by an earlier run would pass for the result.
    QFile::remove(convertito);

    // The run's own profile, gone with it.
    std::optional<QTemporaryDir> profilo;
    if (ProfiloUtente.isEmpty()) {
        // The folder lasts as long as this object, so it is also removed when an exception leaves
        // the method. It is declared before the process and therefore destroyed after it.
        profilo.emplace(QDir(QDir::tempPath()).filePath(QStringLiteral("korvaf-soffice-XXXXXX")));
        if (!profilo->isValid())
            throw ESofficeError(QStringLiteral("LibreOffice non ha creato il file \"%1\": impossibile creare la "
                                               "cartella di lavoro di LibreOffice nella cartella temporanea \"%2\" (%3).")
                                    .arg(QFileInfo(OutputFile).absoluteFilePath(), QDir::tempPath(),
                                         profilo->errorString()));
    }

    QProcess processo;
    processo.setProgram(conBarra(BinDir) + QStringLiteral("soffice"));
    processo.setArguments(Argomenti(profilo ? profilo->path() : QString()));
    // A locale the machine lacks would make soffice take file names as
    // ASCII ("source file could not be loaded" for a folder with an
    // accent); the import's language comes from the filter's options.
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    // LC_ALL overrides LANG and the other LC_ variables inherited from the system environment.
    ambiente.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    processo.setProcessEnvironment(ambiente);
    // What it says on either channel is kept, to tell a failure.
    processo.setProcessChannelMode(QProcess::MergedChannels);
    processo.start();
    const QString destinazione = QFileInfo(OutputFile).absoluteFilePath();
    const QString fallito = QStringLiteral("LibreOffice non ha creato il file \"%1\"").arg(destinazione);
    if (!processo.waitForStarted(30000))
        throw ESofficeError(QStringLiteral("%1: il programma \"%2\" non si avvia (%3)")
                                .arg(fallito, processo.program(), processo.errorString()));
    if (!processo.waitForFinished(TempoMassimoMs)) {
        // Read before the kill, since QProcess reports 0 once the process has ended.
        const qint64 pid = processo.processId();
        processo.kill();
        // Waits for the killed process to end before removing its partial file, so that it does
        // not go on writing it.
        processo.waitForFinished(10000);
        QFile::remove(convertito);
        throw ESofficeError(
            QStringLiteral("LibreOffice non ha finito la conversione in %1 secondi: il processo %2 è stato terminato "
                           "e il file \"%3\" non è stato creato")
                .arg(TempoMassimoMs / 1000)
                .arg(pid)
                .arg(destinazione));
    }
    const QString errori = ErroriSoffice(QString::fromUtf8(processo.readAllStandardOutput()));
    // The size of a missing file is 0, so this one test covers both a missing and an empty result.
    const bool riuscito = processo.exitStatus() == QProcess::NormalExit && processo.exitCode() == 0
        && QFileInfo(convertito).size() > 0;
    if (!riuscito) {
        QFile::remove(convertito);
        QString messaggio = fallito;
        const QString causa = CausaSoffice(errori);
        // From most to least specific: a cause recognised in the output, a crash, a non-zero exit
        // code, and last a run that ended with 0 but left no usable file.
        if (!causa.isEmpty())
            messaggio += QStringLiteral(": ") + causa;
        else if (processo.exitStatus() != QProcess::NormalExit)
            messaggio += QStringLiteral(": il programma si è interrotto");
        else if (processo.exitCode() != 0)
            messaggio += QStringLiteral(": il programma è terminato con il codice di errore %1").arg(processo.exitCode());
        else
            messaggio += QStringLiteral(": il programma non ha scritto alcun file");
        messaggio += QLatin1Char('.');
        if (!errori.isEmpty())
            messaggio += QStringLiteral("\rMessaggio di LibreOffice: ") + errori;
        throw ESofficeError(messaggio);
    }
    // soffice already used the requested name, as with dati.csv converted to dati.xls. Going on
    // would delete the new file as if it were the old one.
    if (convertito == destinazione)
        return;
    // QFile::rename does not overwrite, so an existing target has to go first. QFile::remove fails
    // on a folder, which the message tells apart from a file that cannot be deleted.
    if (QFileInfo::exists(destinazione) && !QFile::remove(destinazione)) {
        QFile::remove(convertito);
        throw ESofficeError(QStringLiteral("Impossibile sostituire il file \"%1\": %2.")
                                .arg(destinazione, QFileInfo(destinazione).isDir()
                                                       ? QStringLiteral("esiste una cartella con questo nome")
                                                       : QStringLiteral("il file non si può cancellare")));
    }
    if (!QFile::rename(convertito, destinazione)) {
        QFile::remove(convertito);
        throw ESofficeError(QStringLiteral("Impossibile dare al file convertito il nome \"%1\".").arg(destinazione));
    }
}

QString ErroriSoffice(const QString &Testo)
{
    QStringList righe;
    // Splitting on runs of CR and LF handles either line ending and yields no blank entries
    // between them.
    for (const QString &riga : Testo.split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts)) {
        const QString pulita = riga.trimmed();
        // A conversion report must both start with "convert " and contain " -> "; a line with only
        // one of the two is kept as a possible error.
        if (pulita.isEmpty() || pulita.startsWith(QLatin1String("Warning: failed to launch javaldx"))
            || pulita.startsWith(QLatin1String("Warning: failed to read path from javaldx"))
            || (pulita.startsWith(QLatin1String("convert ")) && pulita.contains(QLatin1String(" -> "))))
            continue;
        righe << pulita;
    }
    return righe.join(QLatin1Char(' '));
}

// The first match wins, so the order decides when the output holds several known phrases. The
// "Class:" codes are matched with exact case, the sentences in any case.
QString CausaSoffice(const QString &Errori)
{
    if (Errori.contains(QLatin1String("source file could not be loaded"), Qt::CaseInsensitive))
        return QStringLiteral("non è riuscito a leggere i dati preparati per il foglio di calcolo");
    if (Errori.contains(QLatin1String("Class:Access")))
        return QStringLiteral("non ha il permesso di scrivere nella cartella del file");
    if (Errori.contains(QLatin1String("Class:Write")))
        return QStringLiteral("non è riuscito a scrivere il file (il disco potrebbe essere pieno)");
    if (Errori.contains(QLatin1String("already running"), Qt::CaseInsensitive)
        || Errori.contains(QLatin1String("user installation could not be"), Qt::CaseInsensitive))
        return QStringLiteral("il suo profilo utente è in uso o non è accessibile (chiudere LibreOffice e riprovare)");
    if (Errori.contains(QLatin1String("no export filter"), Qt::CaseInsensitive))
        return QStringLiteral("non sa scrivere questo formato di foglio di calcolo");
    return QString();
}

QString LettereColonna(int N)
{
    QString lettere;
    while (N > 0) {
        // Letters run from 1 to 26 with no zero digit, hence the N - 1 here and in the division.
        // For 28: 27 % 26 = 1 gives "B", 27 / 26 = 1 then gives "A", so "AB". Zero or a negative N
        // gives an empty string.
        lettere.prepend(QChar(QLatin1Char('A').unicode() + (N - 1) % 26));
        N = (N - 1) / 26;
    }
    return lettere;
}

} // namespace korvaf
