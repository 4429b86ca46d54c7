#pragma once

// The administrator of the test databases, the same on the embedded engine
// and on the test server that scripts/test.sh sets up. Header-only, Qt Core
// only, so that the benchmarks can use it too.

#include <QString>
#include <QStringList>

namespace korvaf::test {

// The administrator password the test server is set up with.
inline QString testServerPassword()
{
    return QStringLiteral("lanternox");
}

// The connection lines of the administrator.
inline QStringList adminConnectionParams()
{
    return {QStringLiteral("user_name=SYSDBA"), QStringLiteral("password=") + testServerPassword()};
}

// The creation lines of a database made by the administrator.
inline QStringList adminCreationParams(int pageSize)
{
    return {QStringLiteral("USER \"SYSDBA\""),
            QStringLiteral("PASSWORD \"") + testServerPassword() + QLatin1Char('"'),
            QStringLiteral("PAGE_SIZE %1").arg(pageSize)};
}

} // namespace korvaf::test
