// Firebird errors reach a dataset's error events as database errors of the
// framework, keeping their codes and kinds.
#include "DataSetFixture.h"

#include "support/OtherUser.h"

#include <ibase.h>
#include <iberror.h>

#include "platform/dataset/ApplicationException.h"

#include <memory>
#include <optional>

using namespace korvaf;
using namespace korvaf::test;

namespace {

// Says which event a failure must reach: Post covers both inserts and modifications, Delete covers
// deletions.
enum class Event { Post, Delete };
enum class Cause { KeyViolation, LockConflict, DeletedRow };

struct Case
{
    const char *name;
    bool table; // TIBTable, else TIBQuery with an update object
    Cause cause;
    Event event;
};

class ErrorEvents : public DataSetFixture
{
protected:
    void SetUp() override
    {
        DataSetFixture::SetUp();
        if (IsSkipped())
            return;
        exec("CREATE TABLE CLIENTI(CODICE INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(30))");
        // Leaves tr inactive, as freshRows starts it itself.
        tr.Commit();
        // A nowait transaction: a row another user holds fails at once; it
        // sees what others commit, so that a row deleted meanwhile is missing.
        work.SetDefaultDatabase(&db);
        work.SetParams({"isc_tpb_read_committed", "isc_tpb_rec_version", "isc_tpb_nowait"});
    }

    // Two rows, committed; work started afresh.
    void freshRows()
    {
        // Expects both tr and work to be inactive. The rows are committed before work starts, so
        // that work and the other user's connection both see them.
        tr.StartTransaction();
        exec("DELETE FROM CLIENTI");
        exec("INSERT INTO CLIENTI VALUES(1, 'Rossi')");
        exec("INSERT INTO CLIENTI VALUES(2, 'Bianchi')");
        tr.Commit();
        work.StartTransaction();
    }

    std::unique_ptr<TIBCustomDataSet> open(bool table)
    {
        if (table) {
            auto t = std::make_unique<TIBTable>();
            t->SetDatabase(&db);
            t->SetTransaction(&work);
            t->SetTableName(QStringLiteral("CLIENTI"));
            t->Open();
            return t;
        }
        auto q = std::make_unique<TIBQuery>();
        auto *update = new TIBUpdateSQL(q.get());
        // OLD_CODICE carries the key as it was before the edit and CODICE the new one, so the row
        // is still found when the key itself has been changed.
        update->ModifySQL() << "UPDATE CLIENTI SET CODICE = :CODICE, NOME = :NOME"
                            << "WHERE CODICE = :OLD_CODICE";
        update->InsertSQL() << "INSERT INTO CLIENTI(CODICE, NOME) VALUES(:CODICE, :NOME)";
        update->DeleteSQL() << "DELETE FROM CLIENTI WHERE CODICE = :OLD_CODICE";
        q->SetDatabase(&db);
        q->SetTransaction(&work);
        q->SQL() << "SELECT * FROM CLIENTI ORDER BY CODICE";
        q->SetUpdateObject(update);
        q->Open();
        return q;
    }

    // Kept apart from tr, which only prepares rows, so that a failed case can be rolled back
    // without touching them.
    TIBTransaction work;
};

TEST_P(ErrorEvents, EachCauseReachesItsEventWithItsCodeAndKind)
{
    const Case cases[] = {
        {"key violation on insert, table", true, Cause::KeyViolation, Event::Post},
        {"key violation on insert, query", false, Cause::KeyViolation, Event::Post},
        {"lock conflict on modify, table", true, Cause::LockConflict, Event::Post},
        {"lock conflict on modify, query", false, Cause::LockConflict, Event::Post},
        {"lock conflict on delete, table", true, Cause::LockConflict, Event::Delete},
        {"lock conflict on delete, query", false, Cause::LockConflict, Event::Delete},
        {"deleted row on modify, table", true, Cause::DeletedRow, Event::Post},
        {"deleted row on modify, query", false, Cause::DeletedRow, Event::Post},
        {"deleted row on delete, table", true, Cause::DeletedRow, Event::Delete},
        {"deleted row on delete, query", false, Cause::DeletedRow, Event::Delete},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        freshRows();
        // Connects to the same database as a second user, whose changes get in the way of work.
        OtherUser holder(name);
        std::unique_ptr<TIBCustomDataSet> data = open(c.table);
        // Both rows are in the dataset before the other user acts, so row 1 is still there to be
        // edited or deleted after it has been locked or removed.
        ASSERT_EQ(data->RecordCount(), 2);
        // Left uncommitted: the open update holds the row, and a nowait transaction that writes to
        // it fails at once.
        if (c.cause == Cause::LockConflict)
            holder.execute("UPDATE CLIENTI SET NOME = 'Verdi' WHERE CODICE = 1");
        // Committed, so work sees the row as gone. Its statement then matches no row, which the
        // server does not count as an error; the dataset has to report it.
        if (c.cause == Cause::DeletedRow) {
            holder.execute("DELETE FROM CLIENTI WHERE CODICE = 1");
            holder.commit();
        }

        int heard = 0;
        // Holds a copy, because the error is only lent to the handler for the call. It stays empty
        // when the error is some other kind of database error.
        std::optional<EIBError> seen;
        auto listen = [&](TDataSet &, EDatabaseError &error, TDataAction &action) {
            ++heard;
            if (auto *ib = dynamic_cast<EIBError *>(&error))
                seen.emplace(*ib);
            // With daFail the error is still raised once the handler returns, which the catch
            // below relies on.
            action = daFail;
        };
        auto wrong = [&](TDataSet &, EDatabaseError &error, TDataAction &) {
            ADD_FAILURE() << "the wrong event heard: " << error.what();
        };
        // Both events get the listener first; the one this case must not reach is then replaced,
        // so that hearing it fails the test.
        data->OnPostError = listen;
        data->OnDeleteError = listen;
        data->OnEditError = wrong;
        (c.event == Event::Post ? data->OnDeleteError : data->OnPostError) = wrong;

        bool raised = false;
        try {
            if (c.cause == Cause::KeyViolation) {
                data->Append();
                // Key 2 already belongs to Bianchi, so the insert breaks the primary key without
                // any help from the other user.
                data->FieldByName("CODICE")->SetAsInteger(2);
                data->FieldByName("NOME")->SetAsString("Doppio");
                data->Post();
            } else if (c.event == Event::Post) {
                // Moves to the row with key 1, the one the other user has locked or deleted.
                data->First();
                data->Edit();
                data->FieldByName("NOME")->SetAsString("Gialli");
                data->Post();
            } else {
                data->First();
                data->Delete();
            }
        } catch (const EIBError &) {
            // Any other kind of exception passes through and fails the test, so the type raised is
            // checked as well.
            raised = true;
        }
        EXPECT_TRUE(raised) << "the failure was not raised after the event";
        EXPECT_EQ(heard, 1);
        // Asserted because the switch below reads through seen.
        ASSERT_TRUE(seen.has_value()) << "the event did not get the Firebird error";
        switch (c.cause) {
        case Cause::KeyViolation:
            EXPECT_TRUE(seen->HasErrorCode(isc_unique_key_violation)) << seen->what();
            EXPECT_FALSE(seen->IsLockConflict());
            break;
        case Cause::LockConflict:
            EXPECT_TRUE(seen->IsLockConflict()) << seen->what();
            break;
        case Cause::DeletedRow:
            // A missing row must not look like a lock conflict; it is told apart by its message.
            EXPECT_FALSE(seen->IsLockConflict());
            EXPECT_TRUE(seen->Message().contains(QStringLiteral("Record non trovato")))
                << seen->what();
            break;
        }
        // The dataset keeps its rows: nothing was lost on its side.
        data->Cancel();
        // The cancelled insert is gone, and a row whose deletion failed is still counted.
        EXPECT_EQ(data->RecordCount(), 2);
        data->Close();
        // Leaves work inactive for the next round's freshRows. The other user's row is released
        // too, as the DELETE there would otherwise run into it.
        work.Rollback();
        if (c.cause == Cause::LockConflict)
            holder.rollback();
    }
}

TEST_P(ErrorEvents, AnEventThatAsksToAbortEndsThePostQuietlyAndKeepsTheEdit)
{
    freshRows();
    std::unique_ptr<TIBCustomDataSet> data = open(true);
    // Unlike daFail, daAbort replaces the database error with EAbort, the exception that stands
    // for a silent stop.
    data->OnPostError = [](TDataSet &, EDatabaseError &, TDataAction &action) {
        action = daAbort;
    };
    data->Append();
    // Key 1 is taken by Rossi, so the Post fails on the primary key.
    data->FieldByName("CODICE")->SetAsInteger(1);
    EXPECT_THROW(data->Post(), EAbort);
    // Still inserting, so the entered values can be corrected and posted again.
    EXPECT_EQ(data->State(), dsInsert);
    data->Cancel();
    // Counted inside work, where even an uncommitted insert would show.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM CLIENTI", &work).toInt(), 2);
}

INSTANTIATE_TEST_SUITE_P(Targets, ErrorEvents, allTargets(), targetName);

} // namespace
