#include "platform/firebird/EIBError.h"

#include <ibase.h>

#include <gtest/gtest.h>

#include <cerrno>

using namespace korvaf;

namespace {

struct ClassifyCase
{
    const char *what;
    QList<qint64> codes;
    int osError;
    QStringList texts;
    EIBError::Kind kind;
};

class EIBErrorClassify : public ::testing::TestWithParam<ClassifyCase>
{
};

TEST_P(EIBErrorClassify, TellsTheCauses)
{
    const ClassifyCase &c = GetParam();
    EXPECT_EQ(EIBError::classify(c.codes, c.osError, c.texts), c.kind) << c.what;
}

using K = EIBError::Kind;

INSTANTIATE_TEST_SUITE_P(
    Vectors, EIBErrorClassify,
    ::testing::Values(
        ClassifyCase{"lock conflict", {isc_lock_conflict, isc_concurrent_transaction}, 0, {}, K::LockConflict},
        ClassifyCase{"deadlock", {isc_deadlock, isc_update_conflict}, 0, {}, K::LockConflict},
        ClassifyCase{"update conflict", {isc_update_conflict}, 0, {}, K::LockConflict},
        ClassifyCase{"concurrent transaction", {isc_concurrent_transaction}, 0, {}, K::LockConflict},
        ClassifyCase{"embedded open, file missing", {isc_io_error, isc_io_open_err}, ENOENT, {"open", "/x.fdb"},
                     K::MissingDatabase},
        ClassifyCase{"server open, file missing",
                     {isc_io_error, isc_io_open_err}, 0,
                     {"open", "/x.fdb", "No such file or directory"}, K::MissingDatabase},
        ClassifyCase{"Windows server open, file missing",
                     {isc_io_error, isc_io_open_err}, 0,
                     {"open", "D:\\x.fdb", "The system cannot find the file specified."},
                     K::MissingDatabase},
        ClassifyCase{"Italian Windows server open, file missing",
                     {isc_io_error, isc_io_open_err}, 0,
                     {"open", "D:\\x.fdb", "Impossibile trovare il file specificato."},
                     K::MissingDatabase},
        ClassifyCase{"Italian Windows server open, folder missing",
                     {isc_io_error, isc_io_open_err}, 0,
                     {"open", "D:\\manca\\x.fdb", "Impossibile trovare il percorso specificato."},
                     K::MissingDatabase},
        ClassifyCase{"Italian Linux server open, file missing",
                     {isc_io_error, isc_io_open_err}, 0,
                     {"open", "/x.fdb", "File o directory non esistente"}, K::MissingDatabase},
        ClassifyCase{"Italian server open, no permission",
                     {isc_io_error, isc_io_open_err}, 0, {"open", "/x.fdb", "Permesso negato"},
                     K::Other},
        ClassifyCase{"no permission", {isc_io_error, isc_io_open_err}, EACCES, {"open", "/x.fdb"}, K::Other},
        ClassifyCase{"create failed", {isc_io_error, isc_io_create_err}, ENOENT, {}, K::Other},
        ClassifyCase{"server down", {isc_network_error, isc_net_connect_err}, 0, {"localhost"},
                     K::ServerUnavailable},
        ClassifyCase{"unknown host", {isc_network_error, isc_net_lookup_err}, 0, {"nohost"},
                     K::ServerUnavailable},
        ClassifyCase{"connection lost", {isc_net_read_err}, 0, {}, K::ServerUnavailable},
        ClassifyCase{"bad login", {isc_login}, 0, {}, K::LoginFailed},
        ClassifyCase{"syntax error", {335544569, 335544436}, 0, {}, K::Other},
        ClassifyCase{"nothing", {}, 0, {}, K::Other}));

TEST(EIBError, TheLayersOwnErrorsHaveNoCode)
{
    const EIBError e(QStringLiteral("Transazione non attiva"));
    EXPECT_EQ(e.IBErrorCode(), 0);
    EXPECT_EQ(e.Message(), "Transazione non attiva");
    EXPECT_STREQ(e.what(), "Transazione non attiva");
    EXPECT_EQ(e.kind(), K::Other);
}

TEST(EIBError, KeepsTheCodesInOrder)
{
    const EIBError e(QStringLiteral("m"), {isc_lock_conflict, isc_concurrent_transaction}, -913, 0, {});
    EXPECT_EQ(e.IBErrorCode(), isc_lock_conflict);
    EXPECT_TRUE(e.HasErrorCode(isc_concurrent_transaction));
    EXPECT_EQ(e.SQLCode(), -913);
    EXPECT_TRUE(e.IsLockConflict());
}

} // namespace
