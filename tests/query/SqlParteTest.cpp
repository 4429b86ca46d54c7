/*
 * Turns short lists of query rows into SQL and compares the result line by line with the expected
 * text, then tests the expression and splitting functions on their own. A row holds its number, a
 * field or table name, a kind and a condition; the kind decides whether it shows a field, opens a
 * join, links two fields or ends a part. linesOf passes such rows to the builder together with
 * tipi, whose answers decide which searched fields are cast to text. The remaining tests pin down
 * when a condition counts as a calculation, an extract or an aggregate, and where one part of a
 * query ends and the next begins.
 */
#include "platform/dataset/DataSetTypes.h"
#include "query/QueryParts.h"
#include "query/SqlExpressions.h"
#include "query/SqlParte.h"
#include "support/CaseName.h"

#include <gtest/gtest.h>

using namespace korvaf;

namespace {

// Expected in place of a typed apostrophe: the search d'ang must come out with this character,
// because a plain quote would close the SQL literal after the d.
const QString kAcute = QString(QChar(0x00B4));

// Types the builder asks for: NOTE is a memo, CODICE an integer, DATANASCITA
// a date, CODICEFISSO a CHAR column, IGNOTO a name no table holds; the rest are
// texts.
int tipi(const QString &name)
{
    if (name == QLatin1String("NOTE") || name == QLatin1String("B.NOTE"))
        return ftMemo;
    // The bare and the B. spelling answer alike, so a joined field is cast like one of the main
    // table. CondizioniPrima relies on this for its search on B.CODICE.
    if (name == QLatin1String("CODICE") || name == QLatin1String("B.CODICE"))
        return ftInteger;
    if (name == QLatin1String("DATANASCITA"))
        return ftDate;
    // Fixed texts are searched without a CAST, just as ftString and ftMemo fields are.
    if (name == QLatin1String("CODICEFISSO"))
        return ftFixedChar;
    // An unknown type still gets a CAST, but to VARCHAR(8191) where numbers and dates get
    // VARCHAR(64).
    if (name == QLatin1String("IGNOTO"))
        return ftUnknown;
    // Any name not listed above counts as text, IMPORTO included. A new case that searches another
    // number or date field needs its own line here, or no CAST will appear.
    return ftString;
}

QStringList linesOf(const QList<RigaQuery> &rows, const QString &table = QStringLiteral("CLIENTI"))
{
    // Keeps only the lines; the flags SommaProg and InteroCsd are dropped here, so a test about
    // them has to call ComponiSqlParte itself.
    return ComponiSqlParte(rows, table, tipi).Linee;
}

TEST(ComponiSqlParte, TheJoinExampleLineByLine)
{
    // Kind 1 shows a field, kind 9 opens a LEFT JOIN with the alias after the equals sign, and
    // kind 8 links the field on its left to the one in its condition. CODZONA has no alias and so
    // becomes XX.CODZONA, while B.CODICE keeps its own.
    const QList<RigaQuery> rows{{1, "NOME", 1, "ros"},
                                {2, "ZONE = B", 9, ""},
                                {3, "B.CODICE", 8, "CODZONA"},
                                {4, "B.DESCR", 1, ""}};
    // The lists are compared exactly, so the trailing blanks in the FROM, table and WHERE lines
    // are part of the expected result, as is the comma after each shown field but the last.
    EXPECT_EQ(linesOf(rows),
              (QStringList{"SELECT", "XX.NOME,", "B.DESCR", "FROM ", "\"CLIENTI\" XX ", "LEFT JOIN \"ZONE\"  B",
                           "ON ((B.CODICE=XX.CODZONA))", "WHERE ",
                           "((UPPER(XX.NOME) LIKE UPPER('%ros%')))"}));
}

struct SqlCase
{
    // Has to be unique and free of blanks and punctuation, as gtest demands of the names of
    // parameterised cases.
    const char *name;
    QList<RigaQuery> rows;
    // Order, commas and blanks all count. A joined table or a long ON clause stays one element
    // however long it is.
    QStringList expected;
};

class ComponiSqlParteCases : public ::testing::TestWithParam<SqlCase>
{
};

// Grouping is checked through these lines too. In ConteggioConDueCampi the COUNT makes the shown
// fields A and B reappear under GROUP BY; in RaggruppaPerMese the extract reappears there without
// its alias MESE; in MinutiNonRaggruppa the names MINUTI and DISCOUNT merely contain MIN and
// COUNT, so no GROUP BY follows.
TEST_P(ComponiSqlParteCases, WritesThePartsLines)
{
    EXPECT_EQ(linesOf(GetParam().rows), GetParam().expected);
}

// The builder adds one more pair of parentheses around each condition, which is why the cases
// write this text between brackets of their own.
const QString kSearchRossi = "(UPPER(XX.NOME) LIKE UPPER('%ROSSI%'))";

// CondizioniPrima shows what P on a join row does: the conditions on B that follow move into the
// ON clause, while ROSSI on the main table stays under WHERE. Typed dates swap day and month, so
// 5/3/1980 becomes 3/5/1980. In JoinDestroENidificati the bracket opened before CLIENTI closes
// after the first ON, so the second join applies to the joined pair. ARC_ on a join row is put
// before the table name, giving ARC_ZONE, whereas UNION on the first row yields no join at all.
INSTANTIATE_TEST_SUITE_P(
    Casi, ComponiSqlParteCases,
    ::testing::Values(
        SqlCase{"NuovaQuery",
                {{1, "CODICE", 1, ""}, {2, "NOME", 1, ""}, {3, "NOTE", 0, ""}},
                {"SELECT", "XX.CODICE,", "XX.NOME", "FROM ", "\"CLIENTI\" XX "}},
        SqlCase{"NessunCampo", {{1, "CODICE", 0, ""}}, {"SELECT", "FROM ", "\"CLIENTI\" XX "}},
        SqlCase{"ApostrofoNellaRicerca",
                {{1, "NOME", 1, "d'ang"}},
                {"SELECT", "XX.NOME", "FROM ", "\"CLIENTI\" XX ", "WHERE ",
                 "((UPPER(XX.NOME) LIKE UPPER('%d" + kAcute + "ang%')))"}},
        SqlCase{"RicercaInUnNumeroNellaSuaFormaDiTesto",
                {{1, "CODICE", 0, "12"}},
                {"SELECT", "FROM ", "\"CLIENTI\" XX ", "WHERE ",
                 "((UPPER(CAST(XX.CODICE AS VARCHAR(64))) LIKE UPPER('%12%')))"}},
        SqlCase{"RicercaInUnaData",
                {{1, "DATANASCITA", 0, "1980"}},
                {"SELECT", "FROM ", "\"CLIENTI\" XX ", "WHERE ",
                 "((UPPER(CAST(XX.DATANASCITA AS VARCHAR(64))) LIKE UPPER('%1980%')))"}},
        SqlCase{"RicercaInUnTestoFissoSenzaConversione",
                {{1, "CODICEFISSO", 0, "a_b"}},
                {"SELECT", "FROM ", "\"CLIENTI\" XX ", "WHERE ", "((UPPER(XX.CODICEFISSO) LIKE UPPER('%a_b%')))"}},
        SqlCase{"RicercaInUnCampoDiTipoIgnoto",
                {{1, "IGNOTO", 0, "x"}},
                {"SELECT", "FROM ", "\"CLIENTI\" XX ", "WHERE ",
                 "((UPPER(CAST(XX.IGNOTO AS VARCHAR(8191))) LIKE UPPER('%x%')))"}},
        SqlCase{"RicercaMemo",
                {{1, "NOTE", 0, "rosso"}},
                {"SELECT", "FROM ", "\"CLIENTI\" XX ", "WHERE ", "((UPPER(XX.NOTE) LIKE UPPER('%rosso%')))"}},
        SqlCase{"CalcestruzzoENonUnCalcolo",
                {{1, "NOTE", 1, "calcestruzzo"}},
                {"SELECT", "XX.NOTE", "FROM ", "\"CLIENTI\" XX ", "WHERE ",
                 "((UPPER(XX.NOTE) LIKE UPPER('%calcestruzzo%')))"}},
        SqlCase{"EstrattoNellaRicerca",
                {{1, "NOME", 1, "extraction"}},
                {"SELECT", "XX.NOME", "FROM ", "\"CLIENTI\" XX ", "WHERE ",
                 "((UPPER(XX.NOME) LIKE UPPER('%extraction%')))"}},
        SqlCase{"CondizioneLetteraleEDate",
                {{1, "NOME", 1, ""}, {2, "DATANASCITA", 0, "(DATANASCITA = '5/3/1980')"}, {3, "NOME", 0, "ROSSI"}},
                {"SELECT", "XX.NOME", "FROM ", "\"CLIENTI\" XX ", "WHERE ", "((XX.DATANASCITA = '3/5/1980')) and",
                 "(" + kSearchRossi + ")"}},
        SqlCase{"NomeNeiLetteraliENegliAltriNomi",
                {{1, "NOME", 0, "(NOME || 'NOME' = COGNOME || XX.NOME || \"NOME\")"}},
                {"SELECT", "FROM ", "\"CLIENTI\" XX ", "WHERE ",
                 "((XX.NOME || 'NOME' = COGNOME || XX.NOME || \"NOME\"))"}},
        SqlCase{"SommaPerCliente",
                {{1, "CLIENTE", 1, ""}, {2, "IMPORTO", 0, "(CALC (SUM(IMPORTO)) AS TOTALE)"}},
                {"SELECT", "XX.CLIENTE,", " (SUM(IMPORTO)) AS TOTALE", "FROM ", "\"CLIENTI\" XX ", "GROUP BY",
                 "XX.CLIENTE"}},
        SqlCase{"ConteggioConDueCampi",
                {{1, "A", 1, ""}, {2, "B", 1, "(CALC (COUNT(*)) AS N)"}},
                {"SELECT", "XX.A,", "XX.B,", " (COUNT(*)) AS N", "FROM ", "\"CLIENTI\" XX ", "GROUP BY", "XX.A,",
                 "XX.B"}},
        SqlCase{"MinutiNonRaggruppa",
                {{1, "CLIENTE", 1, ""}, {2, "MINUTI", 0, "(CALC (MINUTI * 2) AS DOPPI)"},
                 {3, "SCONTO", 0, "(CALC (DISCOUNT + 1) AS D)"}},
                {"SELECT", "XX.CLIENTE,", " (MINUTI * 2) AS DOPPI,", " (DISCOUNT + 1) AS D", "FROM ",
                 "\"CLIENTI\" XX "}},
        SqlCase{"RaggruppaPerMese",
                {{1, "DATA", 0, "(EXTRACT (MONTH from DATA)) AS MESE"},
                 {2, "IMPORTO", 0, "(CALC (SUM(IMPORTO)) AS TOT)"}},
                {"SELECT", "(EXTRACT (MONTH FROM DATA)) AS MESE,", " (SUM(IMPORTO)) AS TOT", "FROM ",
                 "\"CLIENTI\" XX ", "GROUP BY", "(EXTRACT (MONTH FROM DATA))"}},
        SqlCase{"PseudoFunzioneFuoriDallSQL",
                {{1, "IMPORTO", 1, "(CALC (SOMMAPROG(IMPORTO)) AS PROG)"}},
                {"SELECT", "XX.IMPORTO", "FROM ", "\"CLIENTI\" XX "}},
        SqlCase{"Set",
                {{1, "X", 0, "(CALC (COALESCE((Set), 0)) AS S)"}},
                {"SELECT", " (COALESCE((\"CLIENTI\".\"Set\"), 0)) AS S", "FROM ", "\"CLIENTI\" XX "}},
        SqlCase{"JoinDestroENidificati",
                {{1, "NOME", 1, ""},
                 {2, "ZONE = A", 3, ""},
                 {3, "A.CODICE", 8, "CODZONA"},
                 {4, "AGENTI = B", 9, ""},
                 {5, "B.CODZONA", 8, "A.CODICE"},
                 {6, "B.ATTIVO", 8, "ATTIVO"},
                 {7, "B.NOME", 1, ""},
                 {8, "B.NOME", 0, "(B.NOME <> 'X')"}},
                {"SELECT", "XX.NOME,", "B.NOME", "FROM ", "(\"CLIENTI\" XX ", "RIGHT JOIN \"ZONE\"  A",
                 "ON ((A.CODICE=XX.CODZONA)))", "LEFT JOIN \"AGENTI\"  B",
                 "ON ((B.CODZONA=A.CODICE) AND (B.ATTIVO=XX.ATTIVO))", "WHERE ", "((B.NOME <> 'X'))"}},
        SqlCase{"CondizioniPrima",
                {{1, "NOME", 1, ""},
                 {2, "NOME", 0, "ROSSI"},
                 {3, "ZONE = B", 9, "P"},
                 {4, "B.CODICE", 8, "CODZONA"},
                 {5, "B.DATAINIZIO", 0, "(B.DATAINIZIO = '01/02/2020')"},
                 {6, "B.DESCR", 1, "nor"},
                 {7, "B.CODICE", 0, "7"}},
                {"SELECT", "XX.NOME,", "B.DESCR", "FROM ", "\"CLIENTI\" XX ", "LEFT JOIN \"ZONE\"  B",
                 "ON ((B.CODICE=XX.CODZONA) AND ((B.DATAINIZIO = '02/01/2020')) AND ((UPPER(B.DESCR) LIKE UPPER('%nor%'))) AND "
                 "((UPPER(CAST(B.CODICE AS VARCHAR(64))) LIKE UPPER('%7%'))))",
                 "WHERE ", "(" + kSearchRossi + ")"}},
        SqlCase{"PercorsoDellaTabella",
                {{1, "ZONE = B", 9, "ARC_"}, {2, "B.CODICE", 8, "CODZONA"}},
                {"SELECT", "FROM ", "\"CLIENTI\" XX ", "LEFT JOIN \"ARC_ZONE\"  B", "ON ((B.CODICE=XX.CODZONA))"}},
        SqlCase{"PrimaRigaDiUnaParteUnion",
                {{1, "CLIENTI = X", 9, "UNION"}, {2, "NOME", 6, ""}},
                {"SELECT", "XX.NOME", "FROM ", "\"CLIENTI\" XX "}}),
    test::caseName<SqlCase>);

TEST(ComponiSqlParte, ALongCalcExpressionStaysWhole)
{
    QString sum = QStringLiteral("IMPORTO");
    // IMPORTO has 7 characters and each step adds 4, so the loop stops after 99 steps at 403; the
    // tail below brings the expression to 411.
    while (sum.size() < 400)
        sum += QStringLiteral(" + 0");
    // An ending unlike the repeated zeros makes a lost tail easy to see in the failure message.
    sum += QStringLiteral(" + 12345");
    const QStringList lines = linesOf({{1, "IMPORTO", 0, "(CALC (" + sum + ") AS X)"}});
    // Element 0 is SELECT. The row has kind 0 and adds no field of its own, so the expression
    // comes directly after it, and without a comma because nothing else is shown.
    EXPECT_EQ(lines.at(1), " (" + sum + ") AS X");
}

TEST(ComponiSqlParte, SaysWhichProgramColumnsThePartNeeds)
{
    // The second row is written in lower case on purpose: both CALC and the function name must be
    // recognised whatever their case.
    const SqlParte part = ComponiSqlParte({{1, "IMPORTO", 1, "(CALC (SOMMAPROG(IMPORTO)) AS P)"},
                                           {2, "PREZZO", 1, "(calc (interocsd(PREZZO)) as I)"}},
                                          QStringLiteral("T"), tipi);
    EXPECT_TRUE(part.SommaProg);
    EXPECT_TRUE(part.InteroCsd);
    // Here sommaprog is only a text searched for in NOTE. The flag must depend on a calculation
    // and not on the word turning up in a condition.
    EXPECT_FALSE(ComponiSqlParte({{1, "NOTE", 1, "sommaprog"}}, QStringLiteral("T"), tipi).SommaProg);
}

TEST(SqlExpressions, CalcAndExtractOnlyWhereTheyOpenTheCondition)
{
    EXPECT_TRUE(EUnCalcolo(QStringLiteral("(CALC (SUM(X)) AS Y)")));
    // Blanks before and after the opening parenthesis are skipped, and case is ignored.
    EXPECT_TRUE(EUnCalcolo(QStringLiteral("  ( calc (X) AS Y)")));
    EXPECT_FALSE(EUnCalcolo(QStringLiteral("calcestruzzo")));
    EXPECT_FALSE(EUnCalcolo(QStringLiteral("(X = 'CALC')")));
    EXPECT_TRUE(EUnEstratto(QStringLiteral("(EXTRACT (YEAR from D)) AS A")));
    EXPECT_FALSE(EUnEstratto(QStringLiteral("(D = 'EXTRACT')")));
    // The outer parentheses and the word CALC go, but the blank after CALC stays. That is where
    // the leading blank in the builder's calculated lines comes from.
    EXPECT_EQ(EspressioneCalc(QStringLiteral("(CALC (SUM(X)) AS Y)")), QStringLiteral(" (SUM(X)) AS Y"));
    // Only the trailing alias is cut; this is the form that GROUP BY needs.
    EXPECT_EQ(SenzaAlias(QStringLiteral("(EXTRACT (YEAR FROM D)) AS ANNO")), QStringLiteral("(EXTRACT (YEAR FROM D))"));
}

TEST(SqlExpressions, AggregatesAreWholeWordsBeforeAParenthesis)
{
    EXPECT_TRUE(EUnAggregato(QStringLiteral("SUM(X)")));
    // A blank between the name and its parenthesis is allowed, as is lower case.
    EXPECT_TRUE(EUnAggregato(QStringLiteral(" (count (*))")));
    EXPECT_TRUE(EUnAggregato(QStringLiteral("1 + Max(X)")));
    EXPECT_FALSE(EUnAggregato(QStringLiteral("MINUTI * 2")));
    EXPECT_FALSE(EUnAggregato(QStringLiteral("DISCOUNT(1)")));
    // The literal contains SUM and a parenthesis, yet text between quotes must not turn a query
    // into a grouped one.
    EXPECT_FALSE(EUnAggregato(QStringLiteral("X || 'SUM(')")));
}

TEST(DividiInParti, PartsEndAtKindSevenOrAtTheEnd)
{
    // Rows 2 and 5 have kind 7 and each closes a part. Rows 3 and 6 name the table of the part
    // that follows and are left out of its range.
    const QList<RigaQuery> rows{{1, "NOME", 1, ""},          {2, "QUERY BLOCCATA", 7, "UNION"},
                                {3, "CLIENTI = X", 9, "UNION"}, {4, "NOME", 6, "B"},
                                {5, "QUERY BLOCCATA", 7, "UNION"}, {6, "CLIENTI = X", 9, "UNION"},
                                {7, "NOME", 6, "C"}};
    // Each pair gives the first and last row number, both included, counted from 1. The closing
    // kind-7 row belongs to its part, hence 1 to 2 and 4 to 5; the last part has no such row and
    // is just row 7.
    EXPECT_EQ(DividiInParti(rows), (QList<IntervalloParte>{{1, 2}, {4, 5}, {7, 7}}));
    // Without a kind-7 row the end of the rows ends the one part.
    EXPECT_EQ(DividiInParti({{1, "NOME", 1, ""}}), (QList<IntervalloParte>{{1, 1}}));
    // A final lock row leaves nothing after it.
    EXPECT_EQ(DividiInParti({{1, "NOME", 1, ""}, {2, "QUERY BLOCCATA", 7, ""}}),
              (QList<IntervalloParte>{{1, 2}}));
    // A chained-query marker ends a later part.
    EXPECT_EQ(DividiInParti({{1, "QUERY PRECEDENTE", 4, ""}, {2, "NOME", 1, ""}, {3, "Q", 7, "UNION"},
                             {4, "T = X", 9, "UNION"}, {5, "NOME", 6, ""}, {6, "QUERY SUCCESSIVA", 4, "3"}}),
              (QList<IntervalloParte>{{1, 3}, {5, 6}}));
    // No rows give no parts, rather than one empty range.
    EXPECT_TRUE(DividiInParti({}).isEmpty());
}

} // namespace
