/*
 * Checks the Italian explanations given when an export file cannot be written. CausaFileNonScritto
 * looks at the path itself, CausaErroreSistema turns an errno value and a folder into a phrase,
 * and MessaggioFileNonScritto builds the whole message from the chosen file, the temporary file
 * and the exception. The path cases run on a small tree made anew for each test, with "%D"
 * standing for its root in both the input and the expected text.
 */
#include "query/export/CausaEsportazione.h"

#include "context/utilities/FileCSV.h"

#include "support/CaseName.h"
#include "support/FileBytes.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>

#include <gtest/gtest.h>

namespace korvaf::test {

namespace {

// A folder where even the administrator cannot create a file.
const QString kNonScrivibile = QStringLiteral("/sys/kernel");

bool nonScrivibileDisponibile()
{
    // False where the system has no such folder, so that the case is skipped there instead of
    // failing for another reason.
    return QFileInfo(kNonScrivibile).isDir() && !QFileInfo(kNonScrivibile + QStringLiteral("/x")).exists();
}

struct CasoCausa
{
    const char *name;
    const char *file;   // "%D" the test's folder
    const char *causa;  // "%D" likewise; "" no cause
};

class CausaCasi : public ::testing::TestWithParam<CasoCausa>
{
protected:
    void SetUp() override
    {
        writeBytes(m_dir.file(QStringLiteral("file.txt")), "x");
        // mkpath makes every part a folder, the last one too, so a folder now holds the name the
        // export would give its file.
        QDir().mkpath(m_dir.file(QStringLiteral("cartella esistente/già qui.csv")));
        writeBytes(m_dir.file(QStringLiteral("esistente.csv")), "vecchio");
    }
    QString sostituisci(const char *testo) const
    {
        // The cases hold accented letters, so they are read as UTF-8.
        return QString::fromUtf8(testo).replace(QStringLiteral("%D"), m_dir.path());
    }
    TempDir m_dir;
};

TEST_P(CausaCasi, TellsWhyTheFileCannotBeWritten)
{
    if (QString::fromUtf8(GetParam().file).startsWith(kNonScrivibile) && !nonScrivibileDisponibile())
        GTEST_SKIP() << "nessuna cartella di sistema non scrivibile";
    // A case with no cause expects "", which equals a null QString as well, so either form of
    // empty answer passes.
    EXPECT_EQ(CausaFileNonScritto(sostituisci(GetParam().file)), sostituisci(GetParam().causa));
}

// The folder named is not always the direct parent. For "%D/manca/sotto" the whole missing folder
// is given, while for "%D/file.txt/sotto" the text stops at file.txt, the part that blocks the
// path.
INSTANTIATE_TEST_SUITE_P(
    Casi, CausaCasi,
    ::testing::Values(
        CasoCausa{"MissingFolder", "%D/manca/sotto/CLIENTI.CSV", "la cartella \"%D/manca/sotto\" non esiste"},
        CasoCausa{"FolderUnderAFile", "%D/file.txt/sotto/CLIENTI.CSV",
                  "il percorso \"%D/file.txt\" è un file, non una cartella"},
        CasoCausa{"FileAsFolder", "%D/file.txt/CLIENTI.CSV", "il percorso \"%D/file.txt\" è un file, non una cartella"},
        CasoCausa{"FolderInTheFilesPlace", "%D/cartella esistente/già qui.csv", "esiste già una cartella con questo nome"},
        CasoCausa{"UnwritableFolder", "/sys/kernel/CLIENTI.CSV",
                  "non si ha il permesso di scrivere nella cartella \"/sys/kernel\""},
        CasoCausa{"NoName", "", "il nome del file non è indicato"},
        CasoCausa{"WritableFolderNoCause", "%D/nuovo è l'ultimo.csv", ""},
        CasoCausa{"WritableExistingFileNoCause", "%D/esistente.csv", ""}),
    caseName<CasoCausa>);

TEST(CausaEsportazione, LeavesNoProbeFileBehind)
{
    TempDir dir;
    EXPECT_EQ(CausaFileNonScritto(dir.file(QStringLiteral("a.csv"))), QString());
    // Hidden entries are listed too, so a leftover whose name starts with a dot is also found. "."
    // and ".." must be left out, or the list would never be empty.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}

struct CasoErrore
{
    const char *name;
    int errore;
    const char *causa;
};

class ErroriSistema : public ::testing::TestWithParam<CasoErrore>
{
};

TEST_P(ErroriSistema, InPlainItalian)
{
    EXPECT_EQ(CausaErroreSistema(GetParam().errore, QStringLiteral("/dati")), QString::fromUtf8(GetParam().causa));
}

// EACCES and EPERM share one text, since the user can do the same about either. Every text but
// those for ENOSPC and EFBIG names the folder passed in.
INSTANTIATE_TEST_SUITE_P(
    Casi, ErroriSistema,
    ::testing::Values(CasoErrore{"Access", EACCES, "non si ha il permesso di scrivere nella cartella \"/dati\""},
                      CasoErrore{"NotPermitted", EPERM, "non si ha il permesso di scrivere nella cartella \"/dati\""},
                      CasoErrore{"ReadOnlyDisk", EROFS, "la cartella \"/dati\" è su un disco di sola lettura"},
                      CasoErrore{"DiskFull", ENOSPC, "spazio su disco esaurito"},
                      CasoErrore{"FileTooLarge", EFBIG, "il file supera la dimensione massima che il disco ammette"},
                      CasoErrore{"DiskFault", EIO,
                                 "il disco della cartella \"/dati\" non risponde (errore di lettura o scrittura)"},
                      CasoErrore{"Quota", EDQUOT,
                                 "lo spazio concesso all'utente sul disco della cartella \"/dati\" è esaurito"},
                      CasoErrore{"Missing", ENOENT, "la cartella \"/dati\" non esiste"},
                      CasoErrore{"NotAFolder", ENOTDIR, "il percorso \"/dati\" non è una cartella"}),
    caseName<CasoErrore>);

TEST(CausaEsportazione, MessageNamesTheChosenFileNotTheTemporaryOne)
{
    TempDir dir;
    const QString scelto = dir.file(QStringLiteral("manca/Ordini.xlsx"));
    const QString temporaneo = dir.file(QStringLiteral("manca/20260101120000000.csv"));
    // The exception carries the temporary path, as the real failure would. Both files lie in the
    // missing folder "manca", so a cause is found and the English words are dropped.
    const EFCreateError errore(QStringLiteral("Impossibile creare il file \"%1\": No such file or directory").arg(temporaneo));
    EXPECT_EQ(MessaggioFileNonScritto(scelto, temporaneo, errore),
              QStringLiteral("Impossibile scrivere il file \"%1\": la cartella \"%2\" non esiste.")
                  .arg(scelto, dir.file(QStringLiteral("manca"))));
    // Without a cause found, the system's own words follow the Italian
    // line, and the temporary file is still not named.
    const QString buono = dir.file(QStringLiteral("Ordini.xlsx"));
    // Here the folder exists and can be written, so no cause is found. Of the exception's text
    // only the part after the quoted path, "Input/output error", may remain.
    const QString testo = MessaggioFileNonScritto(
        buono, dir.file(QStringLiteral("t.csv")),
        EWriteError(QStringLiteral("Errore di scrittura del file \"%1\": Input/output error").arg(dir.file(QStringLiteral("t.csv")))));
    EXPECT_EQ(testo, QStringLiteral("Impossibile scrivere il file \"%1\".\rRisposta del sistema: Input/output error").arg(buono));
}

} // namespace

} // namespace korvaf::test
