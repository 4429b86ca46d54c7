#include "query/export/TSofficeConvertTo.h"

#include "context/utilities/FileServices.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QUrl>

namespace korvaf {

namespace {

QString conBarra(const QString &cartella)
{
    return cartella.endsWith(QLatin1Char('/')) ? cartella : cartella + QLatin1Char('/');
}

} // namespace

ESofficeError::ESofficeError(const QString &Messaggio)
    : std::runtime_error(Messaggio.toStdString()), m_messaggio(Messaggio)
{
}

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
    const QString vero = QFileInfo(trovato).canonicalFilePath();
    return conBarra(QFileInfo(vero.isEmpty() ? trovato : vero).absolutePath());
}

void TSofficeConvertTo::Execute()
{
    Verifica();
    Converti();
}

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

QStringList TSofficeConvertTo::Argomenti() const
{
    QStringList argomenti;
    if (!ProfiloUtente.isEmpty())
        argomenti << QStringLiteral("-env:UserInstallation=%1")
                         .arg(QUrl::fromLocalFile(ProfiloUtente).toString());
    argomenti << QStringLiteral("--headless") << QStringLiteral("--convert-to")
              << (OutputFormat == 1 ? QStringLiteral("xlsx:Calc MS Excel 2007 XML")
                                    : QStringLiteral("xls:MS Excel 97"));
    argomenti << QStringLiteral("--infilter=Text - txt - csv (StarCalc):%1,%2,%3,%4,%5,0,%6")
                     .arg(FieldSeparator.isNull() ? 0 : FieldSeparator.unicode())
                     .arg(TextDelimiter.isNull() ? 0 : TextDelimiter.unicode())
                     .arg(CharSet)
                     .arg(FirstLine)
                     .arg(FormatiColonne.isEmpty() ? QStringLiteral("0") : FormatiColonne)
                     .arg(QuotedFieldAsText ? QStringLiteral("true") : QStringLiteral("false"));
    argomenti << QStringLiteral("--outdir") << QFileInfo(OutputFile).absolutePath() << InputFile;
    return argomenti;
}

void TSofficeConvertTo::Converti()
{
    const QString convertito = FileConvertito();
    // A file of that name left by an earlier run would pass for the result.
    QFile::remove(convertito);

    QProcess processo;
    processo.setProgram(conBarra(BinDir) + QStringLiteral("soffice"));
    processo.setArguments(Argomenti());
    // The import reads "1234,5" as a number in an Italian office only.
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert(QStringLiteral("LC_ALL"), QStringLiteral("it_IT.UTF-8"));
    processo.setProcessEnvironment(ambiente);
    processo.setStandardOutputFile(QProcess::nullDevice());
    processo.start();
    if (!processo.waitForStarted(30000))
        throw ESofficeError(QStringLiteral("Impossibile avviare LibreOffice (\"%1\"): %2")
                                .arg(processo.program(), processo.errorString()));
    if (!processo.waitForFinished(TempoMassimoMs)) {
        const qint64 pid = processo.processId();
        processo.kill();
        processo.waitForFinished(10000);
        QFile::remove(convertito);
        throw ESofficeError(
            QStringLiteral("LibreOffice non ha finito la conversione in %1 secondi: il processo %2 è stato terminato")
                .arg(TempoMassimoMs / 1000)
                .arg(pid));
    }
    const QString errori = QString::fromLocal8Bit(processo.readAllStandardError()).trimmed();
    const bool riuscito = processo.exitStatus() == QProcess::NormalExit && processo.exitCode() == 0
        && QFileInfo(convertito).size() > 0;
    if (!riuscito) {
        QFile::remove(convertito);
        QString messaggio = QStringLiteral("LibreOffice non ha convertito il file \"%1\"").arg(InputFile);
        if (processo.exitStatus() != QProcess::NormalExit)
            messaggio += QStringLiteral(": il processo si è interrotto");
        else if (processo.exitCode() != 0)
            messaggio += QStringLiteral(" (codice di uscita %1)").arg(processo.exitCode());
        else
            messaggio += QStringLiteral(": nessun file prodotto");
        if (!errori.isEmpty())
            messaggio += QStringLiteral("\r") + errori;
        throw ESofficeError(messaggio);
    }
    const QString destinazione = QFileInfo(OutputFile).absoluteFilePath();
    if (convertito == destinazione)
        return;
    if (QFileInfo::exists(destinazione) && !QFile::remove(destinazione)) {
        QFile::remove(convertito);
        throw ESofficeError(QStringLiteral("Impossibile sostituire il file \"%1\"").arg(OutputFile));
    }
    if (!QFile::rename(convertito, destinazione)) {
        QFile::remove(convertito);
        throw ESofficeError(QStringLiteral("Impossibile rinominare il file convertito in \"%1\"").arg(OutputFile));
    }
}

QString LettereColonna(int N)
{
    QString lettere;
    while (N > 0) {
        lettere.prepend(QChar(QLatin1Char('A').unicode() + (N - 1) % 26));
        N = (N - 1) / 26;
    }
    return lettere;
}

} // namespace korvaf
