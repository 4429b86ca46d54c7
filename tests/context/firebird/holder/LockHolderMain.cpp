// Usage:
//   korvaf_test_lock_holder blocca <database> <table> <key column> <key value>
//       locks the row with TDBRecordLocker; prints "ESITO <Lock result>"
//   korvaf_test_lock_holder occupa <database> <situation> <operator>
//       takes the situation; prints "OCCUPA 1" or "OCCUPA 0"
// then waits for a line (or the end) on standard input, lets go, prints
// "LIBERATO" and ends. Errors print "ERRORE <message>" and end with 1.

#include "context/firebird/DBRecordLocker.h"
#include "context/firebird/SemaforiSituazioni.h"
#include "context/firebird/TransactionOptions.h"
#include "platform/firebird/EIBError.h"
#include "platform/firebird/TIBDatabase.h"
#include "platform/firebird/TIBSQL.h"
#include "platform/firebird/TIBTransaction.h"

#include <QString>

#include <iostream>
#include <string>

using namespace korvaf;

namespace {

void say(const QString &line)
{
    std::cout << line.toStdString() << std::endl;
}

void waitForRelease()
{
    std::string line;
    std::getline(std::cin, line);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3) {
        say("ERRORE argomenti");
        return 1;
    }
    const QString mode = QString::fromLocal8Bit(argv[1]);
    try {
        TIBDatabase db;
        db.SetDatabaseName(QString::fromLocal8Bit(argv[2]));
        db.SetParams({"user_name=SYSDBA", "password=lanternox"});
        db.Open();
        if (mode == "blocca" && argc == 6) {
            std::unique_ptr<TIBTransaction> transaction = CreaTransazioneNoWait(&db);
            TDBRecordLocker locker;
            locker.SetTransazione(transaction.get());
            locker.SetNomeTabella(QString::fromLocal8Bit(argv[3]));
            locker.CampiChiave() << QString::fromLocal8Bit(argv[4]);
            locker.ParamByName(QString::fromLocal8Bit(argv[4])).SetAsString(QString::fromLocal8Bit(argv[5]));
            say(QStringLiteral("ESITO %1").arg(locker.Lock()));
            waitForRelease();
            transaction->Rollback();
        } else if (mode == "occupa" && argc == 5) {
            TSemaforiSituazioni semaforo(nullptr, &db, quint16(QString::fromLocal8Bit(argv[4]).toUInt()));
            const QString situazione = QString::fromLocal8Bit(argv[3]);
            say(QStringLiteral("OCCUPA %1").arg(semaforo.Occupa(situazione, situazione) ? 1 : 0));
            waitForRelease();
            semaforo.Libera();
        } else {
            say("ERRORE argomenti");
            return 1;
        }
        say("LIBERATO");
        return 0;
    } catch (const EIBError &e) {
        say(QStringLiteral("ERRORE ") + QString(e.Message()).replace('\n', ' '));
        return 1;
    }
}
