// The archive's name handed to the spreadsheet library for the "Excel"
// kind: a name that is a file or reaches a server goes as it is; a link
// gone since the connection was made is replaced by the file the database
// names; a name nothing resolves stays, with a warning.
#include "DialogoEsportaFixture.h"

#include "query/export/PercorsoDatabase.h"

#include "support/CaseName.h"
#include "support/FileBytes.h"
#include "support/FirebirdTestTarget.h"
#include "support/ScratchDatabase.h"
#include "support/SqlStatements.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>

namespace korvaf::test {

namespace {

QString avvisoPercorso(const QString &nome)
{
    return QStringLiteral("Impossibile stabilire correttamente il percorso del database.\rPercorso di riferimento:\r")
           + nome + QStringLiteral("\r\rNOTA: verificare la configurazione di dati.ini");
}

// How the archive is reached when the export runs.
enum class Via {
    Collegamento,   // through a link removed since: the name is no file, the database knows its file
    Rinominato,     // its file renamed since: neither the name nor what the database says is a file
    Server,         // through the test server, by "host/port:path"
};

// A database with its transaction started, reached as Via says; Nome is
// the name it was opened by, Vero the file it is now.
struct Archivio
{
    Archivio(const TempDir &dir, Via via)
    {
        Vero = dir.file(QStringLiteral("vero.fdb"));
        if (via == Via::Server) {
            Nome = databaseName(FirebirdTarget::Server, dir, QStringLiteral("vero.fdb"));
            createScratchDatabase(database, Nome);
        } else {
            copyOfEmptyDatabase(Vero, 4096);
        }
        if (via == Via::Collegamento) {
            Nome = dir.file(QStringLiteral("collegamento.fdb"));
            EXPECT_TRUE(QFile::link(Vero, Nome));
        } else if (via == Via::Rinominato) {
            Nome = Vero;
        }
        if (via != Via::Server)
            connectAsAdmin(database, Nome);
        runStatements(database, {"CREATE TABLE CLIENTI (CODICE INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(20))",
                                 "INSERT INTO CLIENTI VALUES (1, 'ROSSI')"});
        if (via == Via::Collegamento) {
            EXPECT_TRUE(QFile::remove(Nome));
        } else if (via == Via::Rinominato) {
            Vero = dir.file(QStringLiteral("rinominato.fdb"));
            EXPECT_TRUE(QFile::rename(Nome, Vero));
        }
        transazione.SetDefaultDatabase(&database);
        database.SetDefaultTransaction(&transazione);
        transazione.StartTransaction();
    }
    ~Archivio()
    {
        if (transazione.InTransaction())
            transazione.Commit();
        database.Close();
    }

    QString Nome;
    QString Vero;
    TIBDatabase database;
    TIBTransaction transazione;
};

struct CasoComeDato
{
    const char *name;
    const char *nome; // "%D" is the test's folder, where "archivio.fdb" is a file
};

class ComeDato : public ::testing::TestWithParam<CasoComeDato>
{
};

TEST_P(ComeDato, IsHandedOnAskingNothing)
{
    TempDir dir;
    // Connected to another file: a question would be answered with it.
    Archivio altro(dir, Via::Collegamento);
    writeBytes(dir.file(QStringLiteral("archivio.fdb")), "x");
    const QString nome = QString::fromUtf8(GetParam().nome).replace(QStringLiteral("%D"), dir.path());
    const PercorsoDatabase percorso = PercorsoFileDatabase(nome, &altro.database, &altro.transazione);
    EXPECT_EQ(percorso.Nome, nome);
    EXPECT_EQ(percorso.Avviso, QString());
}

INSTANTIATE_TEST_SUITE_P(
    Casi, ComeDato,
    ::testing::Values(CasoComeDato{"AFile", "%D/archivio.fdb"},
                      // Even one naming a file that is here: the server holds it.
                      CasoComeDato{"AServerPath", "localhost/3050:%D/archivio.fdb"},
                      CasoComeDato{"AServerAlias", "archivi.example:contabilita"}),
    caseName<CasoComeDato>);

TEST(PercorsoFileDatabase, ALinkGoneSinceTheConnectionGivesTheFileTheDatabaseNames)
{
    TempDir dir;
    Archivio archivio(dir, Via::Collegamento);
    const PercorsoDatabase percorso =
        PercorsoFileDatabase(archivio.Nome, &archivio.database, &archivio.transazione);
    EXPECT_EQ(percorso.Nome, archivio.Vero);
    EXPECT_EQ(percorso.Avviso, QString());
    // The answer's transaction goes on.
    EXPECT_TRUE(archivio.transazione.InTransaction());
}

struct CasoNonRisolto
{
    const char *name;
    bool collegato;    // the database is connected
    bool transazione;  // its transaction is running
};

class NonRisolto : public ::testing::TestWithParam<CasoNonRisolto>
{
};

// What the database names is no file here, or it cannot be asked: the
// name stays and the warning names it.
TEST_P(NonRisolto, KeepsTheNameAndWarns)
{
    const CasoNonRisolto &caso = GetParam();
    TempDir dir;
    Archivio archivio(dir, Via::Rinominato);
    if (!caso.transazione)
        archivio.transazione.Commit();
    TIBDatabase scollegato;
    TIBDatabase *database = caso.collegato ? &archivio.database : &scollegato;
    const PercorsoDatabase percorso = PercorsoFileDatabase(archivio.Nome, database, &archivio.transazione);
    EXPECT_EQ(percorso.Nome, archivio.Nome);
    EXPECT_EQ(percorso.Avviso, avvisoPercorso(archivio.Nome));
}

INSTANTIATE_TEST_SUITE_P(Casi, NonRisolto,
                         ::testing::Values(CasoNonRisolto{"TheDatabaseNamesAMissingFile", true, true},
                                           CasoNonRisolto{"NoTransaction", true, false},
                                           CasoNonRisolto{"NotConnected", false, true}),
                         caseName<CasoNonRisolto>);

// Through the export's dialog, with the spreadsheet library of the program
// folder, which records the name it is given.
struct CasoFoglio
{
    const char *name;
    const char *tipo;
    Via via;
    bool nomeVero;   // the library is given the file the database names
    bool avviso;     // the warning comes first
    bool riuscito;   // the spreadsheet is made
};

class FoglioSuArchivio : public DialogoEsportaTest, public ::testing::WithParamInterface<CasoFoglio>
{
};

TEST_P(FoglioSuArchivio, HandsTheLibraryTheArchivesFile)
{
    const CasoFoglio &caso = GetParam();
    if (caso.via == Via::Server && testServer().isEmpty())
        GTEST_SKIP() << "KORVAF_TEST_SERVER non impostato: nessun server Firebird";
    ASSERT_TRUE(QFile::copy(QStringLiteral(KORVAF_OLBEX_PATH), m_programma->file(QStringLiteral("libOlbex.so"))));
    const QString log = m_dir->file(QStringLiteral("olbex.log"));
    qputenv("OLBEX_LOG", log.toUtf8());
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", falsoSoffice(*m_dir, kCopia).toUtf8() + ':' + path);
    const TempDir cartellaArchivio;
    Archivio archivio(cartellaArchivio, caso.via);
    m_tabRispTmp.UsaQuery();
    TIBQuery &query = m_tabRispTmp.Query();
    query.SetDatabase(&archivio.database);
    query.SetTransaction(&archivio.transazione);
    query.SetSQL({QStringLiteral("SELECT CODICE, NOME FROM CLIENTI")});
    query.Open();
    const QString tipo = QString::fromLatin1(caso.tipo);
    const QString file = QStringLiteral("CLIENTI.") + (tipo == QLatin1String("Excel") ? "xls" : "xlsx");
    m_ui.modalHandlers.enqueue([&](QWidget &finestra) {
        scegliTipo(finestra, tipo);
        controllo<QLineEdit>(finestra, QStringLiteral("EditPercorso"))->setText(m_dir->path());
        controllo<QLineEdit>(finestra, QStringLiteral("EditNomeFile"))->setText(file);
        controllo<QPushButton>(finestra, QStringLiteral("OKBtn"))->click();
        return 1;
    });
    AmbitoEsportazione a = ambito();
    Esporta(a);
    m_tabRispTmp.Chiudi();
    qputenv("PATH", path);
    qunsetenv("OLBEX_LOG");

    EXPECT_EQ(m_ui.messages(QStringLiteral("warning")),
              caso.avviso ? QStringList{avvisoPercorso(archivio.Nome)} : QStringList());
    const QString funzione = tipo == QLatin1String("Excel") ? "ExportXlsAnsi" : "ExportXlsXAnsi";
    EXPECT_TRUE(QString::fromUtf8(readBytes(log))
                    .startsWith(funzione + QLatin1Char('|') + (caso.nomeVero ? archivio.Vero : archivio.Nome)
                                + QLatin1Char('|')))
        << readBytes(log).toStdString();
    EXPECT_EQ(m_ui.messages(QStringLiteral("information")),
              caso.riuscito ? QStringList{"EXPORT SU FILE EXCEL TERMINATO !!!"} : QStringList())
        << m_ui.messages().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(QFile::exists(m_dir->file(file)), caso.riuscito);
}

INSTANTIATE_TEST_SUITE_P(
    Casi, FoglioSuArchivio,
    ::testing::Values(CasoFoglio{"ExcelThroughALinkGone", "Excel", Via::Collegamento, true, false, true},
                      // The XLSX kind hands on the name as it is.
                      CasoFoglio{"ExcelXThroughALinkGone", "ExcelX", Via::Collegamento, false, false, false},
                      CasoFoglio{"ExcelOnAFileRenamed", "Excel", Via::Rinominato, false, true, false},
                      // The library reaches the archive through the server, as the answer did.
                      CasoFoglio{"ExcelThroughTheServer", "Excel", Via::Server, false, false, true}),
    caseName<CasoFoglio>);

} // namespace

} // namespace korvaf::test
