/*
 * Tests the rules for a calculated field: Verifica accepts or refuses a formula with its optional
 * name, and TestoCondizione writes the accepted pair as a CALC condition. The name rules depend on
 * the formula, since SOMMAPROG and INTEROCSD follow limits of their own. Two more tests cover the
 * list of query fields offered for a formula, read from the row table, and the help text.
 */
#include "query/window/dialogs/Formule.h"

#include "memdata/MemoryData.h"
#include "platform/dataset/Field.h"
#include "query/QueryRows.h"

#include "support/CaseName.h"

#include <gtest/gtest.h>

using namespace korvaf;

namespace {

struct CasoFormula
{
    const char *name;
    QString formula;
    QString nome;
    QString rifiuto; // the message, or its start; empty when accepted
    QString testo;   // the condition when accepted
};

class Formula : public ::testing::TestWithParam<CasoFormula>
{
};

TEST_P(Formula, IsCheckedThenWrittenAsACalcCondition)
{
    const CasoFormula &c = GetParam();
    const QString rifiuto = Formule::Verifica(c.formula, c.nome);
    // An accepted row must give no message at all. A refused one is compared by its start and is
    // not written as a condition.
    if (c.rifiuto.isEmpty()) {
        EXPECT_TRUE(rifiuto.isEmpty()) << rifiuto.toStdString();
        // The name is passed untrimmed, so TestoCondizione has to trim it itself: " Valore " must
        // come out as "AS Valore".
        EXPECT_EQ(Formule::TestoCondizione(c.formula, c.nome), c.testo);
    } else {
        EXPECT_TRUE(rifiuto.startsWith(c.rifiuto)) << rifiuto.toStdString();
    }
}

// Stops before the quoted name, so one constant serves refused names of different text.
const QString kNomeNonValido = QStringLiteral("Attenzione: il nome del campo di risposta");
const QString kTroppoLunga = QStringLiteral("Attenzione: la formula è troppo lunga");

// The length limit counts the wrapper too. "(CALC (" takes 7 characters and "))" takes 2, so 1015
// letters make exactly 1024 and 1016 make 1025. With a name, 7 + 1000 + 1 + 4 for " AS " + 20 + 1
// gives 1033, refused although the formula alone would fit. A blank inside the name is refused for
// SUM but accepted for SOMMAPROG, and the condition keeps it.
INSTANTIATE_TEST_SUITE_P(
    Casi, Formula,
    ::testing::Values(
        CasoFormula{"SumNamed", QStringLiteral("SUM(IMPORTO)"), QStringLiteral("Totale"), {},
                    QStringLiteral("(CALC (SUM(IMPORTO)) AS Totale)")},
        CasoFormula{"CountUnnamed", QStringLiteral("COUNT(CODICE)"), QString(), {},
                    QStringLiteral("(CALC (COUNT(CODICE)))")},
        CasoFormula{"NameTrimmed", QStringLiteral("A.PREZZO*QTA"), QStringLiteral(" Valore "), {},
                    QStringLiteral("(CALC (A.PREZZO*QTA) AS Valore)")},
        CasoFormula{"Empty", QString(), QStringLiteral("X"), QStringLiteral("Formula non impostata!"), {}},
        CasoFormula{"Blank", QStringLiteral("   "), QString(), QStringLiteral("Formula non impostata!"), {}},
        CasoFormula{"NameWithBlank", QStringLiteral("SUM(IMPORTO)"), QStringLiteral("Tot Anno"), kNomeNonValido, {}},
        CasoFormula{"NameWithParenthesis", QStringLiteral("SUM(IMPORTO)"), QStringLiteral("Tot)"), kNomeNonValido, {}},
        CasoFormula{"NameTooLong", QStringLiteral("SUM(IMPORTO)"), QString(32, QLatin1Char('T')), kNomeNonValido, {}},
        CasoFormula{"RunningSumBlanksAllowed", QStringLiteral("SOMMAPROG(IMPORTO,DATA)"), QStringLiteral("PROG TOT"),
                    {}, QStringLiteral("(CALC (SOMMAPROG(IMPORTO,DATA)) AS PROG TOT)")},
        CasoFormula{"RunningSumTwentySix", QStringLiteral("SOMMAPROG(IMPORTO)"), QString(26, QLatin1Char('P')),
                    kNomeNonValido, {}},
        CasoFormula{"IntegerPartTwentyFive", QStringLiteral("INTEROCSD(PREZZO)"), QString(25, QLatin1Char('P')),
                    {}, QStringLiteral("(CALC (INTEROCSD(PREZZO)) AS ") + QString(25, QLatin1Char('P')) + ")"},
        // The whole condition holds 1,024 characters at most.
        CasoFormula{"LongestThatFits", QString(1015, QLatin1Char('X')), QString(), {},
                    QStringLiteral("(CALC (") + QString(1015, QLatin1Char('X')) + "))"},
        CasoFormula{"OneTooLong", QString(1016, QLatin1Char('X')), QString(), kTroppoLunga, {}},
        CasoFormula{"TooLongWithItsName", QString(1000, QLatin1Char('X')), QString(20, QLatin1Char('N')),
                    kTroppoLunga, {}}),
    test::caseName<CasoFormula>);

TEST(Formule, OffersTheFieldsOfTheQueryInRowOrder)
{
    TMemoryData righe;
    PreparaTabIntTmp(righe);
    AggiungiRigaQuery(righe, {1, QStringLiteral("CODICE"), tiporiga::CampoMostrato, {}});
    AggiungiRigaQuery(righe, {2, QStringLiteral("NOTE"), tiporiga::CampoNascosto, {}});
    AggiungiRigaQuery(righe, {3, QStringLiteral("CLIENTI = A"), tiporiga::TabellaSinistra, {}});
    AggiungiRigaQuery(righe, {4, QStringLiteral("A.CODICE"), tiporiga::Collegamento, QStringLiteral("CLIENTE")});
    AggiungiRigaQuery(righe, {5, QStringLiteral("A.CITTA"), tiporiga::CampoMostrato, {}});
    AggiungiRigaQuery(righe, {6, QStringLiteral("ZONA"), tiporiga::CampoMostrato5, {}});
    AggiungiRigaQuery(righe, {7, QStringLiteral("QUERY BLOCCATA"), tiporiga::FineParte, {}});
    // Leaves the table on its second row, so that the last check can tell whether NomiCampi puts
    // the cursor back.
    righe.First();
    righe.Next();

    // Rows 1, 2 and 5 remain: shown and hidden fields count, while the table, the link, the
    // CampoMostrato5 row and the closing row are left out.
    EXPECT_EQ(Formule::NomiCampi(righe),
              (QStringList{QStringLiteral("CODICE"), QStringLiteral("NOTE"), QStringLiteral("A.CITTA")}));
    // NomiCampi has to walk the rows, yet the caller's current row must still be number 2
    // afterwards.
    EXPECT_EQ(righe.FieldByName(QStringLiteral("Numero"))->AsInteger(), 2);
}

TEST(Formule, TheHelpNamesEveryFunction)
{
    // The search is case-sensitive, so the help must spell these words exactly as listed. A
    // failure prints the missing one.
    for (const char *parola : {"SUM", "COUNT", "MIN", "MAX", "AVG", "SUMNOGROUP", "UPPER()", "INTEROCSD",
                               "SOMMAPROG", "(CampoDaSommare,CampoOrdinamento1,..CampoOrdinamentoN)",
                               "x+y", "x-y", "x/y", "x*y", "x+n", "x-n"})
        EXPECT_TRUE(Formule::kAiuto.contains(QLatin1String(parola))) << parola;
}

} // namespace
