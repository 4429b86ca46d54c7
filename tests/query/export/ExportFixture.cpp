/*
 * Builds one scratch archive when the first test's SetUp runs and keeps it behind a file-level
 * pointer that later tests share. Each test gets its own folder, answer and scripted UI, but its
 * answers are opened in the one shared transaction, which TearDown commits after closing the
 * answer. The helpers that run statements or read rows commit that transaction first, and what
 * they change stays for the tests that follow. A global test environment closes the archive once
 * the tests are over.
 */
#include "ExportFixture.h"

#include "platform/text/Win1252.h"

#include "support/FileBytes.h"
#include "support/ScratchDatabase.h"
#include "support/SqlRows.h"
#include "support/SqlStatements.h"

#include <QDir>
#include <QFile>

namespace korvaf::test {

namespace {

// Members are destroyed in reverse order, so the transaction and the database go before the folder
// that holds ARCHIVIO.FDB.
struct Shared
{
    TempDir dir;
    TIBDatabase database;
    TIBTransaction transaction;
};

Shared *shared = nullptr;

void createArchive(Shared &archive)
{
    createScratchDatabase(archive.database, archive.dir.file(QStringLiteral("ARCHIVIO.FDB")));
    runStatements(archive.database, {
        "CREATE TABLE CLIENTI (CODICE INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(20) NOT NULL, "
        "CITTA VARCHAR(12), IMPORTO NUMERIC(15,2), NOTE BLOB SUB_TYPE TEXT, NATO DATE, PESO DOUBLE PRECISION)",
        "INSERT INTO CLIENTI VALUES (1, 'ROSSI; MARIO', 'ROMA', 1234.5, 'riga uno' || ASCII_CHAR(13) || "
        "ASCII_CHAR(10) || 'riga due; fine', '1980-03-05', 70.25)",
        QString::fromUtf8("INSERT INTO CLIENTI VALUES (2, 'BIANCHI|LUCA', 'MILANO, C', -20, '{\\rtf1\\ansi "
                          "{\\fonttbl{\\f0 Arial;}}Prezzo 5 \\u8364?\\par Totale}', NULL, NULL)"),
        QString::fromUtf8("INSERT INTO CLIENTI VALUES (3, 'VERDI \u20AC', NULL, NULL, NULL, '2001-12-31', 1.5)"),
        // Every separator of the text export inside the values.
        "CREATE TABLE SEGNI (ID INTEGER NOT NULL, TESTO VARCHAR(40), IMPORTO NUMERIC(15,2), GIORNO DATE, "
        "NOTE BLOB SUB_TYPE TEXT)",
        "INSERT INTO SEGNI VALUES (1, 'a;b,c/d e' || ASCII_CHAR(9) || 'f \"g\"', 2241.14, '2023-01-12', "
        "'nota; con, tutti/i segni' || ASCII_CHAR(9) || ASCII_CHAR(13) || ASCII_CHAR(10) || 'seconda \"riga\"')",
        "INSERT INTO SEGNI VALUES (2, '\"', -12.75, NULL, 'una riga sola')",
        "INSERT INTO SEGNI VALUES (3, 'Consegna entro il 12/01', 1000.01, '2024-02-29', NULL)",
        "CREATE TABLE VUOTA (A INTEGER, B VARCHAR(5))",
        "CREATE TABLE NUMERI (N INTEGER NOT NULL)",
        "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 65537) DO BEGIN "
        "INSERT INTO NUMERI VALUES (:I); I = I + 1; END END",
    });
    archive.transaction.SetDefaultDatabase(&archive.database);
    archive.database.SetDefaultTransaction(&archive.transaction);
}

class ArchiveEnvironment : public ::testing::Environment
{
public:
    void TearDown() override { ExportTest::CloseArchive(); }
};

// The pointer is kept only so that the registration runs during static initialization; GoogleTest
// owns the environment and deletes it.
[[maybe_unused]] ::testing::Environment *const archiveEnvironment =
    ::testing::AddGlobalTestEnvironment(new ArchiveEnvironment);

} // namespace

QString ExportTest::falsoSoffice(const TempDir &dir, const char *comportamento)
{
    const QString cartella = dir.file(QStringLiteral("falso"));
    QDir().mkpath(cartella);
    // The loop stops at the last argument, the input. Given --convert-to xlsx:filtro --outdir /o
    // /t/a.csv, it leaves ext as xlsx (cut at the first colon), out as /o, in as /t/a.csv and base
    // as a, for the lines of comportamento to use.
    QByteArray script = "#!/bin/sh\n"
                        "printf '%s\\n' \"$@\" > \"$(dirname \"$0\")/argomenti\"\n"
                        "echo \"LC_ALL=$LC_ALL\" >> \"$(dirname \"$0\")/argomenti\"\n"
                        "while [ $# -gt 1 ]; do case \"$1\" in --outdir) shift; out=\"$1\";; --convert-to) shift; "
                        "ext=\"${1%%:*}\";; esac; shift; done\n"
                        "in=\"$1\"; base=$(basename \"$in\"); base=\"${base%.*}\"\n";
    script += comportamento;
    const QString programma = cartella + QStringLiteral("/soffice");
    writeBytes(programma, script);
    QFile::setPermissions(programma, QFile::permissions(programma) | QFileDevice::ExeOwner);
    return cartella;
}

const char *const ExportTest::kCopia = "echo 'Warning: failed to launch javaldx' >&2\ncp \"$in\" \"$out/$base.$ext\"\n";
const char *const ExportTest::kSoloAvvisi = "echo 'Warning: failed to launch javaldx' >&2\nexit 0\n";
// exec puts sleep in the shell's own process, so killing the process that was started ends the
// sleep too; left alone, it ends after 30 seconds.
const char *const ExportTest::kBlocca = "exec sleep 30\n";
const char *const ExportTest::kErrore = "echo 'Error: source file could not be loaded' >&2\nexit 1\n";

void ExportTest::CloseArchive()
{
    if (!shared)
        return;
    if (shared->transaction.InTransaction())
        shared->transaction.Commit();
    shared->database.Close();
    delete shared;
    shared = nullptr;
}

TIBDatabase &ExportTest::database()
{
    return shared->database;
}

void ExportTest::SetUp()
{
    if (!shared) {
        shared = new Shared;
        createArchive(*shared);
    }
    ui::install(&m_ui);
    m_dir = std::make_unique<TempDir>();
}

void ExportTest::TearDown()
{
    // The answer is closed first because its query reads in the transaction committed next.
    m_tabRispTmp.Chiudi();
    if (shared->transaction.InTransaction())
        shared->transaction.Commit();
    ui::install(nullptr);
}

void ExportTest::apriRisposta(const QString &sql)
{
    m_tabRispTmp.UsaQuery();
    TIBQuery &query = m_tabRispTmp.Query();
    query.Close();
    query.SetDatabase(&shared->database);
    query.SetTransaction(&shared->transaction);
    // A running transaction is reused, so it can span several answers until TearDown, esegui or
    // righe commits it.
    if (!shared->transaction.InTransaction())
        shared->transaction.StartTransaction();
    // Set before the SQL, so that a colon in the statement is not taken for the start of a
    // parameter.
    query.SetParamCheck(false);
    query.SetSQL(sql.split(QLatin1Char('\n')));
    query.Open();
}

void ExportTest::apriRispostaInMemoria(const QString &sql)
{
    apriRisposta(sql);
    auto tabella = std::make_unique<TMemoryData>();
    // The rows are copied while the query is still open; only then does the answer switch to the
    // table, whose ownership it is handed.
    tabella->LoadFromDataSet(&m_tabRispTmp.Query(), 0, 0);
    m_tabRispTmp.UsaTabella(std::move(tabella), m_dir->file(QStringLiteral("RISPTAB.DB")));
}

void ExportTest::esegui(const QStringList &statements)
{
    if (shared->transaction.InTransaction())
        shared->transaction.Commit();
    runStatements(shared->database, statements);
}

QStringList ExportTest::righe(const QString &sql)
{
    if (shared->transaction.InTransaction())
        shared->transaction.Commit();
    return rowsIn(shared->database, sql);
}

QStringList ExportTest::lineeWin1252(const QString &file)
{
    QString text = fromWin1252(readBytes(file));
    // Only one final line end is dropped: "a\r\nb\r\n" gives a and b, while "a\r\n\r\n" gives a
    // and an empty line. An empty file gives one empty line.
    if (text.endsWith(QStringLiteral("\r\n")))
        text.chop(2);
    return text.split(QStringLiteral("\r\n"));
}

QStringList ExportTest::lineeUtf8(const QString &file)
{
    QString text = QString::fromUtf8(readBytes(file));
    if (text.endsWith(QStringLiteral("\r\n")))
        text.chop(2);
    return text.split(QStringLiteral("\r\n"));
}

} // namespace korvaf::test
