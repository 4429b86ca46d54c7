/*
 * Checks the CSV writer byte by byte, along with the file-saving helpers. Fields are collected in
 * a row in memory, WriteLine writes that row in Windows-1252 with a CR LF ending, and Close puts
 * the finished file under its name. Until then an older file of that name stays whole, so an
 * exception, a write fault or a full disk must leave either the old file or none. Several tests
 * therefore compare the whole folder listing as well as the content.
 */
#include "context/utilities/FileCSV.h"

#include "support/CaseName.h"
#include "support/DiscoPieno.h"
#include "support/FileBytes.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <limits>

#include <gtest/gtest.h>

using namespace korvaf;
using korvaf::test::readBytes;
using korvaf::test::writeBytes;

namespace {

// Hidden files are listed too, so a temporary file left behind would show up even with a name that
// starts with a dot. The listing is sorted by name, as QDir does by default.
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
    // The pair CR LF counts as one line break and gives one blank; the lone CR and the lone LF in
    // field 3 give one each.
    csv.SetField(1, QStringLiteral("via Roma\r\n12"));
    csv.SetField(2, QStringLiteral("Forlì 10 €"));
    csv.SetField(3, QStringLiteral("a\rb\nc"));
    // A null string still makes a field, which is why the written row ends with a separator before
    // its line ending.
    csv.SetField(4, QString());
    csv.WriteLine();
    csv.Close();
    // In Windows-1252 the accented i is the single byte EC and the euro sign is 80; in UTF-8 they
    // would take two and three bytes.
    EXPECT_EQ(readBytes(csv.NomeFile), QByteArray("Rossi, Mario;via Roma 12;Forl\xEC 10 \x80;a b c;\r\n"));
    EXPECT_EQ(csv.NumeroRighe, 1);
}

TEST(TFileCSVWrite, AFieldBeyondTheRowAddsEmptyFieldsAndTheRowIsKept)
{
    test::TempDir dir;
    TFileCSVWrite csv;
    csv.NomeFile = dir.file(QStringLiteral("x.csv"));
    csv.Open(true);
    // Setting index 3 in an empty row makes four fields, the first three empty, hence ";;;quarto".
    csv.SetField(3, QStringLiteral("quarto"));
    csv.WriteLine();
    // Not emptied by WriteLine: the same row again.
    csv.SetField(0, QStringLiteral("primo"));
    csv.WriteLine();
    csv.Clear();
    csv.SetField(1, QStringLiteral("b"));
    csv.WriteLine();
    // After Clear the row has no fields, so only the line ending is written; it still counts,
    // which brings NumeroRighe to 4.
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
    // Only the current separator is replaced: with "|" chosen, the semicolon is ordinary text and
    // stays.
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
    // The old content has no final line break, and appending does not add one: the new field joins
    // on directly, giving "riganuova".
    writeBytes(path, "vecchia;riga");
    {
        TFileCSVWrite csv;
        csv.NomeFile = path;
        // A leftover count, to show that Open sets it back to 0. The lines already in the file are
        // not counted.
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
    // Exactly the two targets remain, so closing leaves no working file beside them.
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
    // Fields live in memory and can be set with no file open; it is WriteLine that needs one and
    // raises EWriteError.
    csv.SetField(0, QStringLiteral("x"));
    EXPECT_THROW(csv.WriteLine(), EWriteError);
    // Directories are listed as well, so this also shows that the absent folder was not created on
    // the way.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
    csv.NomeFile.clear();
    EXPECT_THROW(csv.Open(true), EFCreateError);
}

// The writer is destroyed here by a passing exception, with no call to Close, and must drop what
// it wrote. In a scope that ends normally the same destructor keeps the file, so it has to tell
// the two cases apart.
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
        // Writes a row without fields, so that the new file already has some content to discard
        // when the exception comes.
        csv.WriteLine();
        throw std::runtime_error("annullato");
    } catch (const std::runtime_error &) {
    }
    EXPECT_EQ(filesIn(dir.path()), QStringList{QStringLiteral("EXPORT.csv")});
}

// Valid indexes run from 0 to kMaxCampi - 1. The check has to come before the row grows, as Campi
// stays empty after a refusal; with the largest int, adding 1 to get the new size would overflow.
// No file needs to be open for this.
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

// The old content is a little over 3 MiB and not a round size, so it cannot fit whole blocks
// exactly if it is copied in pieces. Numbered lines of varying length make a lost, repeated or
// swapped piece visible.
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
    // The 8 added bytes are the six letters of "ultima" and the CR LF.
    ASSERT_EQ(now.size(), old.size() + 8);
    EXPECT_TRUE(now.startsWith(old));
    EXPECT_TRUE(now.endsWith("ultima\r\n"));
}

TEST(TFileCSVWrite, AFolderInPlaceOfTheFileIsAnErrorAndStaysAsItIs)
{
    test::TempDir dir;
    const QString path = dir.file(QStringLiteral("EXPORT.csv"));
    // Creates a folder that bears the very name the export is to have.
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("EXPORT.csv")));
    for (bool overwrite : {true, false}) {
        TFileCSVWrite csv;
        csv.NomeFile = path;
        EXPECT_THROW(csv.Open(overwrite), EStreamError) << overwrite;
        EXPECT_FALSE(csv.IsOpen()) << overwrite;
    }
    EXPECT_TRUE(QFileInfo(path).isDir());
    // Only files are listed, so the folder itself does not appear; an empty list means that no
    // working file was left next to it.
    EXPECT_EQ(filesIn(dir.path()), QStringList());
}

struct CasoVirgolette
{
    const char *name;
    char separatore;
    const char *valore;
    // Holds the expected bytes in Windows-1252, with the surrounding quotes where there are any,
    // while valore is given in UTF-8.
    const char *scritto;  // the field as written
};

class Virgolette : public ::testing::TestWithParam<CasoVirgolette>
{
};

// Quoted as spreadsheet programs read it, only when needed; nothing is
// replaced.
TEST_P(Virgolette, KeepEveryValueWhole)
{
    const CasoVirgolette &caso = GetParam();
    test::TempDir dir;
    TFileCSVWrite csv;
    csv.NomeFile = dir.file(QStringLiteral("x.csv"));
    csv.Separatore = QLatin1Char(caso.separatore);
    csv.Virgolette = true;
    // Needed for the case with a line break: without it the break is replaced even when quoting is
    // on.
    csv.MantieniACapo = true;
    csv.Open(true);
    // Neighbours on both sides show that the separators around the tested value are written and
    // are not quoted.
    csv.SetField(0, QStringLiteral("a"));
    csv.SetField(1, QString::fromUtf8(caso.valore));
    csv.SetField(2, QStringLiteral("z"));
    csv.WriteLine();
    csv.Close();
    const QByteArray s(1, caso.separatore);
    EXPECT_EQ(readBytes(csv.NomeFile), "a" + s + QByteArray(caso.scritto) + s + "z\r\n");
}

// Whether a value is quoted depends on the separator in use: "2241,14" gets quotes with a comma
// and none with a semicolon. Quotes inside a value are doubled and the whole is then quoted, so il
// "Bello" is written as "il ""Bello""".
INSTANTIATE_TEST_SUITE_P(
    Casi, Virgolette,
    ::testing::Values(CasoVirgolette{"Plain", ';', "Rossi Mario", "Rossi Mario"},
                      CasoVirgolette{"Empty", ';', "", ""},
                      CasoVirgolette{"SemicolonInside", ';', "Rossi; Mario", "\"Rossi; Mario\""},
                      CasoVirgolette{"DecimalCommaWithComma", ',', "2241,14", "\"2241,14\""},
                      CasoVirgolette{"CommaWithSemicolonIsPlain", ';', "2241,14", "2241,14"},
                      CasoVirgolette{"DateWithSlash", '/', "12/01/2023", "\"12/01/2023\""},
                      CasoVirgolette{"BlanksWithBlank", ' ', "via Roma 1", "\"via Roma 1\""},
                      CasoVirgolette{"TabWithTab", '\t', "a\tb", "\"a\tb\""},
                      CasoVirgolette{"QuotesDoubled", ';', "il \"Bello\"", "\"il \"\"Bello\"\"\""},
                      CasoVirgolette{"LineBreaksKept", ';', "uno\r\ndue", "\"uno\r\ndue\""},
                      CasoVirgolette{"EuroInWindows1252", ';', "5 \u20AC", "5 \x80"}),
    test::caseName<CasoVirgolette>);

// Line breaks are replaced before the need for quotes is judged: "d\ne" becomes "d e" and stays
// plain, while the first field is quoted for its semicolon.
TEST(TFileCSVWrite, QuotedValuesStillLoseTheirLineBreaksWhenAsked)
{
    test::TempDir dir;
    TFileCSVWrite csv;
    csv.NomeFile = dir.file(QStringLiteral("x.csv"));
    csv.Virgolette = true;
    csv.Open(true);
    csv.SetField(0, QStringLiteral("a;b\r\nc"));
    csv.SetField(1, QStringLiteral("d\ne"));
    csv.WriteLine();
    csv.Close();
    EXPECT_EQ(readBytes(csv.NomeFile), QByteArray("\"a;b c\";d e\r\n"));
}

// A write fault as the system gives it when the disk fills: a write that
// would take the file beyond Dopo bytes fails with Errore.
class GuastoScrittura
{
public:
    // The hook is static, so it acts on every ScritturaFile while this object lives. It receives
    // the bytes already written and those about to be, and a result other than 0 is the error to
    // report. Reaching Dopo exactly still succeeds.
    GuastoScrittura(qint64 Dopo, int Errore)
    {
        ScritturaFile::ImpostaGuasto([Dopo, Errore](const QString &, qint64 scritti, qint64 daScrivere) {
            return scritti + daScrivere > Dopo ? Errore : 0;
        });
    }
    // An empty function removes the hook; otherwise the fault would carry over into later tests.
    ~GuastoScrittura() { ScritturaFile::ImpostaGuasto({}); }
};

struct CasoGuasto
{
    const char *name;
    // Both counts pass the limit of 71,680 bytes: 2000 rows make 200,000 and 800 make 80,000. The
    // smaller one exceeds it by only 8,320, for the case where the fault is to come with the last
    // bytes at closing.
    int righe;       // rows of 100 bytes written before closing
    bool esistente;  // a file of that name was there
};

class FileInterrotto : public ::testing::TestWithParam<CasoGuasto>
{
};

// Whether the fault comes while rows are written or only with the last
// bytes at closing, the writer says so with the system's error, and no
// cut or empty file is left (an old one stays whole).
TEST_P(FileInterrotto, LeavesNothingCut)
{
    const CasoGuasto &caso = GetParam();
    test::TempDir dir;
    const QString path = dir.file(QStringLiteral("EXPORT.csv"));
    if (caso.esistente)
        writeBytes(path, "vecchio\r\n");
    // Stands outside the try block, so the fault is still active while the writer closes or is
    // destroyed.
    GuastoScrittura guasto(70 * 1024, ENOSPC);
    int errore = 0;
    try {
        TFileCSVWrite csv;
        csv.NomeFile = path;
        csv.Open(true);
        for (int i = 0; i < caso.righe; ++i) {
            // 98 characters and the CR LF make the 100 bytes per row that the case counts rely on.
            csv.SetField(0, QString(98, QLatin1Char('x')));
            csv.WriteLine();
        }
        csv.Close();
    } catch (const EWriteError &e) {
        // Stays 0 if nothing is thrown, so a silent failure is caught by the check that follows.
        errore = e.Errore();
    }
    EXPECT_EQ(errore, ENOSPC);
    EXPECT_EQ(filesIn(dir.path()), caso.esistente ? QStringList{QStringLiteral("EXPORT.csv")} : QStringList());
    if (caso.esistente)
        EXPECT_EQ(readBytes(path), QByteArray("vecchio\r\n"));
}

INSTANTIATE_TEST_SUITE_P(Casi, FileInterrotto,
                         ::testing::Values(CasoGuasto{"WhileWriting", 2000, false},
                                           CasoGuasto{"AtClosing", 800, false},
                                           CasoGuasto{"WhileWritingOverAnOldFile", 2000, true},
                                           CasoGuasto{"AtClosingOverAnOldFile", 800, true}),
                         test::caseName<CasoGuasto>);

// The same on a disk that is really full.
TEST(TFileCSVWrite, AFullDiskLeavesNoFile)
{
    // Where such a disk cannot be mounted the test is skipped and gives the reason, so a pass
    // without it proves nothing here.
    test::DiscoPieno disco;
    if (!disco.Montato())
        GTEST_SKIP() << disco.Motivo().toStdString();
    // One row is 100 bytes and has to fit; 1000 rows are 100,000 bytes and must not.
    for (int righe : {1, 1000}) {
        int errore = 0;
        try {
            TFileCSVWrite csv;
            csv.NomeFile = disco.file(QStringLiteral("EXPORT.csv"));
            csv.Open(true);
            for (int i = 0; i < righe; ++i) {
                csv.SetField(0, QString(98, QLatin1Char('x')));
                csv.WriteLine();
            }
            csv.Close();
        } catch (const EWriteError &e) {
            errore = e.Errore();
        }
        if (righe == 1) {
            // It fits.
            EXPECT_EQ(errore, 0);
            EXPECT_EQ(QFileInfo(disco.file(QStringLiteral("EXPORT.csv"))).size(), 100);
            // Removed so that the second round starts with no old file, which would otherwise be
            // kept and change the expected listing.
            QFile::remove(disco.file(QStringLiteral("EXPORT.csv")));
            continue;
        }
        EXPECT_EQ(errore, ENOSPC);
        // The one file left is the one that fills the disk, so nothing of the failed export
        // remains.
        EXPECT_EQ(filesIn(disco.path()), QStringList{QStringLiteral("riempimento")});
    }
}

// Saving through a link must replace the content of the file it points to and not the link itself.
// The calls go in the order Apri, Scrivi, Conferma, and each reports failure by its return value.
TEST(ScritturaFile, KeepsTheOldFilesPermissionsAndWritesWhereALinkPoints)
{
    test::TempDir dir;
    const QString vero = dir.file(QStringLiteral("vero.txt"));
    const QString link = dir.file(QStringLiteral("link.txt"));
    writeBytes(vero, "vecchio");
    // Read and write for the owner alone is narrower than the usual default, so permissions that
    // were not carried over would show.
    ASSERT_TRUE(QFile::setPermissions(vero, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    ASSERT_TRUE(QFile::link(vero, link));
    ScritturaFile file(link);
    ASSERT_TRUE(file.Apri());
    ASSERT_TRUE(file.Scrivi("nuovo"));
    ASSERT_TRUE(file.Conferma());
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(readBytes(vero), QByteArray("nuovo"));
    // QFile::permissions also reports flags for the current user. The mask keeps the owner, group
    // and other flags, so that the comparison is exact.
    const QFileDevice::Permissions tutti = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
        | QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
        | QFileDevice::WriteOther | QFileDevice::ExeOther;
    EXPECT_EQ(QFile::permissions(vero) & tutti, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(filesIn(dir.path()), (QStringList{QStringLiteral("link.txt"), QStringLiteral("vero.txt")}));
}

// QSaveFile alone would give the name to an empty file here.
TEST(ConfermaSalvataggio, AFullDiskLeavesNoEmptyFile)
{
    test::DiscoPieno disco(64 * 1024, 0);
    if (!disco.Montato())
        GTEST_SKIP() << disco.Motivo().toStdString();
    QSaveFile file(disco.file(QStringLiteral("Kavrium.ini")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // QSaveFile buffers these 100 bytes, so the lack of room need not show here; it has to be
    // noticed when the save is confirmed.
    file.write(QByteArray(100, 'x'));
    EXPECT_FALSE(ConfermaSalvataggio(file));
    EXPECT_EQ(filesIn(disco.path()), QStringList{QStringLiteral("riempimento")});
}

} // namespace
