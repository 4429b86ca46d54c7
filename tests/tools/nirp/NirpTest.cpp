// The Nirp stand-in records each print request with a copy of the file it
// names (the project file, the rows), taken while the call lasts.
#include "support/FileBytes.h"
#include "support/TempDir.h"

#include "context/nirp/Nirp.h"

#include <QFile>
#include <QLibrary>

#include <gtest/gtest.h>

#include <cstdint>

using korvaf::test::readBytes;
using korvaf::test::writeBytes;
using Stampa = std::int32_t (*)(std::int32_t, std::int32_t, const char *);

namespace {

// The stand-in loaded, with its log in a temporary folder.
class Nirp : public ::testing::Test
{
protected:
    // The log's path is set before the library is loaded, and a failed load ends the test here,
    // before a function is looked up in it.
    void SetUp() override
    {
        qputenv("NIRP_LOG", QFile::encodeName(log));
        ASSERT_TRUE(lib.load()) << lib.errorString().toStdString();
    }
    // The environment belongs to the whole process, so the variable is taken away lest a later
    // test inherit a path in a deleted folder.
    void TearDown() override { qunsetenv("NIRP_LOG"); }

    // The cast is not checked: Function must match the export's real signature. A name the library
    // lacks gives null, which the tests assert against before they call.
    template <typename Function>
    Function exported(const char *name)
    {
        return reinterpret_cast<Function>(lib.resolve(name));
    }

    // The order of these members matters: log is built from dir, so dir must be declared first.
    korvaf::test::TempDir dir;
    const QString log = dir.file(QStringLiteral("stampe.log"));
    QLibrary lib{QStringLiteral(NIRP_FILE)};
};

} // namespace

TEST_F(Nirp, RecordsTheRequestAndTheProjectFileItNames)
{
    const QString progetto = dir.file(QStringLiteral("lista.lst"));
    writeBytes(progetto, "[Progetto]\nColonne=3\n");
    auto stampa = exported<Stampa>("ShowNirp11UniFormD");
    ASSERT_NE(stampa, nullptr);

    const QByteArray richiesta = "<DEZForm><SQLStampa>SELECT * FROM CLIENTI</SQLStampa><NomeReport>"
                                 + QFile::encodeName(progetto)
                                 + "</NomeReport><TitoloStampa>Stampa Clienti</TitoloStampa>"
                                   "<AnteprimaDiretta>1</AnteprimaDiretta></DEZForm>";
    // Neither is a listing it can print.
    EXPECT_EQ(stampa(4, 0, richiesta.constData()), 0);
    // With the file gone before the log is read, its text can be in the record only if it was
    // copied during the call.
    QFile::remove(progetto); // as the caller does once the call is over
    EXPECT_EQ(stampa(4, 0, "<DEZForm><Stampa/></DEZForm>"), 0);

    QFile f(log);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Both requests return 0 and are still recorded, the first with the project's text and then
    // its error, the second with the error alone. The bytes c3 a8 are "è" in UTF-8.
    EXPECT_EQ(f.readAll(), "=== utente 4 modo 0\n" + richiesta + "\n--- progetto "
                               + QFile::encodeName(progetto)
                               + "\n[Progetto]\nColonne=3\n--- errore il file non \xc3\xa8 un "
                                 "progetto di stampa (manca la tabella)\n=== fine\n"
                                 "=== utente 4 modo 0\n<DEZForm><Stampa/></DEZForm>\n"
                                 "--- errore richiesta senza NomeReport\n=== fine\n");
}

TEST_F(Nirp, RecordsThePrintsOfAQueryAndOfARowsFile)
{
    const QString dati = dir.file(QStringLiteral("righe.csv"));
    // The byte e8 is "è" in Windows-1252; the log must hold the same single byte, with the CR LF
    // ends, so the rows are copied without conversion.
    writeBytes(dati, "Codice;Nome\r\n1;Caff\xe8\r\n");
    auto query = exported<nirp::ShowNirp11FormDFn>(nirp::kShowNirp11FormD);
    auto righe = exported<nirp::ShowNirp11MemFormDFn>(nirp::kShowNirp11MemFormD);
    ASSERT_NE(query, nullptr);
    ASSERT_NE(righe, nullptr);

    EXPECT_EQ(query(3, "Listino pi\xf9 recente", "listino.lst", "server:/dati/a.fdb",
                    "SELECT *\nFROM ARTICOLI"),
              1);
    const QByteArray file = QFile::encodeName(dati);
    EXPECT_EQ(righe(3, "Articoli", "articoli.lst", file.constData()), 1);
    QFile::remove(dati);
    // A missing rows file does not refuse the print: the result is still 1 and the record says
    // "(file mancante)".
    EXPECT_EQ(righe(4, "", "", file.constData()), 1);

    EXPECT_EQ(readBytes(log), "=== utente 3 ShowNirp11FormD\n--- titolo Listino pi\xf9 recente\n"
                              "--- report listino.lst\n--- database server:/dati/a.fdb\n"
                              "SELECT *\nFROM ARTICOLI\n=== fine\n"
                              "=== utente 3 ShowNirp11MemFormD\n--- titolo Articoli\n"
                              "--- report articoli.lst\n--- dati "
                                  + file + "\nCodice;Nome\r\n1;Caff\xe8\r\n=== fine\n"
                                  "=== utente 4 ShowNirp11MemFormD\n--- titolo \n--- report \n"
                                  "--- dati " + file + "\n(file mancante)\n=== fine\n");

    // A log that cannot be written: the print is not taken.
    qputenv("NIRP_LOG", QFile::encodeName(dir.file(QStringLiteral("manca/stampe.log"))));
    // The folder "manca" is not there, so the log cannot be created and the result is 0.
    EXPECT_EQ(query(3, "", "", "", ""), 0);
}
