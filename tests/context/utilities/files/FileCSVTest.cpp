#include "context/utilities/FileCSV.h"

#include "support/FileBytes.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <limits>

#include <gtest/gtest.h>

using namespace korvaf;
using korvaf::test::readBytes;
using korvaf::test::writeBytes;

namespace {

QStringList filesIn(const QString &path)
{
    return QDir(path).entryList(QDir::Files | QDir::Hidden);
}

TEST(TFileCSVWrite, WritesTheExactBytesOfARow)
{
    test::TempDir dir;
    TFileCSVWrite csv;
    csv.NomeFile = dir.file(QStringLiteral("EXPORT.csv"));
    EXPECT_EQ(csv.Separatore, QLatin1Char(';'));
    EXPECT_EQ(csv.SostitutoSeparatore, QStringLiteral(","));
    EXPECT_EQ(csv.SostitutoACapo, QStringLiteral(" "));
    csv.Open(true);
    csv.SetField(0, QStringLiteral("Rossi; Mario"));
    csv.SetField(1, QStringLiteral("via Roma\r\n12"));
    csv.SetField(2, QStringLiteral("Forlì 10 €"));
    csv.SetField(3, QStringLiteral("a\rb\nc"));
    csv.SetField(4, QString());
    csv.WriteLine();
    csv.Close();
    EXPECT_EQ(readBytes(csv.NomeFile), QByteArray("Rossi, Mario;via Roma 12;Forl\xEC 10 \x80;a b c;\r\n"));
    EXPECT_EQ(csv.NumeroRighe, 1);
}

TEST(TFileCSVWrite, AFieldBeyondTheRowAddsEmptyFieldsAndTheRowIsKept)
{
    test::TempDir dir;
    TFileCSVWrite csv;
    csv.NomeFile = dir.file(QStringLiteral("x.csv"));
    csv.Open(true);
    csv.SetField(3, QStringLiteral("quarto"));
    csv.WriteLine();
    // Not emptied by WriteLine: the same row again.
    csv.SetField(0, QStringLiteral("primo"));
    csv.WriteLine();
    csv.Clear();
    csv.SetField(1, QStringLiteral("b"));
    csv.WriteLine();
    csv.Clear();
    csv.WriteLine();
    EXPECT_EQ(csv.NumeroRighe, 4);
    csv.Close();
    EXPECT_EQ(readBytes(csv.NomeFile), QByteArray(";;;quarto\r\nprimo;;;quarto\r\n;b\r\n\r\n"));
}

TEST(TFileCSVWrite, SeparatorAndReplacementsCanBeChanged)
{
    test::TempDir dir;
    TFileCSVWrite csv;
    csv.NomeFile = dir.file(QStringLiteral("x.txt"));
    csv.Separatore = QLatin1Char('|');
    csv.SostitutoSeparatore = QStringLiteral("/");
    csv.SostitutoACapo = QStringLiteral("<br>");
    csv.Open(true);
    csv.SetField(0, QStringLiteral("a|b;c"));
    csv.SetField(1, QStringLiteral("uno\r\ndue\rtre"));
    csv.WriteLine();
    csv.Close();
    EXPECT_EQ(readBytes(csv.NomeFile), QByteArray("a/b;c|uno<br>due<br>tre\r\n"));
}

TEST(TFileCSVWrite, OpenAppendsAfterTheLastByteOrStartsAfresh)
{
    test::TempDir dir;
    const QString path = dir.file(QStringLiteral("x.csv"));
    writeBytes(path, "vecchia;riga");
    {
        TFileCSVWrite csv;
        csv.NomeFile = path;
        csv.NumeroRighe = 7;
        csv.Open(false);
        EXPECT_EQ(csv.NumeroRighe, 0);
        csv.SetField(0, QStringLiteral("nuova"));
        csv.WriteLine();
    } // freeing the writer closes the file
    EXPECT_EQ(readBytes(path), QByteArray("vecchia;riganuova\r\n"));
    {
        TFileCSVWrite csv;
        csv.NomeFile = path;
        csv.Open(true);
        csv.SetField(0, QStringLiteral("sola"));
        csv.WriteLine();
    }
    EXPECT_EQ(readBytes(path), QByteArray("sola\r\n"));
    // Appending to a file that is not there creates it.
    TFileCSVWrite csv;
    csv.NomeFile = dir.file(QStringLiteral("nuovo.csv"));
    csv.Open(false);
    csv.Close();
    EXPECT_EQ(readBytes(csv.NomeFile), QByteArray());
    EXPECT_EQ(filesIn(dir.path()), (QStringList{QStringLiteral("nuovo.csv"), QStringLiteral("x.csv")}));
}

TEST(TFileCSVWrite, AFolderThatDoesNotExistIsAnErrorAndLeavesNoFile)
{
    test::TempDir dir;
    TFileCSVWrite csv;
    csv.NomeFile = dir.file(QStringLiteral("manca/EXPORT.csv"));
    EXPECT_THROW(csv.Open(true), EFCreateError);
    EXPECT_FALSE(csv.IsOpen());
    EXPECT_THROW(csv.Open(false), EFCreateError);
    csv.SetField(0, QStringLiteral("x"));
    EXPECT_THROW(csv.WriteLine(), EWriteError);
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
    csv.NomeFile.clear();
    EXPECT_THROW(csv.Open(true), EFCreateError);
}

TEST(TFileCSVWrite, AnExportCutShortByAnErrorLeavesTheOldFileWhole)
{
    test::TempDir dir;
    const QString path = dir.file(QStringLiteral("EXPORT.csv"));
    writeBytes(path, "export;precedente\r\n");
    try {
        TFileCSVWrite csv;
        csv.NomeFile = path;
        csv.Open(true);
        csv.SetField(0, QStringLiteral("mezza"));
        csv.WriteLine();
        throw std::runtime_error("lettura dell'archivio fallita");
    } catch (const std::runtime_error &) {
    }
    EXPECT_EQ(readBytes(path), QByteArray("export;precedente\r\n"));
    EXPECT_EQ(filesIn(dir.path()), QStringList{QStringLiteral("EXPORT.csv")});

    // A new file cut short leaves nothing behind.
    try {
        TFileCSVWrite csv;
        csv.NomeFile = dir.file(QStringLiteral("NUOVO.csv"));
        csv.Open(true);
        csv.WriteLine();
        throw std::runtime_error("annullato");
    } catch (const std::runtime_error &) {
    }
    EXPECT_EQ(filesIn(dir.path()), QStringList{QStringLiteral("EXPORT.csv")});
}

TEST(TFileCSVWrite, ABadFieldIndexIsRefused)
{
    TFileCSVWrite csv;
    for (int index : {-1, TFileCSVWrite::kMaxCampi, std::numeric_limits<int>::max()}) {
        EXPECT_THROW(csv.SetField(index, QStringLiteral("x")), std::out_of_range) << index;
        EXPECT_TRUE(csv.Campi.isEmpty()) << index;
    }
    // The last index allowed still makes its row.
    csv.SetField(TFileCSVWrite::kMaxCampi - 1, QStringLiteral("ultimo"));
    ASSERT_EQ(csv.Campi.size(), TFileCSVWrite::kMaxCampi);
    EXPECT_EQ(csv.Campi.last(), QStringLiteral("ultimo"));
    EXPECT_TRUE(csv.Campi.first().isEmpty());
}

TEST(TFileCSVWrite, AppendingKeepsEveryByteOfALargeFile)
{
    test::TempDir dir;
    const QString path = dir.file(QStringLiteral("grande.csv"));
    QByteArray old;
    for (int i = 0; old.size() < 3 * 1024 * 1024 + 17; ++i)
        old += QByteArray::number(i) + ";riga;" + QByteArray(i % 97, char('a' + i % 26)) + "\r\n";
    writeBytes(path, old);
    TFileCSVWrite csv;
    csv.NomeFile = path;
    csv.Open(false);
    csv.SetField(0, QStringLiteral("ultima"));
    csv.WriteLine();
    csv.Close();
    const QByteArray now = readBytes(path);
    ASSERT_EQ(now.size(), old.size() + 8);
    EXPECT_TRUE(now.startsWith(old));
    EXPECT_TRUE(now.endsWith("ultima\r\n"));
}

TEST(TFileCSVWrite, AFolderInPlaceOfTheFileIsAnErrorAndStaysAsItIs)
{
    test::TempDir dir;
    const QString path = dir.file(QStringLiteral("EXPORT.csv"));
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("EXPORT.csv")));
    for (bool overwrite : {true, false}) {
        TFileCSVWrite csv;
        csv.NomeFile = path;
        EXPECT_THROW(csv.Open(overwrite), EStreamError) << overwrite;
        EXPECT_FALSE(csv.IsOpen()) << overwrite;
    }
    EXPECT_TRUE(QFileInfo(path).isDir());
    EXPECT_EQ(filesIn(dir.path()), QStringList());
}

} // namespace
