/*
 * Runs an indexed table of 300 numbered rows through record filters and calculated fields, on each
 * target given by allTargets. The fixture fills NUMERI and binds the table but leaves it closed,
 * so a test can install handlers and fields before opening. Walking the table shows which rows the
 * handlers let through, while scalar queries the stored rows directly to tell them from what the
 * table shows.
 */
#include "DataSetFixture.h"

#include "platform/dataset/NumericFields.h"
#include "platform/dataset/StringFields.h"

using namespace korvaf;
using namespace korvaf::test;

namespace {

class Filter : public DataSetFixture
{
protected:
    void SetUp() override
    {
        DataSetFixture::SetUp();
        // A skip raised in the base SetUp returns from that function only, so this one has to stop
        // by itself.
        if (IsSkipped())
            return;
        createNumbers(300);
        useTable(table, "NUMERI");
        table.SetIndexFieldNames("ID");
        // At 40 rows a batch the 300 rows take eight batches, so walks and filters cross batch
        // borders.
        table.SetBufferChunks(40);
    }

    QList<int> ids()
    {
        QList<int> out;
        for (table.First(); !table.Eof(); table.Next())
            out << table.FieldByName("ID")->AsInteger();
        return out;
    }

    TIBTable table;
};

TEST_P(Filter, TheFilterHidesRefusedRowsAndIsAskedAgainWhenSwitched)
{
    // Captured by reference: assigning it later changes what the installed handler accepts.
    int divisor = 100;
    table.SetOnFilterRecord([&](TDataSet &ds, bool &accept) {
        accept = ds.FieldByName("ID")->AsInteger() % divisor == 0;
    });
    table.Open();
    EXPECT_EQ(ids().size(), 300);
    table.SetFiltered(true);
    // No First call precedes this: switching the filter on must itself land on an accepted row.
    EXPECT_EQ(table.FieldByName("ID")->AsInteger(), 100);
    EXPECT_EQ(ids(), QList<int>({100, 200, 300}));
    table.Last();
    EXPECT_EQ(table.FieldByName("ID")->AsInteger(), 300);
    table.Prior();
    EXPECT_EQ(table.FieldByName("ID")->AsInteger(), 200);
    divisor = 150;
    // Off and on again makes the handler judge the rows anew; with 150, row 200 drops out and
    // Locate no longer finds it, though it is still stored.
    table.SetFiltered(false);
    table.SetFiltered(true);
    EXPECT_EQ(ids(), QList<int>({150, 300}));
    EXPECT_TRUE(table.Locate("ID", 300, {}));
    EXPECT_FALSE(table.Locate("ID", 200, {}));
}

// The message of the dataset error that opening raises.
QString openingError(TDataSet &ds)
{
    try {
        ds.Open();
    } catch (const EDatabaseError &error) {
        return error.Message();
    }
    return QStringLiteral("opened");
}

TEST_P(Filter, TheFilterAndTheCalculationCannotChangeTheRow)
{
    const QString notEditing = QString::fromLatin1(dberr::NotEditing);
    table.SetOnFilterRecord([](TDataSet &ds, bool &accept) {
        ds.FieldByName("NOME")->SetAsString("cambiato dal filtro");
        accept = true;
    });
    table.SetFiltered(true);
    EXPECT_EQ(openingError(table), notEditing);
    EXPECT_FALSE(table.Active());
    table.SetFiltered(false);
    table.OnCalcFields = [](TDataSet &ds) { ds.FieldByName("NOME")->SetAsString("calcolo"); };
    // Fields are created by hand because a calculated one has no column to come from.
    auto *name = new TStringField(&table, 20);
    name->SetFieldName("NOME");
    auto *calculated = new TIntegerField(&table);
    calculated->SetFieldName("CALCOLATO");
    calculated->SetFieldKind(fkCalculated);
    EXPECT_EQ(openingError(table), notEditing);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM NUMERI WHERE NOME NOT LIKE 'Numero %'").toInt(), 0);
}

TEST_P(Filter, AFilterThatRefusesEveryRowLeavesTheTableEmpty)
{
    table.SetOnFilterRecord([](TDataSet &, bool &accept) { accept = false; });
    table.SetFiltered(true);
    table.Open();
    EXPECT_TRUE(table.IsEmpty());
    EXPECT_TRUE(table.Eof());
    EXPECT_TRUE(table.FieldByName("ID")->IsNull());
}

TEST_P(Filter, ACalculatedFieldIsComputedForEachRow)
{
    auto *id = new TIntegerField(&table);
    id->SetFieldName("ID");
    auto *twice = new TIntegerField(&table);
    twice->SetFieldName("DOPPIO");
    twice->SetFieldKind(fkCalculated);
    table.OnCalcFields = [](TDataSet &ds) {
        ds.FieldByName("DOPPIO")->SetAsInteger(ds.FieldByName("ID")->AsInteger() * 2);
    };
    table.Open();
    EXPECT_EQ(table.FieldCount(), 2);
    // From ID 1, 60 steps reach ID 61 in the second batch, and 61 * 2 = 122.
    table.MoveBy(60);
    EXPECT_EQ(table.FieldByName("DOPPIO")->AsInteger(), 122);
    EXPECT_EQ(table.FindField("NOME"), nullptr);
    table.Edit();
    table.FieldByName("ID")->SetAsInteger(1000);
    table.Post();
    // The calculation runs again for the changed row; NOME has no field object here, yet its
    // stored value must survive the update.
    EXPECT_EQ(table.FieldByName("DOPPIO")->AsInteger(), 2000);
    EXPECT_EQ(scalar("SELECT NOME FROM NUMERI WHERE ID = 1000").toString(),
              QStringLiteral("Numero 61"));
}

// Without this instantiation the TEST_P bodies above would have no parameter to run with.
INSTANTIATE_TEST_SUITE_P(Targets, Filter, allTargets(), targetName);

} // namespace
