// The listing's project file: its text byte for byte against files kept
// beside the tests, and the rules that choose the columns and their widths.
#include "support/FileBytes.h"
#include "support/QtPrinters.h"

#include "grid/print/ProgettoListino.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace korvaf;
using korvaf::test::readBytes;

namespace {

// KORVAF_AGGIORNA_GOLDEN=1 rewrites the kept files from the writer (to be
// read line by line before they are committed).
void confronta(const char *nome, const QList<ColonnaListino> &colonne,
               const OpzioniListino &opzioni)
{
    // The number of columns is worked out here and handed to the writer with the whole list; the
    // writer prints the first ones up to that number.
    const int conteggio = ColonneStampate(colonne, LarghezzaDisponibile(opzioni.OrientamentoPagina),
                                          opzioni.ForzaUltimaColonna);
    const QByteArray scritto = ByteProgettoListino(colonne, conteggio, opzioni);
    const QString file = QStringLiteral(GOLDEN_DIR "/") + QLatin1String(nome);
    // When rewriting, the file is stored first and then read back, so the comparison below holds
    // and the run tells nothing about the writer.
    if (qEnvironmentVariableIntValue("KORVAF_AGGIORNA_GOLDEN") == 1)
        korvaf::test::writeBytes(file, scritto);
    const QByteArray atteso = readBytes(file);
    // A missing or empty kept file ends the comparison with its name. The assertion leaves this
    // function only, and the calling test goes on.
    ASSERT_FALSE(atteso.isEmpty()) << nome;
    EXPECT_EQ(scritto, atteso) << nome;
}

// 17 and 79 mm, together 96 of the 195 of a portrait page, which leaves 99 for a last column that
// is forced to the edge.
const QList<ColonnaListino> kDueColonne = {{"CODICE", "Codice", 64}, {"CITTA", "Città", 300}};

// Columns of a customer list, wider together than a landscape page: the
// first eight take 280 of its 282 mm, the ninth does not fit, the tenth
// is never printed.
const QList<ColonnaListino> kClienti = {
    {"CODICE", "Codice", 64.9},       {"RAGIONESOCIALE", "Ragione sociale", 280},
    {"CITTA", "Città", 160},          {"PROVINCIA", "Prov.", 40},
    {"TELEFONO", "Telefono", 120},    {"EMAIL", "E-mail", 240},
    {"PARTITAIVA", "Partita IVA", 110}, {"CAP", "CAP", 40},
    {"INDIRIZZO", "Indirizzo", 300},  {"NOTE", "Note", 100}};

} // namespace

TEST(ProgettoListino, PortraitWithTwoColumnsThatFit)
{
    OpzioniListino o;
    o.Intestazione1 = "Elenco clienti";
    o.Intestazione2 = "Città: tutte";
    confronta("verticale.lst", kDueColonne, o);
}

// With the last column forced, CITTA grows from 79 mm to the 178 left beside CODICE.
TEST(ProgettoListino, PortraitWithTheLastColumnForcedHeadingCentredAndPageNumbers)
{
    OpzioniListino o;
    o.Intestazione1 = "Elenco clienti";
    o.Intestazione2 = "";
    o.AllineaIntestazione = 1;
    o.NumeraPagine = true;
    o.ForzaUltimaColonna = true;
    o.DimensioneFont = 12;
    confronta("verticale_forzata.lst", kDueColonne, o);
}

// Covers what the two-column files cannot: quotes inside a heading, cut texts, and a column that
// is printed only because it is forced.
TEST(ProgettoListino, LandscapeCutTextsAndTheColumnThatDoesNotFitForced)
{
    OpzioniListino o;
    o.OrientamentoPagina = OrientamentoOrizzontale;
    o.Intestazione1 = "Clienti \"attivi\"";
    o.Intestazione2 = "Stampa del 15/03/2024";
    o.TroncaTesti = true;
    o.ForzaUltimaColonna = true;
    o.DimensioneFont = 8;
    o.NumeraPagine = true;
    confronta("orizzontale.lst", kClienti, o);
    // The first eight columns are 17, 74, 42, 11, 32, 64, 29 and 11 mm, 280 in all. INDIRIZZO
    // would bring them to 359; forcing lets it in with the 2 mm left, and the count stops there,
    // before NOTE.
    EXPECT_EQ(ColonneStampate(kClienti, 282, true), 9);
    EXPECT_EQ(ColonneStampate(kClienti, 282, false), 8);
}

// An empty list still gives a file with content. The next test compares against this same file.
TEST(ProgettoListino, NoVisibleColumn)
{
    confronta("nessuna_colonna.lst", {}, OpzioniListino{});
}

TEST(ProgettoListino, AFirstColumnWiderThanThePage)
{
    // 1000 pixels are 265 mm, more than the 195 of the page. CODICE, 17 mm, would fit by itself
    // but comes second.
    const QList<ColonnaListino> larga = {{"NOTE", "Note", 1000}, {"CODICE", "Codice", 64}};
    OpzioniListino o;
    o.ForzaUltimaColonna = true;
    // Forced: printed alone, cut to the page.
    confronta("prima_colonna_larga.lst", larga, o);
    // Widths in the file are in thousandths of a millimetre, so this is the full 195 mm.
    EXPECT_NE(readBytes(GOLDEN_DIR "/prima_colonna_larga.lst").indexOf("Width=195000\r\n"), -1);
    // Not forced: nothing fits, the file of no column at all.
    o.ForzaUltimaColonna = false;
    // The count stops at the first column that does not fit, even when a later one is narrow
    // enough.
    EXPECT_EQ(ColonneStampate(larga, 195, false), 0);
    // The list still has two columns but the count is 0, and the bytes equal those of an empty
    // list: columns beyond the count leave no trace in the file.
    EXPECT_EQ(ByteProgettoListino(larga, 0, o), readBytes(GOLDEN_DIR "/nessuna_colonna.lst"));
}

TEST(ProgettoListino, TheTextFormOfTheFile)
{
    OpzioniListino o;
    o.Intestazione2 = "Città";
    const QByteArray testo = ByteProgettoListino(kDueColonne, 2, o);
    // Windows-1252, each line ended by CR LF, the last one too; no lone LF.
    EXPECT_TRUE(testo.startsWith("[List description]\r\n[Description]\r\n Text=? (default)\r\n"));
    EXPECT_TRUE(testo.endsWith("[Parameters]\r\n [@Parameters]\r\n  {\r\n  [Parameters]\r\n"
                               "   {\r\n   }\r\n  }\r\n"));
    // A line feed without its carriage return would make the first count larger than the second.
    EXPECT_EQ(testo.count("\n"), testo.count("\r\n"));
    // The "à" is the single byte E0 of Windows-1252; in UTF-8 it would be two bytes.
    EXPECT_NE(testo.indexOf("\r\n\tText=\"Citt\xe0\"\r\n"), -1); // the heading, depth 4
    // The indent is one tab for every four levels and a space for each one left over: 4 is one
    // tab, 9 is two tabs and a space.
    EXPECT_NE(testo.indexOf("\t\t Text=\"Citt\xe0\"\r\n"), -1); // the caption, depth 9
    // Depth 12 is three tabs: the lines of a column's frame.
    EXPECT_NE(testo.indexOf("\r\n\t\t\tColor=RGB(0,0,0)\r\n"), -1);
    // Portrait and landscape differ only in the values of the orientation.
    OpzioniListino orizzontale = o;
    // A copy of the same options, so the orientation is the one thing that differs between the two
    // texts.
    orizzontale.OrientamentoPagina = OrientamentoOrizzontale;
    const QList<QByteArray> v = testo.split('\n');
    const QList<QByteArray> h = ByteProgettoListino(kDueColonne, 2, orizzontale).split('\n');
    // The loop indexes both lists with one counter, so equal lengths are required first.
    ASSERT_EQ(v.size(), h.size());
    QList<QByteArray> diverse;
    for (int i = 0; i < v.size(); ++i) {
        if (v[i] != h[i])
            diverse << v[i].trimmed() + " | " + h[i].trimmed();
    }
    // The pairs stand in the order of the file, portrait on the left. The landscape frame is
    // 282600 wide, while the columns share the whole 282 mm given by LarghezzaDisponibile.
    const QList<QByteArray> attese = {
        "xSize=210000 | xSize=296900", "ySize=296900 | ySize=210000",
        "P1.xSize=210000 | P1.xSize=296900", "P1.ySize=296900 | P1.ySize=210000",
        "P2.xSize=210000 | P2.xSize=296900", "P2.ySize=296900 | P2.ySize=210000",
        "P1.xPaperSize=210000 | P1.xPaperSize=296900", "P1.yPaperSize=296900 | P1.yPaperSize=210000",
        "P2.xPaperSize=210000 | P2.xPaperSize=296900", "P2.yPaperSize=296900 | P2.yPaperSize=210000",
        "Orientation=1 | Orientation=2", "P1.Orientation=1 | P1.Orientation=2",
        "P2.Orientation=1 | P2.Orientation=2",
        "DefaultSize.Objecttype6=(0,0,195000,257600) | DefaultSize.Objecttype6=(0,0,282600,173200)",
        "LinkTest=-27934 | LinkTest=-17025", "Position/Width=195000 | Position/Width=282600",
        "Position/Height=257600 | Position/Height=173200", "Align=1 | Align=0",
        "Align=1 | Align=0", "LinkTest=-13081 | LinkTest=-21085",
        "Position/Width=194900 | Position/Width=282500", "LinkTest=-29119 | LinkTest=-19101",
        "Position/Left=125300 | Position/Left=213300", "Position/Top=282500 | Position/Top=197500"};
    EXPECT_EQ(diverse, attese);
}

// Pixels lose their fraction first, then are divided by 3.7795 and rounded to the nearest
// millimetre. So 64.9 counts as 64, which is 16.93 and gives 17, and a column of 1 pixel ends at
// 0.
TEST(ProgettoListino, ColumnWidthsInMillimetres)
{
    const struct
    {
        double pixel;
        int mm;
    } casi[] = {
        {64, 17},     // 16.93
        {300, 79},    // 79.38
        {64.9, 17},   // truncated to 64 pixels first
        {0, 0},       {3, 1},       // 0.79
        {1, 0},       // 0.26
        // 3.7795 * 2.5 = 9.44875: 9 pixels are 2.38 mm, 10 are 2.65 mm.
        {9, 2},       {10, 3},
        {1000, 265},  // 264.58
    };
    for (const auto &c : casi)
        EXPECT_EQ(LarghezzaColonnaMm(c.pixel), c.mm) << c.pixel;
    EXPECT_EQ(LarghezzaDisponibile(OrientamentoVerticale), 195);
    EXPECT_EQ(LarghezzaDisponibile(OrientamentoOrizzontale), 282);
    // Any text other than the portrait one is measured as landscape.
    EXPECT_EQ(LarghezzaDisponibile("qualsiasi"), 282);
}

TEST(ProgettoListino, WhichColumnsArePrinted)
{
    // Makes columns that differ in width alone, since the count depends on nothing else.
    auto colonne = [](std::initializer_list<double> pixel) {
        QList<ColonnaListino> c;
        for (double p : pixel)
            c << ColonnaListino{"F", "F", p};
        return c;
    };
    // 17 + 79 = 96 of 195.
    EXPECT_EQ(ColonneStampate(colonne({64, 300}), 195, false), 2);
    EXPECT_EQ(ColonneStampate(colonne({64, 300}), 195, true), 2);
    // 79 + 79 fit (158), the third (237) does not; the fourth never counts.
    EXPECT_EQ(ColonneStampate(colonne({300, 300, 300, 10}), 195, false), 2);
    // Forcing adds just the first column that does not fit: two take 158 mm, and the third is let
    // in with the 37 left.
    EXPECT_EQ(ColonneStampate(colonne({300, 300, 300, 10}), 195, true), 3);
    // Exactly the width of the page fits.
    EXPECT_EQ(ColonneStampate(colonne({737}), 195, false), 1); // 195.0
    // There is no last column to force in an empty list.
    EXPECT_EQ(ColonneStampate({}, 195, true), 0);
}

TEST(ProgettoListino, TheColumnsOfTheTwoColumnExample)
{
    // Collects the column widths in file order. Lines such as "Position/Width=" do not begin with
    // "Width=" and stay out. Widths of 0 are dropped too, so a column left without room has to be
    // looked for in another way, as at the end of this test.
    auto larghezze = [](const QByteArray &testo) {
        QList<QByteArray> w;
        for (const QByteArray &riga : testo.split('\n')) {
            const QByteArray r = riga.trimmed();
            if (r.startsWith("Width=") && r != "Width=0")
                w << r;
        }
        return w;
    };
    // Takes the LineWrap lines at depth 9 only, two tabs and a space, where the texts of the cells
    // are; those at other depths are ignored.
    auto aCapo = [](const QByteArray &testo) {
        QList<QByteArray> w;
        for (const QByteArray &riga : testo.split('\n')) {
            if (riga.startsWith("\t\t ") && riga.trimmed().startsWith("LineWrap="))
                w << riga.trimmed();
        }
        return w;
    };
    OpzioniListino o;
    QByteArray t = ByteProgettoListino(kDueColonne, 2, o);
    // The pair of widths comes twice, so each column has two cells in the file, and a change of
    // width must reach both.
    EXPECT_EQ(larghezze(t), (QList<QByteArray>{"Width=17000", "Width=79000", "Width=17000",
                                                "Width=79000"}));
    EXPECT_EQ(aCapo(t), (QList<QByteArray>(4, "LineWrap=1")));
    o.TroncaTesti = true;
    t = ByteProgettoListino(kDueColonne, 2, o);
    EXPECT_EQ(aCapo(t), (QList<QByteArray>(4, "LineWrap=0")));
    // Switched off again, so that a LineWrap=0 found below can come from the forced column alone.
    o.TroncaTesti = false;
    o.ForzaUltimaColonna = true;
    t = ByteProgettoListino(kDueColonne, 2, o);
    // The last column takes what the first leaves: 195 - 17 = 178 mm, instead of its own 79.
    EXPECT_EQ(larghezze(t), (QList<QByteArray>{"Width=17000", "Width=178000", "Width=17000",
                                                "Width=178000"}));
    // A forced last column has its text cut even when texts are otherwise wrapped.
    EXPECT_EQ(aCapo(t), (QList<QByteArray>{"LineWrap=1", "LineWrap=0", "LineWrap=1",
                                            "LineWrap=0"}));
    // Columns that fill the page exactly leave the forced one no room.
    const QList<ColonnaListino> piene = {{"A", "A", 737}, {"B", "B", 64}};
    // 737 pixels are 195 mm, the whole page, so B does not fit and is counted because it is
    // forced. Its width is then 195 - 195 = 0.
    EXPECT_EQ(ColonneStampate(piene, 195, true), 2);
    t = ByteProgettoListino(piene, 2, o);
    EXPECT_NE(t.indexOf("\t\t Width=195000\r\n"), -1);
    EXPECT_NE(t.indexOf("\t\t Width=0\r\n"), -1);
}
