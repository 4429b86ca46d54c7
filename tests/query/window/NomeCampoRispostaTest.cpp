/*
 * Tests the rules for response field names, which come in two sets chosen by a flag: one for
 * ordinary columns and one for columns the program computes. Verifica decides whether a name is
 * accepted, and NomeUsato gives the form the run writes. ColonnaProgramma derives the flag from
 * the formula text.
 */
#include "query/window/dialogs/NomeCampoRisposta.h"

#include "support/CaseName.h"

#include <gtest/gtest.h>

using namespace korvaf;

namespace {

struct CasoNome
{
    const char *name;
    QString nome;
    bool colonnaProgramma;
    bool accettato;
    QString usato; // as the run will write it
};

class NomiDiRisposta : public ::testing::TestWithParam<CasoNome>
{
};

TEST_P(NomiDiRisposta, AreAcceptedOnlyWhenTheRunCanUseThem)
{
    const CasoNome &c = GetParam();
    const QString rifiuto = NomeCampoRisposta::Verifica(c.nome, c.colonnaProgramma);
    EXPECT_EQ(rifiuto.isEmpty(), c.accettato) << rifiuto.toStdString();
    if (!c.accettato) {
        EXPECT_TRUE(rifiuto.startsWith(QStringLiteral("Attenzione: il nome del campo di risposta")));
    }
    // Checked for refused names as well: NomeUsato does not validate, so "Tot Anno" comes back as
    // it is when the flag is false.
    EXPECT_EQ(NomeCampoRisposta::NomeUsato(c.nome, c.colonnaProgramma), c.usato);
}

// Pairs on either side of each limit: 31 letters pass and 32 fail for an ordinary column, 25 pass
// and 26 fail for a program one.
const QString k31 = QString(31, QLatin1Char('A'));
const QString k32 = QString(32, QLatin1Char('A'));
const QString k25 = QString(25, QLatin1Char('B'));
const QString k26 = QString(26, QLatin1Char('B'));

// For program columns the length is measured after the blanks are removed: five groups of five
// letters with four blanks are 29 characters, but 25 remain and the name passes. Ordinary names
// lose just the surrounding blanks, so an inner one is refused.
INSTANTIATE_TEST_SUITE_P(
    Casi, NomiDiRisposta,
    ::testing::Values(
        CasoNome{"Plain", QStringLiteral("Totale_2024"), false, true, QStringLiteral("Totale_2024")},
        CasoNome{"Dollar", QStringLiteral("T$1"), false, true, QStringLiteral("T$1")},
        CasoNome{"SurroundingBlanksTrimmed", QStringLiteral(" Anno "), false, true, QStringLiteral("Anno")},
        CasoNome{"InnerBlank", QStringLiteral("Tot Anno"), false, false, QStringLiteral("Tot Anno")},
        CasoNome{"StartsWithDigit", QStringLiteral("2024Tot"), false, false, QStringLiteral("2024Tot")},
        CasoNome{"Apostrophe", QStringLiteral("Quantita'"), false, false, QStringLiteral("Quantita'")},
        CasoNome{"Accented", QStringLiteral("Quantità"), false, false, QStringLiteral("Quantità")},
        CasoNome{"Parenthesis", QStringLiteral("A)B"), false, false, QStringLiteral("A)B")},
        CasoNome{"Quoted", QStringLiteral("\"TOT\""), false, false, QStringLiteral("\"TOT\"")},
        CasoNome{"ThirtyOne", k31, false, true, k31},
        CasoNome{"ThirtyTwo", k32, false, false, k32},
        CasoNome{"ProgramBlanksRemoved", QStringLiteral("PROG TOT"), true, true, QStringLiteral("PROGTOT")},
        CasoNome{"ProgramTwentyFive", k25, true, true, k25},
        CasoNome{"ProgramTwentySix", k26, true, false, k26},
        CasoNome{"ProgramTwentySixLessBlanks", QStringLiteral("BBBBB BBBBB BBBBB BBBBB BBBBB"), true, true, k25},
        CasoNome{"ProgramHyphen", QStringLiteral("PROG-TOT"), true, false, QStringLiteral("PROG-TOT")}),
    test::caseName<CasoNome>);

TEST(NomeCampoRisposta, KnowsTheColumnsTheProgramComputes)
{
    // The function name is recognised whatever its case, here mixed and then lower.
    EXPECT_TRUE(NomeCampoRisposta::ColonnaProgramma(QStringLiteral("SommaProg(IMPORTO,DATA)")));
    EXPECT_TRUE(NomeCampoRisposta::ColonnaProgramma(QStringLiteral("interocsd(PREZZO)")));
    EXPECT_FALSE(NomeCampoRisposta::ColonnaProgramma(QStringLiteral("SUM(IMPORTO)")));
}

} // namespace
