#pragma once

#include <QString>
#include <QStringList>

namespace korvaf {

// What the parameter lines of a database give to an attachment.
struct ConnectionParams
{
    QString userName;
    QString password;
    QString role;
    QString charset = QStringLiteral("UTF8"); // the connection character set (lc_ctype)
    bool charsetGiven = false; // whether the lines name it (else the archive's own set may be used)
    int pageSize = 4096;                      // creation only
    QString defaultCharset = QStringLiteral("WIN1252"); // creation only
};

// Connection lines "name=value": user_name, password, lc_ctype,
// sql_role_name (names case-insensitive; empty lines ignored). Any other
// line raises EIBError.
ConnectionParams parseConnectionParams(const QStringList &lines);

// Creation lines: the clauses of CREATE DATABASE, one per line:
//   USER "name", PASSWORD "secret" (double or single quotes, or none),
//   PAGE_SIZE 4096 (or PAGE_SIZE = 4096), DEFAULT CHARACTER SET name,
//   SET NAMES "charset";
// connection lines "name=value" are accepted as well. Anything else raises
// EIBError.
ConnectionParams parseCreationParams(const QStringList &lines);

} // namespace korvaf
