/*
 * Checks the columns that the program computes itself over a query's answer: SOMMAPROG, a running
 * sum, and INTEROCSD, an integer part. A typical test sets the query rows with righe, runs them
 * with esegui, then compares risposta, the answer in memory, with the .DB work table that
 * rowsOfFile reads back from disk. The UNION tests build their rows with dueParti or parti and
 * expect the computing to be done part by part before the parts are joined. ProgramColumnsTest is
 * the base of the later fixtures; UnionValoriTest and SommeUnaParte add tables made once and
 * shared by their tests. Messages pile up in m_ui.records, so a test that checks messages again
 * after a failed run clears them first.
 */
#include "EngineFixture.h"

#include "support/CaseName.h"

#include "platform/firebird/TIBSQL.h"
#include "platform/firebird/datasets/TIBQuery.h"
#include "platform/localtables/TTable.h"
#include "query/ProgramColumns.h"

#include <QFileInfo>

#include <cmath>

using namespace korvaf;
using korvaf::test::EngineTest;

namespace {

// The message of a condition "(ID >>> 3)".
const std::string kSimboloFuoriPosto =
    MessaggioSintassi(QStringLiteral("Condizione del campo ID: «>» non può stare in quel punto.")).toStdString();

// One condition text and the three names that must be read out of it; an empty order stands for a
// function called with one argument.
struct ParseCase
{
    const char *condition;
    const char *name;
    const char *field;
    const char *order;
};

class LeggiPseudoColonnaCases : public ::testing::TestWithParam<ParseCase>
{
};

// The kind of function is fixed to the running sum, so the cases vary only the text around it:
// blanks, letter case, the second argument and the missing alias.
TEST_P(LeggiPseudoColonnaCases, NameFieldAndOrderField)
{
    const ParseCase &c = GetParam();
    const PseudoColonna column =
        LeggiPseudoColonna(QString::fromLatin1(c.condition), PseudoColonna::Tipo::SommaProgressiva);
    EXPECT_EQ(column.Nome, QString::fromLatin1(c.name));
    EXPECT_EQ(column.Campo, QString::fromLatin1(c.field));
    EXPECT_EQ(column.CampoOrdine, QString::fromLatin1(c.order));
}

// Blanks around the arguments are dropped, and a blank inside the alias is taken out, so "PROG
// TOT" becomes PROGTOT. The keywords are read in either case. Without an AS clause the column is
// called XXXXXX.
INSTANTIATE_TEST_SUITE_P(Casi, LeggiPseudoColonnaCases,
                         ::testing::Values(ParseCase{"(CALC (SOMMAPROG(IMPORTO)) AS PROG)", "PROG", "IMPORTO", ""},
                                           ParseCase{"(CALC (SOMMAPROG( IMPORTO , DATA )) AS PROG TOT)", "PROGTOT",
                                                     "IMPORTO", "DATA"},
                                           ParseCase{"(calc (sommaprog(IMPORTO)) as P)", "P", "IMPORTO", ""},
                                           ParseCase{"(CALC (SOMMAPROG(IMPORTO)))", "XXXXXX", "IMPORTO", ""}));

// Row 2 holds the other function and row 3 the bare word sommaprog without a call, so neither
// counts. Rows 1 and 4 remain in their order, and that is why index 1 is the column SD with order
// field A.
TEST(PseudoColonneDellaParte, OnlyTheRowsOfTheFunction)
{
    const QList<PseudoColonna> columns = PseudoColonneDellaParte(
        {{1, "A", 1, "(CALC (SOMMAPROG(A)) AS SA)"},
         {2, "B", 0, "(CALC (INTEROCSD(B)) AS IB)"},
         {3, "C", 0, "sommaprog"},
         {4, "D", 1, "(CALC (SOMMAPROG(D, A)) AS SD)"}},
        PseudoColonna::Tipo::SommaProgressiva);
    ASSERT_EQ(columns.size(), 2);
    EXPECT_EQ(columns[0].Nome, QStringLiteral("SA"));
    EXPECT_EQ(columns[1].CampoOrdine, QStringLiteral("A"));
}

// Base of the fixtures below. It adds to the engine fixture the path of the usual sum table and a
// reader for the work tables on disk.
class ProgramColumnsTest : public EngineTest
{
protected:
    // The first name tried for a running sum's table. A run that finds it held writes to
    // SUMPR01.DB instead, so compare with FileTabellaLavoro before taking this as the file of the
    // last run.
    QString sumTable() const { return m_work->file(QStringLiteral("QUERY/RISPTMP/SUMPROG/SUMPROG.DB")); }

    // Opens the file with a table object of its own, so it checks what was really written and not
    // what the answer keeps in memory. Columns are joined by a bar and a null reads "null".
    // QVariant writes numbers with a decimal point and may use an exponent, so 7.25 here is 7,25
    // in risposta, and 0.0003 is 3e-04.
    QStringList rowsOfFile(const QString &path)
    {
        TTable table;
        table.SetDatabaseName(QFileInfo(path).absolutePath());
        table.SetTableName(QFileInfo(path).fileName());
        table.Open();
        QStringList rows;
        for (int i = 0; i < table.RecordCount(); ++i) {
            QStringList columns;
            for (const QVariant &v : table.ReadRecord(i))
                columns << (v.isNull() ? QStringLiteral("null") : v.toString());
            rows << columns.join(QLatin1Char('|'));
        }
        return rows;
    }
};

TEST_F(ProgramColumnsTest, ARunningSumInAnswerOrder)
{
    // Row fields are number, name, kind and condition. Kind 1 shows the field, so IMPORTO appears
    // as itself and the computed column PROG is added after the shown ones.
    righe({{1, "ID", 1, ""}, {2, "IMPORTO", 1, "(CALC (SOMMAPROG(IMPORTO)) AS PROG)"}});
    ASSERT_TRUE(esegui(QStringLiteral("MOVIMENTI")));
    // An answer with computed columns is held in memory, unlike the ordinary one checked further
    // down; the work table must carry the same rows.
    EXPECT_TRUE(m_tabRispTmp.InMemoria());
    EXPECT_EQ(risposta(), (QStringList{"1|10|10", "2|20|30", "3|5|35", "4|7,25|42,25"}));
    EXPECT_EQ(m_tabRispTmp.FileTabellaLavoro(), sumTable());
    EXPECT_EQ(rowsOfFile(sumTable()), (QStringList{"1|10|10", "2|20|30", "3|5|35", "4|7.25|42.25"}));
    EXPECT_TRUE(m_ui.records.isEmpty());

    // The answer object sorts the in-memory rows by column number.
    m_tabRispTmp.OrdinaPerColonne({2}, true, false);
    // Column numbers count from one: 2 is IMPORTO, sorted downwards as 20, 10, 7.25, 5. The sums
    // move with their rows and are not computed again, so PROG now reads 30, 10, 42.25, 35.
    EXPECT_EQ(risposta(), (QStringList{"2|20|30", "1|10|10", "4|7,25|42,25", "3|5|35"}));
}

TEST_F(ProgramColumnsTest, ARunningSumByAnOrderField)
{
    righe({{1, "ID", 1, ""}, {2, "IMPORTO", 1, "(CALC (SOMMAPROG(IMPORTO, DATA)) AS PROG TOT)"}});
    ASSERT_TRUE(esegui(QStringLiteral("MOVIMENTI")));
    // By DATA row 4 comes before row 3, so the sums run 10, 30, 37.25, 42.25. The answer itself
    // comes out in that order, although DATA is not among the shown fields.
    EXPECT_EQ(risposta(), (QStringList{"1|10|10", "2|20|30", "4|7,25|37,25", "3|5|42,25"}));
    // The computed column is the last field, and the blank in its alias is gone.
    EXPECT_EQ(m_tabRispTmp.DataSet().FieldList().last()->FieldName(), QStringLiteral("PROGTOT"));
}

TEST_F(ProgramColumnsTest, TheAnswerIsReadOnceForTheStepAndIsAnOrdinaryCursorAfterIt)
{
    // The reference is kept through three runs, so the checks look at one query object and at
    // whatever state the run before has left in it.
    TIBQuery &query = m_tabRispTmp.Query();
    righe({{1, "ID", 1, ""}, {2, "IMPORTO", 1, "(CALC (SOMMAPROG(IMPORTO, ID)) AS PROG)"}});
    ASSERT_TRUE(esegui(QStringLiteral("MOVIMENTI")));
    // The step may read the cursor forward only, but that setting must not outlast it: a later
    // ordinary answer on this object has to move backwards too.
    EXPECT_FALSE(query.UniDirectional());
    EXPECT_EQ(risposta(), (QStringList{"1|10|10", "2|20|30", "3|5|35", "4|7,25|42,25"}));

    // A step that fails leaves the answer closed, not half read.
    righe({{1, "NOTE", 1, ""}, {2, "IMPORTO", 1, "(CALC (SOMMAPROG(IMPORTO)) AS P)"}});
    // The field NOTE cannot be put in the work table, so this run fails; the same pair of rows is
    // checked for its message in a later test.
    EXPECT_FALSE(esegui(QStringLiteral("CLIENTI")));
    EXPECT_FALSE(query.UniDirectional());
    EXPECT_FALSE(query.Active());

    // The next ordinary answer goes back as well as forward.
    righe({{1, "ID", 1, ""}, {2, "IMPORTO", 1, ""}});
    ASSERT_TRUE(esegui(QStringLiteral("MOVIMENTI")));
    // Without a computed column the answer stays on the query's cursor, which is what the backward
    // walk needs to exercise.
    ASSERT_FALSE(m_tabRispTmp.InMemoria());
    TDataSet &answer = m_tabRispTmp.DataSet();
    answer.Last();
    // Starts at one for the last row itself. Prior then lands on rows 3, 2 and 1, and one more
    // call sets Bof, so four rows give a count of 4.
    int back = 1;
    for (answer.Prior(); !answer.Bof(); answer.Prior())
        ++back;
    EXPECT_EQ(back, 4);
}

// Over many batches of the answer, with large amounts, cents, negative
// amounts and NULLs, each running total is the double nearest to the exact
// decimal the server sums, to the last digit.
TEST_F(ProgramColumnsTest, ARunningSumOverANumericColumnIsExactToTheLastDigit)
{
    // Enough rows to span many fetches. With an amount of at most about 5.93e12 cents a row, the
    // total stays below 7.4e15 cents, under 2^53, so a double holds any of these totals in cents
    // exactly.
    const int rows = 1234;
    // RECREATE lets the test run again on a database that already has the table. Row 1 is
    // 9876543210.18, row 3 is -29629629630.40 because its number divides by three, and row 10 is
    // null, so the total rises and falls and has gaps.
    test::runStatements(database(),
                  {"RECREATE TABLE SOMMEESATTE (ID INTEGER NOT NULL PRIMARY KEY, IMPORTO NUMERIC(18,2))",
                   QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN"
                                  " INSERT INTO SOMMEESATTE VALUES (:I, IIF(MOD(:I, 10) = 0, NULL,"
                                  " IIF(MOD(:I, 3) = 0, -1, 1) * (9876543210.01 * MOD(:I, 7) + 0.1 * MOD(:I, 5)"
                                  " + 0.07))); I = I + 1; END END")
                       .arg(rows)});
    righe({{1, "ID", 1, ""}, {2, "IMPORTO", 1, "(CALC (SOMMAPROG(IMPORTO, ID)) AS PROG)"}});
    ASSERT_TRUE(esegui(QStringLiteral("SOMMEESATTE")));
    ASSERT_TRUE(m_tabRispTmp.InMemoria());

    // The reference sums come from the server's own window function, read through a separate
    // statement in the default transaction.
    TIBSQL exact;
    exact.SetDatabase(&database());
    exact.SetTransaction(database().DefaultTransaction());
    exact.SQL() << "SELECT ID, SUM(IMPORTO) OVER (ORDER BY ID) FROM SOMMEESATTE ORDER BY ID";
    exact.ExecQuery();
    TDataSet &answer = m_tabRispTmp.DataSet();
    int read = 0;
    // Both readers step together, and the ID check proves that they stand on the same row before
    // the sums are compared.
    for (answer.First(); !answer.Eof(); answer.Next(), exact.Next()) {
        ++read;
        ASSERT_FALSE(exact.Eof());
        ASSERT_EQ(answer.FieldByName("ID")->AsInteger(), exact.Fields(0).AsInteger());
        const SqlColumn &column = exact.Columns().at(1);
        // Takes the stored integer, not a converted value, so the expected sum has not yet passed
        // through a double. The scale of -2 checked next is what makes this integer a count of
        // cents.
        const qint64 cents = sqlvalue::rawInteger(column, exact.RowBuffer());
        ASSERT_EQ(column.scale, -2);
        const double total = answer.FieldByName("PROG")->AsFloat();
        // Equality, not a tolerance, is meant. The cents are exact in a double and the single
        // division by 100 rounds once, so the right side is the double nearest to the decimal
        // total.
        ASSERT_EQ(total, double(cents) / 100.0) << "riga " << read;
        // Compares the text as well: two decimals of the double must spell the same digits as the
        // integer with its point put in by formatScaled.
        ASSERT_EQ(QString::number(total, 'f', 2),
                  sqlvalue::formatScaled(cents, -2, QLatin1Char('.')))
            << "riga " << read;
    }
    // Catches an answer that ends early, which the loop alone would let pass because it runs for
    // as many rows as the answer has.
    EXPECT_EQ(read, rows);
    exact.Close();
}

TEST_F(ProgramColumnsTest, AWrongOrderFieldIsToldAndTheAnswerOrderIsKept)
{
    // NONCE is not a field of the table. The run still succeeds: the user gets the message about
    // the order, and the sum is computed in the answer's order as if no order field had been
    // given.
    righe({{1, "ID", 1, ""}, {2, "IMPORTO", 1, "(CALC (SOMMAPROG(IMPORTO, NONCE)) AS PROG)"}});
    ASSERT_TRUE(esegui(QStringLiteral("MOVIMENTI")));
    EXPECT_EQ(m_ui.messages(), QStringList{kMessaggioOrdinamento});
    EXPECT_EQ(risposta(), (QStringList{"1|10|10", "2|20|30", "3|5|35", "4|7,25|42,25"}));
}

TEST_F(ProgramColumnsTest, IntegerPartsAndBothFunctionsInOnePart)
{
    righe({{1, "ID", 1, ""}, {2, "PREZZO", 1, "(CALC (INTEROCSD(PREZZO)) AS INTERO)"}});
    ASSERT_TRUE(esegui(QStringLiteral("PREZZI")));
    // The part after the point is cut off, not rounded down: -3.5 gives -3, where a floor would
    // give -4. A null stays null.
    EXPECT_EQ(risposta(), (QStringList{"1|12,75|12", "2|-3,5|-3", "3|null|null"}));
    EXPECT_EQ(m_tabRispTmp.FileTabellaLavoro(), m_work->file(QStringLiteral("QUERY/RISPTMP/INTERO/INTERO.DB")));

    // The computed columns follow the shown ones, here S and then I. The sums of ID are 1, 3 and
    // 6, while the null price of row 3 leaves only its integer part null.
    righe({{1, "ID", 1, "(CALC (SOMMAPROG(ID)) AS S)"}, {2, "PREZZO", 1, "(CALC (INTEROCSD(PREZZO)) AS I)"}});
    ASSERT_TRUE(esegui(QStringLiteral("PREZZI")));
    EXPECT_EQ(risposta(), (QStringList{"1|12,75|1|12", "2|-3,5|3|-3", "3|null|6|null"}));
}

TEST_F(ProgramColumnsTest, TheOnlyExpressionMayBeAPseudoFunction)
{
    // ID is listed twice with kind 0, once bare and once as a filter, so it is not shown. IMPORTO
    // is the one field the statement selects, and the function on it must not leave the column
    // list empty.
    righe({{1, "ID", 0, ""}, {2, "IMPORTO", 1, "(CALC (SOMMAPROG(IMPORTO)) AS P)"}, {3, "ID", 0, "(ID < 3)"}});
    ASSERT_TRUE(esegui(QStringLiteral("MOVIMENTI")));
    EXPECT_EQ(risposta(), (QStringList{"10|10", "20|30"}));
}

TEST_F(ProgramColumnsTest, ABusyWorkTableGivesWayToTheNextName)
{
    // A first run makes the table; another holds it.
    righe({{1, "IMPORTO", 1, "(CALC (SOMMAPROG(IMPORTO)) AS P)"}});
    ASSERT_TRUE(esegui(QStringLiteral("MOVIMENTI")));
    TTable holder;
    holder.SetDatabaseName(QFileInfo(sumTable()).absolutePath());
    holder.SetTableName(QStringLiteral("SUMPROG.DB"));
    // An exclusive open keeps the engine from replacing the file, which forces it to look for
    // another name.
    holder.SetExclusive(true);
    holder.Open();

    ASSERT_TRUE(esegui(QStringLiteral("MOVIMENTI")));
    // The next name keeps the first five letters of SUMPROG and adds 01.
    const QString next = m_work->file(QStringLiteral("QUERY/RISPTMP/SUMPROG/SUMPR01.DB"));
    EXPECT_EQ(m_tabRispTmp.FileTabellaLavoro(), next);
    EXPECT_EQ(rowsOfFile(next).size(), 4);
    EXPECT_EQ(holder.RecordCount(), 4); // the held table is untouched
    holder.Close();

    // Free again: the table of the base name is replaced.
    ASSERT_TRUE(esegui(QStringLiteral("MOVIMENTI")));
    EXPECT_EQ(m_tabRispTmp.FileTabellaLavoro(), sumTable());
}

TEST_F(ProgramColumnsTest, AFieldTheWorkTableCannotHoldStopsTheStepNamingIt)
{
    // The shown field has a name thirty characters long, and it is this field, not the computed
    // one, that stops the step.
    righe({{1, "DESCRIZIONE_LUNGA_DEL_PREZZO_X", 1, ""}, {2, "PREZZO", 1, "(CALC (INTEROCSD(PREZZO)) AS I)"}});
    EXPECT_FALSE(esegui(QStringLiteral("PREZZI")));
    // Two messages in this order: one that names the field, so the user knows which to drop, and
    // then the general syntax message.
    ASSERT_EQ(m_ui.messages().size(), 2);
    EXPECT_TRUE(m_ui.messages().at(0).contains(QStringLiteral("DESCRIZIONE_LUNGA_DEL_PREZZO_X")));
    EXPECT_EQ(m_ui.messages().at(1), kMessaggioSintassi);

    // Cleared because the messages of the first run would otherwise still stand at index 0.
    m_ui.records.clear();
    righe({{1, "NOTE", 1, ""}, {2, "IMPORTO", 1, "(CALC (SOMMAPROG(IMPORTO)) AS P)"}});
    EXPECT_FALSE(esegui(QStringLiteral("CLIENTI")));
    ASSERT_FALSE(m_ui.messages().isEmpty());
    EXPECT_TRUE(m_ui.messages().at(0).contains(QStringLiteral("\"NOTE\"")));
}

// Query rows of two UNION parts on one table: each part's shown fields
// and conditions, in order.
QList<RigaQuery> dueParti(const QString &table, const QList<RigaQuery> &first, const QList<RigaQuery> &second)
{
    // Rows are numbered here from 1 in the order they are added, so the numbers given in the cases
    // are ignored and can be 0.
    QList<RigaQuery> rows;
    auto add = [&](const QString &name, int kind, const QString &condition) {
        rows.append({int(rows.size()) + 1, name, kind, condition});
    };
    // The kinds are copied as they stand. A caller must therefore write the shown rows of the
    // second part with kind 6 itself; parti does that change for its callers.
    for (const RigaQuery &row : first)
        add(row.Nome, row.Mostra, row.Condizione);
    // A part is closed by its end row, and the next is opened by a row of kind 9 that names its
    // table. The second part needs an end row as well.
    add(QStringLiteral("QUERY BLOCCATA"), tiporiga::FineParte, QStringLiteral("UNION"));
    add(table + QStringLiteral(" = X"), 9, QStringLiteral("UNION"));
    for (const RigaQuery &row : second)
        add(row.Nome, row.Mostra, row.Condizione);
    add(QStringLiteral("QUERY BLOCCATA"), tiporiga::FineParte, QStringLiteral("UNION"));
    return rows;
}

// One UNION query with what it must give: the joined rows, the work table that holds them and the
// name of the last column.
struct UnionCase
{
    const char *name;
    const char *table;
    QList<RigaQuery> first;
    QList<RigaQuery> second;
    QStringList expected; // in answer order
    // The table of the last function computed, so it is INTERO.DB when a part uses both functions.
    const char *file;     // the work table, below the work folder
    const char *lastColumn;
};

// GoogleTest finds this by the argument's type and prints the case by its name when a test fails,
// in place of the contents of the struct. It must stay in the namespace of UnionCase to be found.
void PrintTo(const UnionCase &c, std::ostream *out)
{
    *out << c.name;
}

// Holds the body of the test apart from the test itself, so the server fixture derived from it can
// run the same checks.
class UnionProgramColumns : public ProgramColumnsTest, public ::testing::WithParamInterface<UnionCase>
{
protected:
    void runCase();
};

TEST_P(UnionProgramColumns, EachPartIsComputedAndThePartsAreJoined)
{
    runCase();
}

// The ASSERT lines leave this function only and not the test that calls it. Both callers do
// nothing after the call, and a caller that did more would have to check for a fatal failure
// first.
void UnionProgramColumns::runCase()
{
    const UnionCase &c = GetParam();
    const QString table = QString::fromLatin1(c.table);
    righe(dueParti(table, c.first, c.second));
    // The second argument is passed as true by the tests here that run a UNION; on failure the
    // user messages are added to the report.
    ASSERT_TRUE(esegui(table, true)) << m_ui.messages().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(m_ui.records.isEmpty());
    ASSERT_TRUE(m_tabRispTmp.InMemoria());
    EXPECT_EQ(risposta(), c.expected);
    EXPECT_EQ(m_tabRispTmp.DataSet().FieldList().last()->FieldName(), QString::fromLatin1(c.lastColumn));
    // The work table holds the rows of the whole answer.
    const QString file = m_work->file(QString::fromLatin1(c.file));
    EXPECT_EQ(m_tabRispTmp.FileTabellaLavoro(), file);
    // One expected list serves both checks. The answer is written with a decimal comma and the
    // file with a point, so an expected text must not hold a comma of its own.
    QStringList expectedInFile = c.expected;
    expectedInFile.replaceInStrings(QStringLiteral(","), QStringLiteral("."));
    EXPECT_EQ(rowsOfFile(file), expectedInFile);
    // The answer's SQL is the UNION of the parts, without the functions.
    EXPECT_TRUE(sql().contains(QStringLiteral("\nUNION\n")));
    EXPECT_FALSE(sql().contains(QStringLiteral("SOMMAPROG"), Qt::CaseInsensitive));
    EXPECT_FALSE(sql().contains(QStringLiteral("INTEROCSD"), Qt::CaseInsensitive));
}

// Traces the joins by small numbers. In SommaPerCampoOrdine the second part gives row 3 alone,
// whose sum from zero is 5 and not the 42.25 of the first part, so it appears twice. In
// EntrambeLeFunzioni the sums of ID are 1, 3 in the first part and 2, 5 in the second, so row 2
// also stays twice, with 3 and with 2.
std::vector<UnionCase> casiUnion()
{
    // Line order in the expected lists matters, since risposta is compared as it comes: the rows
    // of the first part, then those of the second that are not already there.
    return {
        // The running sum starts again in each part.
        UnionCase{"SommaNellOrdineDellaRisposta",
                  "MOVIMENTI",
                  {{0, "ID", 1, "(ID <= 2)"}, {0, "IMPORTO", 1, "(CALC (SOMMAPROG(IMPORTO)) AS PROG)"}},
                  {{0, "ID", 6, "(ID >= 3)"}, {0, "IMPORTO", 6, "(CALC (SOMMAPROG(IMPORTO)) AS PROG)"}},
                  {"1|10|10", "2|20|30", "3|5|5", "4|7,25|12,25"},
                  "QUERY/RISPTMP/SUMPROG/SUMPROG.DB",
                  "PROG"},
        // Each part in the order of its order field; a row of both parts
        // with different sums stays twice.
        UnionCase{"SommaPerCampoOrdine",
                  "MOVIMENTI",
                  {{0, "ID", 1, ""}, {0, "IMPORTO", 1, "(CALC (SOMMAPROG(IMPORTO, DATA)) AS PROG)"}},
                  {{0, "ID", 6, ""},
                   {0, "IMPORTO", 6, "(CALC (SOMMAPROG(IMPORTO, DATA)) AS PROG)"},
                   {0, "CLIENTE", 0, "(CLIENTE = 2)"}},
                  {"1|10|10", "2|20|30", "4|7,25|37,25", "3|5|42,25", "3|5|5"},
                  "QUERY/RISPTMP/SUMPROG/SUMPROG.DB",
                  "PROG"},
        UnionCase{"ParteIntera",
                  "PREZZI",
                  {{0, "ID", 1, "(ID = 1)"}, {0, "PREZZO", 1, "(CALC (INTEROCSD(PREZZO)) AS INTERO)"}},
                  {{0, "ID", 6, "(ID >= 2)"}, {0, "PREZZO", 6, "(CALC (INTEROCSD(PREZZO)) AS INTERO)"}},
                  {"1|12,75|12", "2|-3,5|-3", "3|null|null"},
                  "QUERY/RISPTMP/INTERO/INTERO.DB",
                  "INTERO"},
        // Rows equal in every column, nulls included, are taken once, as
        // UNION takes them.
        UnionCase{"RigheUgualiUnaVolta",
                  "PREZZI",
                  {{0, "ID", 1, "(ID <= 3)"}, {0, "PREZZO", 1, "(CALC (INTEROCSD(PREZZO)) AS I)"}},
                  {{0, "ID", 6, "(ID >= 2)"}, {0, "PREZZO", 6, "(CALC (INTEROCSD(PREZZO)) AS I)"}},
                  {"1|12,75|12", "2|-3,5|-3", "3|null|null"},
                  "QUERY/RISPTMP/INTERO/INTERO.DB",
                  "I"},
        // Both functions: the sums, then the integer parts; the second
        // part's names give way to the first's.
        UnionCase{"EntrambeLeFunzioni",
                  "PREZZI",
                  {{0, "ID", 1, "(CALC (SOMMAPROG(ID)) AS S)"},
                   {0, "PREZZO", 1, "(CALC (INTEROCSD(PREZZO)) AS I)"},
                   {0, "ID", 0, "(ID <= 2)"}},
                  {{0, "ID", 6, "(CALC (SOMMAPROG(ID)) AS S2)"},
                   {0, "PREZZO", 6, "(CALC (INTEROCSD(PREZZO)) AS I2)"},
                   {0, "ID", 0, "(ID >= 2)"}},
                  {"1|12,75|1|12", "2|-3,5|3|-3", "2|-3,5|2|-3", "3|null|5|null"},
                  "QUERY/RISPTMP/INTERO/INTERO.DB",
                  "I"}};
}

INSTANTIATE_TEST_SUITE_P(Casi, UnionProgramColumns, ::testing::ValuesIn(casiUnion()), test::caseName<UnionCase>);

// The same queries through the test server.
class UnionProgramColumnsOnServer : public UnionProgramColumns
{
protected:
    // The one difference from the base fixture: the target decides which Firebird the inherited
    // set-up connects to.
    test::FirebirdTarget target() const override { return test::FirebirdTarget::Server; }
};

// GoogleTest ties a TEST_P to the fixture it names and does not hand it down to derived ones, so
// the test and its cases are declared again for this class.
TEST_P(UnionProgramColumnsOnServer, EachPartIsComputedAndThePartsAreJoined)
{
    runCase();
}

INSTANTIATE_TEST_SUITE_P(Casi, UnionProgramColumnsOnServer, ::testing::ValuesIn(casiUnion()), test::caseName<UnionCase>);

class ProgramColumnsOnServer : public ProgramColumnsTest
{
protected:
    test::FirebirdTarget target() const override { return test::FirebirdTarget::Server; }
};

// Repeats one query of each function outside a UNION on the server, and for the sums also reads
// the work table back.
TEST_F(ProgramColumnsOnServer, RunningSumsByAnOrderFieldAndIntegerParts)
{
    righe({{1, "ID", 1, ""}, {2, "IMPORTO", 1, "(CALC (SOMMAPROG(IMPORTO, DATA)) AS PROG TOT)"}});
    ASSERT_TRUE(esegui(QStringLiteral("MOVIMENTI")));
    EXPECT_EQ(risposta(), (QStringList{"1|10|10", "2|20|30", "4|7,25|37,25", "3|5|42,25"}));
    EXPECT_EQ(rowsOfFile(sumTable()), (QStringList{"1|10|10", "2|20|30", "4|7.25|37.25", "3|5|42.25"}));

    righe({{1, "ID", 1, ""}, {2, "PREZZO", 1, "(CALC (INTEROCSD(PREZZO)) AS INTERO)"}});
    ASSERT_TRUE(esegui(QStringLiteral("PREZZI")));
    EXPECT_EQ(risposta(), (QStringList{"1|12,75|12", "2|-3,5|-3", "3|null|null"}));
    EXPECT_TRUE(m_ui.records.isEmpty());
}

TEST_F(ProgramColumnsTest, TheJoinedColumnsAreAsWideAsTheWidestPart)
{
    // The first part's text column is two characters wide, the second's
    // twenty-six: the joined answer keeps the longer text whole.
    righe(dueParti(QStringLiteral("MOVIMENTI"),
                   {{0, "ID", 1, "(ID = 1)"},
                    {0, "DESCR", 0, "(CALC ('ab') AS T)"},
                    {0, "IMPORTO", 1, "(CALC (SOMMAPROG(IMPORTO)) AS S)"}},
                   {{0, "ID", 6, "(ID = 2)"},
                    {0, "DESCR", 0, "(CALC ('abcdefghijklmnopqrstuvwxyz') AS T)"},
                    {0, "IMPORTO", 6, "(CALC (SOMMAPROG(IMPORTO)) AS S)"}}));
    // The text rows have kind 0 and still give the column T, because a CALC expression with an
    // alias is itself a column of the answer.
    ASSERT_TRUE(esegui(QStringLiteral("MOVIMENTI"), true)) << m_ui.messages().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(risposta(), (QStringList{"1|ab|10|10", "2|abcdefghijklmnopqrstuvwxyz|20|20"}));
    // Checks the declared width too: a field sized from the first part would have room for two
    // characters and cut the second text.
    EXPECT_GE(m_tabRispTmp.DataSet().FieldByName(QStringLiteral("T"))->Size(), 26);
}

TEST_F(ProgramColumnsTest, AUnionWhosePartsDifferInTheirComputedColumnsFails)
{
    // Both parts select ID and IMPORTO, so the server could join them. The second has no
    // SOMMAPROG, though, and its rows would be one column short after the computing.
    righe(dueParti(QStringLiteral("MOVIMENTI"),
                   {{0, "ID", 1, ""}, {0, "IMPORTO", 1, "(CALC (SOMMAPROG(IMPORTO)) AS PROG)"}},
                   {{0, "ID", 6, ""}, {0, "IMPORTO", 6, ""}}));
    EXPECT_FALSE(esegui(QStringLiteral("MOVIMENTI"), true));
    EXPECT_EQ(m_ui.messages().join('\n').toStdString(),
              MessaggioSintassi(QStringLiteral("Le parti unite con UNION non hanno le stesse colonne calcolate dal "
                                               "programma (SOMMAPROG, INTEROCSD)."))
                  .toStdString());
    // A refused UNION leaves no open answer behind, not even the rows of the first part.
    EXPECT_FALSE(m_tabRispTmp.Attiva());
}

TEST_F(ProgramColumnsTest, AUnionWhosePartsDifferInTheirSqlColumnsFails)
{
    // Here the computed columns agree, but the second part also shows DATA: three columns from its
    // statement against two. The message is a different one from that of the test above.
    righe(dueParti(QStringLiteral("MOVIMENTI"),
                   {{0, "ID", 1, ""}, {0, "IMPORTO", 1, "(CALC (SOMMAPROG(IMPORTO)) AS PROG)"}},
                   {{0, "ID", 6, ""}, {0, "DATA", 6, ""}, {0, "IMPORTO", 6, "(CALC (SOMMAPROG(IMPORTO)) AS PROG)"}}));
    EXPECT_FALSE(esegui(QStringLiteral("MOVIMENTI"), true));
    EXPECT_EQ(m_ui.messages().join('\n').toStdString(),
              MessaggioSintassi(QStringLiteral("Le parti unite con UNION non mostrano lo stesso numero di colonne."))
                  .toStdString());
    EXPECT_FALSE(m_tabRispTmp.Attiva());
}

TEST_F(ProgramColumnsTest, AWrongOrderFieldInOnePartIsToldAndThatPartKeepsItsOrder)
{
    // The first part falls back to its own order and gives 10, 30. The second is summed by IMPORTO
    // from zero: 5, then 5 + 7.25 = 12.25. The message comes once and the run goes on.
    righe(dueParti(QStringLiteral("MOVIMENTI"),
                   {{0, "ID", 1, "(ID <= 2)"}, {0, "IMPORTO", 1, "(CALC (SOMMAPROG(IMPORTO, NONCE)) AS PROG)"}},
                   {{0, "ID", 6, "(ID >= 3)"}, {0, "IMPORTO", 6, "(CALC (SOMMAPROG(IMPORTO, IMPORTO)) AS PROG)"}}));
    ASSERT_TRUE(esegui(QStringLiteral("MOVIMENTI"), true));
    EXPECT_EQ(m_ui.messages(), QStringList{kMessaggioOrdinamento});
    EXPECT_EQ(risposta(), (QStringList{"1|10|10", "2|20|30", "3|5|5", "4|7,25|12,25"}));
}

TEST_F(ProgramColumnsTest, AMissingFieldOrABadConditionInTheSecondPartFailsTheRun)
{
    // The field of the sum is not in the second part's answer.
    righe(dueParti(QStringLiteral("MOVIMENTI"),
                   {{0, "ID", 1, ""}, {0, "IMPORTO", 1, "(CALC (SOMMAPROG(IMPORTO)) AS P)"}},
                   {{0, "ID", 6, ""}, {0, "IMPORTO", 6, "(CALC (SOMMAPROG(MINUTI)) AS P)"}}));
    EXPECT_FALSE(esegui(QStringLiteral("MOVIMENTI"), true));
    ASSERT_EQ(m_ui.messages().size(), 2);
    EXPECT_TRUE(m_ui.messages().at(0).startsWith(QStringLiteral("Attenzione: ")));
    EXPECT_TRUE(m_ui.messages().at(0).contains(QStringLiteral("MINUTI")));
    // The warning that names the field comes first, the general message second.
    EXPECT_EQ(m_ui.messages().at(1), kMessaggioSintassi);
    EXPECT_FALSE(m_tabRispTmp.Attiva());

    m_ui.records.clear();
    // The mistake is now in an ordinary condition. It is told once, by the message about the
    // misplaced sign, and the good first part does not save the run.
    righe(dueParti(QStringLiteral("MOVIMENTI"),
                   {{0, "ID", 1, ""}, {0, "IMPORTO", 1, "(CALC (SOMMAPROG(IMPORTO)) AS P)"}},
                   {{0, "ID", 6, "(ID >>> 3)"}, {0, "IMPORTO", 6, "(CALC (SOMMAPROG(IMPORTO)) AS P)"}}));
    EXPECT_FALSE(esegui(QStringLiteral("MOVIMENTI"), true));
    EXPECT_EQ(m_ui.messages().join('\n').toStdString(), kSimboloFuoriPosto);
    EXPECT_FALSE(m_tabRispTmp.Attiva());
}

TEST_F(ProgramColumnsTest, CopyingTheSqlOfAUnionWithComputedColumnsRunsNothing)
{
    righe(dueParti(QStringLiteral("MOVIMENTI"),
                   {{0, "ID", 1, ""},
                    {0, "IMPORTO", 1, "(CALC (SOMMAPROG(IMPORTO)) AS P)"},
                    {0, "DESCR", 0, "(DESCR = 'a')"}},
                   {{0, "ID", 6, ""}, {0, "IMPORTO", 6, "(CALC (SOMMAPROG(IMPORTO)) AS P)"}}));
    // In this mode the engine hands over the statement's text and does not execute it. It is
    // switched off again before the checks on the result.
    m_engine->SetCopiaSQL(true);
    ASSERT_TRUE(esegui(QStringLiteral("MOVIMENTI"), true));
    m_engine->SetCopiaSQL(false);
    EXPECT_FALSE(m_tabRispTmp.Attiva());
    ASSERT_EQ(m_engine->MemoPerClipboard().size(), 1);
    const QString memo = m_engine->MemoPerClipboard().first();
    EXPECT_TRUE(memo.contains(QStringLiteral("\nUNION\n")));
    // The quotes around the text come out doubled in the copied statement, so 'a' is spelled
    // ''a''.
    EXPECT_TRUE(memo.contains(QStringLiteral("(XX.DESCR = ''a'')")));
    EXPECT_FALSE(memo.contains(QStringLiteral("SOMMAPROG")));
    // Nothing was run, so no rows were computed and no work table was written.
    EXPECT_FALSE(QFileInfo::exists(sumTable()));
}

} // namespace

namespace {

// Query rows of any number of UNION parts on one table.
QList<RigaQuery> parti(const QString &table, const QList<QList<RigaQuery>> &parts)
{
    QList<RigaQuery> rows;
    auto add = [&](const QString &name, int kind, const QString &condition) {
        rows.append({int(rows.size()) + 1, name, kind, condition});
    };
    // Rows are numbered through all the parts, while the numbers in the input are ignored. Each
    // part after the first is opened by a row of kind 9, and each one, the last included, is
    // closed by an end row.
    for (qsizetype p = 0; p < parts.size(); ++p) {
        if (p > 0)
            add(table + QStringLiteral(" = X"), 9, QStringLiteral("UNION"));
        // Callers mark shown fields with 1 in every part. After the first part that becomes 6, the
        // kind a later part's shown fields carry; other kinds, such as the 0 of a filter, pass
        // unchanged.
        for (const RigaQuery &row : parts[p])
            add(row.Nome, p == 0 ? row.Mostra : (row.Mostra == 1 ? 6 : row.Mostra), row.Condizione);
        add(QStringLiteral("QUERY BLOCCATA"), tiporiga::FineParte, QStringLiteral("UNION"));
    }
    return rows;
}

// Values of many kinds: exact decimals with four places, nulls, texts
// that differ by trailing blanks or case, dates, and rows repeated.
class UnionValoriTest : public ProgramColumnsTest
{
protected:
    // The flag is static, so the tables are made once per process and shared by the tests of this
    // fixture and of those derived from it. The database must outlast a single test, and a test
    // must not change these rows, since the others count on them.
    void SetUp() override
    {
        ProgramColumnsTest::SetUp();
        static bool made = false;
        if (made)
            return;
        // Set before the statements run: if they fail, later tests do not try to create the same
        // tables again.
        made = true;
        // Rows 1, 2 and 6 of VALORI differ only in ID and in the trailing blanks of row 2, so
        // without ID they are one row. In ISTANTI rows 2 and 3 are equal and row 1 is 100
        // milliseconds earlier. The price is the same throughout ISTANTI and NOMICI, so it cannot
        // separate rows there.
        test::runStatements(database(), {
            "CREATE TABLE VALORI (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(20), "
            "IMPORTO NUMERIC(18,4), GIORNO DATE, PREZZO DOUBLE PRECISION)",
            "INSERT INTO VALORI VALUES (1, 'ALFA', 12345678.1234, '2024-01-01', 1.5)",
            "INSERT INTO VALORI VALUES (2, 'ALFA  ', 12345678.1234, '2024-01-01', 1.5)",
            "INSERT INTO VALORI VALUES (3, 'BETA', NULL, '2024-02-29', -2.75)",
            "INSERT INTO VALORI VALUES (4, 'beta', -0.0001, NULL, NULL)",
            "INSERT INTO VALORI VALUES (5, 'GAMMA', 0.0003, '1999-12-31', 7)",
            "INSERT INTO VALORI VALUES (6, 'ALFA', 12345678.1234, '2024-01-01', 1.5)",
            "INSERT INTO VALORI VALUES (7, 'DELTA', NULL, NULL, -0.25)",
            "CREATE TABLE ISTANTI (ID INTEGER NOT NULL PRIMARY KEY, MOMENTO TIMESTAMP, ORA TIME, PREZZO FLOAT)",
            "INSERT INTO ISTANTI VALUES (1, '2024-03-01 10:00:00.1000', '10:00:00.1000', 2.5)",
            "INSERT INTO ISTANTI VALUES (2, '2024-03-01 10:00:00.2000', '10:00:00.2000', 2.5)",
            "INSERT INTO ISTANTI VALUES (3, '2024-03-01 10:00:00.2000', '10:00:00.2000', 2.5)",
            "CREATE TABLE NOMICI (ID INTEGER NOT NULL PRIMARY KEY, "
            "NOME VARCHAR(20) CHARACTER SET UTF8 COLLATE UNICODE_CI, "
            "NOMEAI VARCHAR(20) CHARACTER SET UTF8 COLLATE UNICODE_CI_AI, PREZZO FLOAT)",
            "INSERT INTO NOMICI VALUES (1, 'Rossi', 'Perché', 2.5)",
            "INSERT INTO NOMICI VALUES (2, 'ROSSI', 'PERCHE', 2.5)",
            "INSERT INTO NOMICI VALUES (3, 'Rossì', 'perche', 2.5)",
            "CREATE TABLE DECIMI (ID INTEGER NOT NULL PRIMARY KEY, IMPORTO NUMERIC(18,4))",
            "INSERT INTO DECIMI VALUES (1, 0.1)",
            "INSERT INTO DECIMI VALUES (2, 0.2)",
            "INSERT INTO DECIMI VALUES (3, 0.3)",
            "INSERT INTO DECIMI VALUES (4, 0.0001)",
            "CREATE TABLE MILLE (ID INTEGER NOT NULL PRIMARY KEY, DIECI NUMERIC(18,2), "
            "NEGATIVO NUMERIC(18,4), CENTESIMO NUMERIC(9,4))",
            "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 1000) DO BEGIN "
            "INSERT INTO MILLE VALUES (:I, 0.10, -0.0003, 0.0100); I = I + 1; END END",
        });
    }

    // SQL promises no order for a UNION, so lists are sorted before they are compared. The sort
    // goes by character code, which puts GAMMA before beta.
    QStringList sorted(QStringList rows)
    {
        rows.sort();
        return rows;
    }
};

// ID has kind 0: it filters the part but is not shown, so rows that differ in ID alone can meet.
// The second argument is the condition of PREZZO, either empty or the function, and the two
// variants select the same columns.
QList<RigaQuery> campiValori(const QString &condition, const QString &prezzo)
{
    return {{0, "NOME", 1, ""},
            {0, "IMPORTO", 1, ""},
            {0, "GIORNO", 1, ""},
            {0, "PREZZO", 1, prezzo},
            {0, "ID", 0, condition}};
}

} // namespace

TEST_F(UnionValoriTest, IntegerPartsOfThreePartsKeepTheRowsTheServersUnionGives)
{
    const QString intero = QStringLiteral("(CALC (INTEROCSD(PREZZO)) AS I)");
    // The same parts without the computed column: the server's UNION.
    righe(parti(QStringLiteral("VALORI"), {campiValori("(ID <= 3)", ""), campiValori("(ID BETWEEN 2 AND 6)", ""),
                                           campiValori("(ID > 100)", "")}));
    ASSERT_TRUE(esegui(QStringLiteral("VALORI"), true));
    ASSERT_FALSE(m_tabRispTmp.InMemoria());
    const QStringList server = sorted(risposta());
    // The parts read rows 1 to 3, rows 2 to 6 and none, eight in all. They shrink to four: ALFA
    // for 1, 2 and 6, BETA for 3, beta for 4 and GAMMA for 5.
    ASSERT_EQ(server.size(), 4) << server.join(" / ").toStdString();

    righe(parti(QStringLiteral("VALORI"), {campiValori("(ID <= 3)", intero), campiValori("(ID BETWEEN 2 AND 6)", intero),
                                           campiValori("(ID > 100)", intero)}));
    ASSERT_TRUE(esegui(QStringLiteral("VALORI"), true)) << m_ui.messages().join('\n').toStdString();
    ASSERT_TRUE(m_tabRispTmp.InMemoria());
    const QStringList computed = risposta();
    // The integer part depends on the row alone, so the rows are the
    // server's, each with its integer part.
    QStringList withoutComputed;
    // Drops the last field, the integer part, so that "BETA|null|29/02/2024|-2,75|-2" can be
    // compared with the server's row.
    for (const QString &row : computed)
        withoutComputed << row.section(QLatin1Char('|'), 0, -2);
    EXPECT_EQ(sorted(withoutComputed), server);
    EXPECT_EQ(sorted(computed), (QStringList{"ALFA|12345678,1234|01/01/2024|1,5|1",
                                             "BETA|null|29/02/2024|-2,75|-2",
                                             "GAMMA|0,0003|31/12/1999|7|7",
                                             "beta|-0,0001|null|null|null"}))
        << computed.join(" / ").toStdString();
    EXPECT_EQ(sorted(rowsOfFile(m_tabRispTmp.FileTabellaLavoro())).size(), 4);
}

TEST_F(UnionValoriTest, RunningSumsOfThreePartsWithAnEmptyPartNullsAndAnOrderFieldInOnePart)
{
    const QString somma = QStringLiteral("(CALC (SOMMAPROG(IMPORTO)) AS S)");
    const QString sommaPerNome = QStringLiteral("(CALC (SOMMAPROG(IMPORTO, NOME)) AS S)");
    auto campi = [](const QString &condition, const QString &sum) {
        return QList<RigaQuery>{{0, "ID", 1, condition}, {0, "IMPORTO", 1, sum}};
    };
    // Six rows are read and five remain. Row 5 has the sum 0.0003 in both parts: in the middle one
    // it follows the null of row 3, which added nothing, and in the last one it comes first.
    righe(parti(QStringLiteral("VALORI"),
                {campi("(ID > 100)", somma), campi("(ID BETWEEN 3 AND 5)", sommaPerNome), campi("(ID >= 5)", somma)}));
    ASSERT_TRUE(esegui(QStringLiteral("VALORI"), true)) << m_ui.messages().join('\n').toStdString();
    EXPECT_TRUE(m_ui.records.isEmpty());
    // The empty part adds nothing; a null adds nothing to its part's sum;
    // the middle part goes by name (BETA, GAMMA, beta), the last by the
    // answer's order, each from zero; the last part's row 5 equals the
    // middle part's in every column and is taken once.
    EXPECT_EQ(risposta(), (QStringList{"3|null|0", "5|0,0003|0,0003", "4|-0,0001|0,0002",
                                       "6|12345678,1234|12345678,1237", "7|null|12345678,1237"}));
}

TEST_F(UnionValoriTest, APartThatFailsWhileItsRowsAreReadLeavesTheEarlierWorkTableAndGivesEverythingBack)
{
    const QString somma = QStringLiteral("(CALC (SOMMAPROG(IMPORTO)) AS S)");
    auto campi = [](const QString &condition, const QString &sum) {
        return QList<RigaQuery>{{0, "ID", 1, condition}, {0, "IMPORTO", 1, sum}};
    };
    righe(parti(QStringLiteral("VALORI"), {campi("(ID <= 1)", somma), campi("(ID = 5)", somma)}));
    ASSERT_TRUE(esegui(QStringLiteral("VALORI"), true)) << m_ui.messages().join('\n').toStdString();
    // The reference for the rest of the test: the file's text of a good run, with 0.0003 written
    // as 3e-04.
    const QStringList earlier{"1|12345678.1234|12345678.1234", "5|3e-04|3e-04"};
    ASSERT_EQ(rowsOfFile(sumTable()), earlier);

    // The second part is sound SQL that the server refuses only when it
    // reaches row 4 (a division by zero).
    righe(parti(QStringLiteral("VALORI"),
                {campi("(ID <= 2)", somma), campi("(1/(ID-4) = 0)", somma), campi("(ID = 6)", somma)}));
    // Taken in ID order, rows 1 and 2 pass because 1/-3 and 1/-2 are 0 in integer division, row 3
    // does not, and row 4 divides by zero. By then the first part has been read in full, so there
    // is finished work to throw away.
    EXPECT_FALSE(esegui(QStringLiteral("VALORI"), true));
    ASSERT_FALSE(m_ui.messages().isEmpty());
    EXPECT_EQ(m_ui.messages().last().toStdString(),
              MessaggioSintassi(QStringLiteral("Un calcolo divide per zero o dà un numero fuori dai limiti."))
                  .toStdString());
    EXPECT_FALSE(m_tabRispTmp.Attiva());
    // The good table of the earlier run must be intact, and no table under the next name may
    // remain, so a failed run leaves no trace on disk.
    EXPECT_EQ(rowsOfFile(sumTable()), earlier);
    EXPECT_FALSE(QFileInfo::exists(m_work->file(QStringLiteral("QUERY/RISPTMP/SUMPROG/SUMPR01.DB"))));
    // What the run borrows must be given back on the failure path too: the main query is closed,
    // the controls tied to the table of query rows are enabled again, and that table stands on its
    // first row.
    EXPECT_FALSE(m_main.Active());
    EXPECT_FALSE(m_tabIntTmp.ControlsDisabled());
    EXPECT_EQ(m_tabIntTmp.FieldByName(QStringLiteral("Numero"))->AsInteger(), 1);

    // The next run works on the same objects.
    m_ui.records.clear();
    righe(parti(QStringLiteral("VALORI"), {campi("(ID = 5)", somma), campi("(ID = 3)", somma)}));
    ASSERT_TRUE(esegui(QStringLiteral("VALORI"), true)) << m_ui.messages().join('\n').toStdString();
    // The rows follow the order of the parts, 5 before 3. The second part's sum starts again from
    // zero, and its null amount gives 0, not null.
    EXPECT_EQ(risposta(), (QStringList{"5|0,0003|0,0003", "3|null|0"}));
}

// Cutting -0.25 leaves a negative zero in floating point, which would be written "-0". Both the
// answer and the file must show a plain 0.
TEST_F(UnionValoriTest, TheIntegerPartOfASmallNegativeNumberIsZero)
{
    const QString intero = QStringLiteral("(CALC (INTEROCSD(PREZZO)) AS I)");
    righe({{1, "ID", 1, "(ID = 7)"}, {2, "PREZZO", 1, intero}});
    ASSERT_TRUE(esegui(QStringLiteral("VALORI")));
    EXPECT_EQ(risposta(), QStringList{"7|-0,25|0"});
    EXPECT_EQ(rowsOfFile(m_tabRispTmp.FileTabellaLavoro()), QStringList{"7|-0.25|0"});
}

TEST_F(UnionValoriTest, TimesThatDifferInTheirMillisecondsAreTwoRowsAsTheServerGivesThem)
{
    // TIMESTAMP and TIME are tried in turn. The messages are cleared and the column is traced
    // because both passes share one test.
    for (const char *campo : {"MOMENTO", "ORA"}) {
        SCOPED_TRACE(campo);
        m_ui.records.clear();
        auto campi = [&](const QString &intero) {
            return QList<RigaQuery>{{0, campo, 1, ""}, {0, "PREZZO", 1, intero}};
        };
        righe(parti(QStringLiteral("ISTANTI"), {campi(""), campi("")}));
        ASSERT_TRUE(esegui(QStringLiteral("ISTANTI"), true));
        // The server's own count for the plain UNION is taken first and then used as the measure
        // for the computed one. Each part gives three rows, and the six must come down to two.
        const int server = m_tabRispTmp.DataSet().RecordCount();
        EXPECT_EQ(server, 2);

        const QString intero = QStringLiteral("(CALC (INTEROCSD(PREZZO)) AS I)");
        righe(parti(QStringLiteral("ISTANTI"), {campi(intero), campi(intero)}));
        ASSERT_TRUE(esegui(QStringLiteral("ISTANTI"), true)) << m_ui.messages().join('\n').toStdString();
        ASSERT_TRUE(m_tabRispTmp.InMemoria());
        EXPECT_EQ(m_tabRispTmp.DataSet().RecordCount(), server) << risposta().join(" / ").toStdString();
    }
}

TEST_F(UnionValoriTest, TextsEqualByTheirColumnsCollationAreOneRowAsTheServerGivesThem)
{
    // NOME ignores case only (Rossi = ROSSI, not Rossì); NOMEAI ignores
    // case and accents (all three meet).
    const std::pair<const char *, int> casi[] = {{"NOME", 2}, {"NOMEAI", 1}};
    for (const auto &[campo, righeAttese] : casi) {
        SCOPED_TRACE(campo);
        m_ui.records.clear();
        auto campi = [&](const QString &condition, const QString &intero) {
            return QList<RigaQuery>{{0, campo, 1, ""}, {0, "PREZZO", 1, intero}, {0, "ID", 0, condition}};
        };
        // Row 1 is in one part and rows 2 and 3 in the other, so equal texts must meet both across
        // the parts and, for NOMEAI, within a part.
        righe(parti(QStringLiteral("NOMICI"), {campi("(ID = 1)", ""), campi("(ID >= 2)", "")}));
        ASSERT_TRUE(esegui(QStringLiteral("NOMICI"), true));
        const int server = m_tabRispTmp.DataSet().RecordCount();
        EXPECT_EQ(server, righeAttese);

        const QString intero = QStringLiteral("(CALC (INTEROCSD(PREZZO)) AS I)");
        righe(parti(QStringLiteral("NOMICI"), {campi("(ID = 1)", intero), campi("(ID >= 2)", intero)}));
        ASSERT_TRUE(esegui(QStringLiteral("NOMICI"), true)) << m_ui.messages().join('\n').toStdString();
        // Only the counts are compared, so the test does not settle which of the equal spellings
        // stands for the row.
        EXPECT_EQ(m_tabRispTmp.DataSet().RecordCount(), server) << risposta().join(" / ").toStdString();
    }
}

TEST_F(UnionValoriTest, RunningSumsOfExactDecimalsAreTheExactSums)
{
    const QString somma = QStringLiteral("(CALC (SOMMAPROG(IMPORTO)) AS S)");
    righe({{1, "ID", 1, ""}, {2, "IMPORTO", 1, somma}});
    ASSERT_TRUE(esegui(QStringLiteral("DECIMI")));
    // Adding these as doubles would give 0.30000000000000004 on the second row and
    // 0.6000000000000001 on the third. The file check shows the shortest text that names the
    // double, so such a drift would be seen there.
    EXPECT_EQ(risposta(), (QStringList{"1|0,1|0,1", "2|0,2|0,3", "3|0,3|0,6", "4|0,0001|0,6001"}));
    EXPECT_EQ(rowsOfFile(m_tabRispTmp.FileTabellaLavoro()),
              (QStringList{"1|0.1|0.1", "2|0.2|0.3", "3|0.3|0.6", "4|1e-04|0.6001"}));
}

TEST_F(UnionValoriTest, AUnionGivesWayToTheNextNameWhenItsWorkTableIsHeld)
{
    const QString somma = QStringLiteral("(CALC (SOMMAPROG(IMPORTO)) AS S)");
    auto campi = [](const QString &condition, const QString &sum) {
        return QList<RigaQuery>{{0, "ID", 1, condition}, {0, "IMPORTO", 1, sum}};
    };
    // The first run both makes the table and gives it the four rows that the holder is asked for
    // at the end.
    righe(parti(QStringLiteral("DECIMI"), {campi("(ID <= 2)", somma), campi("(ID >= 3)", somma)}));
    ASSERT_TRUE(esegui(QStringLiteral("DECIMI"), true));
    TTable holder;
    holder.SetDatabaseName(QFileInfo(sumTable()).absolutePath());
    holder.SetTableName(QStringLiteral("SUMPROG.DB"));
    holder.SetExclusive(true);
    holder.Open();

    righe(parti(QStringLiteral("DECIMI"), {campi("(ID = 1)", somma), campi("(ID = 4)", somma)}));
    // A held table must not fail the joined answer either: the two new rows go to SUMPR01.DB and
    // the four old ones stay in the held file.
    ASSERT_TRUE(esegui(QStringLiteral("DECIMI"), true)) << m_ui.messages().join('\n').toStdString();
    const QString next = m_work->file(QStringLiteral("QUERY/RISPTMP/SUMPROG/SUMPR01.DB"));
    EXPECT_EQ(m_tabRispTmp.FileTabellaLavoro(), next);
    EXPECT_EQ(rowsOfFile(next), (QStringList{"1|0.1|0.1", "4|1e-04|1e-04"}));
    EXPECT_EQ(holder.RecordCount(), 4);
    holder.Close();
}

namespace {

// A column of MILLE with the value that its thousand rows share, from which the test works out the
// totals by itself.
struct SommaEsattaCase
{
    const char *name;
    const char *field;
    double step; // the value of every row
};

// Derives from UnionValoriTest for the table MILLE, though its queries have a single part.
class SommeEsatte : public UnionValoriTest, public ::testing::WithParamInterface<SommaEsattaCase>
{
};

} // namespace

TEST_P(SommeEsatte, EveryRunningTotalOfAThousandEqualValuesIsTheExactOne)
{
    const SommaEsattaCase &c = GetParam();
    // The field's name is used twice, as the shown field and as the argument of the function.
    righe({{1, "ID", 1, ""}, {2, c.field, 1, QStringLiteral("(CALC (SOMMAPROG(%1)) AS S)").arg(c.field)}});
    ASSERT_TRUE(esegui(QStringLiteral("MILLE"))) << m_ui.messages().join('\n').toStdString();
    TDataSet &answer = m_tabRispTmp.DataSet();
    ASSERT_EQ(answer.RecordCount(), 1000);
    // The nearest double to i times the step: what an exact sum gives, and
    // not what adding the doubles row by row drifts to.
    int i = 0;
    // The step is first turned into whole ten-thousandths, and llround removes the error of
    // writing 0.10 as a double. For row 3 that is 1000 * 3 / 10000 = 0.3, with one rounding, where
    // 0.1 + 0.1 + 0.1 gives 0.30000000000000004.
    for (answer.First(); !answer.Eof(); answer.Next()) {
        ++i;
        const double exact = double(std::llround(c.step * 10000) * i) / 10000.0;
        ASSERT_EQ(answer.FieldByName(QStringLiteral("S"))->AsFloat(), exact) << "riga " << i;
    }
    EXPECT_EQ(i, 1000);
    const QStringList file = rowsOfFile(m_tabRispTmp.FileTabellaLavoro());
    ASSERT_EQ(file.size(), 1000);
    const double total = double(std::llround(c.step * 10000) * 1000) / 10000.0;
    // The third field of the last row is the grand total, 100, -0.3 or 10 by case. It is formatted
    // through QVariant because rowsOfFile does the same.
    EXPECT_EQ(file.last().section(QLatin1Char('|'), 2), QVariant(total).toString());
}

// DIECI and NEGATIVO are NUMERIC(18), which Firebird keeps in 64 bits, and CENTESIMO is
// NUMERIC(9), kept in 32, so both storage sizes are summed.
INSTANTIATE_TEST_SUITE_P(, SommeEsatte,
                         ::testing::Values(SommaEsattaCase{"DieciCentesimi", "DIECI", 0.10},
                                           SommaEsattaCase{"TreDiecimillesimiNegativi", "NEGATIVO", -0.0003},
                                           SommaEsattaCase{"UnCentesimoSuQuattroDecimali", "CENTESIMO", 0.01}),
                         test::caseName<SommaEsattaCase>);

namespace {

// A running sum over one part: the rows the answer gives, in the order
// they are summed, and the order field its statement ends with (none when
// null).
struct SommaUnaParteCase
{
    const char *name;
    QList<RigaQuery> rows;
    QStringList expected;
    const char *orderField;
};

// Keys unique but for one null, values with nulls.
class SommeUnaParte : public ProgramColumnsTest, public ::testing::WithParamInterface<SommaUnaParteCase>
{
protected:
    // Has its own flag, apart from that of UnionValoriTest. As there, the table is made once, and
    // the tests on it must leave its rows as they are.
    void SetUp() override
    {
        ProgramColumnsTest::SetUp();
        static bool made = false;
        if (made)
            return;
        made = true;
        // The keys put the rows in the order 2, 3, 4, 1, 5, unlike the order of ID, so a sum taken
        // in the wrong order shows at once.
        test::runStatements(database(), {
            "CREATE TABLE ORDINI (ID INTEGER NOT NULL PRIMARY KEY, CHIAVE INTEGER, VALORE NUMERIC(9,2))",
            "INSERT INTO ORDINI VALUES (1, 30, 10)",
            "INSERT INTO ORDINI VALUES (2, NULL, 2.5)",
            "INSERT INTO ORDINI VALUES (3, 10, NULL)",
            "INSERT INTO ORDINI VALUES (4, 20, -1.25)",
            "INSERT INTO ORDINI VALUES (5, 40, NULL)",
        });
    }
};

// The condition sits on the ID row but may name another column, as "(VALORE IS NULL)" does; the
// function sits on the row of the field it sums.
QList<RigaQuery> sommaDiValore(const char *condition, const char *sum)
{
    return {{1, "ID", 1, QString::fromLatin1(condition)}, {2, "VALORE", 1, QString::fromLatin1(sum)}};
}

} // namespace

TEST_P(SommeUnaParte, TheRowsAreSummedInTheirOrderAndKeepIt)
{
    const SommaUnaParteCase &c = GetParam();
    righe(c.rows);
    ASSERT_TRUE(esegui(QStringLiteral("ORDINI"))) << m_ui.messages().join('\n').toStdString();
    EXPECT_TRUE(m_ui.records.isEmpty());
    ASSERT_TRUE(m_tabRispTmp.InMemoria());
    EXPECT_EQ(risposta(), c.expected);
    // Holds for the empty answers as well: the column S and the work table are there even when no
    // row is.
    EXPECT_EQ(m_tabRispTmp.DataSet().FieldList().last()->FieldName(), QStringLiteral("S"));
    QStringList expectedInFile = c.expected;
    expectedInFile.replaceInStrings(QStringLiteral(","), QStringLiteral("."));
    EXPECT_EQ(m_tabRispTmp.FileTabellaLavoro(), sumTable());
    EXPECT_EQ(rowsOfFile(sumTable()), expectedInFile);
    // The ordering is left to the server. The order field closes the statement even though CHIAVE
    // is not shown, and without an order field the statement must not contain an ORDER BY.
    if (c.orderField)
        EXPECT_TRUE(sql().endsWith(QStringLiteral("\nORDER BY\n") + QString::fromLatin1(c.orderField))) << sql().toStdString();
    else
        EXPECT_FALSE(sql().contains(QStringLiteral("ORDER BY"))) << sql().toStdString();
}

// By key the sums run 2.5, 2.5, 1.25, 11.25, 11.25; in the answer's order they run 10, 12.5, 12.5,
// 11.25, 11.25. A sum over nulls alone is 0 and not null.
INSTANTIATE_TEST_SUITE_P(
    Casi, SommeUnaParte,
    ::testing::Values(
        // Nulls first in the key's order; a null value adds nothing.
        SommaUnaParteCase{"PerCampoOrdineConNulli", sommaDiValore("", "(CALC (SOMMAPROG(VALORE, CHIAVE)) AS S)"),
                          {"2|2,5|2,5", "3|null|2,5", "4|-1,25|1,25", "1|10|11,25", "5|null|11,25"}, "CHIAVE"},
        SommaUnaParteCase{"NellOrdineDellaRisposta", sommaDiValore("", "(CALC (SOMMAPROG(VALORE)) AS S)"),
                          {"1|10|10", "2|2,5|12,5", "3|null|12,5", "4|-1,25|11,25", "5|null|11,25"}, nullptr},
        SommaUnaParteCase{"SoloNulliPerCampoOrdine",
                          sommaDiValore("(VALORE IS NULL)", "(CALC (SOMMAPROG(VALORE, CHIAVE)) AS S)"),
                          {"3|null|0", "5|null|0"}, "CHIAVE"},
        SommaUnaParteCase{"RispostaVuotaConCampoOrdine",
                          sommaDiValore("(ID > 100)", "(CALC (SOMMAPROG(VALORE, CHIAVE)) AS S)"), {}, "CHIAVE"},
        SommaUnaParteCase{"RispostaVuota", sommaDiValore("(ID > 100)", "(CALC (SOMMAPROG(VALORE)) AS S)"), {},
                          nullptr}),
    test::caseName<SommaUnaParteCase>);

// The order cannot be blamed when the query itself is wrong.
TEST_F(SommeUnaParte, AQueryThatCannotOpenIsASyntaxErrorWithOrWithoutItsOrderField)
{
    // A wrong order field alone would bring the message about the order and a fallback. Here the
    // condition is at fault, so exactly one message, about the misplaced sign, must come out.
    righe(sommaDiValore("(ID >>> 3)", "(CALC (SOMMAPROG(VALORE, CHIAVE)) AS S)"));
    EXPECT_FALSE(esegui(QStringLiteral("ORDINI")));
    EXPECT_EQ(m_ui.messages().join('\n').toStdString(), kSimboloFuoriPosto);
    EXPECT_FALSE(m_tabRispTmp.Attiva());

    m_ui.records.clear();
    // The same mistake in the second part, which is the one with the order field; the first part
    // is good and has none.
    righe(dueParti(QStringLiteral("ORDINI"),
                   {{0, "ID", 1, ""}, {0, "VALORE", 1, "(CALC (SOMMAPROG(VALORE)) AS S)"}},
                   {{0, "ID", 6, "(ID >>> 3)"}, {0, "VALORE", 6, "(CALC (SOMMAPROG(VALORE, CHIAVE)) AS S)"}}));
    EXPECT_FALSE(esegui(QStringLiteral("ORDINI"), true));
    EXPECT_EQ(m_ui.messages().join('\n').toStdString(), kSimboloFuoriPosto);
    EXPECT_FALSE(m_tabRispTmp.Attiva());

    // Sound again: the same objects answer.
    m_ui.records.clear();
    // Row 2 has a null key and comes first with 2.5, then row 1 brings the sum to 12.5.
    righe(sommaDiValore("(ID <= 2)", "(CALC (SOMMAPROG(VALORE, CHIAVE)) AS S)"));
    ASSERT_TRUE(esegui(QStringLiteral("ORDINI")));
    EXPECT_EQ(risposta(), (QStringList{"2|2,5|2,5", "1|10|12,5"}));
    EXPECT_TRUE(m_ui.records.isEmpty());
}
