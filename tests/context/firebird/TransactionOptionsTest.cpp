/*
 * Checks how a bit mask becomes the parameter lines of a transaction, and how those lines reach a
 * TIBTransaction. The mask cases need no database; the fixture tests then apply masks to an
 * existing transaction and create new ones already started, using the engine to confirm that the
 * options take effect.
 */
#include "ContextFixture.h"

#include "context/firebird/TransactionOptions.h"
#include "platform/firebird/EIBError.h"

using namespace korvaf;
using namespace korvaf::test;

namespace {

struct MaskCase
{
    int mask;
    QStringList lines;
};

class ParametriTransazioneCases : public ::testing::TestWithParam<MaskCase>
{
};

TEST_P(ParametriTransazioneCases, OneLinePerBitInBitOrder)
{
    EXPECT_EQ(ParametriTransazione(GetParam().mask), GetParam().lines);
}

// Bit n of the mask stands for the n-th name: 132 is 128 + 4, bits 7 and 2, so concurrency comes
// before nowait. The order follows the bits, not the way the mask is written, as the case starting
// with bit 15 shows.
INSTANTIATE_TEST_SUITE_P(
    Masks, ParametriTransazioneCases,
    ::testing::Values(
        MaskCase{0, {}},
        MaskCase{132, {"isc_tpb_concurrency", "isc_tpb_nowait"}},
        MaskCase{OpzioniNoWait, {"isc_tpb_concurrency", "isc_tpb_nowait"}},
        MaskCase{(1 << 15) | (1 << 17) | (1 << 7),
                 {"isc_tpb_nowait", "isc_tpb_read_committed", "isc_tpb_rec_version"}},
        MaskCase{(1 << 1) | (1 << 6) | (1 << 8),
                 {"isc_tpb_consistency", "isc_tpb_wait", "isc_tpb_read"}},
        // Bit 0 and the bits above 20 are ignored.
        MaskCase{1 | (1 << 21) | (1 << 30), {}},
        MaskCase{(1 << 20) | (1 << 9), {"isc_tpb_write", "isc_tpb_no_auto_undo"}}));

TEST(ParametriTransazione, NamesTheTwentyBits)
{
    // 0x1FFFFE has bits 1 to 20 set. As bit 0 has no name, position i in the list belongs to bit i
    // + 1, so at(9) is bit 10.
    const QStringList all = ParametriTransazione(0x1FFFFE);
    ASSERT_EQ(all.size(), 20);
    EXPECT_EQ(all.first(), "isc_tpb_consistency");
    EXPECT_EQ(all.at(9), "isc_tpb_lock_read");
    EXPECT_EQ(all.at(10), "isc_tpb_lock_write");
    EXPECT_EQ(all.at(13), "isc_tpb_ignore_limbo");
    EXPECT_EQ(all.last(), "isc_tpb_no_auto_undo");
    EXPECT_EQ(NomeParametroTransazione(0), "");
    EXPECT_EQ(NomeParametroTransazione(21), "");
}

class TransactionOptionsTest : public ArchiveFixture
{
};

TEST_P(TransactionOptionsTest, ImpostaParametriEndsTheTransactionAndSetsTheParameters)
{
    TIBTransaction transaction;
    transaction.SetDefaultDatabase(&db);
    // The transaction starts with other parameters and is left active, so the call has to end it
    // as well as replace the list, not add to it.
    transaction.Params() << "read" << "read_committed";
    transaction.StartTransaction();
    ImpostaParametriTransazione(&transaction, 132);
    EXPECT_FALSE(transaction.InTransaction());
    EXPECT_EQ(transaction.Params(), QStringList({"isc_tpb_concurrency", "isc_tpb_nowait"}));
    // Starting again shows that the engine accepts the generated names, and leaves a transaction
    // active for the call with mask 0.
    transaction.StartTransaction();

    ImpostaParametriTransazione(&transaction, 0);
    EXPECT_TRUE(transaction.Params().isEmpty());
}

TEST_P(TransactionOptionsTest, CreaTransazioneGivesAStartedTransactionOfItsOwn)
{
    std::unique_ptr<TIBTransaction> noWait = CreaTransazioneNoWait(&db);
    ASSERT_TRUE(noWait);
    EXPECT_TRUE(noWait->InTransaction());
    EXPECT_EQ(noWait->DefaultDatabase(), &db);
    // The unique_ptr is the sole owner; a Qt parent would delete the transaction a second time.
    EXPECT_EQ(noWait->parent(), nullptr);
    EXPECT_EQ(noWait->Params(), QStringList({"isc_tpb_concurrency", "isc_tpb_nowait"}));

    // Bits 8, 15 and 17 ask for read, read committed and rec_version. The transaction starts
    // normally, and the refusal comes when the CREATE TABLE is executed.
    std::unique_ptr<TIBTransaction> readOnly =
        CreaTransazione(&db, (1 << 8) | (1 << 15) | (1 << 17));
    EXPECT_TRUE(readOnly->InTransaction());
    TIBSQL write;
    write.SetDatabase(&db);
    write.SetTransaction(readOnly.get());
    write.SQL() << "CREATE TABLE T(A INTEGER)";
    EXPECT_THROW(write.ExecQuery(), EIBError) << "a read-only transaction";
}

TEST_P(TransactionOptionsTest, AClosedDatabaseRaises)
{
    db.Close();
    EXPECT_THROW(CreaTransazioneNoWait(&db), EIBError);
}

INSTANTIATE_TEST_SUITE_P(Targets, TransactionOptionsTest, allTargets(), targetName);

} // namespace
