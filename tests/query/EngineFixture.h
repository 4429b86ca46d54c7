#pragma once

// A small archive for the engine tests: customers, zones, agents and
// movements, made once per test program on the embedded engine, and once
// on the test server for the fixtures that run there.

#include "memdata/MemoryData.h"
#include "platform/dataset/Field.h"
#include "platform/firebird/TIBDatabase.h"
#include "platform/firebird/TIBTransaction.h"
#include "platform/firebird/datasets/TIBTable.h"
#include "platform/ui/ScriptedUiService.h"
#include "query/QueryRows.h"
#include "query/RispostaQuery.h"
#include "query/TIBFQuerForm.h"

#include "support/FirebirdTestTarget.h"
#include "support/ScratchDatabase.h"
#include "support/SqlStatements.h"
#include "support/TempDir.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

namespace korvaf::test {

class EngineTest : public ::testing::Test
{
public:
    static constexpr int kUtente = 7;

    static void SetUpTestSuite();
    static void TearDownTestSuite();
    static void CloseArchive();

protected:
    // Where the test runs: a fixture that answers Server runs on the test
    // server's archive (skipped when no server is configured).
    virtual FirebirdTarget target() const { return FirebirdTarget::Embedded; }

    void SetUp() override;
    void TearDown() override;

    // Fills the query rows.
    void righe(const QList<RigaQuery> &rows);
    // Runs the rows on the table; the answer's rows as "a|b" texts
    // (trimmed), in answer order.
    bool esegui(const QString &table, bool conParti = false, int numeroQuery = 0);
    QStringList risposta();
    // The answer's SQL as one text.
    QString sql() { return m_tabRispTmp.Query().SQL().join(QLatin1Char('\n')); }

    // The archive of the test's target.
    TIBDatabase &database();

    std::unique_ptr<TempDir> m_work;
    TMemoryData m_tabIntTmp;
    TIBTable m_main;
    TIBTable m_stoInt;
    TIBTable m_stoAsp;
    RispostaQuery m_tabRispTmp;
    std::unique_ptr<TIBFQuerForm> m_engine;
    ui::ScriptedUiService m_ui;
};

} // namespace korvaf::test
