/*
 * Tests how the query window is started: which folders and ini file it uses, and what it leaves
 * behind. CartelleDiAvvio fills in missing folders from a section of the ini file, and
 * PercorsiLavoro derives paths from the work folder. The QueryFormTest cases go through
 * AvviaIBLQueryForm and compare counts of database connections, because the window must open one
 * of its own and release it, and a failed start must leave none open.
 */
#include "QueryFormFixture.h"

#include "context/utilities/FileServices.h"
#include "context/utilities/ProgramFolders.h"
#include "query/window/AvviaIBLQueryForm.h"
#include "query/window/CartelleQuery.h"
#include "query/window/TIBLQueryForm.h"

#include "support/SqlRows.h"

#include <QDir>
#include <QFile>
#include <QPushButton>

namespace korvaf::test {
namespace {

// Writes an ini file, creating its folder first. ASSERT_TRUE needs a function that returns void,
// and when it fails it leaves only this helper, not the test that called it.
void scriviIni(const QString &percorso, const QString &testo)
{
    QDir().mkpath(QFileInfo(percorso).absolutePath());
    QFile file(percorso);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(testo.toLatin1());
}

TEST(CartelleQueryTest, CartelleDallIniSoloSeMancano)
{
    TempDir dir;
    const QString ini = dir.file(QStringLiteral("kavrium.ini"));
    scriviIni(ini, QStringLiteral("[DEMO]\r\nDirectory di lavoro=/lavoro/\r\nDirectory bin=/bin/\r\n"));
    // Both folders are passed empty, so both come from the [DEMO] section.
    const CartelleQuery lette = CartelleDiAvvio(QString(), QString(), QStringLiteral("DEMO"), ini);
    EXPECT_EQ(lette.DirLavoro, QStringLiteral("/lavoro/"));
    EXPECT_EQ(lette.BinDir, QStringLiteral("/bin/"));
    EXPECT_EQ(lette.PercorsoIni, ini);
    // Folders that are given win over those in the ini file.
    const CartelleQuery date = CartelleDiAvvio(QStringLiteral("/b"), QStringLiteral("/l"), QStringLiteral("DEMO"), ini);
    EXPECT_EQ(date.DirLavoro, QStringLiteral("/l"));
    EXPECT_EQ(date.BinDir, QStringLiteral("/b"));
    // Another section, or no file: the Windows folder.
    const CartelleQuery altra = CartelleDiAvvio(QString(), QString(), QStringLiteral("ALTRA"), ini);
    EXPECT_EQ(altra.DirLavoro, windowsDir());
    EXPECT_EQ(altra.BinDir, windowsDir());
}

TEST(CartelleQueryTest, PercorsoIniVuotoOPredefinitoDiventaQuelloTrovato)
{
    TempDir dir;
    // This setting outlasts the test, so the last line clears it before dir goes away.
    setProgramDir(dir.path());
    scriviIni(dir.file(QStringLiteral("ini_log_err/Kavrium.ini")),
              QStringLiteral("[DEMO]\r\nDirectory di lavoro=%1/lavoro\r\n").arg(dir.path()));
    const QString trovato = PercorsoFileIni(programFilePath());
    // An empty path and the predefined one must both lead to the file found from the program
    // folder.
    for (const QString &dato : {QString(), kPercorsoIniPredefinito}) {
        const CartelleQuery c = CartelleDiAvvio(QStringLiteral("/b"), QString(), QStringLiteral("DEMO"), dato);
        EXPECT_EQ(c.PercorsoIni, trovato);
        EXPECT_EQ(c.DirLavoro, dir.path() + QStringLiteral("/lavoro"));
    }
    // Another letter case is a path of its own, used as it is.
    const CartelleQuery maiuscolo =
        CartelleDiAvvio(QStringLiteral("/b"), QStringLiteral("/l"), QStringLiteral("DEMO"),
                        QStringLiteral("C:\\WINDOWS\\KAVRIUM.INI"));
    EXPECT_EQ(maiuscolo.PercorsoIni, QStringLiteral("C:\\WINDOWS\\KAVRIUM.INI"));
    setProgramDir(QString());
}

TEST(CartelleQueryTest, PercorsiDiLavoroConUnSeparatore)
{
    // With or without a final slash the folder must give the same path.
    for (const QString &cartella : {QStringLiteral("/tmp/lavoro"), QStringLiteral("/tmp/lavoro/")})
        EXPECT_EQ(PercorsiLavoro::Da(cartella).RispTmp, QStringLiteral("/tmp/lavoro/QUERY/RISPTMP"));
}

// Counts the connections to the test archive, leaving out the system ones. The connection that
// runs the query is counted as well, so tests compare with an earlier count and not with a fixed
// number.
int collegamenti()
{
    return firstValueIn(QueryFormTest::Archivio(),
                        QStringLiteral("SELECT COUNT(*) FROM MON$ATTACHMENTS WHERE MON$SYSTEM_FLAG = 0"))
        .toInt();
}

TEST_F(QueryFormTest, AvvioApreEChiudeLaSuaConnessione)
{
    const int prima = collegamenti();
    int durante = 0;
    QString titolo;
    QString lavoro;
    // The window is modal, so the checks on it run in this handler while AvviaIBLQueryForm is
    // still waiting. If the handler never ran, the title and the count during the run would keep
    // their start values and the checks below would fail.
    m_ui.modalHandlers.enqueue([&](QWidget &w) {
        auto &f = dynamic_cast<TIBLQueryForm &>(w);
        titolo = f.windowTitle();
        lavoro = f.dirLavoro();
        durante = collegamenti();
        EXPECT_NE(&f.databaseQuery(), &Archivio());
        EXPECT_NE(&f.tabella(), &m_tabella);
        test::controllo<QPushButton>(f, "ButtonChiudi").click();
        // Motore() must already be null once the button is clicked, while the form object still
        // exists.
        EXPECT_EQ(f.Motore(), nullptr);
        return 0;
    });
    AvviaIBLQueryForm(&m_tabella, &Archivio(), QStringLiteral("/bin"), m_lavoro->path(), QStringLiteral("DEMO"),
                      false, QString(), 0, QString());
    EXPECT_EQ(titolo, QStringLiteral("Query - Ditta: DEMO"));
    EXPECT_EQ(lavoro, m_lavoro->path());
    EXPECT_EQ(durante, prima + 1);
    EXPECT_EQ(collegamenti(), prima);
    // The caller's table is left as it was.
    EXPECT_TRUE(m_tabella.Active());
}

TEST_F(QueryFormTest, AvvioFallitoNonLasciaNulla)
{
    const int prima = collegamenti();
    TIBTable assente;
    assente.SetDatabase(&Archivio());
    assente.SetTableName(QStringLiteral("NONESISTE"));
    // The exception reaches the caller, and the count below shows that no connection stayed open.
    EXPECT_ANY_THROW(AvviaIBLQueryForm(&assente, &Archivio(), QStringLiteral("/bin"), m_lavoro->path(),
                                       QStringLiteral("DEMO"), false, QString(), 0, QString()));
    EXPECT_EQ(collegamenti(), prima);
    EXPECT_TRUE(m_ui.records.isEmpty());
}

} // namespace
} // namespace korvaf::test
