/*
 * Checks the functions that turn typed text into the condition strings of a query, by comparing
 * the whole text they give back. Tables of cases cover ranges, equalities and parentheses, and
 * single tests cover editor text, formulas and the length limit. Apart from MettiParentesi, which
 * returns plain text, the functions hand back an Esito: its Ok tells whether to read Condizione or
 * Errore. The field type picks the form of the literal: numbers go bare with a decimal point,
 * dates and other text go in quotes.
 */
#include "query/window/CondizioniTasti.h"

#include "platform/dataset/DataSetTypes.h"

#include "support/CaseName.h"

#include <gtest/gtest.h>

namespace korvaf {
namespace {

using namespace condizioni;

struct CasoRange
{
    const char *name;
    int tipo;
    const char *da;
    const char *a;
    const char *atteso; // nullptr: refused
};

class RangeCases : public ::testing::TestWithParam<CasoRange>
{
};

TEST_P(RangeCases, ScriveLaCondizioneORifiuta)
{
    const CasoRange &c = GetParam();
    // "prima" stands for the condition already there. No expected text contains it, so a range
    // replaces the old condition instead of being joined to it.
    const Esito esito = Range(QStringLiteral("prima"), QStringLiteral("DATA"), c.tipo, QString::fromUtf8(c.da),
                              QString::fromUtf8(c.a));
    if (!c.atteso) {
        EXPECT_FALSE(esito.Ok);
        EXPECT_TRUE(esito.Errore.startsWith(QStringLiteral("Attenzione: "))) << esito.Errore.toStdString();
        // A refusal does not hand "prima" back, so a caller has to look at Ok before it overwrites
        // its own text.
        EXPECT_TRUE(esito.Condizione.isEmpty());
        return;
    }
    ASSERT_TRUE(esito.Ok) << esito.Errore.toStdString();
    EXPECT_EQ(esito.Condizione.toStdString(), c.atteso);
}

// For a date with time the final day is covered by going to the day after: 31/12/2024 gives
// <'01/01/2025', and 28/02/2024 gives 29/02 because 2024 is a leap year. An apostrophe becomes
// U+00B4, so it cannot end the quoted literal early.
INSTANTIATE_TEST_SUITE_P(
    Casi, RangeCases,
    ::testing::Values(
        CasoRange{"DataSoloFine", ftDate, "", "31/12/2020", "(DATA<='31/12/2020')"},
        CasoRange{"DataEntrambe", ftDate, "1/1/2024", "31/12/2024", "(DATA>='01/01/2024')AND(DATA<='31/12/2024')"},
        CasoRange{"DataSoloInizio", ftDate, "01/02/2024", "", "(DATA>='01/02/2024')"},
        CasoRange{"DataOraCopreIlGiorno", ftDateTime, "01/01/2024", "31/12/2024",
                  "(DATA>='01/01/2024')AND(DATA<'01/01/2025')"},
        CasoRange{"DataOraFineMese", ftDateTime, "", "28/02/2024", "(DATA<'29/02/2024')"},
        CasoRange{"DataNonValida", ftDate, "31/02/2024", "", nullptr},
        CasoRange{"DataTesto", ftDateTime, "", "domani", nullptr},
        CasoRange{"InteroConVirgola", ftInteger, "9", "10,5", "(DATA>=9)AND(DATA<=10.5)"},
        CasoRange{"Float", ftFloat, "-1,25", "", "(DATA>=-1.25)"},
        CasoRange{"Numeric", ftBCD, "", "1234,50", "(DATA<=1234.50)"},
        CasoRange{"Intero64", ftLargeint, "1", "2", "(DATA>=1)AND(DATA<=2)"},
        CasoRange{"NumeroNonValido", ftInteger, "1", "dieci", nullptr},
        CasoRange{"NumeroConPuntoEVirgola", ftFloat, "1.000,5", "", nullptr},
        CasoRange{"TestoConApostrofo", ftString, "D'ANGELO", "", "(DATA>='D\u00B4ANGELO')"},
        CasoRange{"TestoEntrambe", ftString, "A", "M", "(DATA>='A')AND(DATA<='M')"},
        CasoRange{"Ora", ftTime, "08:00", "", "(DATA>='08:00')"}),
    test::caseName<CasoRange>);

// With both limits empty there is nothing to write, and here the earlier condition does come back
// unchanged.
TEST(RangeTest, SenzaLimitiLasciaLaCondizione)
{
    const Esito esito = Range(QStringLiteral("(X=1)"), QStringLiteral("X"), ftInteger, QString(), QString());
    ASSERT_TRUE(esito.Ok);
    EXPECT_EQ(esito.Condizione, QStringLiteral("(X=1)"));
}

struct CasoValore
{
    const char *name;
    int tipo;
    const char *valore;
    // As in CasoRange, nullptr marks a value that must be refused.
    const char *atteso;
};

class ValoreCases : public ::testing::TestWithParam<CasoValore>
{
};

TEST_P(ValoreCases, ScriveLUguaglianzaORifiuta)
{
    const CasoValore &c = GetParam();
    const Esito esito = Valore(QStringLiteral("N"), c.tipo, QString::fromUtf8(c.valore));
    if (!c.atteso) {
        EXPECT_FALSE(esito.Ok);
        EXPECT_FALSE(esito.Errore.isEmpty());
        return;
    }
    ASSERT_TRUE(esito.Ok) << esito.Errore.toStdString();
    EXPECT_EQ(esito.Condizione.toStdString(), c.atteso);
}

// Numbers are written without quotes, so "1 OR 1=1" must be refused or it would become part of the
// condition. An empty number is refused too, while an empty limit in Range only drops its half.
// Blanks around " 7 " are removed.
INSTANTIATE_TEST_SUITE_P(
    Casi, ValoreCases,
    ::testing::Values(CasoValore{"Intero", ftInteger, "12", "(N=12)"},
                      CasoValore{"Smallint", ftSmallint, " 7 ", "(N=7)"},
                      CasoValore{"FloatConVirgola", ftFloat, "3,5", "(N=3.5)"},
                      CasoValore{"Numeric", ftFMTBcd, "10,00", "(N=10.00)"},
                      CasoValore{"NumeroRifiutato", ftInteger, "1 OR 1=1", nullptr},
                      CasoValore{"NumeroVuoto", ftInteger, "", nullptr},
                      CasoValore{"Testo", ftString, "ROSSI", "(N='ROSSI')"},
                      CasoValore{"TestoConApostrofi", ftString, "l'a'", "(N='l\u00B4a\u00B4')"},
                      CasoValore{"Data", ftDate, "5/3/1980", "(N='05/03/1980')"},
                      CasoValore{"DataOraCopreIlGiorno", ftDateTime, "31/12/2024",
                                 "(N>='31/12/2024')AND(N<'01/01/2025')"},
                      CasoValore{"DataRifiutata", ftDate, "32/01/2024", nullptr},
                      CasoValore{"Ora", ftTime, "12:30", "(N='12:30')"}),
    test::caseName<CasoValore>);

struct CasoParentesi
{
    const char *name;
    const char *prima;
    const char *dopo;
    bool aperta;
};

class ParentesiCases : public ::testing::TestWithParam<CasoParentesi>
{
};

TEST_P(ParentesiCases, AggiungeAperturaOChiusura)
{
    bool aperta = false;
    EXPECT_EQ(MettiParentesi(QString::fromUtf8(GetParam().prima), &aperta).toStdString(), GetParam().dopo);
    EXPECT_EQ(aperta, GetParam().aperta);
}

// An open parenthesis is closed at the end of the text; otherwise one is put in front. The flag
// tells whether the result still waits for its closing one.
INSTANTIATE_TEST_SUITE_P(Casi, ParentesiCases,
                         ::testing::Values(CasoParentesi{"Vuota", "", "(", true},
                                           CasoParentesi{"Aperta", "(X=1", "(X=1)", false},
                                           CasoParentesi{"Testo", "ROSSI", "(ROSSI", true}),
                         test::caseName<CasoParentesi>);

TEST(CondizioniTest, EditorMetteUnBiancoPerOgniACapo)
{
    // The pair "\r\n" counts as one line break and gives one blank, not two.
    const Esito esito = DaEditor(QStringLiteral("(A=1) AND\r\n(B=2) OR\n(C=3)\rX"));
    ASSERT_TRUE(esito.Ok);
    EXPECT_EQ(esito.Condizione, QStringLiteral("(A=1) AND (B=2) OR (C=3) X"));
}

TEST(CondizioniTest, FormulaConESenzaNome)
{
    EXPECT_EQ(Formula(QStringLiteral("SUM(TOTALE)"), QStringLiteral("TOT")).Condizione,
              QStringLiteral("(CALC (SUM(TOTALE)) AS TOT)"));
    EXPECT_EQ(Formula(QStringLiteral("COUNT(*)"), QString()).Condizione, QStringLiteral("(CALC (COUNT(*)))"));
}

TEST(CondizioniTest, NessunaCondizioneOltreIlLimite)
{
    // 1020 characters plus a name of 4 make exactly 1024, the longest text accepted; a fifth
    // character is refused.
    const QString quasi(1020, QLatin1Char('x'));
    EXPECT_TRUE(InserisciNomeCampo(quasi, QStringLiteral("ABCD")).Ok);
    const Esito troppo = InserisciNomeCampo(quasi, QStringLiteral("ABCDE"));
    EXPECT_FALSE(troppo.Ok);
    EXPECT_EQ(troppo.Errore, MessaggioTroppoLunga());
    EXPECT_FALSE(DaEditor(QString(1025, QLatin1Char('y'))).Ok);
    // The limit counts the finished condition: 1020 characters plus the 6 of (N='') make 1026.
    EXPECT_FALSE(Valore(QStringLiteral("N"), ftString, QString(1020, QLatin1Char('z'))).Ok);
}

} // namespace
} // namespace korvaf
