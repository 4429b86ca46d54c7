#pragma once

#include "platform/core/FormatSettings.h"
#include "platform/dataset/DatabaseError.h"
#include "platform/dataset/Field.h"
#include "platform/firebird/EIBError.h"
#include "platform/firebird/DatabaseFixture.h"
#include "platform/firebird/datasets/TIBQuery.h"
#include "platform/firebird/datasets/TIBTable.h"

namespace korvaf::test {

// A new database for each test (see DatabaseFixture), with the helpers of
// the dataset tests.
class DataSetFixture : public DatabaseFixture
{
protected:
    void SetUp() override
    {
        DatabaseFixture::SetUp();
        forceLibraryFormats();
    }

    // Creates NUMERI(ID INTEGER primary key, NOME VARCHAR(20)) holding
    // 1..rows, named "Numero <id>", and commits.
    void createNumbers(int rows)
    {
        exec("CREATE TABLE NUMERI(ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(20))");
        tr.CommitRetaining();
        exec(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN"
                            " WHILE (I <= %1) DO BEGIN"
                            " INSERT INTO NUMERI VALUES(:I, 'Numero ' || :I); I = I + 1;"
                            " END END")
                 .arg(rows));
        tr.CommitRetaining();
    }

    void useQuery(TIBQuery &query, const QString &sql)
    {
        query.SetDatabase(&db);
        query.SetTransaction(&tr);
        query.SQL() << sql;
    }

    void useTable(TIBTable &table, const QString &name)
    {
        table.SetDatabase(&db);
        table.SetTransaction(&tr);
        table.SetTableName(name);
    }
};

} // namespace korvaf::test
