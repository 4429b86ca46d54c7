#pragma once

// A spreadsheet read back by the real LibreOffice, converted to CSV: one
// line a row, ";" between cells, texts in double quotes, numbers with a
// point.

#include "support/FileBytes.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

namespace korvaf::test {

// soffice: the program; cartella: where the CSV goes; profilo: a folder
// for LibreOffice's user profile (one kept for the whole test program
// spares its first start each time).
inline QStringList rileggiFoglio(const QString &soffice, const QString &foglio, const QString &cartella,
                                 const QString &profilo)
{
    QDir().mkpath(cartella);
    QProcess processo;
    processo.start(soffice, {QStringLiteral("-env:UserInstallation=file://") + profilo, QStringLiteral("--headless"),
                             QStringLiteral("--convert-to"),
                             QStringLiteral("csv:Text - txt - csv (StarCalc):59,34,76,1,,1033,true"),
                             QStringLiteral("--outdir"), cartella, foglio});
    EXPECT_TRUE(processo.waitForFinished(120000));
    QString testo = QString::fromUtf8(
        readBytes(QDir(cartella).filePath(QFileInfo(foglio).completeBaseName() + QStringLiteral(".csv"))));
    testo.remove(QLatin1Char('\r'));
    if (testo.endsWith(QLatin1Char('\n')))
        testo.chop(1);
    return testo.split(QLatin1Char('\n'));
}

} // namespace korvaf::test
