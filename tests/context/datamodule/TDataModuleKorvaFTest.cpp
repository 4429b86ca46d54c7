/*
 * Exercises the data module that reaches its context through a pointer cell held by the caller,
 * and that brings a second transaction and two auxiliary queries. QueryAux1 works in the context's
 * transaction and QueryAux2 in the module's own, which does not wait for locks, so a row held by
 * the first makes the second fail at once. Named values go to the table TABX and are read back
 * through the module, the context and plain SQL. The context is built before the module, with true
 * as second argument where the archive must be open.
 */
#include "support/CallContextFixture.h"

#include "context/datamodule/TDataModuleKorvaF.h"
#include "platform/firebird/EIBError.h"
#include "platform/dataset/Field.h"
#include "platform/firebird/datasets/TIBQuery.h"

#include <stdexcept>

using namespace korvaf;
using namespace korvaf::test;

namespace {

// The acute accent U+00B4, which takes the place of an apostrophe in stored texts.
const QString kAcute = QString(QChar(0x00B4));

using DataModuleTest = CallContextTest;

TEST_F(DataModuleTest, TheCodesOfTheWindows)
{
    // this-> is needed: the new variable is already in scope in its own initializer and would hide
    // the fixture's method.
    std::unique_ptr<TTabXForm> context = this->context(1);
    // A named variable rather than context.get() passed directly, because the module refers to the
    // cell itself and sees later changes to it.
    TTabXForm *cell = context.get();
    TDataModuleKorvaF module(nullptr, cell);
    EXPECT_EQ(module.CodiceProgetto, 203);
    EXPECT_EQ(module.CodiceSituazione, 1);
    // A position is not a code: 27 stands in eleventh place and pushes 11 to the twelfth, and 17
    // to 20 do not occur. Reordering the list would change which code each position gives.
    const std::array<int, 29> expected = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10,
                                          27, 11, 12, 13, 14, 15, 16, 21, 22, 23,
                                          24, 25, 26, 28, 29, 30, 31, 32, 33};
    EXPECT_EQ(module.CodiciSituazione, expected);
    // Positions count from 1, so 11 reads the element at index 10, which is 27. The valid range is
    // 1 to 29, and 0 and 30 throw instead of reading outside the array.
    EXPECT_EQ(module.CodiceSituazioneN(11), 27);
    EXPECT_EQ(module.CodiceSituazioneN(12), 11);
    EXPECT_EQ(module.CodiceSituazioneN(1), 1);
    EXPECT_EQ(module.CodiceSituazioneN(29), 33);
    EXPECT_THROW(module.CodiceSituazioneN(0), std::out_of_range);
    EXPECT_THROW(module.CodiceSituazioneN(30), std::out_of_range);
}

TEST_F(DataModuleTest, TheModuleReachesTheContextThroughItsCell)
{
    std::unique_ptr<TTabXForm> context = this->context(1);
    TTabXForm *cell = context.get();
    TDataModuleKorvaF module(nullptr, cell);
    EXPECT_EQ(module.TabX(), context.get());
    // The window that owns the call frees the context and clears the cell.
    context.reset();
    // CellaTabX() gives a reference to the caller's own pointer, so this assignment clears cell as
    // well, and TabX() then returns null rather than a freed context.
    module.CellaTabX() = nullptr;
    EXPECT_EQ(cell, nullptr);
    EXPECT_EQ(module.TabX(), nullptr);
}

TEST_F(DataModuleTest, TheSecondTransactionRunsWithoutWaitingOnTheArchive)
{
    std::unique_ptr<TTabXForm> context = this->context(1, true);
    // Written before the module is built, because Transazione2 is already running once the module
    // exists. Under isc_tpb_concurrency it sees a snapshot from its start, so a row added later
    // would be invisible to it.
    ASSERT_TRUE(context->SettaValoreTabX("Riga", "a", false));
    TTabXForm *cell = context.get();
    TDataModuleKorvaF module(nullptr, cell);
    EXPECT_EQ(module.Transazione2->DefaultDatabase(), context->IBDatabase1);
    EXPECT_EQ(module.Transazione2->Params(),
              QStringList({"isc_tpb_concurrency", "isc_tpb_nowait"}));
    EXPECT_TRUE(module.Transazione2->InTransaction());

    // A row held by the context's own transaction makes a statement of the
    // second one fail at once.
    TIBSQL hold;
    hold.SetDatabase(context->IBDatabase1);
    hold.SetTransaction(context->IBTransaction1);
    hold.SQL() << "UPDATE TABX SET TESTO='b' WHERE NOME='Riga'";
    // Left uncommitted on purpose: the pending update is what holds the row.
    hold.ExecQuery();
    TIBSQL second;
    second.SetDatabase(context->IBDatabase1);
    second.SetTransaction(module.Transazione2);
    second.SQL() << "UPDATE TABX SET TESTO='c' WHERE NOME='Riga'";
    try {
        // With a waiting transaction this call would hang instead of failing, since the
        // transaction holding the row belongs to this same thread and could not be ended
        // meanwhile.
        second.ExecQuery();
        ADD_FAILURE() << "the second transaction waited or wrote";
    } catch (const EIBError &error) {
        EXPECT_TRUE(error.IsLockConflict()) << error.Message().toStdString();
    }
}

TEST_F(DataModuleTest, TheAuxiliaryQueriesRunOneWayOnTheArchive)
{
    std::unique_ptr<TTabXForm> context = this->context(1, true);
    for (const char *nome : {"A", "B", "C"})
        ASSERT_TRUE(context->SettaValoreTabX(nome, QStringLiteral("v") + nome, false));
    TTabXForm *cell = context.get();
    TDataModuleKorvaF module(nullptr, cell);

    // Pairs a query with the transaction it must run in, so both queries go through the same
    // checks.
    struct Atteso
    {
        TIBQuery *query;
        TIBTransaction *transazione;
    };
    for (const Atteso &caso : {Atteso{module.QueryAux1, context->IBTransaction1},
                               Atteso{module.QueryAux2, module.Transazione2}}) {
        TIBQuery &query = *caso.query;
        EXPECT_EQ(query.Database(), context->IBDatabase1);
        EXPECT_EQ(query.Transaction(), caso.transazione);
        EXPECT_TRUE(query.UniDirectional());
        EXPECT_EQ(query.BufferChunks(), 1000);

        // The lines of the list form one statement. With A, B and C stored and B passed as
        // ESCLUSO, A and C remain; ORDER BY makes their order certain.
        query.SQL() = QStringList{"SELECT NOME FROM TABX", "WHERE NOME<>:ESCLUSO",
                                  "ORDER BY NOME"};
        query.ParamByName("ESCLUSO").SetAsString("B");
        query.Open();
        QStringList nomi;
        for (; !query.Eof(); query.Next())
            nomi << query.FieldByName("NOME")->AsString();
        EXPECT_EQ(nomi, QStringList({"A", "C"}));
        query.Close();
    }
}

TEST_F(DataModuleTest, AStatementOfTheSecondQueryOnAHeldRowFailsAtOnce)
{
    std::unique_ptr<TTabXForm> context = this->context(1, true);
    ASSERT_TRUE(context->SettaValoreTabX("Riga", "a", false));
    TTabXForm *cell = context.get();
    TDataModuleKorvaF module(nullptr, cell);

    // Runs in the context's transaction and is not committed, so the row is still held when
    // QueryAux2 tries to change it.
    module.QueryAux1->SQL() = QStringList{"UPDATE TABX SET TESTO='b' WHERE NOME='Riga'"};
    module.QueryAux1->ExecSQL();
    module.QueryAux2->SQL() = QStringList{"UPDATE TABX SET TESTO='c' WHERE NOME='Riga'"};
    try {
        module.QueryAux2->ExecSQL();
        ADD_FAILURE() << "the second query waited or wrote";
    } catch (const EIBError &error) {
        EXPECT_TRUE(error.IsLockConflict()) << error.Message().toStdString();
    }
}

TEST_F(DataModuleTest, TheQueriesOutliveAContextFreedFirst)
{
    auto context = this->context(1, true);
    TTabXForm *cell = context.get();
    // Held by a pointer so that the test can destroy it after the context, the reverse of what the
    // order of declaration would give with plain objects.
    auto module = std::make_unique<TDataModuleKorvaF>(nullptr, cell);
    module->QueryAux1->SQL() = QStringList{"SELECT NOME FROM TABX"};
    module->QueryAux1->Open();
    // The window frees the context first, then the module.
    context.reset();
    // Without this the cell would still point to the freed context, and the module would reach it
    // from there.
    cell = nullptr;
    // Freeing the context closed the open query and detached it from the database, so no pointer
    // to the freed database remains in it.
    EXPECT_FALSE(module->QueryAux1->Active());
    EXPECT_EQ(module->QueryAux1->Database(), nullptr);
    // Part of the test: the queries and the transaction must be destroyed without trouble when
    // their database is already gone.
    module.reset();
}

TEST_F(DataModuleTest, OnAClosedArchiveTheModuleIsMadeAllTheSame)
{
    std::unique_ptr<TTabXForm> context = this->context(1);
    TTabXForm *cell = context.get();
    TDataModuleKorvaF module(nullptr, cell);
    EXPECT_FALSE(module.Transazione2->InTransaction());
    // With the archive closed the two directions differ: a write reports false, while a read
    // throws.
    EXPECT_FALSE(module.SettaValoreTabX("X", "v", false));
    EXPECT_THROW(module.ValoreTabX("X", false), EIBError);
}

TEST_F(DataModuleTest, NamedValuesWithApostrophesInsertedAndUpdated)
{
    std::unique_ptr<TTabXForm> context = this->context(1, true);
    TTabXForm *cell = context.get();
    TDataModuleKorvaF module(nullptr, cell);

    // With false as last argument the row has no user, so UTENTE is null. The first call inserts
    // it and the second one updates it: the single row found afterwards shows that no duplicate
    // was made.
    EXPECT_TRUE(module.SettaValoreTabX("CopiaIncollaOpz1", "l'uno", false));
    EXPECT_EQ(archiveRows("SELECT TESTO, UTENTE FROM TABX WHERE NOME='CopiaIncollaOpz1'"),
              QStringList{"l" + kAcute + "uno|null"});
    EXPECT_TRUE(module.SettaValoreTabX("CopiaIncollaOpz1", "l'altro", false));
    EXPECT_EQ(archiveRows("SELECT TESTO, UTENTE FROM TABX WHERE NOME='CopiaIncollaOpz1'"),
              QStringList{"l" + kAcute + "altro|null"});
    EXPECT_EQ(module.ValoreTabX("CopiaIncollaOpz1", false), "l" + kAcute + "altro");

    // With true the row belongs to the user, here 1, the number the context was made with.
    EXPECT_TRUE(module.SettaValoreTabX("Mio", "x'y", true));
    EXPECT_EQ(archiveRows("SELECT TESTO, UTENTE FROM TABX WHERE NOME='Mio'"),
              QStringList{"x" + kAcute + "y|1"});
    EXPECT_EQ(module.ValoreTabX("Mio", true), "x" + kAcute + "y");
    // The context reads what the module wrote: one contract.
    EXPECT_EQ(context->ValoreTabX("Mio", true), "x" + kAcute + "y");
    // A name that was never stored gives an empty text, not an error.
    EXPECT_EQ(module.ValoreTabX("Mancante", false), "");
    EXPECT_EQ(module.ValoreTabX("Mancante", true), "");
}

} // namespace
