#pragma once

#include "context/database/DatabaseConnector.h"
#include "context/database/DatiIni.h"
#include "platform/firebird/EIBError.h"
#include "platform/firebird/TIBDatabase.h"
#include "platform/firebird/TIBSQL.h"
#include "platform/firebird/TIBTransaction.h"
#include "platform/ini/TIniFile.h"
#include "platform/ui/ScriptedUiService.h"
#include "support/FileBytes.h"
#include "support/QtPrinters.h"
#include "support/ScratchDatabase.h"
#include "support/SqlRows.h"
#include "support/SqlStatements.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QVariant>

#include <gtest/gtest.h>
#include <ibase.h>
#include <iberror.h>

#include <cerrno>
#include <map>
#include <memory>

namespace korvaf::test {

// The client as the library uses it, with a record of every open and
// creation ("open NAME", "create NAME") and, for names given beforehand, a
// server that refuses (or a name that stands for another database).
class RecordingConnector : public DatabaseConnector
{
public:
    QStringList attempts;
    // The creation lines of each creation, in order.
    QList<QStringList> creationParams;
    // Names whose open (or creation) fails with that error.
    std::map<QString, EIBError> openFailures;
    std::map<QString, EIBError> createFailures;
    // Names opened (or created) as another, real, database: a server or
    // share that this machine does not have.
    QMap<QString, QString> standIns;

    void open(TIBDatabase &Database) override
    {
        const QString name = Database.DatabaseName();
        attempts << QStringLiteral("open ") + name;
        if (const auto failure = openFailures.find(name); failure != openFailures.end())
            throw failure->second;
        if (standIns.contains(name)) {
            Database.SetDatabaseName(standIns.value(name));
            Database.Open();
            return;
        }
        DatabaseConnector::open(Database);
    }

    void create(TIBDatabase &Database) override
    {
        const QString name = Database.DatabaseName();
        attempts << QStringLiteral("create ") + name;
        creationParams << Database.Params();
        if (const auto failure = createFailures.find(name); failure != createFailures.end())
            throw failure->second;
        if (standIns.contains(name))
            Database.SetDatabaseName(standIns.value(name));
        DatabaseConnector::create(Database);
    }
};

// The errors a server gives, for names no server here answers.
inline EIBError serverDown(const QString &name)
{
    return EIBError(QStringLiteral("Unable to complete network request to host \"%1\".").arg(name),
                    {isc_network_error, isc_net_connect_err}, -902, 0, {});
}

inline EIBError missingOnServer(const QString &name)
{
    return EIBError(QStringLiteral("I/O error during \"open\" operation for file \"%1\"\n"
                                   "Error while trying to open file\nNo such file or directory")
                        .arg(name),
                    {isc_io_error, isc_io_open_err}, -902, ENOENT, {name});
}

inline EIBError loginRefused()
{
    return EIBError(QStringLiteral("Your user name and password are not defined."),
                    {isc_login}, -902, 0, {});
}

// Makes a folder the current one for the life of the guard: Windows-style
// folders ("C:\Dati\", "\\SRV\Dati\") are names relative to it here.
class CurrentFolder
{
public:
    explicit CurrentFolder(const QString &folder) : m_previous(QDir::currentPath())
    {
        EXPECT_TRUE(QDir::setCurrent(folder));
    }
    ~CurrentFolder() { QDir::setCurrent(m_previous); }

private:
    QString m_previous;
};

// An opening with its dialogs answered by a script and its attempts
// recorded; folder() is a temporary database folder ending with "/".
class OpeningTest : public ::testing::Test
{
protected:
    ui::ScriptedUiService scripted;
    ui::ScopedService uiGuard{scripted};
    RecordingConnector connector;
    ScopedDatabaseConnector connectorGuard{connector};
    TempDir dir;
    TIBDatabase db;

    QString folder() const { return dir.path() + QLatin1Char('/'); }

    // Writes CONFIG keys into the dati.ini of a folder text.
    static void writeDatiIni(const QString &folderText, const QMap<QString, QString> &keys)
    {
        TIniFile ini(folderText + QStringLiteral("dati.ini"));
        for (auto it = keys.begin(); it != keys.end(); ++it)
            ini.WriteString(QStringLiteral("CONFIG"), it.key(), it.value());
    }

    // Creates a database file by the client itself, outside the routines
    // under test, with one table holding one row.
    static void createDatabase(const QString &path)
    {
        TIBDatabase created;
        createScratchDatabase(created, path, 8192);
        runStatements(created, {"CREATE TABLE PROVA(N INTEGER)", "INSERT INTO PROVA VALUES(7)"});
    }

    // One value of a query on the connected database.
    QVariant scalar(const QString &query) { return firstValueIn(db, query); }
};

} // namespace korvaf::test
