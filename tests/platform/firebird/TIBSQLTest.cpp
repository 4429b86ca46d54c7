#include "DatabaseFixture.h"

#include "platform/firebird/EIBError.h"
#include "platform/text/Win1252.h"

#include <cstring>

using namespace korvaf;
using namespace korvaf::test;

namespace {

class TIBSQLTest : public DatabaseFixture
{
protected:
    void SetUp() override
    {
        DatabaseFixture::SetUp();
        if (IsSkipped())
            return;
        exec("CREATE TABLE T(K INTEGER NOT NULL PRIMARY KEY, V VARCHAR(40), C CHAR(10),"
             " B BLOB SUB_TYPE TEXT)");
        tr.CommitRetaining();
    }

    void insert(int key, const QVariant &text)
    {
        TIBSQL q;
        q.SetDatabase(&db);
        q.SQL() << "INSERT INTO T(K, V, C, B) VALUES(:K, :V, :C, :V)";
        q.ParamByName("K").SetAsInteger(key);
        q.ParamByName("V").SetValue(text);
        q.ParamByName("C").SetValue(text.toString().left(10));
        q.ExecQuery();
    }
};

// Every character of the code page that is not ASCII, and the acute accent
// that stands for the apostrophe in the archives' texts.
QString win1252Sample()
{
    return QStringLiteral("àèéìòù ÀÈÉ € ´ ‘’ “” ñç ß ©°");
}

TEST_P(TIBSQLTest, Win1252TextKeepsEveryCharacterInOneByte)
{
    const QString text = win1252Sample();
    insert(1, text);
    TIBSQL q;
    q.SetDatabase(&db);
    q.SQL() << "SELECT V, C, B, OCTET_LENGTH(V) AS LV,"
            << "  CAST(V AS VARCHAR(40) CHARACTER SET OCTETS) AS RAW FROM T WHERE K=1";
    q.ExecQuery();
    EXPECT_EQ(q.FieldByName("V").AsString(), text);
    EXPECT_EQ(q.FieldByName("B").AsString(), text);
    EXPECT_EQ(q.FieldByName("LV").AsInteger(), text.size()) << "one byte per character";
    EXPECT_EQ(q.FieldByName("RAW").AsBytes(), toWin1252(text));
    EXPECT_EQ(toWin1252(text).indexOf(char(0xB4)) >= 0, true);
}

TEST_P(TIBSQLTest, TextInTheStatementItselfCrossesTheSameWay)
{
    exec(QStringLiteral("INSERT INTO T(K, V) VALUES(2, '%1')").arg(win1252Sample()));
    EXPECT_EQ(scalar("SELECT V FROM T WHERE K=2").toString(), win1252Sample());
    TIBSQL q;
    q.SetDatabase(&db);
    q.SQL() << "SELECT K FROM T WHERE V=:V";
    q.ParamByName("V").SetAsString(win1252Sample());
    q.ExecQuery();
    ASSERT_FALSE(q.Eof());
    EXPECT_EQ(q.Fields(0).AsInteger(), 2);
}

TEST_P(TIBSQLTest, CharColumnsArePaddedToTheirLength)
{
    insert(1, QStringLiteral("àb"));
    EXPECT_EQ(scalar("SELECT C FROM T").toString(), QStringLiteral("àb        "));
}

TEST_P(TIBSQLTest, LongTextBlobsRoundTrip)
{
    QString text;
    while (text.size() < 100000)
        text += win1252Sample() + QString::number(text.size()) + QLatin1Char('\n');
    TIBSQL q;
    q.SetDatabase(&db);
    q.SQL() << "INSERT INTO T(K, B) VALUES(1, :B)";
    q.ParamByName("B").SetAsString(text);
    q.ExecQuery();
    EXPECT_EQ(scalar("SELECT B FROM T").toString(), text);
    EXPECT_EQ(scalar("SELECT OCTET_LENGTH(B) FROM T").toLongLong(), text.size());
}

TEST_P(TIBSQLTest, TextOutsideTheCodePageIsRefusedNotMangled)
{
    EXPECT_THROW(insert(1, QStringLiteral("Ł ✓")), EIBError);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM T").toInt(), 0);
}

TEST_P(TIBSQLTest, ParametersByNameKeepTheirValues)
{
    TIBSQL q;
    q.SetDatabase(&db);
    q.SQL() << "INSERT INTO T(K, V) VALUES(:k, :Testo || '-' || :TESTO)";
    EXPECT_EQ(q.ParamCount(), 2) << "a name used twice is one parameter";
    q.ParamByName("K").SetAsInteger(1);
    q.ParamByName("testo").SetAsString("a");
    q.ExecQuery();
    q.ParamByName("K").SetAsInteger(2); // the text stays
    q.ExecQuery();
    q.ParamByName("K").SetAsInteger(3);
    q.ParamByName("testo").Clear();
    q.ExecQuery();
    EXPECT_EQ(scalar("SELECT LIST(COALESCE(V, 'null'), ';') FROM (SELECT V FROM T ORDER BY K)").toString(),
              "a-a;a-a;null");
    EXPECT_THROW(q.ParamByName("manca"), EIBError);
}

TEST_P(TIBSQLTest, OneStatementRunWithValuesOfChangingKindsAndLengthsWritesEachRowAsGiven)
{
    // Each execution may send its parameters with another layout than the
    // one before (a null, a longer text, a number where a text was): every
    // row must land with its own values.
    struct Riga
    {
        QVariant k, v, c;
    };
    const QString lunga = QString(39, QLatin1Char('x')) + QStringLiteral("è");
    const QList<Riga> righe = {
        {1, QStringLiteral("breve"), QStringLiteral("a")},
        {2, QStringLiteral("breve"), QStringLiteral("b")},
        {3, lunga, QStringLiteral("c")},
        {4, QVariant(), QVariant()},
        {QStringLiteral("5"), 42, QStringLiteral("dddddddddd")},
        {6, QStringLiteral("di nuovo breve"), 7},
        {7, QString(), QStringLiteral("e")},
    };
    TIBSQL q;
    q.SetDatabase(&db);
    q.SQL() << "INSERT INTO T(K, V, C) VALUES(:K, :V, :C)";
    for (const Riga &r : righe) {
        q.ParamByName("K").SetValue(r.k);
        q.ParamByName("V").SetValue(r.v);
        q.ParamByName("C").SetValue(r.c);
        q.ExecQuery();
        EXPECT_EQ(q.RowsAffected(), 1);
    }
    EXPECT_EQ(scalar("SELECT LIST(K || ':' || COALESCE(V, 'null') || ':' || COALESCE(TRIM(C), 'null'), ';')"
                     " FROM (SELECT K, V, C FROM T ORDER BY K)")
                  .toString(),
              QStringLiteral("1:breve:a;2:breve:b;3:") + lunga
                  + QStringLiteral(":c;4:null:null;5:42:dddddddddd;6:di nuovo breve:7;7::e"));
    // A text too long for its column is still refused, however the
    // parameter was described before.
    q.ParamByName("K").SetAsInteger(8);
    q.ParamByName("V").SetAsString(lunga + QStringLiteral("y"));
    q.ParamByName("C").Clear();
    EXPECT_THROW(q.ExecQuery(), EIBError);
}

TEST_P(TIBSQLTest, ChangingTheTextPreparesAgainAndKeepsValuesOfTheSameName)
{
    TIBSQL q;
    q.SetDatabase(&db);
    q.SQL() << "INSERT INTO T(K, V) VALUES(:K, 'uno')";
    q.ParamByName("K").SetAsInteger(1);
    q.ExecQuery();
    q.SQL().clear();
    q.SQL() << "SELECT V FROM T WHERE K=:K";
    q.ExecQuery();
    ASSERT_FALSE(q.Eof());
    EXPECT_EQ(q.Fields(0).AsString(), "uno");
    EXPECT_EQ(q.StatementType(), SQLStatementType::Select);
}

TEST_P(TIBSQLTest, WithoutParameterCheckTheTextGoesAsItIs)
{
    TIBSQL q;
    q.SetDatabase(&db);
    q.SetParamCheck(false);
    q.SQL() << "EXECUTE BLOCK AS"
            << "DECLARE I INTEGER = 1;"
            << "BEGIN"
            << "  WHILE (I <= 5) DO"
            << "  BEGIN"
            << "    INSERT INTO T(K, V) VALUES(:I, 'riga ' || :I);"
            << "    I = I + 1;"
            << "  END"
            << "END";
    q.ExecQuery();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM T").toInt(), 5);
    EXPECT_EQ(q.ParamCount(), 0);
}

TEST_P(TIBSQLTest, PositionalMarkersAreParametersToo)
{
    TIBSQL q;
    q.SetDatabase(&db);
    q.SetParamCheck(false);
    q.SQL() << "INSERT INTO T(K, V) VALUES(?, ?)";
    q.Prepare();
    ASSERT_EQ(q.ParamCount(), 2);
    q.Params(0).SetAsInteger(4);
    q.Params(1).SetAsString("quattro");
    q.ExecQuery();
    EXPECT_EQ(scalar("SELECT V FROM T WHERE K=4").toString(), "quattro");
    EXPECT_THROW(q.Params(2), EIBError);
}

TEST_P(TIBSQLTest, RowsAffectedCountsTheChangedRows)
{
    for (int k = 1; k <= 3; ++k)
        insert(k, "x");
    TIBSQL q;
    q.SetDatabase(&db);
    q.SQL() << "UPDATE T SET V='y' WHERE K>=2";
    q.ExecQuery();
    EXPECT_EQ(q.RowsAffected(), 2);
    EXPECT_EQ(q.StatementType(), SQLStatementType::Update);
    q.SQL().clear();
    q.SQL() << "DELETE FROM T WHERE K=99";
    q.ExecQuery();
    EXPECT_EQ(q.RowsAffected(), 0);
    q.SQL().clear();
    q.SQL() << "DELETE FROM T";
    q.ExecQuery();
    EXPECT_EQ(q.RowsAffected(), 3);
}

TEST_P(TIBSQLTest, ReadsRowByRowUntilEof)
{
    exec("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 10000) DO BEGIN "
         "INSERT INTO T(K) VALUES(:I); I = I + 1; END END");
    TIBSQL q;
    q.SetDatabase(&db);
    q.SQL() << "SELECT K FROM T ORDER BY K";
    q.ExecQuery();
    int rows = 0;
    while (!q.Eof()) {
        EXPECT_EQ(q.FieldByName("K").AsInteger(), rows);
        ++rows;
        q.Next();
    }
    EXPECT_EQ(rows, 10000);
    EXPECT_FALSE(q.Next());

    // Stopping early and running again starts from the first row.
    q.ExecQuery();
    q.Next();
    q.Next();
    EXPECT_EQ(q.Fields(0).AsInteger(), 2);
    q.Close();
    EXPECT_TRUE(q.Eof());
    q.ExecQuery();
    EXPECT_EQ(q.Fields(0).AsInteger(), 0);
}

TEST_P(TIBSQLTest, AnEmptyResultIsEofAndReadsNull)
{
    TIBSQL q;
    q.SetDatabase(&db);
    q.SQL() << "SELECT K, V FROM T";
    q.ExecQuery();
    EXPECT_TRUE(q.Eof());
    EXPECT_TRUE(q.FieldByName("V").IsNull());
    EXPECT_EQ(q.FieldByName("K").AsInteger(), 0);
    EXPECT_EQ(q.FieldCount(), 2);
}

TEST_P(TIBSQLTest, FieldsAreFoundByNameAndKnowTheirOrigin)
{
    insert(1, "uno");
    TIBSQL q;
    q.SetDatabase(&db);
    q.SQL() << "SELECT K AS CHIAVE, V, K + 1 AS PIU FROM T";
    q.ExecQuery();
    EXPECT_EQ(q.FieldIndex("chiave"), 0);
    EXPECT_EQ(q.FieldIndex("manca"), -1);
    EXPECT_THROW(q.FieldByName("manca"), EIBError);
    EXPECT_THROW(q.Fields(3), EIBError);
    const SqlColumn &key = q.FieldByName("CHIAVE").Column();
    EXPECT_EQ(key.relation, "T");
    EXPECT_EQ(key.field, "K");
    EXPECT_EQ(key.type, SqlType::Integer);
    EXPECT_FALSE(key.nullable);
    const SqlColumn &text = q.Fields(1).Column();
    EXPECT_EQ(text.name, "V");
    EXPECT_EQ(text.type, SqlType::VarChar);
    EXPECT_EQ(text.charLength(), 40);
    EXPECT_TRUE(q.FieldByName("PIU").Column().relation.isEmpty());
}

TEST_P(TIBSQLTest, StatementsThatReturnValuesGiveOneRow)
{
    TIBSQL q;
    q.SetDatabase(&db);
    q.SQL() << "INSERT INTO T(K, V) VALUES(5, 'cinque') RETURNING K * 2 AS DOPPIO, V";
    q.ExecQuery();
    ASSERT_FALSE(q.Eof());
    EXPECT_EQ(q.FieldByName("DOPPIO").AsInteger(), 10);
    EXPECT_EQ(q.FieldByName("V").AsString(), "cinque");
    EXPECT_EQ(q.RowsAffected(), 1);
    EXPECT_FALSE(q.Next());
    EXPECT_TRUE(q.Eof());

    exec("CREATE PROCEDURE SOMMA(A INTEGER, B INTEGER) RETURNS (S INTEGER) AS BEGIN S = A + B; END");
    tr.CommitRetaining();
    TIBSQL p;
    p.SetDatabase(&db);
    p.SQL() << "EXECUTE PROCEDURE SOMMA(:A, :B)";
    p.ParamByName("A").SetAsInteger(2);
    p.ParamByName("B").SetAsInteger(40);
    p.ExecQuery();
    EXPECT_EQ(p.StatementType(), SQLStatementType::ExecProcedure);
    EXPECT_EQ(p.FieldByName("S").AsInteger(), 42);
}

TEST_P(TIBSQLTest, DefinitionsWithAClosingSemicolonRun)
{
    TIBSQL q;
    q.SetDatabase(&db);
    q.SetParamCheck(false);
    q.SQL() << "CREATE TABLE PROVA(" << "A Smallint NOT NULL," << "B Varchar(25),"
            << "CONSTRAINT PROVA_CHIAVEPRIMARIA PRIMARY KEY (A));";
    q.ExecQuery();
    EXPECT_EQ(q.StatementType(), SQLStatementType::DDL);
    tr.CommitRetaining();
    exec("INSERT INTO PROVA VALUES(1, 'b')");
}

TEST_P(TIBSQLTest, ServerErrorsKeepTheirCodes)
{
    TIBSQL q;
    q.SetDatabase(&db);
    q.SQL() << "SELEC K FROM T";
    try {
        q.ExecQuery();
        FAIL() << "ran a wrong statement";
    } catch (const EIBError &e) {
        EXPECT_EQ(e.SQLCode(), -104);
        EXPECT_NE(e.IBErrorCode(), 0);
        EXPECT_TRUE(e.Message().contains("Token unknown")) << e.Message().toStdString();
        EXPECT_EQ(e.kind(), EIBError::Kind::Other);
    }
    EXPECT_FALSE(q.Prepared());
    EXPECT_TRUE(tr.InTransaction());

    insert(1, "uno");
    try {
        insert(1, "ancora");
        FAIL() << "a duplicate key went in";
    } catch (const EIBError &e) {
        EXPECT_EQ(e.SQLCode(), -803);
        EXPECT_FALSE(e.IsLockConflict());
    }
}

TEST_P(TIBSQLTest, StatementsNeedADatabaseAndAnActiveTransaction)
{
    TIBSQL alone;
    alone.SQL() << "SELECT 1 FROM RDB$DATABASE";
    EXPECT_THROW(alone.ExecQuery(), EIBError);

    TIBSQL q;
    q.SetDatabase(&db);
    q.SQL() << "SELECT 1 FROM RDB$DATABASE";
    tr.Commit();
    try {
        q.ExecQuery();
        FAIL() << "ran outside a transaction";
    } catch (const EIBError &e) {
        EXPECT_EQ(e.Message(), "Transazione non attiva");
    }

    TIBTransaction own;
    own.SetDefaultDatabase(&db);
    own.StartTransaction();
    q.SetTransaction(&own);
    q.ExecQuery();
    EXPECT_EQ(q.Fields(0).AsInteger(), 1);

    TIBSQL empty;
    empty.SetDatabase(&db);
    empty.SetTransaction(&own);
    EXPECT_THROW(empty.ExecQuery(), EIBError);
}

TEST_P(TIBSQLTest, RowsRunFromTheInputBufferTakeTheValuesWrittenThere)
{
    TIBSQL q;
    q.SetDatabase(&db);
    q.SQL() << "INSERT INTO T(K, V, B) VALUES(:K, :V, :B)";
    const QList<SqlColumn> &in = q.InputColumns();
    ASSERT_EQ(in.size(), 3);
    EXPECT_EQ(in[0].type, SqlType::Integer);
    EXPECT_EQ(in[1].type, SqlType::VarChar);
    EXPECT_EQ(in[2].type, SqlType::Blob);
    unsigned char *m = q.InputBuffer();
    const QByteArray testo = db.Encoding() == TextEncoding::Win1252 ? toWin1252(QStringLiteral("caffè"))
                                                                      : QStringLiteral("caffè").toUtf8();
    for (int k = 1; k <= 2; ++k) {
        const qint32 chiave = k;
        std::memcpy(m + in[0].offset, &chiave, sizeof chiave);
        const qint16 nonNullo = 0, nullo = -1;
        std::memcpy(m + in[0].nullOffset, &nonNullo, sizeof nonNullo);
        const quint16 lunghezza = quint16(testo.size());
        std::memcpy(m + in[1].offset, &lunghezza, sizeof lunghezza);
        std::memcpy(m + in[1].offset + 2, testo.constData(), size_t(testo.size()));
        std::memcpy(m + in[1].nullOffset, k == 1 ? &nonNullo : &nullo, sizeof nonNullo);
        q.WriteInputBlob(2, testo + QByteArray::number(k));
        std::memcpy(m + in[2].nullOffset, &nonNullo, sizeof nonNullo);
        q.ExecInputBuffer();
        EXPECT_EQ(q.RowsAffected(), 1);
    }
    EXPECT_EQ(scalar("SELECT V || '|' || B FROM T WHERE K=1").toString(), QStringLiteral("caffè|caffè1"));
    EXPECT_TRUE(scalar("SELECT V FROM T WHERE K=2").isNull());
    EXPECT_EQ(scalar("SELECT B FROM T WHERE K=2").toString(), QStringLiteral("caffè2"));
    EXPECT_THROW(q.WriteInputBlob(0, "x"), EIBError);

    // Key 2 again: the server's refusal is raised as from ExecQuery.
    EXPECT_THROW(q.ExecInputBuffer(), EIBError);
}

INSTANTIATE_TEST_SUITE_P(Targets, TIBSQLTest, allTargets(), targetName);

} // namespace
