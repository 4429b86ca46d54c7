#pragma once

#include <QString>

namespace Firebird {
class IAttachment;
}

namespace korvaf::firebird {

// The default character set of the database an attachment is on
// (RDB$DATABASE.RDB$CHARACTER_SET_NAME), upper case; empty when the
// database has none. Raises EIBError.
QString readDefaultCharset(Firebird::IAttachment *attachment);

// The connection character set last found fit for a database name, or
// empty: the first guess for its next attachment. Safe across threads.
QString rememberedCharset(const QString &databaseName);
void rememberCharset(const QString &databaseName, const QString &charset);

} // namespace korvaf::firebird
