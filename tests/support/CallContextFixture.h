#pragma once

// A host's installation in a temporary folder for the tests of the call
// context: the program folder with the user database (the host's tables and
// a few users) and a company archive with the host's archive tables.
// Header-only: include it from tests that link korvaf_context.

#include "context/callcontext/TTabXForm.h"
#include "context/schema/SchemaHost.h"
#include "context/utilities/ProgramFolders.h"
#include "platform/core/FormatSettings.h"
#include "platform/firebird/TIBDatabase.h"
#include "platform/ui/ScriptedUiService.h"
#include "support/QtPrinters.h"
#include "support/ScratchDatabase.h"
#include "support/SqlRows.h"
#include "support/SqlStatements.h"
#include "support/TempDir.h"

#include <QDir>

#include <gtest/gtest.h>

#include <memory>

namespace korvaf::test {

// The program folder in a temporary folder, the dialogs scripted, and the
// library's formats forced as every call of the host does.
class ProgramFolderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        forceLibraryFormats();
        ASSERT_TRUE(QDir().mkpath(programFolder()));
        setProgramDir(programFolder());
    }
    void TearDown() override { setProgramDir(QString()); }

    QString programFolder() const { return dir.file(QStringLiteral("programma")); }
    QString userDatabase() const { return programFolder() + QStringLiteral("/user/user.fdb"); }

    TempDir dir;
    ui::ScriptedUiService scripted;
    ui::ScopedService uiGuard{scripted};
};

// An installation of the host: the user database with the host's tables
// and these users, and an archive with the host's archive tables.
//   1 ROSSI, password "Segreta", company DITTA1, security profile 3
//   2 O'BRIEN, no password, company L'AZIENDA
//   40000 GRANDE, password "x", company DITTA1
class CallContextTest : public ProgramFolderTest
{
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        // Both databases are copies of ones made once per program.
        copyOfTemplate(QStringLiteral("host-users"), userDatabase(), [](const QString &path) {
            createHostDatabase(path, SchemaHostDatabaseUtenti());
            runOn(path,
                  {"INSERT INTO UTENTI (CODICE,NOMEUTENTE,PWDUTENTE,DITTA,PROFILOSICUREZZA) "
                   "VALUES (1,'ROSSI','Segreta','DITTA1',3)",
                   "INSERT INTO UTENTI (CODICE,NOMEUTENTE,PWDUTENTE,DITTA) "
                   "VALUES (2,'O''BRIEN',NULL,'L''AZIENDA')",
                   "INSERT INTO UTENTI (CODICE,NOMEUTENTE,PWDUTENTE,DITTA) "
                   "VALUES (40000,'GRANDE','x','DITTA1')"});
        });
        createHostArchive(archive());
    }

    // An archive with the host's archive tables and nothing in them.
    static void createHostArchive(const QString &path)
    {
        copyOfTemplate(QStringLiteral("host-archive"), path, [](const QString &made) {
            createHostDatabase(made, SchemaHostArchivio());
        });
    }

    QString archive() const { return dir.file(QStringLiteral("dati/archivio.fdb")); }

    // A context of the user, as the bootstrap makes it, with the archive
    // connected when asked.
    std::unique_ptr<TTabXForm> context(int user, bool withArchive = false)
    {
        auto result = std::make_unique<TTabXForm>(nullptr, TTabXForm::ModoTabella);
        result->SetUserPerNum(user);
        if (withArchive) {
            EXPECT_TRUE(result->ConnettiDatabase0(archive()));
        }
        return result;
    }

    QStringList userRows(const QString &query) { return rowsOf(userDatabase(), query); }
    QStringList archiveRows(const QString &query) { return rowsOf(archive(), query); }

private:
    // A database file made as the host makes it, with these of its objects.
    static void createHostDatabase(const QString &path, const QList<OggettoSchemaHost> &objects)
    {
        createDatabaseFile(path);
        TIBDatabase database;
        connectAsAdmin(database, path);
        CreaSchemaHost(database, objects);
    }
};

} // namespace korvaf::test
