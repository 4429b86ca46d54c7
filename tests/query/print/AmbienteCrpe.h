#pragma once

// What the query's print tests share: the Windows folder (Kavrium.ini),
// a program folder holding the report engine's stand-in and the reports
// of an installation in its "Report" folder, the engine's record and its
// output folder, and the scripted UI.

#include "ReportCrpe.h"

#include "context/utilities/ProgramFolders.h"

#include "support/FileBytes.h"
#include "support/TempDir.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPixmap>
#include <QProcess>
#include <QWidget>

#include <gtest/gtest.h>

namespace korvaf::test {

class AmbienteCrpe
{
public:
    void prepara(bool conLibreria = true)
    {
        qputenv("KORVAF_WINDOWS_DIR", QFile::encodeName(windows.path()));
        qputenv("CRPE_LOG", QFile::encodeName(log()));
        qputenv("CRPE_PDF_DIR", QFile::encodeName(uscita.path()));
        setProgramDir(programma.path());
        if (conLibreria) {
            ASSERT_TRUE(QFile::copy(QStringLiteral(CRPE_FILE), programma.file("libcrpe32.so")));
        }
        ASSERT_TRUE(crpe::scriviReportInstallazione(programma.file("Report")));
    }
    void chiudi()
    {
        setProgramDir(QString());
        qunsetenv("KORVAF_WINDOWS_DIR");
        qunsetenv("CRPE_LOG");
        qunsetenv("CRPE_PDF_DIR");
    }

    QString log() const { return lavoro.file("crpe.log"); }
    // The calls recorded, one a line.
    QStringList chiamate() const
    {
        return QString::fromUtf8(readBytes(log())).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    QString bin() const { return programma.path() + QLatin1Char('/'); }
    QString pdf(const QString &Report) const { return uscita.file(Report + ".pdf"); }

    // The text of a PDF as pdftotext lays it out.
    static QString testoPdf(const QString &Pdf)
    {
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), Pdf, QStringLiteral("-")});
        p.waitForFinished(60000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    // Keeps a file, or a picture of a window as shown, where a person can
    // look at it: in $KORVAF_TEST_ARTEFATTI, when it is set.
    static void conserva(const QString &File)
    {
        const QString cartella = qEnvironmentVariable("KORVAF_TEST_ARTEFATTI");
        if (cartella.isEmpty())
            return;
        QDir().mkpath(cartella);
        const QString copia = QDir(cartella).filePath(QFileInfo(File).fileName());
        QFile::remove(copia);
        QFile::copy(File, copia);
    }
    static void fotografa(QWidget &Finestra, const QString &Nome)
    {
        const QString cartella = qEnvironmentVariable("KORVAF_TEST_ARTEFATTI");
        if (cartella.isEmpty())
            return;
        QDir().mkpath(cartella);
        Finestra.show();
        for (int i = 0; i < 10; ++i)
            QApplication::processEvents();
        Finestra.grab().save(QDir(cartella).filePath(Nome + QStringLiteral(".png")));
        Finestra.hide();
    }

    TempDir windows;
    TempDir programma;
    TempDir uscita;
    TempDir lavoro;
};

} // namespace korvaf::test
