// The list projects of the query's prints: compared byte for byte with the
// files kept beside this test, and line by line where a case turns on one.
#include "memdata/MemoryData.h"
#include "platform/dataset/Field.h"
#include "query/ColumnCodes.h"
#include "query/print/ProgettoLST.h"

#include "support/CaseName.h"
#include "support/FileBytes.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace korvaf;

namespace {

// PROGETTI_ATTESI_DIR must expand to a string literal, because QStringLiteral takes nothing else;
// the build has to define it.
QString cartellaAttesi()
{
    return QStringLiteral(PROGETTI_ATTESI_DIR);
}

// The defaults describe a plain column: number kind 0, no total, no decimals. Larghezza is in
// characters, not millimetres. A width of 3 or more prints at 2 mm per character, so 14 becomes
// Width=28000.
CampoProgetto campo(const char *Nome, int Larghezza, TFieldType Tipo, int TipoNumero = 0, bool Totale = false,
                    int Decimali = 0)
{
    CampoProgetto c;
    c.Nome = QString::fromUtf8(Nome);
    c.Larghezza = Larghezza;
    c.Tipo = Tipo;
    c.TipoNumero = TipoNumero;
    c.Totale = Totale;
    c.Decimali = Decimali;
    return c;
}

// Starting point that the cases alter. Campi holds every field and Griglia the ones shown in the
// grid. They are separate lists, so a case that replaces Campi has to assign Griglia again or the
// project would still see the old grid columns.
DatiProgettoAvanzato ordini()
{
    DatiProgettoAvanzato d;
    d.Campi = {campo("CODICE", 6, ftInteger), campo("CLIENTE", 12, ftString),
               campo("TOTALE", 12, ftBCD, 1, true, 2)};
    d.Griglia = d.Campi;
    return d;
}

// One kept project. The lines come from a function so that they, and any QFont they need, are
// built when the test runs and not while the static table is being initialised.
struct CasoProgetto
{
    // Also the base name of the expected file: "verticale" is compared with verticale.lst.
    // Renaming a case means renaming its file.
    const char *name;
    std::function<QStringList()> righe;
};

// Cambia receives a fresh copy of the sample orders each time, so no case sees the changes of
// another.
QStringList avanzato(const std::function<void(DatiProgettoAvanzato &)> &Cambia)
{
    DatiProgettoAvanzato d = ordini();
    Cambia(d);
    return CreaFileLSTAvanzato(d);
}

// The cases up to the last start from ordini() and change one aspect of it. "standard" goes
// through CreaFileLSTStandard, which takes a font and no columns.
const CasoProgetto kCasi[] = {
    {"verticale", [] { return avanzato([](DatiProgettoAvanzato &) {}); }},
    {"orizzontale", [] { return avanzato([](DatiProgettoAvanzato &d) { d.Orizzontale = true; }); }},
    {"senza_numeri_pagina", [] { return avanzato([](DatiProgettoAvanzato &d) { d.NumeraPagine = false; }); }},
    {"un_record",
     [] {
         return avanzato([](DatiProgettoAvanzato &d) {
             d.VistaUnRecord = true;
             d.Campi = {campo("NomeCampo", 40, ftString), campo("Dato", 45, ftString)};
             d.Griglia = d.Campi;
         });
     }},
    {"dieci_colonne",
     [] {
         return avanzato([](DatiProgettoAvanzato &d) {
             d.Campi.clear();
             // Ten columns of 10 characters want 10 x 20 = 200 mm, more than the portrait page
             // gives, so the kept file also covers a column being left out.
             for (int i = 1; i <= 10; ++i) {
                 d.Campi << campo("C", 10, ftInteger, 0, true);
                 d.Campi.last().Nome += QString::number(i);
             }
             d.Griglia = d.Campi;
         });
     }},
    {"larghezze_1_e_2",
     [] {
         return avanzato([](DatiProgettoAvanzato &d) {
             // Both widths are below 3 and therefore take the fixed 20 mm instead of 2 and 4 mm.
             d.Campi = {campo("A", 1, ftString), campo("BB", 2, ftSmallint, 2)};
             d.Griglia = d.Campi;
         });
     }},
    {"double_tipo_1",
     [] {
         return avanzato([](DatiProgettoAvanzato &d) {
             d.Campi = {campo("CLIENTE", 20, ftString), campo("IMPORTO", 14, ftFloat, 1, true)};
             d.Griglia = d.Campi;
         });
     }},
    {"numeric_3_decimali",
     [] {
         return avanzato([](DatiProgettoAvanzato &d) {
             // Number kind 0 with three decimals, next to a memo column with MemoEstesi switched
             // on.
             d.Campi = {campo("QUANTITA", 12, ftBCD, 0, true, 3), campo("NOTE", 30, ftMemo)};
             d.MemoEstesi = true;
             d.Griglia = d.Campi;
         });
     }},
    {"courier_grassetto_corsivo",
     [] {
         return avanzato([](DatiProgettoAvanzato &d) {
             d.Font = QFont(QStringLiteral("Courier New"), 9, QFont::Bold, true);
         });
     }},
    {"standard", [] { return CreaFileLSTStandard(QFont(QStringLiteral("Courier New"), 8)); }},
};

class Progetti : public ::testing::TestWithParam<CasoProgetto>
{
};

// Compares the finished bytes, not the list of lines, so the encoding and the line ends are part
// of what must match.
TEST_P(Progetti, MatchTheKeptFileByteForByte)
{
    const QByteArray fatto = ByteProgettoLST(GetParam().righe());
    const QString file = QDir(cartellaAttesi()).filePath(QString::fromUtf8(GetParam().name) + QStringLiteral(".lst"));
    const QByteArray atteso = test::readBytes(file);
    // Stops here with the path when nothing was read; going on would only report a difference
    // against one empty line.
    ASSERT_FALSE(atteso.isEmpty()) << file.toStdString();
    const QList<QByteArray> a = atteso.split('\n');
    const QList<QByteArray> f = fatto.split('\n');
    // Walks the lines both sides have and stops at the first that differs, giving its number
    // counted from 1. The split is on LF alone, so a CR stays at the end of its line and a wrong
    // line end shows up here too. The size check after the loop catches a file that is merely
    // longer or shorter.
    for (qsizetype i = 0; i < std::min(a.size(), f.size()); ++i)
        ASSERT_EQ(f.at(i), a.at(i)) << "line " << i + 1;
    EXPECT_EQ(f.size(), a.size());
    EXPECT_EQ(fatto, atteso);
}

INSTANTIATE_TEST_SUITE_P(Casi, Progetti, ::testing::ValuesIn(kCasi), test::caseName<CasoProgetto>);

// Lines between the line equal to Da and the next "  }".
QStringList blocco(const QStringList &Righe, const QString &Da)
{
    // Matches whole lines, so " [Columns]" does not stop at " [Columns1]". A missing block gives
    // an empty list, which lets callers count zero columns.
    const qsizetype i = Righe.indexOf(Da);
    if (i < 0)
        return {};
    const qsizetype fine = Righe.indexOf(QStringLiteral("  }"), i);
    return Righe.mid(i + 2, fine - i - 2);
}

TEST(ProgettoLST, LandscapeTurnsThePageAndTheList)
{
    DatiProgettoAvanzato d = ordini();
    d.Orizzontale = true;
    const QStringList r = CreaFileLSTAvanzato(d);
    // contains() wants the complete line, leading space included. The list runs from 11600 to
    // 269400, about 258 mm, which is why landscape holds 240 mm of columns but not 260.
    for (const char *riga : {" xSize=296300", " ySize=210000", " Orientation=2", " P2.Orientation=2",
                             " Rect=(11600,27400,269400,193600)", " Rect=(242500,196700,269400,204100)"})
        EXPECT_TRUE(r.contains(QString::fromUtf8(riga))) << riga;
}

// A column wider than the room left is skipped and named; the narrower
// columns after it are still placed, on either page.
TEST(ProgettoLST, AWideColumnKeepsNoOtherOut)
{
    for (const bool orizzontale : {false, true}) {
        DatiProgettoAvanzato d;
        d.Orizzontale = orizzontale;
        // The widths come to 20, 400 and 28 mm. NOTE is too wide for either orientation, while the
        // other two need only 48 mm together.
        d.Campi << campo("NUMERO", 10, ftInteger, 0, true) << campo("NOTE", 200, ftString, 0, true)
                << campo("TOTALE", 14, ftBCD, 0, true, 2);
        d.Griglia = d.Campi;
        EXPECT_EQ(ColonneEscluseLST(d), QStringList{"NOTE"}) << orizzontale;
        const QStringList r = CreaFileLSTAvanzato(d);
        for (const char *b : {" [Columns]", " [Columns1]", " [HeaderColumns]"}) {
            const QStringList righe = blocco(r, QString::fromUtf8(b));
            // Counts the columns of the block whatever their width; the two checks after it tell
            // which ones they are. 28000 is TOTALE, placed although it follows the column left
            // out, and 400000 would be NOTE.
            EXPECT_EQ(righe.filter(QStringLiteral("  ,Width=")).size(), 2) << b;
            EXPECT_EQ(righe.filter(QStringLiteral("  ,Width=28000,")).size(), 1) << b;
            EXPECT_TRUE(righe.filter(QStringLiteral("  ,Width=400000,")).isEmpty()) << b;
        }
        EXPECT_TRUE(AvvisoColonneEscluse(d).startsWith("Attenzione: la colonna NOTE non entra nella larghezza della "
                                                       "pagina"));
    }
    // Ten narrow columns after the wide one: as many as the page holds.
    DatiProgettoAvanzato d;
    d.Campi << campo("NOTE", 200, ftString, 0, true);
    for (int i = 1; i <= 10; ++i) {
        // The byte array has to outlive the call, since campo takes a bare pointer; it copies the
        // text into a QString before returning.
        const QByteArray nome = "C" + QByteArray::number(i);
        d.Campi << campo(nome.constData(), 10, ftInteger, 0, true);
    }
    d.Griglia = d.Campi;
    // C1 to C9 fill 9 x 20 = 180 mm and C10 would bring the sum to 200. NOTE adds nothing to the
    // sum because it was not placed. Names are returned in column order.
    EXPECT_EQ(ColonneEscluseLST(d), (QStringList{"NOTE", "C10"}));
}

TEST(ProgettoLST, TheTenthColumnOfWidthTenIsLeftOutOfEveryBlock)
{
    DatiProgettoAvanzato d;
    for (int i = 1; i <= 10; ++i)
        d.Campi << campo("C", 10, ftInteger, 0, true);
    d.Griglia = d.Campi;
    const QStringList r = CreaFileLSTAvanzato(d);
    for (const char *b : {" [Columns]", " [Columns1]", " [HeaderColumns]"}) {
        const QStringList righe = blocco(r, QString::fromUtf8(b));
        // The comma after the number keeps the filter from matching a longer width that starts
        // with the same digits.
        EXPECT_EQ(righe.filter(QStringLiteral("  ,Width=20000,")).size(), 9) << b;
        // The frames follow the grid's columns, all ten of them.
        EXPECT_EQ(righe.filter(QStringLiteral("  Frame")).size(), 10) << b;
    }
}

TEST(ProgettoLST, ExpressionsAndTheTotalsFont)
{
    DatiProgettoAvanzato d;
    d.Campi = {campo("IMPORTO", 14, ftFloat, 1, true)};
    d.Griglia = d.Campi;
    d.Font = QFont(QStringLiteral("Courier New"), 9, QFont::Bold, true);
    const QStringList r = CreaFileLSTAvanzato(d);
    // The character that opens and closes each Text value. It is U+00A8 in memory and the single
    // byte A8 once the file is written.
    const QString q(QChar(0xA8));
    // The detail column names the field directly and carries no font of its own, while the totals
    // column reads Totale.IMPORTO and has a Font entry. Both use the same number mask.
    EXPECT_EQ(blocco(r, QStringLiteral(" [Columns]")).first(),
              "  ,Width=28000,Align=2,Separator=TRUE,SepWidth=0,Expression=TRUE,Space=(1000,500,1000,500),bRTF=FALSE,Text="
                  + q + "Fstr$(IMPORTO,\"---,---,---,--&.##\",1)" + q);
    EXPECT_EQ(blocco(r, QStringLiteral(" [Columns1]")).first(),
              "  ,Width=28000,Align=2,Separator=TRUE,SepWidth=0,Expression=TRUE, Font={(0,0,0),9,-11,0,0,0,700,255,0,0,"
              "0,3,2,1,34,Courier New},Space=(1000,500,1000,500),bRTF=FALSE,Text="
                  + q + "Fstr$(Totale.IMPORTO,\"---,---,---,--&.##\",1)" + q);
    // The same QFont is written differently outside the column: -16 instead of -11, and zeros
    // where the totals column has 3,2,1,34. The two strings cannot be shared.
    EXPECT_TRUE(r.contains(QStringLiteral(" Font={(0,0,0),9,-16,0,0,0,700,255,0,0,0,0,0,0,0,Courier New}")));
}

TEST(ProgettoLST, OneRecordViewHasNoTotalsBlockAndNoPageNumberWhenOff)
{
    DatiProgettoAvanzato d = ordini();
    // Two switches are tested at once: the one-record view removes the [Columns1] block, and
    // NumeraPagine removes the page number text.
    d.VistaUnRecord = true;
    d.NumeraPagine = false;
    const QStringList r = CreaFileLSTAvanzato(d);
    EXPECT_FALSE(r.contains(QStringLiteral(" [Columns1]")));
    EXPECT_EQ(r.count(QStringLiteral(" ObjectName=Testo")), 2);
    EXPECT_TRUE(r.filter(QStringLiteral("Pagina n")).isEmpty());
}

// Answers wider than the page: which visible columns the advanced project
// leaves out, and what the user is told of them.
struct CasoEscluse
{
    const char *name;
    QList<CampoProgetto> campi;
    bool orizzontale;
    // In column order, because the test compares the lists as they are and builds the plural
    // message from this order.
    QStringList escluse;
    const char *consiglio; // the line that says what makes room ("" when none is left out)
};

// Takes the field by value, so it can wrap a campo(...) call inside the table.
CampoProgetto nascosto(CampoProgetto c)
{
    c.Visibile = false;
    return c;
}

// Sums are in millimetres, 2 per character and 20 for widths below 3. Portrait must stay below
// 182: A 82 + B 100 reaches it, so B is out. With three columns at 180, D (60) does not fit and
// neither does E, whose width 2 counts as 20. In landscape D brings the sum to 240 and fits, but E
// would make 260. In the last case A and B already take 240, leaving no room for 40 more.
const CasoEscluse kCasiEscluse[] = {
    // The orders of 2024 totalled per customer, with the customer's name:
    // 20 + 28 mm of code and total leave no room for 160 mm of name.
    {"nome_cliente_in_verticale",
     {campo("CODICECLIENTE", 10, ftString), campo("TOTALE2024", 14, ftBCD, 1, true, 2),
      campo("RAGIONESOCIALE", 80, ftString)},
     false,
     {"RAGIONESOCIALE"},
     "Con \"Stampa Orizzontale\" entrano tutte le colonne."},
    {"nome_cliente_in_orizzontale",
     {campo("CODICECLIENTE", 10, ftString), campo("TOTALE2024", 14, ftBCD, 1, true, 2),
      campo("RAGIONESOCIALE", 80, ftString)},
     true,
     {},
     ""},
    // A hidden field takes no room.
    {"nascosto_non_conta",
     {campo("CODICE", 10, ftString), nascosto(campo("INDIRIZZO", 80, ftString)), campo("CITTA", 40, ftString)},
     false,
     {},
     ""},
    // Columns that reach the width exactly are out: the sum must stay below.
    {"esattamente_al_limite", {campo("A", 41, ftString), campo("B", 50, ftString)}, false, {"B"},
     "Con \"Stampa Orizzontale\" entrano tutte le colonne."},
    // After the first column out, a narrow one is out as well; the landscape
    // page holds one more.
    {"dopo_la_prima_esclusa",
     {campo("A", 30, ftString), campo("B", 30, ftString), campo("C", 30, ftString), campo("D", 30, ftString),
      campo("E", 2, ftString)},
     false,
     {"D", "E"},
     "Con \"Stampa Orizzontale\" ne entrano di più; per le altre nascondere alcune colonne della risposta (F3)."},
    // Wider than any page: only hiding columns helps.
    {"troppo_larga_per_ogni_pagina", {campo("CODICE", 10, ftString), campo("NOTE", 200, ftString)}, false, {"NOTE"},
     "Per farla entrare nascondere alcune colonne della risposta (F3)."},
    {"orizzontale_piena",
     {campo("A", 60, ftString), campo("B", 60, ftString), campo("C", 20, ftString), campo("D", 20, ftString)},
     true,
     {"C", "D"},
     "Per farle entrare nascondere alcune colonne della risposta (F3)."},
};

class ColonneEscluse : public ::testing::TestWithParam<CasoEscluse>
{
};

TEST_P(ColonneEscluse, AreNamedToTheUserAndLeftOutOfEveryBlock)
{
    const CasoEscluse &c = GetParam();
    DatiProgettoAvanzato d;
    d.Campi = c.campi;
    // Campi keeps the hidden fields and Griglia gets only the visible ones, in the same order, as
    // DatiProgettoDaDataset does for a real dataset.
    for (const CampoProgetto &f : d.Campi)
        if (f.Visibile)
            d.Griglia << f;
    d.Orizzontale = c.orizzontale;
    EXPECT_EQ(ColonneEscluseLST(d), c.escluse);

    // The project prints exactly the visible columns not named.
    const QStringList r = CreaFileLSTAvanzato(d);
    const QString q(QChar(0xA8));
    QStringList stampate;
    // Cuts the heading out of the line: first everything after the opening mark and quote, then up
    // to the next quote. A line ending in Text=¨"CODICE"¨ gives CODICE.
    for (const QString &riga : blocco(r, QStringLiteral(" [HeaderColumns]")).filter(QStringLiteral("  ,Width=")))
        stampate << riga.section(q + QLatin1Char('"'), 1).section(QLatin1Char('"'), 0, 0);
    QStringList attese;
    for (const CampoProgetto &f : c.campi)
        if (f.Visibile && !c.escluse.contains(f.Nome))
            attese << f.Nome;
    EXPECT_EQ(stampate, attese);
    // Only the number is compared here, since the detail block holds field expressions and not
    // quoted headings.
    EXPECT_EQ(blocco(r, QStringLiteral(" [Columns]")).filter(QStringLiteral("  ,Width=")).size(), attese.size());

    const QString avviso = AvvisoColonneEscluse(d);
    // An empty message is the sign that nothing is left out, and there are then no lines to take
    // apart.
    if (c.escluse.isEmpty()) {
        EXPECT_TRUE(avviso.isEmpty()) << avviso.toStdString();
        return;
    }
    const QStringList righe = avviso.split(QLatin1Char('\n'));
    ASSERT_EQ(righe.size(), 3) << avviso.toStdString();
    const QString pagina = c.orizzontale ? QStringLiteral("orizzontale") : QStringLiteral("verticale");
    if (c.escluse.size() == 1) {
        EXPECT_EQ(righe.at(0), QStringLiteral("Attenzione: la colonna %1 non entra nella larghezza della pagina %2 e "
                                              "non sarà stampata.")
                                   .arg(c.escluse.first(), pagina));
        EXPECT_EQ(righe.at(2), QStringLiteral("Stampo comunque senza questa colonna?"));
    } else {
        // The last name is joined with "e" and those before it with commas: D and E read "D e E",
        // three names would read "A, B e C". All values go into a single arg() call, so a %
        // sequence inside a column name is not replaced in turn.
        EXPECT_EQ(righe.at(0), QStringLiteral("Attenzione: le colonne %1 e %2 non entrano nella larghezza della pagina "
                                              "%3 e non saranno stampate.")
                                   .arg(c.escluse.mid(0, c.escluse.size() - 1).join(QStringLiteral(", ")),
                                        c.escluse.last(), pagina));
        EXPECT_EQ(righe.at(2), QStringLiteral("Stampo comunque senza queste colonne?"));
    }
    EXPECT_EQ(righe.at(1), QString::fromUtf8(c.consiglio));
}

INSTANTIATE_TEST_SUITE_P(Casi, ColonneEscluse, ::testing::ValuesIn(kCasiEscluse), test::caseName<CasoEscluse>);

// dettaglio is the expression expected for a field named X; an empty text means that no expression
// is produced.
struct CasoMaschera
{
    const char *name;
    TFieldType tipo;
    int tipoNumero;
    int decimali;
    const char *dettaglio;
};

class Maschere : public ::testing::TestWithParam<CasoMaschera>
{
};

TEST_P(Maschere, FollowTheNumberKindAndType)
{
    const CasoMaschera &c = GetParam();
    EXPECT_EQ(FormattazioneCampoReportLSTAvanzato(campo("X", 10, c.tipo, c.tipoNumero, false, c.decimali),
                                                  QStringLiteral("DETTAGLI")),
              QString::fromUtf8(c.dettaglio));
}

// For numeric types the number kind decides. Kind 1 gives two decimals in the mask even for an
// integer, kind 2 gives none even when the field has 2, and kind 0 prints the bare name whatever
// the decimals. A string stays bare even with kind 1, and kind 3 yields an empty expression.
INSTANTIATE_TEST_SUITE_P(
    Casi, Maschere,
    ::testing::Values(CasoMaschera{"testo", ftString, 1, 0, "X"},
                      CasoMaschera{"tipo1", ftInteger, 1, 0, "Fstr$(X,\"---,---,---,--&.##\",1)"},
                      CasoMaschera{"tipo2", ftBCD, 2, 2, "Fstr$(X,\"---,---,---,---\",1)"},
                      CasoMaschera{"double0", ftFloat, 0, 0, "X"},
                      CasoMaschera{"bcd3", ftBCD, 0, 3, "X"},
                      CasoMaschera{"bcd0", ftBCD, 0, 0, "X"},
                      CasoMaschera{"bcd8", ftBCD, 0, 8, "X"},
                      CasoMaschera{"intero0", ftInteger, 0, 0, "X"},
                      CasoMaschera{"valuta0", ftCurrency, 0, 0, "X"},
                      CasoMaschera{"altro", ftInteger, 3, 0, ""}),
    test::caseName<CasoMaschera>);

// From 3 upwards the result is the width times 2000, as text. The rule is not monotonic: 3
// characters give 6 mm, less than the 20 mm given to 1 or 2.
TEST(ProgettoLST, WidthsBelowThreeTakeTwentyMillimetres)
{
    EXPECT_EQ(LarghezzaColonnaLST(1), "20000");
    EXPECT_EQ(LarghezzaColonnaLST(2), "20000");
    EXPECT_EQ(LarghezzaColonnaLST(3), "6000");
    EXPECT_EQ(LarghezzaColonnaLST(10), "20000");
}

TEST(ProgettoLST, FileIsCrLfWindows1252WithTheQuoteByte)
{
    test::TempDir dir;
    const QString file = dir.file("Report/sotto/DEZ.lst");
    // Neither Report nor sotto exists yet, so the write has to create both levels. An empty return
    // value means success.
    ASSERT_EQ(ScriviProgettoLST(file, CreaFileLSTAvanzato(ordini())), QString());
    const QByteArray b = test::readBytes(file);
    EXPECT_TRUE(b.startsWith("[List description]\r\n[Description]\r\n Text=Report\r\n"));
    EXPECT_TRUE(b.contains("Text=\xa8Titolo\xa8\r\n"));
    EXPECT_TRUE(b.contains("\"Pagina n\xb0 \"+str$(Page(),2,0)\xa8\r\n"));
    // UTF-8 would write the text mark as C2 A8 and the degree sign as C2 B0. With no C2 byte
    // anywhere, both went out as single bytes.
    EXPECT_FALSE(b.contains("\xc2"));
    // Every CR LF pair contains one LF, so equal counts prove that no LF stands alone.
    EXPECT_EQ(b.count("\n"), b.count("\r\n"));
    // Nothing else is left in the folder.
    EXPECT_EQ(QDir(dir.file("Report/sotto")).entryList(QDir::Files), QStringList{"DEZ.lst"});
}

TEST(ProgettoLST, AFileThatCannotBeWrittenIsToldAndLeavesNothing)
{
    // The two failures need different obstacles, as each must be reported with its own message: a
    // folder where the file should go, then a file where the folder should go.
    test::TempDir dir;
    // A folder in the place of the file.
    ASSERT_TRUE(QDir().mkpath(dir.file("Report/DEZ.lst")));
    const QString messaggio = ScriviProgettoLST(dir.file("Report/DEZ.lst"), CreaFileLSTStandard(QFont()));
    EXPECT_TRUE(messaggio.startsWith("Attenzione: impossibile scrivere il report")) << messaggio.toStdString();
    // QDir::Files leaves out the folder DEZ.lst itself, so an empty list shows that no partial
    // file remained beside it.
    EXPECT_EQ(QDir(dir.file("Report")).entryList(QDir::Files), QStringList());
    // A file in the place of the folder.
    QFile blocco(dir.file("Bloccato"));
    // Opening for writing is enough to create the file; it is closed again before its path is used
    // as a folder.
    ASSERT_TRUE(blocco.open(QIODevice::WriteOnly));
    blocco.close();
    const QString cartella = ScriviProgettoLST(dir.file("Bloccato/DEZ.lst"), CreaFileLSTStandard(QFont()));
    EXPECT_TRUE(cartella.startsWith("Attenzione: impossibile creare la cartella")) << cartella.toStdString();
}

TEST(ProgettoLST, FoldersAndFilesAreFoundIgnoringCase)
{
    test::TempDir dir;
    ASSERT_TRUE(QDir().mkpath(dir.file("REPORT")));
    QFile f(dir.file("REPORT/Vendite.LST"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // Each part of the path is matched separately. Here both take the spelling found on disk; next
    // the folder is found but the file is new and keeps the requested name; last, nothing matches
    // and the path stays as given.
    EXPECT_EQ(PercorsoIgnorandoMaiuscole(dir.path(), {"report", "vendite.lst"}), dir.file("REPORT/Vendite.LST"));
    EXPECT_EQ(PercorsoIgnorandoMaiuscole(dir.path(), {"Report", "nuovo.lst"}), dir.file("REPORT/nuovo.lst"));
    EXPECT_EQ(PercorsoIgnorandoMaiuscole(dir.path(), {"Altro", "a.lst"}), dir.file("Altro/a.lst"));
}

TEST(ProgettoLST, ColumnsOfADatasetFollowTheGridOrder)
{
    TMemoryData dati;
    dati.FieldDefs().Add(QStringLiteral("A"), ftInteger);
    dati.FieldDefs().Add(QStringLiteral("B"), ftString, 10);
    dati.FieldDefs().Add(QStringLiteral("C"), ftBCD, 3);
    dati.Open();
    // Moves C to the front, so position 0 in the column codes set below means C and not A, the
    // first field defined.
    dati.FieldByName(QStringLiteral("C"))->SetIndex(0);
    // Fields in display order: C, A, B.
    dati.FieldByName(QStringLiteral("B"))->SetVisible(false);
    CodiciColonne codici;
    codici.ImpostaTotale(0, true);
    // The kind is stored as text, "2", and comes back as the number 2 in TipoNumero.
    codici.AggTipoRaggruppamento(0, QStringLiteral("2"));
    const DatiProgettoAvanzato d = DatiProgettoDaDataset(dati, codici, false);
    ASSERT_EQ(d.Campi.size(), 3);
    EXPECT_EQ(d.Campi.at(0).Nome, "C");
    EXPECT_TRUE(d.Campi.at(0).Totale);
    EXPECT_EQ(d.Campi.at(0).TipoNumero, 2);
    // Taken from the size 3 given to the ftBCD field definition.
    EXPECT_EQ(d.Campi.at(0).Decimali, 3);
    // B is hidden but stays in Campi, in its place at the end; only Griglia drops it.
    EXPECT_FALSE(d.Campi.at(2).Visibile);
    ASSERT_EQ(d.Griglia.size(), 2);
    EXPECT_EQ(d.Griglia.at(0).Nome, "C");
    EXPECT_EQ(d.Griglia.at(1).Nome, "A");
    // In the one-record view nothing has a total.
    EXPECT_FALSE(DatiProgettoDaDataset(dati, codici, true).Campi.at(0).Totale);
}

} // namespace
