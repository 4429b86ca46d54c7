/*
 * Checks the search-building functions on text alone, with no database. The helpers build on each
 * other: testo fills a RichiestaRicerca, classe changes its class and expression, and date adds
 * the two bounds. CostruisciRicerca turns the request into a condition line and an order line,
 * which are compared with the expected SQL character by character. The caller tells it whether the
 * base already has a WHERE, while RigheRicercaTuttiICampi is given the base lines themselves.
 * AccettaValore answers the same kinds of search for a single value, without SQL.
 */
#include "grid/RicercaGriglia.h"

#include <gtest/gtest.h>

using namespace korvaf;

namespace {

// Covers more than numbers: ftDate stays apart from ftDateTime and ftTimeStamp because their upper
// bounds are built differently, and ftTime is searched as text.
TEST(ClasseDelCampoTest, EveryNumberTypeIsANumber)
{
    struct Caso
    {
        TFieldType tipo;
        ClasseCampoRicerca classe;
    };
    const Caso casi[] = {
        {ftSmallint, ClasseCampoRicerca::Numero},  {ftInteger, ClasseCampoRicerca::Numero},
        {ftFloat, ClasseCampoRicerca::Numero},     {ftLargeint, ClasseCampoRicerca::Numero},
        {ftBCD, ClasseCampoRicerca::Numero},       {ftFMTBcd, ClasseCampoRicerca::Numero},
        {ftCurrency, ClasseCampoRicerca::Numero},  {ftDate, ClasseCampoRicerca::Data},
        {ftDateTime, ClasseCampoRicerca::DataOra}, {ftTimeStamp, ClasseCampoRicerca::DataOra},
        {ftBlob, ClasseCampoRicerca::Blob},        {ftMemo, ClasseCampoRicerca::Testo},
        {ftString, ClasseCampoRicerca::Testo},     {ftTime, ClasseCampoRicerca::Testo},
    };
    for (const Caso &caso : casi)
        EXPECT_EQ(ClasseDelCampo(caso.tipo), caso.classe) << caso.tipo;
}

TEST(MaiuscoloWin1252Test, AccentedLettersOfTheCodePage)
{
    EXPECT_EQ(MaiuscoloWin1252(u"dàngelo"), QString::fromUtf16(u"DÀNGELO"));
    // These letters rule out a fixed offset: in Windows-1252 é goes from 0xE9 to 0xC9, 0x20 down,
    // but š goes from 0x9A to 0x8A, only 0x10 down, and ÿ goes from 0xFF to 0x9F.
    EXPECT_EQ(MaiuscoloWin1252(u"šœžÿéþ"), QString::fromUtf16(u"ŠŒŽŸÉÞ"));
    // Left alone: ß and µ (no single capital in the code page), ÷, others.
    EXPECT_EQ(MaiuscoloWin1252(u"ßµ÷ƒ€ω"), QString::fromUtf16(u"ßµ÷ƒ€ω"));
}

TEST(SQLHaWhereTest, AnyLineInAnyCase)
{
    EXPECT_TRUE(SQLHaWhere({"SELECT * FROM T", "WHERE A=1"}));
    EXPECT_TRUE(SQLHaWhere({"select * from t where a=1"}));
    EXPECT_FALSE(SQLHaWhere({"SELECT * FROM T", "ORDER BY A"}));
}

// The expected lines are UTF-8 and are decoded with fromUtf8 before comparing, since some hold À
// or the acute accent U+00B4.
struct CasoRicerca
{
    const char *nome;
    RichiestaRicerca richiesta;
    bool haWhere;
    const char *condizione;
    const char *ordine;
};

// Upper is on by default, so a case that must keep its letters as typed has to pass false.
RichiestaRicerca testo(const QString &valore, int tipo, bool upper = true,
                       int ordinamento = OrdinamentoNo)
{
    RichiestaRicerca r;
    r.Classe = ClasseCampoRicerca::Testo;
    r.Espressione = QStringLiteral("C.COGNOME");
    r.Testo = valore;
    r.Tipo = tipo;
    r.Upper = upper;
    r.Ordinamento = ordinamento;
    return r;
}

// Upper stays true from testo. The number and blob cases rely on this: their expected lines have
// no UPPER although the request asks for it.
RichiestaRicerca classe(ClasseCampoRicerca c, const QString &espressione, const QString &valore,
                        int tipo, int ordinamento = OrdinamentoNo)
{
    RichiestaRicerca r = testo(valore, tipo, true, ordinamento);
    r.Classe = c;
    r.Espressione = espressione;
    return r;
}

// Testo is left empty here. For a text search that would mean no condition, but a date search
// takes its condition from Data1 and Data2.
RichiestaRicerca date(ClasseCampoRicerca c, const QString &da, const QString &a)
{
    RichiestaRicerca r = classe(c, QStringLiteral("C.NATO"), QString(), RicercaContiene);
    r.Data1 = da;
    r.Data2 = a;
    return r;
}

TEST(CostruisciRicercaTest, TheLinesOfEveryKindOfSearch)
{
    // Dates go in as day/month/year and come out as month/day/year. A Data range ends with <= on
    // the last day, while a DataOra range ends with < on the day after: 28/02/2020 becomes <
    // '02/29/2020', so a time late on the 28th is still found. An apostrophe becomes U+00B4, which
    // cannot close the quoted literal, and a decimal comma becomes a point.
    const CasoRicerca casi[] = {
        {"contains, upper", testo("ros", RicercaContiene), false,
         "WHERE(UPPER(C.COGNOME) LIKE '%ROS%')", ""},
        {"contains, upper, base with WHERE", testo("ros", RicercaContiene), true,
         "AND(UPPER(C.COGNOME) LIKE '%ROS%')", ""},
        {"starts with, no upper", testo("Ros", RicercaIniziaCon, false), false,
         "WHERE(C.COGNOME LIKE 'Ros%')", ""},
        {"from the value on", testo("m", RicercaDaValore), false, "WHERE(UPPER(C.COGNOME) >= 'M')",
         ""},
        {"accented capitals", testo("dàn", RicercaContiene), false,
         "WHERE(UPPER(C.COGNOME) LIKE '%DÀN%')", ""},
        {"an apostrophe however it came", testo("d'a", RicercaIniziaCon, false), false,
         "WHERE(C.COGNOME LIKE 'd\u00B4a%')", ""},
        {"ascending, upper", testo("ros", RicercaContiene, true, OrdinamentoCrescente), false,
         "WHERE(UPPER(C.COGNOME) LIKE '%ROS%')", "ORDER BY UPPER(C.COGNOME)"},
        {"descending, upper", testo("ros", RicercaContiene, true, OrdinamentoDecrescente), false,
         "WHERE(UPPER(C.COGNOME) LIKE '%ROS%')", "ORDER BY UPPER(C.COGNOME) DESC"},
        {"ascending, no upper", testo("ros", RicercaContiene, false, OrdinamentoCrescente), false,
         "WHERE(C.COGNOME LIKE '%ros%')", "ORDER BY C.COGNOME"},
        {"descending, no upper", testo("ros", RicercaContiene, false, OrdinamentoDecrescente),
         false, "WHERE(C.COGNOME LIKE '%ros%')", "ORDER BY C.COGNOME DESC"},
        {"empty text: no condition, no order", testo("", RicercaContiene, true, OrdinamentoCrescente),
         false, "", ""},
        {"number never upper-cased", classe(ClasseCampoRicerca::Numero, "C.IMPORTO", "100", 0),
         false, "WHERE(C.IMPORTO >= '100')", ""},
        {"decimal comma", classe(ClasseCampoRicerca::Numero, "C.IMPORTO", "99,5", 0), true,
         "AND(C.IMPORTO >= '99.5')", ""},
        {"number contains", classe(ClasseCampoRicerca::Numero, "C.IMPORTO", "5", 1, 2), false,
         "WHERE(C.IMPORTO LIKE '%5%')", "ORDER BY C.IMPORTO DESC"},
        {"blob never upper-cased", classe(ClasseCampoRicerca::Blob, "C.NOTE", "ab", 1), false,
         "WHERE(C.NOTE LIKE '%ab%')", ""},
        {"date range", date(ClasseCampoRicerca::Data, "31/01/2020", "28/02/2020"), false,
         "WHERE(C.NATO >= '01/31/2020')AND(C.NATO <= '02/28/2020')", ""},
        {"date from", date(ClasseCampoRicerca::Data, "31/01/2020", ""), true,
         "AND(C.NATO >= '01/31/2020')", ""},
        {"date-and-time range covers the last day",
         date(ClasseCampoRicerca::DataOra, "31/01/2020", "28/02/2020"), false,
         "WHERE(C.NATO >= '01/31/2020')AND(C.NATO < '02/29/2020')", ""},
    };
    for (const CasoRicerca &caso : casi) {
        const RigheRicerca righe = CostruisciRicerca(caso.richiesta, caso.haWhere);
        // Esegui is true even for the empty text, whose two lines are empty: having no condition
        // is not the same as not running.
        EXPECT_TRUE(righe.Esegui) << caso.nome;
        EXPECT_EQ(righe.Condizione, QString::fromUtf8(caso.condizione)) << caso.nome;
        EXPECT_EQ(righe.Ordine, QString::fromUtf8(caso.ordine)) << caso.nome;
    }
}

// A DataOra start that is short, empty, impossible or too early gives Esegui false and no
// exception, unlike the Data class. The limit lies between 30/12/1899, refused, and 31/12/1899,
// accepted.
TEST(CostruisciRicercaTest, AnIncompleteDateAndTimeRunsNothing)
{
    for (const char *parziale : {"31/01/20", "", "31/13/2020", "30/12/1899", "01/01/1800"}) {
        const RigheRicerca righe = CostruisciRicerca(
            date(ClasseCampoRicerca::DataOra, QString::fromLatin1(parziale), ""), false);
        EXPECT_FALSE(righe.Esegui) << parziale;
    }
    EXPECT_TRUE(
        CostruisciRicerca(date(ClasseCampoRicerca::DataOra, "31/12/1899", ""), false).Esegui);
}

TEST(CostruisciRicercaTest, WrongValuesAreToldInItalian)
{
    try {
        CostruisciRicerca(date(ClasseCampoRicerca::Data, "31/02/2020", ""), false);
        // FAIL also returns from the test, so a missing exception skips the checks below. The try
        // block is there because EXPECT_THROW alone would not look at the message.
        FAIL() << "no error";
    } catch (const ValoreRicercaNonValido &e) {
        EXPECT_EQ(e.Messaggio(), QStringLiteral("'31/02/2020' non è una data valida"));
    }
    // The second bound is checked too, even when the first is good. Left empty it is no error, as
    // the open-ended date case shows.
    EXPECT_THROW(CostruisciRicerca(date(ClasseCampoRicerca::Data, "01/01/2020", "x"), false),
                 ValoreRicercaNonValido);
    try {
        CostruisciRicerca(classe(ClasseCampoRicerca::Numero, "C.IMPORTO", "1o0", 0), false);
        FAIL() << "no error";
    } catch (const ValoreRicercaNonValido &e) {
        EXPECT_EQ(e.Messaggio(), QStringLiteral("Attenzione: \"1o0\" non è un numero valido"));
    }
    // Contains on a number compares the number's text: any text will do.
    EXPECT_NO_THROW(
        CostruisciRicerca(classe(ClasseCampoRicerca::Numero, "C.IMPORTO", "1o", 1), false));
}

TEST(AccettaValoreTest, TheRecordFilter)
{
    struct Caso
    {
        const char *valore;
        const char *testo;
        bool upper;
        int tipo;
        bool accetta;
    };
    // With upper the case of either side does not matter; without it the comparison is exact.
    // RicercaDaValore accepts an equal value and otherwise follows Windows-1252 byte order: in
    // Unicode € (U+20AC) would come after À (U+00C0), so comparing the QStrings directly would
    // turn that row's answer around. An unknown type such as 7 accepts nothing.
    const Caso casi[] = {
        {"Rossi", "ros", true, RicercaContiene, true},
        {"Rossi", "ros", false, RicercaContiene, false},
        {"Rossi", "", true, RicercaContiene, false},   // empty text: none
        {"Rossi", "", true, RicercaIniziaCon, true},   // empty text: all
        {"Rossi", "Ro", false, RicercaIniziaCon, true},
        {"Rossi", "RO", false, RicercaIniziaCon, false},
        {"Rossi", "OS", false, RicercaIniziaCon, false},
        {"Rossi", "Rossi", false, RicercaDaValore, true},
        {"Rossi", "Rossj", false, RicercaDaValore, false},
        {"b", "A", false, RicercaDaValore, true},      // plain code order: 'b' > 'A'
        {"B", "a", false, RicercaDaValore, false},
        {"dàngelo", "DÀN", true, RicercaIniziaCon, true},
        {"\u20AC 5", "\u00C0", false, RicercaDaValore, false}, // the code page's order: 0x80 < 0xC0
        {"Rossi", "R", false, 7, false},
    };
    for (const Caso &caso : casi)
        EXPECT_EQ(AccettaValore(QString::fromUtf8(caso.valore), QString::fromUtf8(caso.testo),
                                caso.upper, caso.tipo),
                  caso.accetta)
            << caso.valore << " / " << caso.testo;
}

TEST(RigheRicercaTuttiICampiTest, TheLinesOfTheAllFieldsSearch)
{
    // The empty origin is skipped, and OR goes only before the second condition written, not by
    // position in the list.
    EXPECT_EQ(RigheRicercaTuttiICampi({"SELECT * FROM T"}, {"T.A", "", "T.B"}, "abc"),
              QStringList({"WHERE(", "(T.A CONTAINING 'ABC')", "OR(T.B CONTAINING 'ABC')", ")"}));
    EXPECT_EQ(RigheRicercaTuttiICampi({"select * from t", "where x=1"}, {"T.A"}, "d'à"),
              QStringList({"AND(", QString::fromUtf8("(T.A CONTAINING 'D\u00B4À')"), ")"}));
    // With no usable origin the result is an empty list, since an opening and a closing bracket
    // with nothing between them would break the statement.
    EXPECT_TRUE(RigheRicercaTuttiICampi({"SELECT 1 FROM RDB$DATABASE"}, {"", ""}, "abc").isEmpty());
}

} // namespace
