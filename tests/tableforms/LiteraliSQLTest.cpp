/*
 * Checks the conversion of typed text into SQL literals, the restoring of apostrophes in a
 * statement and the splitting of value lists. These are plain functions of their arguments, so no
 * database is needed.
 */
#include "tableforms/LiteraliSQL.h"

#include <gtest/gtest.h>

namespace korvaf {
namespace {

struct CasoLiterale
{
    const char *valore;
    const char *tipo;
    QString atteso;
};

TEST(PrepareString, TableOfCases)
{
    const QString acuto(QChar(0x00B4));
    // Empty text gives an unquoted NULL whatever the type. Dates are read day first and written
    // month first, so 1/2/2024 becomes '02-01-2024'; an impossible date gives an empty literal,
    // not NULL. In numeric types each comma turns into a point, even in 1,2,3.
    const CasoLiterale casi[] = {
        {"", "VARCHAR", "NULL"},
        {"", "DATE", "NULL"},
        {"", "INTEGER", "NULL"},
        {"l'anno", "VARCHAR", "'l" + acuto + "anno'"},
        {"l'anno", "CHAR", "'l" + acuto + "anno'"},
        {"l'anno", "BLOB", "'l" + acuto + "anno'"},
        {"12,5", "DOUBLE", "'12.5'"},
        {"12,5", "INT64", "'12.5'"},
        {"1,2,3", "FLOAT", "'1.2.3'"},
        {"7", "SMALLINT", "'7'"},
        {"31/12/2024", "DATE", "'12-31-2024'"},
        {"1/2/2024", "DATE", "'02-01-2024'"},
        {"31/02/2024", "DATE", "''"},
        {"not a date", "DATE", "''"},
        {"13/01/2024 10:30:15", "TIMESTAMP", "'01-13-2024 10:30:15'"},
        {"13/01/2024 10:30", "TIMESTAMP", "'01-13-2024 10:30:00'"},
        {"13/01/2024", "TIMESTAMP", "'01-13-2024 00:00:00'"},
        {"13/01/2024 10:30:15.250", "TIMESTAMP", "'01-13-2024 10:30:15.250'"},
        {"31/02/2024 10:30", "TIMESTAMP", "''"},
        {"10:30:00", "TIME", "'10:30:00'"},
        {"a'b", "UNKNOWN", "'a" + acuto + "b'"},
    };
    for (const CasoLiterale &caso : casi)
        EXPECT_EQ(PrepareString(QString::fromUtf8(caso.valore), QString::fromUtf8(caso.tipo)),
                  caso.atteso)
            << caso.valore << " / " << caso.tipo;
}

TEST(PrepareSQLString, AcuteAccentBecomesApostrophe)
{
    // The reverse of the replacement PrepareString makes in texts.
    EXPECT_EQ(PrepareSQLString(QStringLiteral("SELECT X FROM T WHERE Y=\u00B4A\u00B4")),
              QStringLiteral("SELECT X FROM T WHERE Y='A'"));
}

TEST(DividiValori, TableOfCases)
{
    // Empty pieces are kept, so n separators give n + 1 values and an empty text gives one empty
    // value.
    EXPECT_EQ(DividiValori(";", "a;b"), QStringList({"a", "b"}));
    EXPECT_EQ(DividiValori(";", "a;;b"), QStringList({"a", "", "b"}));
    EXPECT_EQ(DividiValori(";", ""), QStringList({""}));
    EXPECT_EQ(DividiValori(";", "12;A;x;y;z"), QStringList({"12", "A", "x", "y", "z"}));
}

} // namespace
} // namespace korvaf
