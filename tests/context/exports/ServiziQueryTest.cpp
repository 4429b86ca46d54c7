// The query builder as the grid reaches it, through the routine its module
// puts in place.
#include "context/exports/ApritoriFinestre.h"
#include "platform/firebird/TIBDatabase.h"

#include <gtest/gtest.h>

using namespace korvaf;

// ShowIBLQueryForm takes no user, yet both calls end in the one ShowIBLQueryFormUtente routine:
// the first arrives with utente 0, the second with the 4 it was given.
TEST(ServiziQuery, TheBuilderWithoutAUserKeepsTheHistoryOfUserZero)
{
    // Keeps a copy because apritoriFinestre() gives access to shared state. The lambda set below
    // refers to the local chiamate, so it must be out of place again before this test returns.
    const ApritoriFinestre salvati = apritoriFinestre();
    QStringList chiamate;
    apritoriFinestre().ShowIBLQueryFormUtente =
        [&](TIBTable *, TIBDatabase *database, const QString &bin, const QString &lavoro,
            const QString &sezione, bool opzione, const QString &ini, int utente) {
            // The flag prints as 0 for false, so a call without folders or ini file reads
            // "/dati/archivio.fdb|||DITTA1|0||0".
            chiamate << QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
                            .arg(database->DatabaseName(), bin, lavoro, sezione)
                            .arg(opzione)
                            .arg(ini)
                            .arg(utente);
        };
    TIBDatabase database;
    database.SetDatabaseName(QStringLiteral("/dati/archivio.fdb"));
    ShowIBLQueryForm(nullptr, &database, QString(), QString(), QStringLiteral("DITTA1"), false,
                     QString());
    ShowIBLQueryFormUtente(nullptr, &database, QStringLiteral("/opt/bin"), QString(),
                           QStringLiteral("DITTA1"), false, QString(), 4);
    apritoriFinestre() = salvati;
    EXPECT_EQ(chiamate, (QStringList{"/dati/archivio.fdb|||DITTA1|0||0",
                                     "/dati/archivio.fdb|/opt/bin||DITTA1|0||4"}));
}
