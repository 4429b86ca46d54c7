/*
 * Checks how the columns of a Firebird result become dataset fields: their type, size, origin,
 * text, null and read-only state, and the names given to repeated columns. The main test creates
 * one table with a column per type and walks a list of expected properties beside it. The others
 * cover what surrounds the fields: named parameters, running statements that return no rows, the
 * start of an inactive transaction, and reading field definitions without opening. Tests that need
 * rows create their tables first and commit them before use.
 */
#include "DataSetFixture.h"

#include "platform/dataset/BinaryFields.h"
#include "platform/dataset/NumericFields.h"

using namespace korvaf;
using namespace korvaf::test;

namespace {

class FieldTypes : public DataSetFixture
{
};

struct TypeCase
{
    const char *column;  // the column in TIPI
    TFieldType type;
    // 0 means that the size is not checked for this column.
    int size;
    const char *text;    // the value's text in the library's formats
};

// The numeric rows show how the scale decides: NUMERIC with 2 or 4 decimals becomes ftBCD with the
// scale as its size, while 6 decimals give ftFloat. C_CHAR keeps the blanks that pad it to five
// characters. C_BIG holds 2^53 + 1, which a double cannot hold, so a detour through floating point
// would show as ...992.
const TypeCase kCases[] = {
    {"C_CHAR", ftString, 5, "ab   "},
    {"C_VARCHAR", ftString, 30, "città d'Italia"},
    {"C_UTF8", ftString, 10, "perché"},
    {"C_SMALL", ftSmallint, 0, "-12"},
    {"C_INT", ftInteger, 0, "123456"},
    {"C_BIG", ftLargeint, 0, "9007199254740993"},
    {"C_NUM2", ftBCD, 2, "-1234567890123,45"},
    {"C_NUM4", ftBCD, 4, "0,0001"},
    {"C_NUM6", ftFloat, 0, "1,234567"},
    {"C_FLOAT", ftFloat, 0, "0,5"},
    {"C_DOUBLE", ftFloat, 0, "3,25"},
    {"C_DATE", ftDate, 0, "25/03/2024"},
    {"C_TIME", ftTime, 0, "13:45:10"},
    {"C_TS", ftDateTime, 0, "25/03/2024 13:45:10"},
    {"C_MEMO", ftMemo, 0, "promemoria àèìòù"},
    {"C_BIN", ftBlob, 0, "\x01\x02"},
    {"C_BOOL", ftBoolean, 0, "True"},
};

TEST_P(FieldTypes, EachColumnTypeBecomesItsFieldWithItsValue)
{
    exec("CREATE TABLE TIPI(C_CHAR CHAR(5) NOT NULL, C_VARCHAR VARCHAR(30),"
         " C_UTF8 VARCHAR(10) CHARACTER SET UTF8, C_SMALL SMALLINT, C_INT INTEGER,"
         " C_BIG BIGINT, C_NUM2 NUMERIC(18,2), C_NUM4 DECIMAL(9,4), C_NUM6 NUMERIC(18,6),"
         " C_FLOAT FLOAT, C_DOUBLE DOUBLE PRECISION, C_DATE DATE, C_TIME TIME,"
         " C_TS TIMESTAMP, C_MEMO BLOB SUB_TYPE TEXT, C_BIN BLOB SUB_TYPE BINARY,"
         " C_BOOL BOOLEAN)");
    tr.CommitRetaining();
    exec("INSERT INTO TIPI VALUES('ab', 'città d''Italia', 'perché', -12, 123456,"
         " 9007199254740993, -1234567890123.45, 0.0001, 1.234567, 0.5, 3.25,"
         " '2024-03-25', '13:45:10', '2024-03-25 13:45:10', 'promemoria àèìòù',"
         " x'0102', TRUE)");

    TIBQuery query;
    useQuery(query, "SELECT * FROM TIPI");
    query.Open();
    // Keeps table and list in step: a column added to TIPI without a case would otherwise go
    // unnoticed.
    ASSERT_EQ(query.FieldCount(), int(std::size(kCases)));
    for (const TypeCase &c : kCases) {
        SCOPED_TRACE(c.column);
        TField *field = query.FieldByName(QString::fromLatin1(c.column));
        EXPECT_EQ(field->DataType(), c.type);
        if (c.size > 0) {
            EXPECT_EQ(field->Size(), c.size);
        }
        EXPECT_EQ(field->Origin(), QStringLiteral("TIPI.") + QString::fromLatin1(c.column));
        // C_CHAR is the one column declared NOT NULL.
        EXPECT_EQ(field->Required(), QByteArray(c.column) == "C_CHAR");
        EXPECT_FALSE(field->ReadOnly());
        // The expected texts use a decimal comma and day-first dates, which hold because the
        // fixture's SetUp forces the library's formats.
        EXPECT_EQ(field->AsString(), QString::fromUtf8(c.text));
    }
    EXPECT_EQ(query.FieldByName("C_BIG")->AsLargeInt(), 9007199254740993LL);
    EXPECT_EQ(query.FieldByName("C_DATE")->AsDateTime(),
              QDateTime(QDate(2024, 3, 25), QTime(0, 0)));
    EXPECT_EQ(query.FieldByName("C_TS")->AsDateTime().time(), QTime(13, 45, 10));
    // The cast is unchecked and relies on a binary column giving a TBlobField.
    EXPECT_EQ(static_cast<TBlobField *>(query.FieldByName("C_BIN"))->AsByteArray(),
              QByteArray("\x01\x02", 2));
    EXPECT_TRUE(query.FieldByName("C_BOOL")->AsBoolean());
}

TEST_P(FieldTypes, NullsReadAsNullInEveryType)
{
    exec("CREATE TABLE VUOTI(ID INTEGER, T VARCHAR(5), N NUMERIC(9,2), D DATE,"
         " M BLOB SUB_TYPE TEXT, B BOOLEAN)");
    tr.CommitRetaining();
    exec("INSERT INTO VUOTI(ID) VALUES(NULL)");
    TIBQuery query;
    useQuery(query, "SELECT * FROM VUOTI");
    query.Open();
    // Walks the fields themselves, so a column added to the table is covered without further
    // change.
    for (TField *field : query.Fields()) {
        SCOPED_TRACE(field->FieldName().toStdString());
        EXPECT_TRUE(field->IsNull());
        // QString compares a null string equal to an empty one, so either passes here; IsNull
        // above is what tells a null from an empty text.
        EXPECT_EQ(field->AsString(), QString());
    }
}

TEST_P(FieldTypes, ExpressionsAndComputedColumnsAreReadOnlyWithoutOrigin)
{
    exec("CREATE TABLE CALCOLI(A INTEGER, DOPPIO COMPUTED BY (A * 2))");
    tr.CommitRetaining();
    exec("INSERT INTO CALCOLI(A) VALUES(21)");
    TIBQuery query;
    // One column of each kind: plain, computed, an expression, and a plain one under another name.
    useQuery(query, "SELECT A, DOPPIO, A + 1 AS SUCCESSIVO, A AS ALIAS FROM CALCOLI");
    query.Open();
    EXPECT_FALSE(query.FieldByName("A")->ReadOnly());
    EXPECT_TRUE(query.FieldByName("DOPPIO")->ReadOnly());
    EXPECT_EQ(query.FieldByName("DOPPIO")->AsInteger(), 42);
    EXPECT_TRUE(query.FieldByName("SUCCESSIVO")->ReadOnly());
    EXPECT_EQ(query.FieldByName("SUCCESSIVO")->Origin(), QString());
    // An alias keeps the column it reads.
    EXPECT_EQ(query.FieldByName("ALIAS")->Origin(), QStringLiteral("CALCOLI.A"));
}

TEST_P(FieldTypes, ColumnsOfTheSameNameGetNumberedFields)
{
    // With two rows the join gives a single pair, A.ID = 1 and B.ID = 2, so the values below show
    // which field reads which column.
    createNumbers(2);
    TIBQuery query;
    useQuery(query, "SELECT A.ID, B.ID, B.NOME FROM NUMERI A JOIN NUMERI B ON B.ID = A.ID + 1");
    query.Open();
    ASSERT_EQ(query.FieldCount(), 3);
    EXPECT_EQ(query.Fields()[0]->FieldName(), QStringLiteral("ID"));
    // The first column keeps its name and the second gets a suffix, so looking up ID still finds
    // the first.
    EXPECT_EQ(query.Fields()[1]->FieldName(), QStringLiteral("ID_1"));
    EXPECT_EQ(query.FieldByName("ID")->AsInteger(), 1);
    EXPECT_EQ(query.FieldByName("ID_1")->AsInteger(), 2);
}

TEST_P(FieldTypes, ClassNamesAreThoseTheGridTellsApart)
{
    TIBQuery query;
    TIBTable table;
    EXPECT_EQ(query.ClassName(), QStringLiteral("TIBQuery"));
    EXPECT_EQ(table.ClassName(), QStringLiteral("TIBTable"));
}

TEST_P(FieldTypes, ParametersSelectRowsAndTextIsKeptAsGiven)
{
    createNumbers(20);
    TIBQuery query;
    // The name after the two dashes lies in an SQL comment and must not become a parameter, which
    // leaves DA and A.
    useQuery(query, "SELECT NOME FROM NUMERI WHERE ID BETWEEN :DA AND :A -- :COMMENTO");
    ASSERT_EQ(query.ParamCount(), 2);
    // Written in lower case on purpose: parameter names are found whatever their case.
    query.ParamByName("da").SetAsInteger(5);
    query.ParamByName("A").SetAsInteger(7);
    query.Open();
    QStringList names;
    for (; !query.Eof(); query.Next())
        names << query.FieldByName("NOME")->AsString();
    EXPECT_EQ(names, QStringList({"Numero 5", "Numero 6", "Numero 7"}));
    EXPECT_THROW(query.ParamByName("COMMENTO"), EIBError);
}

TEST_P(FieldTypes, OpeningAStatementWithoutRowsRaisesAndExecSqlRunsIt)
{
    createNumbers(3);
    TIBQuery query;
    useQuery(query, "UPDATE NUMERI SET NOME = :NOME WHERE ID > 1");
    query.ParamByName("NOME").SetAsString("l'altro");
    // The failed Open must leave the query closed but usable: ExecSQL below runs the same text
    // with the parameter value already set.
    EXPECT_THROW(query.Open(), EIBError);
    EXPECT_FALSE(query.Active());
    query.ExecSQL();
    // Of the ids 1 to 3, two are greater than 1.
    EXPECT_EQ(query.RowsAffected(), 2);
    // The apostrophe arrives unchanged because the text travels as a parameter value and needs no
    // quoting.
    EXPECT_EQ(scalar("SELECT NOME FROM NUMERI WHERE ID = 3").toString(), QStringLiteral("l'altro"));
}

TEST_P(FieldTypes, WithoutParamCheckABlockKeepsItsVariables)
{
    createNumbers(1);
    TIBQuery query;
    useQuery(query, "EXECUTE BLOCK AS DECLARE I INTEGER = 2; BEGIN"
                    " WHILE (I <= 4) DO BEGIN INSERT INTO NUMERI VALUES(:I, 'b'); I = I + 1;"
                    " END END");
    EXPECT_TRUE(query.ParamCheck());
    query.SetParamCheck(false);
    query.ExecSQL();
    // The row with id 1 plus those the block inserts for 2, 3 and 4.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM NUMERI").toInt(), 4);
}

TEST_P(FieldTypes, OpeningStartsTheTransactionWhenInactive)
{
    createNumbers(1);
    // Ends tr, so that only the Open below can have started it again.
    tr.Commit();
    TIBQuery query;
    useQuery(query, "SELECT * FROM NUMERI");
    query.Open();
    EXPECT_TRUE(tr.InTransaction());
    EXPECT_EQ(query.FieldByName("ID")->AsInteger(), 1);
}

TEST_P(FieldTypes, FieldDefsAreReadWithoutOpening)
{
    createNumbers(1);
    TIBQuery query;
    useQuery(query, "SELECT ID, NOME FROM NUMERI");
    // Update has the column descriptions read without running the select, so the query is still
    // inactive at the end.
    query.FieldDefs().Update();
    ASSERT_EQ(query.FieldDefs().Count(), 2);
    EXPECT_EQ(query.FieldDefs()[1]->DataType(), ftString);
    // The size is the declared VARCHAR(20) length in characters.
    EXPECT_EQ(query.FieldDefs()[1]->Size(), 20);
    EXPECT_FALSE(query.Active());
}

INSTANTIATE_TEST_SUITE_P(Targets, FieldTypes, allTargets(), targetName);

} // namespace
