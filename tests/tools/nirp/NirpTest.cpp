// The Nirp stand-in records each print request with a copy of the project
// file it names, taken while the call lasts.
#include "support/TempDir.h"

#include <QFile>
#include <QLibrary>

#include <gtest/gtest.h>

#include <cstdint>

using Stampa = std::int32_t (*)(std::int32_t, std::int32_t, const char *);

TEST(Nirp, RecordsTheRequestAndTheProjectFileItNames)
{
    korvaf::test::TempDir dir;
    const QString log = dir.file(QStringLiteral("stampe.log"));
    const QString progetto = dir.file(QStringLiteral("lista.lst"));
    {
        QFile f(progetto);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Progetto]\nColonne=3\n");
    }
    qputenv("NIRP_LOG", QFile::encodeName(log));

    QLibrary lib(QStringLiteral(NIRP_FILE));
    ASSERT_TRUE(lib.load()) << lib.errorString().toStdString();
    auto stampa = reinterpret_cast<Stampa>(lib.resolve("ShowNirp11UniFormD"));
    ASSERT_NE(stampa, nullptr);

    const QByteArray richiesta = "<DEZForm><SQLStampa>SELECT * FROM CLIENTI</SQLStampa><NomeReport>"
                                 + QFile::encodeName(progetto)
                                 + "</NomeReport><TitoloStampa>Stampa Clienti</TitoloStampa>"
                                   "<AnteprimaDiretta>1</AnteprimaDiretta></DEZForm>";
    stampa(4, 0, richiesta.constData());
    QFile::remove(progetto); // as the caller does once the call is over
    stampa(4, 0, "<DEZForm><Stampa/></DEZForm>");

    QFile f(log);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "=== utente 4 modo 0\n" + richiesta + "\n--- progetto "
                               + QFile::encodeName(progetto)
                               + "\n[Progetto]\nColonne=3\n=== fine\n"
                                 "=== utente 4 modo 0\n<DEZForm><Stampa/></DEZForm>\n=== fine\n");
    qunsetenv("NIRP_LOG");
}
