/*
 * Checks two text helpers of the memo export against tables of cases: EsportaRTFInChiaro, which
 * turns RTF into plain text, and SostituisciACapoConTag, which puts a tag in place of line breaks.
 * Each row of a table is one run of its TEST_P, named by caseName. Input and expected text are
 * both read as UTF-8, so accents and the euro sign compare as characters.
 */
#include "query/export/TestoMemo.h"

#include "support/CaseName.h"

#include <gtest/gtest.h>

namespace korvaf::test {

namespace {

struct CasoRTF
{
    const char *name;
    const char *rtf;
    const char *testo;
};

class EsportaRTFInChiaroCasi : public ::testing::TestWithParam<CasoRTF>
{
};

TEST_P(EsportaRTFInChiaroCasi, GivesThePlainText)
{
    EXPECT_EQ(EsportaRTFInChiaro(QString::fromUtf8(GetParam().rtf)), QString::fromUtf8(GetParam().testo));
}

INSTANTIATE_TEST_SUITE_P(
    Casi, EsportaRTFInChiaroCasi,
    ::testing::Values(
        CasoRTF{"NotRtfStaysAsItIs", "testo semplice\r\nriga", "testo semplice\r\nriga"},
        CasoRTF{"AcuteAccentBecomesApostrophe", "l\u00B4ora", "l'ora"},
        CasoRTF{"ParagraphsAndFontTable",
                "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}{\\colortbl ;\\red255\\green0\\blue0;}"
                "\\f0\\fs20 Prima riga\\par \\b Seconda\\b0  riga\\par}",
                "Prima riga\r\nSeconda riga"},
        CasoRTF{"HexCharactersAreWindows1252", "{\\rtf1\\ansi Prezzo 5 \\'80 e \\'e8 fine}",
                "Prezzo 5 \u20AC e \u00E8 fine"},
        CasoRTF{"UnicodeSkipsItsFallback", "{\\rtf1\\uc1 A\\u8364?B}", "A\u20ACB"},
        CasoRTF{"EscapedBracesAndTab", "{\\rtf1 a\\{b\\}\\tab c\\\\d}", "a{b}\tc\\d"},
        CasoRTF{"IgnorableDestinationIsHidden", "{\\rtf1{\\*\\generator Riched20;}{\\info{\\author X}}Visibile}",
                "Visibile"},
        CasoRTF{"ApostropheInsideRtf", "{\\rtf1 l\u00B4ora}", "l'ora"}),
    caseName<CasoRTF>);

struct CasoTag
{
    const char *name;
    const char *testo;
    const char *tag;
    const char *risultato;
};

class SostituisciACapoConTagCasi : public ::testing::TestWithParam<CasoTag>
{
};

TEST_P(SostituisciACapoConTagCasi, ReplacesEveryLineBreak)
{
    EXPECT_EQ(SostituisciACapoConTag(QString::fromUtf8(GetParam().testo), QString::fromUtf8(GetParam().tag)),
              QString::fromUtf8(GetParam().risultato));
}

// CR LF is one break but LF CR is two, so "a\n\rb" with "#" gives "a##b".
INSTANTIATE_TEST_SUITE_P(Casi, SostituisciACapoConTagCasi,
                         ::testing::Values(CasoTag{"CrLfIsOneBreak", "a\r\nb", "<br>", "a<br>b"},
                                           CasoTag{"LoneLfAndCr", "a\nb\rc", "#", "a#b#c"},
                                           CasoTag{"LfCrIsTwoBreaks", "a\n\rb", "#", "a##b"},
                                           CasoTag{"NoBreak", "abc", "#", "abc"}),
                         caseName<CasoTag>);

} // namespace

} // namespace korvaf::test
