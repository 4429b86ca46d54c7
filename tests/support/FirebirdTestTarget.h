#pragma once

// Where the Firebird tests run: on the embedded engine always, and on the
// server named by KORVAF_TEST_SERVER when it is set (scripts/test.sh starts
// one on loopback). Header-only: include it from tests that link
// korvaf_firebird.

#include "support/AdminLogin.h"
#include "support/Skips.h"
#include "support/TempDir.h"

#include <QFile>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace korvaf::test {

enum class FirebirdTarget { Embedded, Server };

// The server host, or an empty text when no server is configured.
inline QString testServer()
{
    return qEnvironmentVariable("KORVAF_TEST_SERVER").trimmed();
}

// The name of a database file in the folder for the target: the path
// itself, or "server:path" (the folder is opened to the server's user).
inline QString databaseName(FirebirdTarget target, const TempDir &dir, const QString &file)
{
    const QString path = dir.file(file);
    if (target == FirebirdTarget::Embedded)
        return path;
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                          | QFileDevice::ExeOwner | QFileDevice::ReadGroup
                                          | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                          | QFileDevice::ReadOther | QFileDevice::WriteOther
                                          | QFileDevice::ExeOther);
    return testServer() + QLatin1Char(':') + path;
}

inline std::string targetName(const ::testing::TestParamInfo<FirebirdTarget> &info)
{
    return info.param == FirebirdTarget::Embedded ? "Embedded" : "Server";
}

// The two targets for INSTANTIATE_TEST_SUITE_P.
inline auto allTargets()
{
    return ::testing::Values(FirebirdTarget::Embedded, FirebirdTarget::Server);
}

} // namespace korvaf::test

// In SetUp() of a fixture parametrised on FirebirdTarget: skips the server
// case when no server is configured.
#define KORVAF_SKIP_WITHOUT_SERVER(target)                                                      \
    do {                                                                                        \
        if ((target) == ::korvaf::test::FirebirdTarget::Server                                  \
            && ::korvaf::test::testServer().isEmpty())                                          \
            KORVAF_SKIP_MISSING("KORVAF_TEST_SERVER non impostato: nessun server Firebird");       \
    } while (false)
