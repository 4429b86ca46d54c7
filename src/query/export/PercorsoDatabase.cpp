#include "query/export/PercorsoDatabase.h"

#include "platform/firebird/DatabaseLocation.h"
#include "platform/firebird/TIBDatabase.h"
#include "platform/firebird/TIBSQL.h"
#include "platform/firebird/TIBTransaction.h"

#include <QFileInfo>

#include <exception>

namespace korvaf {

namespace {

bool fileEsistente(const QString &nome)
{
    return !nome.isEmpty() && QFileInfo(nome).isFile();
}

// The file the database says it is, or an empty text when it cannot tell.
QString fileDichiarato(TIBDatabase *database, TIBTransaction *transazione)
{
    if (!database || !transazione)
        return {};
    try {
        TIBSQL sql;
        sql.SetDatabase(database);
        sql.SetTransaction(transazione);
        sql.SQL() << QStringLiteral("SELECT MON$DATABASE_NAME AS FILENAME")
                  << QStringLiteral("FROM MON$DATABASE");
        sql.ExecQuery();
        QString nome;
        if (!sql.Eof() && !sql.FieldByName(QStringLiteral("FILENAME")).IsNull())
            nome = sql.FieldByName(QStringLiteral("FILENAME")).AsString();
        sql.Close();
        return nome;
    } catch (const std::exception &) {
        // A connection that cannot answer leaves the name as it is; the
        // warning says so.
        return {};
    }
}

} // namespace

PercorsoDatabase PercorsoFileDatabase(const QString &Nome, TIBDatabase *Database, TIBTransaction *Transazione)
{
    // A server name reaches the archive through the server that holds its
    // file, as the answer did: the file itself would be opened by this
    // process's engine, which a server holding it refuses.
    if (fileEsistente(Nome) || analyseDatabaseName(Nome).remote)
        return {Nome, QString()};
    const QString dichiarato = fileDichiarato(Database, Transazione);
    if (fileEsistente(dichiarato))
        return {dichiarato, QString()};
    return {Nome, QStringLiteral("Impossibile stabilire correttamente il percorso del database.\rPercorso di "
                                 "riferimento:\r")
                      + Nome + QStringLiteral("\r\r") + QStringLiteral("NOTA: verificare la configurazione di dati.ini")};
}

} // namespace korvaf
