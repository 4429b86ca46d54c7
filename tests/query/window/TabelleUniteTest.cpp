/*
 * Checks how joined tables are recognised in the rows of a query, as two tables of cases. The
 * first gives whole row lists to IncrementaIdentificatore and expects the letter for the next
 * table, with its dot; small builders put the lists together from a base query without letters.
 * The second takes single header names apart into table and letter. No window or database is
 * needed, since rows and names are plain values.
 */
#include "query/window/dialogs/TabelleUnite.h"

#include "RigaQueryStampa.h"
#include "support/CaseName.h"

#include <gtest/gtest.h>

using namespace korvaf;

namespace {

// The row number is left at 0 in all the builders, because no expected result here depends on it.
RigaQuery campo(const QString &nome, int mostra = tiporiga::CampoMostrato)
{
    return {0, nome, mostra, {}};
}

RigaQuery tabella(const QString &nome, int mostra = tiporiga::TabellaSinistra, const QString &condizione = {})
{
    return {0, nome, mostra, condizione};
}

// The rows of a join under a letter: header, link, one field.
QList<RigaQuery> unione(const QString &tabellaNome, QChar lettera, int mostra = tiporiga::TabellaSinistra)
{
    // For CLIENTI and B this gives "CLIENTI = B", "B.CODICE" linked to CLIENTE, and "B.NOME", so
    // the letter appears in three rows.
    const QString l(lettera);
    return {tabella(tabellaNome + QStringLiteral(" = ") + l, mostra),
            {0, l + QStringLiteral(".CODICE"), tiporiga::Collegamento, QStringLiteral("CLIENTE")},
            campo(l + QStringLiteral(".NOME"))};
}

// None of these names carries a letter and a dot, so alone they leave A free.
QList<RigaQuery> base()
{
    return {campo(QStringLiteral("NUMERO")), campo(QStringLiteral("CLIENTE")),
            campo(QStringLiteral("DATA"), tiporiga::CampoNascosto)};
}

struct CasoAlias
{
    const char *name;
    QList<RigaQuery> righe;
    // The letter with its dot, ready to be put before a field name; empty when all letters are
    // taken.
    QString atteso;
};

class Alias : public ::testing::TestWithParam<CasoAlias>
{
};

TEST_P(Alias, IsTheFirstLetterNoTableUses)
{
    EXPECT_EQ(IncrementaIdentificatore(GetParam().righe), GetParam().atteso);
}

QList<RigaQuery> conUnioni(const QString &lettere, int mostra = tiporiga::TabellaSinistra)
{
    QList<RigaQuery> righe = base();
    // "AC" adds table TA under A and table TC under C, which leaves B as a gap between them.
    for (const QChar l : lettere)
        righe << unione(QStringLiteral("T") + l, l, mostra);
    return righe;
}

QString tutteMeno(QChar esclusa)
{
    QString lettere;
    // Collects A to Z without the excluded letter. A null QChar equals none of them, so passing
    // one yields all 26, as the case of the twenty-seventh table needs.
    for (char16_t c = u'A'; c <= u'Z'; ++c)
        if (QChar(c) != esclusa)
            lettere += QChar(c);
    return lettere;
}

INSTANTIATE_TEST_SUITE_P(
    Casi, Alias,
    ::testing::Values(
        CasoAlias{"NoJoin", base(), QStringLiteral("A.")},
        CasoAlias{"NoRows", {}, QStringLiteral("A.")},
        CasoAlias{"AfterOneJoin", conUnioni(QStringLiteral("A")), QStringLiteral("B.")},
        CasoAlias{"AfterTwoJoins", conUnioni(QStringLiteral("AB")), QStringLiteral("C.")},
        // The last row has no letter: the letter of the earlier join is
        // still taken.
        CasoAlias{"AfterARowWithoutLetter", conUnioni(QStringLiteral("A")) << campo(QStringLiteral("TOTALE")),
                  QStringLiteral("B.")},
        CasoAlias{"AfterAJoinWithoutShownField",
                  base() << tabella(QStringLiteral("CLIENTI = A"))
                         << RigaQuery{0, QStringLiteral("A.CODICE"), tiporiga::Collegamento, QStringLiteral("CLIENTE")},
                  QStringLiteral("B.")},
        CasoAlias{"GapIsFilled", conUnioni(QStringLiteral("AC")), QStringLiteral("B.")},
        CasoAlias{"RightJoinTakesItsLetter", conUnioni(QStringLiteral("A"), tiporiga::TabellaDestra),
                  QStringLiteral("B.")},
        CasoAlias{"HeaderAloneTakesItsLetter", base() << tabella(QStringLiteral("ZONE = A")), QStringLiteral("B.")},
        CasoAlias{"QualifiedFieldTakesItsLetter", base() << campo(QStringLiteral("A.CITTA")), QStringLiteral("B.")},
        CasoAlias{"LowerCaseLetterTaken", base() << campo(QStringLiteral("a.CITTA")), QStringLiteral("B.")},
        CasoAlias{"UnionRowHasNoLetter",
                  base() << RigaQuery{0, QStringLiteral("QUERY BLOCCATA"), tiporiga::FineParte, QStringLiteral("UNION")}
                         << tabella(QStringLiteral("ORDINI"), tiporiga::TabellaSinistra, QStringLiteral("UNION")),
                  QStringLiteral("A.")},
        // After Z comes no letter of the character table: Z is taken and A
        // is free again.
        CasoAlias{"OnlyZTaken", conUnioni(QStringLiteral("Z")), QStringLiteral("A.")},
        CasoAlias{"OnlyZFree", conUnioni(tutteMeno(QLatin1Char('Z'))), QStringLiteral("Z.")},
        CasoAlias{"TwentySeventhTable", conUnioni(tutteMeno(QChar())), QString()}),
    test::caseName<CasoAlias>);

// Expected parts of a header name. A null letter means that the name does not end in an equals
// sign and one letter; the table is then the whole name, unchanged.
struct CasoIntestazione
{
    const char *name;
    QString nome;
    QChar lettera;
    QString tabella;
};

class Intestazione : public ::testing::TestWithParam<CasoIntestazione>
{
};

TEST_P(Intestazione, GivesTableAndLetter)
{
    EXPECT_EQ(tabelleunite::Lettera(GetParam().nome), GetParam().lettera);
    EXPECT_EQ(tabelleunite::Tabella(GetParam().nome), GetParam().tabella);
}

// "CLIENTI = B" splits into CLIENTI and B. With two letters, or none after the equals sign,
// nothing is cut off, so "CLIENTI = AB" comes back entire.
INSTANTIATE_TEST_SUITE_P(
    Casi, Intestazione,
    ::testing::Values(
        CasoIntestazione{"Plain", QStringLiteral("CLIENTI = B"), QLatin1Char('B'), QStringLiteral("CLIENTI")},
        CasoIntestazione{"LongName", QStringLiteral("ANAGRAFICA_FORNITORI_ESTERI = C"), QLatin1Char('C'),
                         QStringLiteral("ANAGRAFICA_FORNITORI_ESTERI")},
        CasoIntestazione{"UnionRow", QStringLiteral("ORDINI"), QChar(), QStringLiteral("ORDINI")},
        CasoIntestazione{"NoLetter", QStringLiteral("CLIENTI = "), QChar(), QStringLiteral("CLIENTI = ")},
        CasoIntestazione{"TwoLetters", QStringLiteral("CLIENTI = AB"), QChar(), QStringLiteral("CLIENTI = AB")}),
    test::caseName<CasoIntestazione>);

} // namespace
