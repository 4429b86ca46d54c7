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
#include "platform/firebird/TIBSQL.h"
#include "platform/firebird/TIBTransaction.h"
#include "platform/ui/ScriptedUiService.h"
#include "support/QtPrinters.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <memory>

namespace korvaf::test {

inline QStringList adminLines()
{
    return {QStringLiteral("user_name=SYSDBA"), QStringLiteral("password=lanternox")};
}

// Creates a database file the way the host does (page size 8192, so that a
// database the library creates is told apart).
inline void createDatabaseFile(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    TIBDatabase database;
    database.SetDatabaseName(path);
    database.SetParams({QStringLiteral("USER \"SYSDBA\""), QStringLiteral("PASSWORD \"lanternox\""),
                        QStringLiteral("PAGE_SIZE 8192")});
    database.CreateDatabase();
}

// Runs statements on the database at path, each committed, in a connection
// of their own.
inline void runOn(const QString &path, const QStringList &statements)
{
    TIBDatabase database;
    database.SetDatabaseName(path);
    database.SetParams(adminLines());
    database.Open();
    TIBTransaction transaction;
    transaction.SetDefaultDatabase(&database);
    transaction.StartTransaction();
    for (const QString &statement : statements) {
        TIBSQL sql;
        sql.SetDatabase(&database);
        sql.SetTransaction(&transaction);
        sql.SetParamCheck(false);
        sql.SQL() << statement;
        sql.ExecQuery();
        transaction.CommitRetaining();
    }
    transaction.Commit();
}

// The rows of a query on the database at path, as another connection sees
// them (only what is committed): each row's columns joined by "|", NULL as
// "null".
inline QStringList rowsOf(const QString &path, const QString &query)
{
    TIBDatabase database;
    database.SetDatabaseName(path);
    database.SetParams(adminLines());
    database.Open();
    TIBTransaction transaction;
    transaction.SetDefaultDatabase(&database);
    transaction.StartTransaction();
    TIBSQL sql;
    sql.SetDatabase(&database);
    sql.SetTransaction(&transaction);
    sql.SetParamCheck(false);
    sql.SQL() << query;
    QStringList rows;
    for (sql.ExecQuery(); !sql.Eof(); sql.Next()) {
        QStringList columns;
        for (int i = 0; i < sql.FieldCount(); ++i)
            columns << (sql.Fields(i).IsNull() ? QStringLiteral("null") : sql.Fields(i).AsString());
        rows << columns.join(QLatin1Char('|'));
    }
    return rows;
}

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
        createDatabaseFile(userDatabase());
        {
            TIBDatabase database;
            database.SetDatabaseName(userDatabase());
            database.SetParams(adminLines());
            database.Open();
            CreaSchemaHost(database, SchemaHostDatabaseUtenti());
        }
        runOn(userDatabase(),
              {"INSERT INTO UTENTI (CODICE,NOMEUTENTE,PWDUTENTE,DITTA,PROFILOSICUREZZA) "
               "VALUES (1,'ROSSI','Segreta','DITTA1',3)",
               "INSERT INTO UTENTI (CODICE,NOMEUTENTE,PWDUTENTE,DITTA) "
               "VALUES (2,'O''BRIEN',NULL,'L''AZIENDA')",
               "INSERT INTO UTENTI (CODICE,NOMEUTENTE,PWDUTENTE,DITTA) "
               "VALUES (40000,'GRANDE','x','DITTA1')"});
        createDatabaseFile(archive());
        TIBDatabase database;
        database.SetDatabaseName(archive());
        database.SetParams(adminLines());
        database.Open();
        CreaSchemaHost(database, SchemaHostArchivio());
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
};

} // namespace korvaf::test
