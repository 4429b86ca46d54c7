/*
 * Pins down which dataset and field events fire, in what order and in which state, and what a
 * handler can do to the running operation. EventLog hooks the notify events and turns each call
 * into a name and state number, so a whole operation can be compared with one string. The other
 * tests install single handlers that fill a record, throw, choose how a failed Post goes on, veto
 * a field value or compute a field.
 */
#include "VectorDataSet.h"

#include "platform/dataset/ApplicationException.h"

#include <gtest/gtest.h>

#include <functional>

using namespace korvaf;
using korvaf::testing::VectorDataSet;

namespace {

// Records every event of a dataset by name, with the state it saw.
struct EventLog
{
    QStringList entries;

    void Attach(TDataSet &ds)
    {
        // Pairs each handler member with its name, so one loop can install all of them. Attaching
        // replaces a handler that was set before.
        const std::pair<TDataSet::TDataSetNotifyEvent *, const char *> events[] = {
            {&ds.BeforeOpen, "BeforeOpen"}, {&ds.AfterOpen, "AfterOpen"},
            {&ds.BeforeClose, "BeforeClose"}, {&ds.AfterClose, "AfterClose"},
            {&ds.BeforeInsert, "BeforeInsert"}, {&ds.AfterInsert, "AfterInsert"},
            {&ds.BeforeEdit, "BeforeEdit"}, {&ds.AfterEdit, "AfterEdit"},
            {&ds.BeforePost, "BeforePost"}, {&ds.AfterPost, "AfterPost"},
            {&ds.BeforeCancel, "BeforeCancel"}, {&ds.AfterCancel, "AfterCancel"},
            {&ds.BeforeDelete, "BeforeDelete"}, {&ds.AfterDelete, "AfterDelete"},
            {&ds.BeforeScroll, "BeforeScroll"}, {&ds.AfterScroll, "AfterScroll"},
            {&ds.OnNewRecord, "OnNewRecord"},
        };
        for (const auto &[event, name] : events) {
            const QString text = QString::fromLatin1(name);
            *event = [this, text](TDataSet &d) {
                // The state is read when the event fires, not when the log is taken, which is what
                // shows on which side of a state change the event lies.
                entries.append(text + QLatin1Char(':') + QString::number(int(d.State())));
            };
        }
    }
    // Empties the log as it returns it, so a second call reports just the later events.
    QString Take()
    {
        const QString joined = entries.join(QLatin1Char(' '));
        entries.clear();
        return joined;
    }
};

} // namespace

// Each operation's events in their order, with the state each event saw
// (0 inactive, 1 browse, 2 edit, 3 insert).
TEST(DataSetEvents, EveryOperationFiresItsEventsInOrder)
{
    struct Case
    {
        const char *name;
        std::function<void(VectorDataSet &)> operation;
        const char *events;
    };
    // Two cases are easy to get wrong. Prior on the first record fires BeforeScroll but no
    // AfterScroll, as nothing moved; opening ends with AfterScroll although no BeforeScroll came
    // first.
    const Case cases[] = {
        {"Append", [](VectorDataSet &d) { d.Append(); },
         "BeforeInsert:1 BeforeScroll:1 OnNewRecord:3 AfterInsert:3 AfterScroll:3"},
        {"Insert", [](VectorDataSet &d) { d.Insert(); },
         "BeforeInsert:1 BeforeScroll:1 OnNewRecord:3 AfterInsert:3 AfterScroll:3"},
        {"Edit", [](VectorDataSet &d) { d.Edit(); }, "BeforeEdit:1 AfterEdit:2"},
        {"Edit and post",
         [](VectorDataSet &d) {
             d.Edit();
             d.FieldByName(QStringLiteral("ID"))->SetAsInteger(9);
             d.Post();
         },
         "BeforeEdit:1 AfterEdit:2 BeforePost:2 AfterPost:1"},
        {"Edit and cancel",
         [](VectorDataSet &d) {
             d.Edit();
             d.Cancel();
         },
         "BeforeEdit:1 AfterEdit:2 BeforeCancel:2 AfterCancel:1"},
        {"Delete", [](VectorDataSet &d) { d.Delete(); },
         "BeforeDelete:1 BeforeScroll:1 AfterDelete:1 AfterScroll:1"},
        {"Next", [](VectorDataSet &d) { d.Next(); }, "BeforeScroll:1 AfterScroll:1"},
        {"Prior at the start", [](VectorDataSet &d) { d.Prior(); }, "BeforeScroll:1"},
        {"Last", [](VectorDataSet &d) { d.Last(); }, "BeforeScroll:1 AfterScroll:1"},
        {"Close", [](VectorDataSet &d) { d.Close(); }, "BeforeClose:1 AfterClose:0"},
        {"Close and open",
         [](VectorDataSet &d) {
             d.Close();
             d.Open();
         },
         "BeforeClose:1 AfterClose:0 BeforeOpen:0 AfterOpen:1 AfterScroll:1"},
    };
    for (const Case &c : cases) {
        // A fresh dataset for each case keeps one operation's state out of the next. The log is
        // attached after the rows are added and First is called, so the setup's events do not show
        // up in the comparison.
        VectorDataSet ds;
        korvaf::testing::defineIdName(ds);
        ds.Open();
        ds.AddRowValues({{1, QStringLiteral("a")}, {2, QStringLiteral("b")}});
        ds.First();
        EventLog log;
        log.Attach(ds);
        c.operation(ds);
        EXPECT_EQ(log.Take(), QString::fromLatin1(c.events)) << c.name;
    }
}

TEST(DataSetEvents, OnNewRecordMayFillTheNewRecord)
{
    VectorDataSet ds;
    korvaf::testing::defineIdName(ds);
    ds.Open();
    // Runs inside Append, when the state is already insert, so the field accepts the write.
    ds.OnNewRecord = [](TDataSet &d) {
        d.FieldByName(QStringLiteral("NAME"))->SetAsString(QStringLiteral("nuovo"));
    };
    ds.Append();
    EXPECT_EQ(ds.FieldByName(QStringLiteral("NAME"))->AsString(), QStringLiteral("nuovo"));
    // Values set there do not count as a change of the user's.
    EXPECT_FALSE(ds.Modified());
}

TEST(DataSetEvents, ABeforeHandlerThatRaisesStopsTheOperation)
{
    VectorDataSet ds;
    korvaf::testing::defineIdName(ds);
    ds.Open();
    ds.AddRowValues({{1, QStringLiteral("a")}});
    // Thrown before the row is removed, so the exception reaches the caller and the row count
    // stays 1.
    ds.BeforeDelete = [](TDataSet &) { throw EAbort(); };
    EXPECT_THROW(ds.Delete(), EAbort);
    EXPECT_EQ(ds.rows.size(), 1u);
    ds.BeforePost = [](TDataSet &) { throw EDatabaseError(QStringLiteral("no")); };
    ds.Edit();
    ds.FieldByName(QStringLiteral("NAME"))->SetAsString(QStringLiteral("b"));
    EXPECT_THROW(ds.Post(), EDatabaseError);
    // The refused Post leaves the dataset in edit state, so the user's changes are not lost and
    // Post can be tried again.
    EXPECT_EQ(ds.State(), dsEdit);
}

// A failed Post hands its error to OnPostError, and the action set there decides the outcome:
// daFail lets the database error through, daAbort replaces it with EAbort, and daRetry posts
// again. The expected number of calls is 1 even for daRetry, because the second attempt succeeds.
TEST(DataSetEvents, PostErrorsGoThroughOnPostError)
{
    struct Case
    {
        TDataAction action;
        bool abort;
        bool fail;
        int calls;
    };
    // daRetry tries again: the handler has fixed the record meanwhile.
    const Case cases[] = {{daFail, false, true, 1}, {daAbort, true, false, 1},
                          {daRetry, false, false, 1}};
    for (const Case &c : cases) {
        VectorDataSet ds;
        korvaf::testing::defineIdName(ds);
        // Item 1 is NAME. It is made required before Open, and Append leaves it empty, so the
        // first Post must fail.
        ds.FieldDefs().Items(1)->SetRequired(true);
        ds.Open();
        int calls = 0;
        ds.OnPostError = [&](TDataSet &d, EDatabaseError &error, TDataAction &action) {
            EXPECT_EQ(error.Message(), QStringLiteral("Field 'NAME' must have a value"));
            ++calls;
            action = c.action;
            // Without this repair a retry would meet the same missing value again.
            if (c.action == daRetry)
                d.FieldByName(QStringLiteral("NAME"))->SetAsString(QStringLiteral("ok"));
        };
        ds.Append();
        bool aborted = false;
        bool failed = false;
        try {
            ds.Post();
        } catch (const EAbort &) {
            aborted = true;
        } catch (const EDatabaseError &) {
            failed = true;
        }
        EXPECT_EQ(aborted, c.abort) << int(c.action);
        EXPECT_EQ(failed, c.fail) << int(c.action);
        EXPECT_EQ(calls, c.calls) << int(c.action);
        // A row is stored just for the retry; after daFail and daAbort the dataset holds none.
        EXPECT_EQ(ds.rows.size(), c.action == daRetry ? 1u : 0u);
    }
}

TEST(DataSetEvents, FieldChangesReachOnChangeAndOnValidate)
{
    VectorDataSet ds;
    korvaf::testing::defineIdName(ds);
    ds.Open();
    TField *id = ds.FieldByName(QStringLiteral("ID"));
    QStringList seen;
    // Validation comes before the change is accepted. Throwing here keeps the old value and
    // suppresses OnChange: after 4 is set, -1 is seen by the validation, but the field still reads
    // 4 and no "change -1" is logged.
    id->OnValidate = [&](TField &f) {
        // The field shows the value about to be written.
        seen.append(QStringLiteral("validate ") + f.AsString());
        if (f.AsInteger() < 0)
            throw EDatabaseError(QStringLiteral("negativo"));
    };
    id->OnChange = [&](TField &f) { seen.append(QStringLiteral("change ") + f.AsString()); };
    ds.Append();
    id->SetAsInteger(4);
    EXPECT_THROW(id->SetAsInteger(-1), EDatabaseError);
    EXPECT_EQ(id->AsInteger(), 4);
    EXPECT_EQ(seen, (QStringList{QStringLiteral("validate 4"), QStringLiteral("change 4"),
                                 QStringLiteral("validate -1")}));
}

// Calculated values are not stored in the record but worked out by OnCalcFields, both while a
// record is being edited and while records are walked through.
TEST(DataSetEvents, CalculatedFieldsAreComputedForEveryRecord)
{
    VectorDataSet ds;
    korvaf::testing::defineIdName(ds);
    auto *id = new TIntegerField(&ds);
    id->SetFieldName(QStringLiteral("ID"));
    auto *twice = new TIntegerField(&ds);
    twice->SetFieldName(QStringLiteral("TWICE"));
    // Must be set before Open: TWICE has no field definition behind it, and a data field without
    // one stops the opening.
    twice->SetFieldKind(fkCalculated);
    ds.OnCalcFields = [&](TDataSet &d) {
        EXPECT_EQ(d.State(), dsCalcFields);
        // The calculating state allows this write to the calculated field, even when the dataset
        // itself is just browsing.
        twice->SetAsInteger(id->AsInteger() * 2);
    };
    ds.Open();
    EXPECT_EQ(twice->FieldNo(), -1);
    for (int i = 1; i <= 3; ++i) {
        ds.Append();
        id->SetAsInteger(i);
        // Read before Post: setting ID alone has already recomputed the value.
        EXPECT_EQ(twice->AsInteger(), i * 2);
        ds.Post();
    }
    QList<int> values;
    // Each step brings a new record and its own result, so IDs 1, 2 and 3 give 2, 4 and 6.
    for (ds.First(); !ds.Eof(); ds.Next())
        values.append(twice->AsInteger());
    EXPECT_EQ(values, (QList<int>{2, 4, 6}));
}
