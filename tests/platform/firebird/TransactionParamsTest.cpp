/*
 * Checks how a list of textual transaction parameters becomes the byte block that Firebird takes
 * when a transaction starts. A table of cases compares each block byte for byte, the shared test
 * body putting the version byte in front of it. Two further tests cover lists that give an empty
 * block and lines that must raise EIBError.
 */
#include "platform/firebird/EIBError.h"
#include "platform/firebird/TransactionParams.h"

#include <ibase.h>

#include <gtest/gtest.h>

using namespace korvaf;

namespace {

struct TpbCase
{
    QStringList lines;
    QByteArray expected; // without the leading version byte
};

class TransactionParamsCases : public ::testing::TestWithParam<TpbCase>
{
};

QByteArray bytes(std::initializer_list<int> values)
{
    // Each value is narrowed to one char, so a case spells out wider numbers itself, low byte
    // first: the time-out 300 is 0x2C + 1 * 256, written 0x2C, 0x01, 0, 0 after its length byte 4.
    QByteArray b;
    for (int v : values)
        b.append(char(v));
    return b;
}

TEST_P(TransactionParamsCases, MapsEveryLineToItsByte)
{
    const TpbCase &c = GetParam();
    // The whole block is compared, so a flag out of order or a stray byte at the end fails too.
    EXPECT_EQ(transactionParameterBlock(c.lines), QByteArray(1, char(isc_tpb_version3)) + c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, TransactionParamsCases,
    ::testing::Values(
        // The forms the windows write.
        TpbCase{{"isc_tpb_concurrency", "isc_tpb_nowait"}, bytes({isc_tpb_concurrency, isc_tpb_nowait})},
        TpbCase{{"read_committed", "rec_version", "nowait"},
                bytes({isc_tpb_read_committed, isc_tpb_rec_version, isc_tpb_nowait})},
        TpbCase{{"consistency", "wait", "read"}, bytes({isc_tpb_consistency, isc_tpb_wait, isc_tpb_read})},
        TpbCase{{"write", "no_rec_version"}, bytes({isc_tpb_write, isc_tpb_no_rec_version})},
        // Case and blanks do not matter; empty lines are skipped.
        TpbCase{{"  ISC_TPB_CONCURRENCY ", "", "NoWait"}, bytes({isc_tpb_concurrency, isc_tpb_nowait})},
        // The remaining flag names, in the order of their bit numbers.
        TpbCase{{"shared", "protected", "exclusive", "verb_time", "commit_time", "ignore_limbo",
                 "autocommit", "restart_requests", "no_auto_undo"},
                bytes({isc_tpb_shared, isc_tpb_protected, isc_tpb_exclusive, isc_tpb_verb_time,
                       isc_tpb_commit_time, isc_tpb_ignore_limbo, isc_tpb_autocommit,
                       isc_tpb_restart_requests, isc_tpb_no_auto_undo})},
        // Table reservations and the lock time-out carry a value.
        TpbCase{{"lock_read=CLIENTI", "shared"},
                bytes({isc_tpb_lock_read, 7, 'C', 'L', 'I', 'E', 'N', 'T', 'I', isc_tpb_shared})},
        TpbCase{{"isc_tpb_lock_write=T"}, bytes({isc_tpb_lock_write, 1, 'T'})},
        TpbCase{{"lock_timeout=300"}, bytes({isc_tpb_lock_timeout, 4, 0x2C, 0x01, 0, 0})}));

TEST(TransactionParams, NoLinesGiveTheServerDefaults)
{
    // Without an effective line even the version byte is left out: the block is empty, not one
    // byte long.
    EXPECT_TRUE(transactionParameterBlock({}).isEmpty());
    EXPECT_TRUE(transactionParameterBlock({"", "  "}).isEmpty());
}

TEST(TransactionParams, UnknownOrMalformedLinesRaise)
{
    // In turn: a misspelt flag, the prefix alone, a value given to a flag that takes none, a
    // missing table name, and a time-out that is not a number.
    for (const QStringList &lines : {QStringList{"concurency"}, QStringList{"isc_tpb_"},
                                     QStringList{"nowait=1"}, QStringList{"lock_read="},
                                     QStringList{"lock_timeout=abc"}}) {
        EXPECT_THROW(transactionParameterBlock(lines), EIBError) << lines.join(',').toStdString();
    }
}

} // namespace
