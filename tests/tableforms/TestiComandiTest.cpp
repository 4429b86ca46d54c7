/*
 * Checks the wording of INSERT and UPDATE statements and of row conditions by comparing whole
 * lists of lines, with no database involved. The statement cases pass each value as text under its
 * column name, with dates day first, and the field list decides order and conversion. A condition
 * starts from typed values instead, which stay out of the text and travel beside it as numbered
 * parameters.
 */
#include "tableforms/ComandiRecord.h"

#include <QDate>

#include <gtest/gtest.h>

namespace korvaf {
namespace {

// DOPPIO is the computed column: it takes no value, so an insert on this table has to name its
// columns.
const QList<CampoTabella> kCampi{
    {"CODICE", "INTEGER", false, 0},
    {"NOME", "VARCHAR", false, 0},
    {"NATO", "DATE", false, 0},
    {"DOPPIO", "INTEGER", true, 0},
    {"NOTE", "BLOB", false, 0},
};

TEST(TestoInsert, ValuesFollowFieldPositionsWithoutComputedColumns)
{
    // Names are always quoted, so that no name can change a statement.
    // The inputs are given in another order than the fields'.
    const TestiCampi testi{{"NOTE", "x"}, {"NATO", "31/12/2024"}, {"NOME", "l'amico"}, {"CODICE", "5"}};
    // The date turns month first, 31/12/2024 to 12-31-2024, and the apostrophe becomes an acute
    // accent, so it cannot close the literal.
    EXPECT_EQ(TestoInsert("CLIENTI", kCampi, testi),
              QStringList({"INSERT INTO \"CLIENTI\" (\"CODICE\",\"NOME\",\"NATO\",\"NOTE\") VALUES(", "'5',",
                           "'l\u00B4amico',", "'12-31-2024',", "'x'", ")"}));
}

TEST(TestoInsert, NoColumnListWhenEveryColumnTakesAValue)
{
    const QList<CampoTabella> campi{{"CODICE", "INTEGER", false, 0}, {"NOME", "VARCHAR", false, 0}};
    // NOME has no entry but still yields NULL: without a column list values count by position, and
    // a gap would shift them.
    EXPECT_EQ(TestoInsert("CLIENTI", campi, {{"CODICE", "1"}}),
              QStringList({"INSERT INTO \"CLIENTI\" VALUES(", "'1',", "NULL", ")"}));
}

TEST(TestoInsert, OddNamesAreQuoted)
{
    // The computed X is here to force the column list, where the quoted field name shows.
    const QList<CampoTabella> campi{{"Codice cliente", "INTEGER", false, 0}, {"X", "INTEGER", true, 0}};
    EXPECT_EQ(TestoInsert("Tab \"1\"", campi, {{"Codice cliente", "1"}}),
              QStringList({"INSERT INTO \"Tab \"\"1\"\"\" (\"Codice cliente\") VALUES(", "'1'", ")"}));
}

TEST(TestoUpdate, OnlyTheChangedColumns)
{
    const TestiCampi prima{{"CODICE", "5"}, {"NOME", "A"}, {"NATO", "13/01/2024"}, {"NOTE", "(BLOB)"}};
    TestiCampi dopo = prima;
    dopo["NOME"] = "B";
    EXPECT_EQ(TestoUpdate("CLIENTI", kCampi, prima, dopo),
              QStringList({"UPDATE \"CLIENTI\" SET ", "\"NOME\"='B'"}));
    // An empty text is written as NULL; dopo still holds the earlier change, so both columns
    // appear, in field order.
    dopo["NATO"] = "";
    EXPECT_EQ(TestoUpdate("CLIENTI", kCampi, prima, dopo),
              QStringList({"UPDATE \"CLIENTI\" SET ", "\"NOME\"='B',", "\"NATO\"=NULL"}));
    // With no difference the list is empty, not an UPDATE with nothing to set.
    EXPECT_TRUE(TestoUpdate("CLIENTI", kCampi, prima, prima).isEmpty());
}

TEST(CondizioneSuCampi, TypedParametersAndIsNull)
{
    const RigaTabella riga{{"A", QVariant(QDate(2024, 2, 1))}, {"B", QVariant()}, {"C", QVariant(12.5)}};
    const CondizioneRiga condizione = CondizioneSuCampi({"A", "B", "C"}, riga);
    // The null B uses up no number, so C is :K1 and each number is also the index in Valori. A
    // comparison with NULL would match no row, hence IS NULL.
    EXPECT_EQ(condizione.Righe, QStringList({"\"A\" = :K0", "\"B\" IS NULL", "\"C\" = :K1"}));
    ASSERT_EQ(condizione.Valori.size(), 2);
    EXPECT_EQ(condizione.Valori.at(0), QVariant(QDate(2024, 2, 1)));
    EXPECT_EQ(condizione.Valori.at(1), QVariant(12.5));
}

} // namespace
} // namespace korvaf
