/*
 * Tests how a query over a table becomes editable through an update object holding its modify,
 * insert, delete and refresh statements. Posting or deleting binds the parameters of the matching
 * statement from the fields, with the OLD_ prefix for the value before the edit. The fixture
 * creates CLIENTI with two rows and fills in the statements, but attaches nothing: a test sets the
 * update object before opening. Each outcome is checked twice, in the row the query shows and in
 * the table through stored or scalar.
 */
#include "DataSetFixture.h"

#include "platform/dataset/BinaryFields.h"

using namespace korvaf;
using namespace korvaf::test;

namespace {

class QueryUpdate : public DataSetFixture
{
protected:
    void SetUp() override
    {
        DataSetFixture::SetUp();
        if (IsSkipped())
            return;
        exec("CREATE TABLE CLIENTI(CODICE INTEGER NOT NULL PRIMARY KEY,"
             " NOME VARCHAR(30), SALDO NUMERIC(15,2), NOTE BLOB SUB_TYPE TEXT,"
             " FOTO BLOB SUB_TYPE BINARY)");
        // Firebird makes a new table usable to later statements once its creation is committed;
        // the retaining commit leaves the transaction open for the inserts.
        tr.CommitRetaining();
        exec("INSERT INTO CLIENTI(CODICE, NOME, SALDO) VALUES(1, 'Rossi', 10.50)");
        exec("INSERT INTO CLIENTI(CODICE, NOME, SALDO) VALUES(2, 'Bianchi', 20)");
        // The assignments cover every column, the key included, so an edit of one field still
        // writes the others back. The WHERE uses the old key, or a changed CODICE would look for a
        // row that does not exist yet.
        update.ModifySQL() << "UPDATE CLIENTI SET" << "CODICE = :CODICE," << "NOME = :NOME,"
                           << "SALDO = :SALDO," << "NOTE = :NOTE," << "FOTO = :FOTO"
                           << "WHERE CODICE = :OLD_CODICE";
        update.InsertSQL() << "INSERT INTO CLIENTI(CODICE, NOME, SALDO, NOTE, FOTO)"
                           << "VALUES(:CODICE, :NOME, :SALDO, :NOTE, :FOTO)";
        update.DeleteSQL() << "DELETE FROM CLIENTI WHERE CODICE = :OLD_CODICE";
        useQuery(query, "SELECT * FROM CLIENTI ORDER BY CODICE");
    }

    // Reads past the query, straight from the table. An invalid QVariant means no such row; a
    // valid but null one means the row is there with an empty column.
    QVariant stored(const QString &column, int code)
    {
        return scalar(
            QStringLiteral("SELECT %1 FROM CLIENTI WHERE CODICE = %2").arg(column).arg(code));
    }

    TIBQuery query;
    TIBUpdateSQL update;
};

TEST_P(QueryUpdate, WithoutAnUpdateObjectTheQueryRefusesEveryChange)
{
    query.Open();
    EXPECT_FALSE(query.CanModify());
    const QString readOnly = QString::fromLatin1(dberr::DataSetReadOnly);
    // Pointers to members let one loop cover the four ways of starting a change. Each must raise
    // the read-only error and leave the query browsing, or the next turn would start from another
    // state.
    for (auto change : {&TDataSet::Edit, &TDataSet::Insert, &TDataSet::Append,
                        &TDataSet::Delete}) {
        try {
            (query.*change)();
            ADD_FAILURE() << "the change was accepted";
        } catch (const EDatabaseError &error) {
            EXPECT_EQ(error.Message(), readOnly);
        }
        EXPECT_EQ(query.State(), dsBrowse);
    }
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM CLIENTI").toInt(), 2);
}

TEST_P(QueryUpdate, ModifyRunsWithNewAndOldValuesAndTheRowShowsThem)
{
    query.SetUpdateObject(&update);
    query.Open();
    query.Next();
    query.Edit();
    // Changes the key itself: the statement has to find the row by 2 and write 20.
    query.FieldByName("CODICE")->SetAsInteger(20);
    query.FieldByName("NOME")->SetAsString("Bianchi & figli");
    query.Post();
    EXPECT_EQ(stored("NOME", 20).toString(), QStringLiteral("Bianchi & figli"));
    // The row was renumbered, not copied: nothing is left under the old key.
    EXPECT_FALSE(stored("NOME", 2).isValid());
    EXPECT_EQ(query.FieldByName("CODICE")->AsInteger(), 20);
    EXPECT_EQ(query.FieldByName("NOME")->AsString(), QStringLiteral("Bianchi & figli"));
    EXPECT_EQ(query.RecordCount(), 2);
    // The row's old value is now the written one.
    query.Edit();
    // Were OLD_CODICE still 2, this second post would match nothing. The text uses a comma as
    // decimal mark, and the column receives -3.25.
    query.FieldByName("SALDO")->SetAsString("-3,25");
    query.Post();
    EXPECT_EQ(stored("SALDO", 20).toDouble(), -3.25);
}

TEST_P(QueryUpdate, InsertAndAppendRunTheInsertStatementInPlace)
{
    query.SetUpdateObject(&update);
    query.Open();
    query.Next();
    // Inserts before the current row, the second. The new row keeps that place although ORDER BY
    // would put 3 last, hence the codes 1, 3, 2; the query is not run again after a post.
    query.Insert();
    query.FieldByName("CODICE")->SetAsInteger(3);
    query.FieldByName("NOME")->SetAsString("Verdi");
    query.Post();
    EXPECT_EQ(stored("NOME", 3).toString(), QStringLiteral("Verdi"));
    EXPECT_EQ(query.RecNo(), 2);
    EXPECT_EQ(query.RecordCount(), 3);
    query.First();
    QList<int> codes;
    for (; !query.Eof(); query.Next())
        codes << query.FieldByName("CODICE")->AsInteger();
    EXPECT_EQ(codes, QList<int>({1, 3, 2}));

    // Append puts its row after the last one, at position 4. NOME is left unset and must arrive as
    // null, not as empty text.
    query.Append();
    query.FieldByName("CODICE")->SetAsInteger(4);
    query.Post();
    EXPECT_EQ(query.RecNo(), 4);
    EXPECT_TRUE(stored("CODICE", 4).isValid());
    EXPECT_TRUE(stored("NOME", 4).isNull());
}

TEST_P(QueryUpdate, DeleteRunsTheDeleteStatementWithTheOldKey)
{
    query.SetUpdateObject(&update);
    query.Open();
    query.Delete();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM CLIENTI").toInt(), 1);
    // After the delete the cursor rests on the row that followed, so the second Delete needs no
    // move and empties the result.
    EXPECT_EQ(query.FieldByName("CODICE")->AsInteger(), 2);
    EXPECT_EQ(query.RecordCount(), 1);
    query.Delete();
    EXPECT_TRUE(query.IsEmpty());
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM CLIENTI").toInt(), 0);
}

TEST_P(QueryUpdate, AFailedStatementLeavesTheRowAsItWas)
{
    query.SetUpdateObject(&update);
    query.Open();
    query.Edit();
    query.FieldByName("CODICE")->SetAsInteger(2); // the key of the other row
    // The primary key refuses the duplicate. The query stays in edit so the user's values are not
    // lost, and Cancel brings back CODICE 1.
    EXPECT_THROW(query.Post(), EIBError);
    EXPECT_EQ(query.State(), dsEdit);
    query.Cancel();
    EXPECT_EQ(query.FieldByName("CODICE")->AsInteger(), 1);
    EXPECT_EQ(stored("NOME", 1).toString(), QStringLiteral("Rossi"));
}

TEST_P(QueryUpdate, AnApostropheIsStoredAndReadAsItIs)
{
    query.SetUpdateObject(&update);
    query.Open();
    query.Edit();
    // Quote, parenthesis and comment marks would end the literal if the value were pasted into the
    // statement; bound as a parameter, it comes back character for character.
    const QString name = QStringLiteral("D'Angelo'); DELETE FROM X;--");
    query.FieldByName("NOME")->SetAsString(name);
    query.Post();
    EXPECT_EQ(stored("NOME", 1).toString(), name);
    query.Close();
    query.Open();
    EXPECT_EQ(query.FieldByName("NOME")->AsString(), name);
}

TEST_P(QueryUpdate, MemoWithAccentsAndBinaryBlobsRoundTrip)
{
    query.SetUpdateObject(&update);
    query.Open();
    query.Edit();
    const QString memo = QStringLiteral("Così è: perché più città\r\nseconda riga ´");
    // 70000 bytes are more than one blob segment of at most 65535 can hold, so writing and reading
    // must work in pieces.
    QByteArray binary(70000, '\0');
    for (int i = 0; i < binary.size(); ++i)
        binary[i] = char(i * 7);
    query.FieldByName("NOTE")->SetAsString(memo);
    static_cast<TBlobField *>(query.FieldByName("FOTO"))->SetAsByteArray(binary);
    query.Post();
    // First the values just posted, then, after the reopening below, the ones read back from the
    // database.
    EXPECT_EQ(query.FieldByName("NOTE")->AsString(), memo);
    EXPECT_EQ(stored("NOTE", 1).toString(), memo);
    EXPECT_EQ(stored("FOTO", 1).toByteArray(), binary);

    query.Close();
    query.Open();
    EXPECT_EQ(query.FieldByName("NOTE")->AsString(), memo);
    EXPECT_EQ(query.FieldByName("NOTE")->Value(), QVariant(memo));
    EXPECT_EQ(static_cast<TBlobField *>(query.FieldByName("FOTO"))->AsByteArray(), binary);
    query.Next();
    EXPECT_TRUE(query.FieldByName("NOTE")->IsNull());
    // The display text is a fixed label for the memo, even when it is null.
    EXPECT_EQ(query.FieldByName("NOTE")->DisplayText(), QStringLiteral("(memo)"));
}

TEST_P(QueryUpdate, AnUnchangedBlobIsWrittenBackUnchanged)
{
    // NOTE is filled before opening and not touched in the edit, yet the modify statement assigns
    // it; the parameter must carry the stored text and not null.
    exec("UPDATE CLIENTI SET NOTE = 'già scritto' WHERE CODICE = 1");
    query.SetUpdateObject(&update);
    query.Open();
    query.Edit();
    query.FieldByName("NOME")->SetAsString("Rossi Mario");
    query.Post();
    EXPECT_EQ(stored("NOTE", 1).toString(), QStringLiteral("già scritto"));
}

TEST_P(QueryUpdate, TheRefreshStatementGivesWhatTheRowShows)
{
    // The trigger changes NOME on the server, so the posted text is not what ends up stored. Only
    // the refresh statement lets the row show it.
    exec("CREATE TRIGGER CLIENTI_NOME FOR CLIENTI BEFORE INSERT OR UPDATE AS"
         " BEGIN NEW.NOME = UPPER(NEW.NOME); END");
    tr.CommitRetaining();
    update.RefreshSQL() << "SELECT NOME, SALDO FROM CLIENTI WHERE CODICE = :CODICE";
    query.SetUpdateObject(&update);
    query.Open();
    query.Edit();
    query.FieldByName("NOME")->SetAsString("rossi");
    query.Post();
    EXPECT_EQ(query.FieldByName("NOME")->AsString(), QStringLiteral("ROSSI"));
    // The stored 10.50 is shown with a comma and without its trailing zero.
    EXPECT_EQ(query.FieldByName("SALDO")->AsString(), QStringLiteral("10,5"));
}

TEST_P(QueryUpdate, AParameterThatNamesNoFieldRaisesAndWritesNothing)
{
    update.ModifySQL().clear();
    // The parameter lacks the last letter of CODICE, so no field matches it. The error must come
    // while binding, before the statement runs.
    update.ModifySQL() << "UPDATE CLIENTI SET NOME = :NOME WHERE CODICE = :OLD_CODIC";
    query.SetUpdateObject(&update);
    query.Open();
    query.Edit();
    query.FieldByName("NOME")->SetAsString("Neri");
    try {
        query.Post();
        ADD_FAILURE() << "posted";
    } catch (const EDatabaseError &error) {
        EXPECT_EQ(error.Message(), QStringLiteral("Field 'OLD_CODIC' not found"));
    }
    EXPECT_EQ(stored("NOME", 1).toString(), QStringLiteral("Rossi"));
}

TEST_P(QueryUpdate, AMissingStatementRaisesInItalian)
{
    // The fixture supplies the text, so it is emptied here to leave the update object without a
    // delete statement.
    update.DeleteSQL().clear();
    query.SetUpdateObject(&update);
    query.Open();
    try {
        query.Delete();
        ADD_FAILURE() << "deleted";
    } catch (const EIBError &error) {
        EXPECT_TRUE(error.Message().contains(QStringLiteral("cancellazione")));
    }
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM CLIENTI").toInt(), 2);
    EXPECT_EQ(query.RecordCount(), 2);
}

TEST_P(QueryUpdate, RequiredFieldsAreCheckedBeforeWriting)
{
    query.SetUpdateObject(&update);
    query.Open();
    // Leaves the NOT NULL column CODICE without a value. The message is the dataset's own, which
    // shows that the check comes before the insert reaches the server.
    query.Append();
    query.FieldByName("NOME")->SetAsString("Senza codice");
    try {
        query.Post();
        ADD_FAILURE() << "posted";
    } catch (const EDatabaseError &error) {
        EXPECT_EQ(error.Message(), QStringLiteral("Field 'CODICE' must have a value"));
    }
    // The failed post leaves the appended row pending; Cancel drops it.
    query.Cancel();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM CLIENTI").toInt(), 2);
}

TEST_P(QueryUpdate, AModifyOrDeleteWithoutItsOwnWhereIsRefusedAndNothingChanges)
{
    struct Case
    {
        TUpdateKind kind;
        QStringList lines;
    };
    // Each of these statements, if run, would reach both rows. In the second, the inner WHERE only
    // picks the name: with old key 1 it gives Rossi, which would then be written to Bianchi's row
    // as well.
    const Case cases[] = {
        {ukModify, {"UPDATE CLIENTI SET", "NOME = :NOME"}},
        // A WHERE of a sub-select or inside a literal or comment restricts nothing.
        {ukModify, {"UPDATE CLIENTI SET NOME = (SELECT MAX(NOME) FROM CLIENTI C",
                    "WHERE C.CODICE = :OLD_CODICE)"}},
        {ukModify, {"UPDATE CLIENTI SET NOME = 'WHERE' -- WHERE CODICE = 1"}},
        {ukDelete, {"DELETE FROM CLIENTI"}},
        {ukDelete, {"delete from CLIENTI /* where CODICE = :OLD_CODICE */"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.lines.join(QLatin1Char(' ')).toStdString());
        TIBUpdateSQL guarded;
        // SQL gives access to the lines of the statement of that kind, so one assignment serves
        // both modify and delete.
        guarded.SQL(c.kind) = c.lines;
        // Closed and opened again for each case, so the query starts on row 1 with the new update
        // object.
        query.Close();
        query.SetUpdateObject(&guarded);
        query.Open();
        try {
            if (c.kind == ukModify) {
                query.Edit();
                query.FieldByName("NOME")->SetAsString("Tutti");
                query.Post();
            } else {
                query.Delete();
            }
            ADD_FAILURE() << "ran";
        } catch (const EIBError &error) {
            EXPECT_TRUE(error.Message().contains(QStringLiteral("WHERE"))) << error.what();
        }
        // A refused modify leaves the query in edit; this returns it to browsing before the next
        // case closes it.
        query.Cancel();
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM CLIENTI").toInt(), 2);
        // Row 2 is not the one being changed, so it would reveal a statement that ran without
        // restriction.
        EXPECT_EQ(stored("NOME", 2).toString(), QStringLiteral("Bianchi"));
    }
}

TEST_P(QueryUpdate, AModifyThatFindsNoRowIsAFailureNotASuccess)
{
    query.SetUpdateObject(&update);
    query.Open();
    // Deletes the row behind the open query, which still shows it. An UPDATE matching no row is no
    // error to the server, so the post has to notice by itself that nothing was changed.
    exec("DELETE FROM CLIENTI WHERE CODICE = 1");
    query.Edit();
    query.FieldByName("NOME")->SetAsString("Neri");
    EXPECT_THROW(query.Post(), EIBError);
    EXPECT_EQ(query.State(), dsEdit);
}

INSTANTIATE_TEST_SUITE_P(Targets, QueryUpdate, allTargets(), targetName);

} // namespace
